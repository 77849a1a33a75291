// One-key codes carried out in a mail window.
#include "app/frames/MailWindowOneKeyActions.h"

#include "app/frames/CTBrowserFrame.h"
#include "appcore/CommandIds.h"
#include "ui/articles/ArticleCommands.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/reading/CLowerView.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

// Carries out what one-key input asks of a mail window by handing each action to the object that
// owns it: the title view's navigator for moves between articles, the lower view's text for
// scrolling, the articles object for marks, and the frame for panes and zoom. The three functions
// held here live in one static object that all mail windows share, filled through the two Install
// functions. Each is tested before use: without the first no main command runs, and without a mode
// query the mail window settings answer instead.
struct OneKeyInstalled {
  MailWindowOneKeyActions::MainCommands main;
  MailWindowOneKeyActions::ModeQuery stopAtPage;
  MailWindowOneKeyActions::ModeQuery skipTitleOnly;
};

// The local static is built on the first call, so installing works whatever order other globals
// are initialised in.
OneKeyInstalled& InstalledOneKeyServices() {
  static OneKeyInstalled installed;
  return installed;
}

// Runs id on the target when it has it and it is enabled; whether it had it.
bool RunIfEnabled(CommandTarget* target, uint32_t id) {
  CommandState state;
  // False means the target is null or does not know the command, and FrameCommand then tries the
  // frame. A known but disabled command gives true without running, so the frame is not asked to
  // run it in the view's place.
  if (target == nullptr || !target->UpdateCommand(id, state)) return false;
  if (state.enabled) target->RunCommand(id);
  return true;
}

}  // namespace

void MailWindowOneKeyActions::InstallMainCommands(MainCommands run) { InstalledOneKeyServices().main = std::move(run); }

void MailWindowOneKeyActions::InstallModeQueries(ModeQuery stopAtPage, ModeQuery skipTitleOnly) {
  InstalledOneKeyServices().stopAtPage = std::move(stopAtPage);
  InstalledOneKeyServices().skipTitleOnly = std::move(skipTitleOnly);
}

void MailWindowOneKeyActions::FrameCommand(uint32_t id) {
  // The view's commands come first, as in the router.
  if (!RunIfEnabled(m_frame.ViewTarget(), id)) (void)RunIfEnabled(&m_frame, id);
}

void MailWindowOneKeyActions::MainCommand(uint32_t id) {
  if (const MainCommands& run = InstalledOneKeyServices().main) (void)run(id);
}

void MailWindowOneKeyActions::TextCommand(uint32_t id) { m_frame.LowerView()->Text().RunCommand(static_cast<int>(id)); }

void MailWindowOneKeyActions::PageTitle(bool down) {
  ArticleNavigator navigator = m_frame.TitleView()->Navigator();
  if (down) navigator.PageTitleDown();
  else navigator.PageTitleUp();
}

bool MailWindowOneKeyActions::MoveText(TextMove move) {
  CTTextHTCtrl& text = m_frame.LowerView()->Text();
  constexpr int kSearchHit = 3;
  switch (move) {
    case TextMove::lineDown: return text.ScrollLineDown();
    case TextMove::lineUp: return text.ScrollLineUp();
    case TextMove::pageDown: return text.ScrollPageDown();
    case TextMove::pageUp: return text.ScrollPageUp();
    // Start and end report true even when the text already stands there, while the scroll and hit
    // moves pass on the text's own answer.
    case TextMove::start: text.MoveToStart(false); return true;
    case TextMove::end: text.MoveToEnd(false); return true;
    case TextMove::nextHit: return text.NextRunOfKind(kSearchHit);
    case TextMove::previousHit: return text.PrevRunOfKind(kSearchHit);
  }
  return false;
}

void MailWindowOneKeyActions::MarkedArticle(bool first) { m_frame.TitleView()->Navigator().MarkedArticle(first); }

void MailWindowOneKeyActions::EndRow(bool first) {
  ArticleNavigator navigator = m_frame.TitleView()->Navigator();
  if (first) navigator.FirstArticle();
  else navigator.LastArticle();
}

void MailWindowOneKeyActions::ThreadRoot(bool next) {
  ArticleNavigator navigator = m_frame.TitleView()->Navigator();
  if (next) navigator.NextThreadRoot();
  else navigator.PreviousThreadRoot();
}

bool MailWindowOneKeyActions::HistoryStep(bool forward) {
  // The command is enabled only when the history can move that way.
  const MainCommands& run = InstalledOneKeyServices().main;
  // False when nothing is installed or the command did not run, so the caller can tell that no
  // step was made.
  return run && run(forward ? kCmdBrowseForward : kCmdBrowseBack);
}

void MailWindowOneKeyActions::ShowCursorArticle() { m_frame.TitleView()->Navigator().ShowCurrentRow(); }

void MailWindowOneKeyActions::SetPaneFocus(int request) { m_frame.SetPaneFocus(request); }

void MailWindowOneKeyActions::Zoom(int which) {
  const MailWindowSettings& s = CurrentMailWindowSettings();
  // Any value other than 0 or 1 takes the text zoom.
  m_frame.ZoomTitlePane(which == 0 ? s.zoomInit : which == 1 ? s.zoomTitle : s.zoomText);
}

void MailWindowOneKeyActions::ChangeMarks(uint32_t flags, int operation) {
  // The flags go into one of three arguments and the others get 0: operation 1 with flags 4 passes
  // (0, 4, 0). An operation outside 0 to 2 passes three zeros.
  m_frame.Articles().ChangeMarks(operation == 0 ? flags : 0, operation == 1 ? flags : 0, operation == 2 ? flags : 0);
}

bool MailWindowOneKeyActions::StopAtPage() {
  const ModeQuery& query = InstalledOneKeyServices().stopAtPage;
  return query ? query() : CurrentMailWindowSettings().stopAtPage;
}

bool MailWindowOneKeyActions::SkipTitleOnly() {
  const ModeQuery& query = InstalledOneKeyServices().skipTitleOnly;
  return query ? query() : CurrentMailWindowSettings().skipTitleOnly;
}

void MailWindowOneKeyActions::SelectSubtree() { m_frame.Articles().SelectSubtree(); }

void MailWindowOneKeyActions::ThreadView(int operation) {
  const bool on = m_frame.TitleView()->ViewMode() == CTTitleView::kThreadMode;
  // Operation 0 turns threads on, 1 turns them off and 2 flips them. The view is changed by a
  // toggle, so the current mode must be checked first: without that, operation 0 on a view already
  // in thread mode would turn it off.
  if (operation == 2 || (operation == 0 && !on) || (operation == 1 && on)) m_frame.TitleView()->ToggleThreadView();
}

void MailWindowOneKeyActions::DownloadMark(int mode) { m_frame.Articles().SetDownloadMark(mode); }

}  // namespace taruvo
