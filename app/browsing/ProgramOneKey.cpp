// One-key browsing over the program's bindings, mail windows and settings.
#include "app/browsing/ProgramOneKey.h"

#include <QMdiArea>
#include <QVariant>

#include "app/frames/CMainFrame.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/frames/MailWindowOneKeyActions.h"
#include "app/router/CommandRouter.h"
#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "appcore/datafiles/CTBKCustomizeList.h"
#include "foundation/settings/AppSettings.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {

// KeyToChar is read through a callback at each asking, so a changed setting counts without
// installing anything again.
ProgramOneKey::ProgramOneKey(std::function<const CTBKCustomizeList*()> keys, AppSettings& settings, CMainFrame& frame)
    : m_settings(settings), m_frame(frame), m_browsing(std::move(keys), *this, [this] { return m_settings.KeyToChar; }) {
  // The former browsing is kept for the destructor to put back, so nested objects must go in the
  // reverse order of their making.
  m_previous = SetOneKeyBrowsing(&m_browsing);
  MailWindowOneKeyActions::InstallMainCommands([this](uint32_t id) { return m_frame.Router().Execute(id); });
  MailWindowOneKeyActions::InstallModeQueries([this] { return m_settings.StopAtPage != 0; },
                                              [this] { return m_settings.SkipTO != 0; });
}

// Undoes the constructor's steps backwards; the installed callbacks capture this and must be gone
// before the members are.
ProgramOneKey::~ProgramOneKey() {
  MailWindowOneKeyActions::InstallModeQueries(nullptr, nullptr);
  MailWindowOneKeyActions::InstallMainCommands(nullptr);
  SetOneKeyBrowsing(m_previous);
}

void ProgramOneKey::AddCommands(CommandTable& commands) {
  commands.On(
      kCmdStopAtPage, [this] { SetStopAtPage(m_settings.StopAtPage == 0); },
      [this](CommandState& s) { s.checked = m_settings.StopAtPage != 0; });
  commands.On(
      kCmdSkipTitleOnlyArticles,
      [this] {
        // Any nonzero value counts as on: 0 becomes 1, while 1 or 5 becomes 0.
        m_settings.SkipTO = m_settings.SkipTO == 0 ? 1 : 0;
        ApplyAppSettingsToMailWindow(m_settings);
      },
      [this](CommandState& s) { s.checked = m_settings.SkipTO != 0; });
}

bool ProgramOneKey::StopAtPage() { return m_settings.StopAtPage != 0; }

// Shared by the menu command and the one-key host, so both store the value as 0 or 1 and hand it
// on to the mail-window settings.
void ProgramOneKey::SetStopAtPage(bool on) {
  m_settings.StopAtPage = on ? 1 : 0;
  ApplyAppSettingsToMailWindow(m_settings);
}

bool ProgramOneKey::DisableStopPage() { return CurrentMailWindowSettings().disableStopPage; }

CTBrowserFrame* ProgramOneKey::ActiveMailWindow() const {
  QMdiArea* area = m_frame.MdiArea();
  auto* window = area ? dynamic_cast<CTBrowserFrame*>(area->activeSubWindow()) : nullptr;
  // A window being closed takes no more codes.
  if (window == nullptr || window->property("taruvoClosed").toBool()) return nullptr;
  return window;
}

// The pointer serves only as an identity for SendStep to compare.
const void* ProgramOneKey::ActiveChild() { return ActiveMailWindow(); }

// The active window is looked up again for each step and child is compared, not dereferenced. If
// the window was closed or another came to the front since ActiveChild, the step is not run and
// the answer is 0.
int64_t ProgramOneKey::SendStep(const void* child, ONEKEYSTEP& step) {
  CTBrowserFrame* window = ActiveMailWindow();
  if (window == nullptr || window != child) return 0;
  return window->RunOneKeyStep(step) ? 1 : 0;
}

// Translates the frame's pane numbers into those of the key bindings; no window, or a pane other
// than title and file, counts as the text pane.
int ProgramOneKey::ActivePane() {
  const CTBrowserFrame* window = ActiveMailWindow();
  const int pane = window ? window->CurrentPane() : CTBrowserFrame::kTextPane;
  if (pane == CTBrowserFrame::kTitlePane) return CTBKCustomizeData::kTitlePane;
  if (pane == CTBrowserFrame::kFilePane) return CTBKCustomizeData::kIconPane;
  return CTBKCustomizeData::kTextPane;
}

}  // namespace taruvo
