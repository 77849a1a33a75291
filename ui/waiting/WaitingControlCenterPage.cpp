/*
 * Logs each page call by name, then passes it on to CTCCPage, so the base behaviour still runs.
 * Note appends to the page's own list and, when a shared list was given, also to that one as
 * name:call, which shows the order of calls across several pages.
 */
#include "ui/waiting/WaitingControlCenterPage.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

WaitingControlCenterPage::WaitingControlCenterPage(std::string name, CTCCDialog& dialog, QWidget* parent,
                                                   std::vector<std::string>* shared)
    : CTCCPage(dialog, 0, parent), m_name(std::move(name)), m_shared(shared) {}

void WaitingControlCenterPage::Note(const char* call) {
  NoteWaitingUse("WaitingControlCenterPage");
  calls.emplace_back(call);
  if (m_shared) m_shared->push_back(m_name + ":" + call);
}

void WaitingControlCenterPage::OnPageActivated() {
  Note("OnPageActivated");
  CTCCPage::OnPageActivated();
}

void WaitingControlCenterPage::OnSettingsChanged() {
  Note("OnSettingsChanged");
  CTCCPage::OnSettingsChanged();
}

void WaitingControlCenterPage::OnPageCommand(uint32_t id) {
  // The temporary string lives until Note returns, so the pointer stays valid throughout the call.
  Note(("OnPageCommand " + std::to_string(id)).c_str());
  CTCCPage::OnPageCommand(id);
}

CTCCPage* MakeWaitingControlCenterPage(const char* name, CTCCDialog& dialog, QWidget* parent) {
  return new WaitingControlCenterPage(name, dialog, parent);
}

}  // namespace taruvo
