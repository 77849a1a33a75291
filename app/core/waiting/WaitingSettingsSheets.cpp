// The stand-in settings sheets.
#include "app/core/waiting/WaitingSettingsSheets.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

// Keeps each request in order and returns false, the answer of a cancelled sheet, so the caller
// has no change to apply.
bool WaitingSettingsSheets::Show(SettingsSheet sheet, bool atSpecialPage) {
  NoteWaitingUse("WaitingSettingsSheets");
  m_requests.push_back({sheet, atSpecialPage});
  return false;
}

std::unique_ptr<SettingsSheets> MakeWaitingSettingsSheets() { return std::make_unique<WaitingSettingsSheets>(); }

}  // namespace taruvo
