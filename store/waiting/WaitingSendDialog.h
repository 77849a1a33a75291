// Stands in for the composition subsystem's send dialog until it exists:
// shows nothing and keeps every source it was given.
#pragma once

#include <utility>
#include <vector>

#include "foundation/WaitingNotice.h"
#include "store/room/ReplyPreparation.h"

namespace taruvo {

class WaitingSendDialog final : public SendDialog {
 public:
  void ShowModal(ReplySource& source) override {
    NoteWaitingUse("WaitingSendDialog");
    calls.push_back(std::move(source));
  }
  std::vector<ReplySource> calls;
};

}  // namespace taruvo
