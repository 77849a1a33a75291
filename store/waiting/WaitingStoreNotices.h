// Stands in for the windows' side of the store's notices until the windows
// exist: keeps every call. It is the installed default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/WaitingNotice.h"
#include "store/services/StoreNotices.h"

namespace taruvo {

class WaitingStoreNotices final : public StoreNotices {
 public:
  void ToDoChanged() override {
    NoteWaitingUse("WaitingStoreNotices");
    ++toDoChanged;
  }
  void ArticlesRemoving(uint32_t roomId) override {
    NoteWaitingUse("WaitingStoreNotices");
    removing.push_back(roomId);
  }
  size_t toDoChanged = 0;
  std::vector<uint32_t> removing;
};

}  // namespace taruvo
