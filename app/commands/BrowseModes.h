// The browse mode of the mail windows: setting one keeps the mode before
// it, tells every child frame at the next idle pass (code 17) and the
// control center (kind 8); an access switches to the mode the customisation
// keeps for accesses; the nine mode commands (32844 …) check the current one.
#pragma once

#include <cstdint>

namespace taruvo {

class CommandTable;
class IdleQueue;

class BrowseModes {
 public:
  explicit BrowseModes(IdleQueue& idle) : m_idle(idle) {}

  static int32_t Current();
  // Nothing when mode is the current one.
  void SetBrowseMode(int32_t mode);
  // The mode kept for accesses, when there is one and it differs.
  void ApplyModeSwitchOnAccess();
  // The browse-mode commands, each checked while its mode is current.
  void AddCommands(CommandTable& commands);

 private:
  IdleQueue& m_idle;
};

}  // namespace taruvo
