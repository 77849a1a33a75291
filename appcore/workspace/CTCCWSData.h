// The saved placement of the control center's child window (the setting
// TCCWSD), known to the workspace list by the id kControlCenterId.
// Reopening it shows the control center through command 32910.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "appcore/workspace/CWSData.h"

namespace taruvo {

class CTCCWSData final : public CWSData {
 public:
  CTCCWSData();

  // Sends the control-center command to the main window.
  void Reopen() override {
    if (opener) opener();
  }
  // Reads a TCCWSD text; a damaged text or a value out of range leaves the
  // defaults (false).
  [[nodiscard]] bool Load(std::u16string_view text);

  std::function<void()> opener;
};

}  // namespace taruvo
