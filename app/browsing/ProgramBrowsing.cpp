// The program's browse history and moves across mailboxes.
#include "app/browsing/ProgramBrowsing.h"

#include <QMdiArea>

#include "app/browsing/MailWindows.h"
#include "app/browsing/MoveSettings.h"
#include "app/browsing/WindowSwitchSound.h"
#include "app/frames/CMainFrame.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/router/CommandRouter.h"
#include "appcore/CommandIds.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "foundation/settings/AppSettings.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/mailwindow/BrowseHistoryRecorder.h"

namespace taruvo {

// Both callbacks capture this, so they must not outlive the object; the destructor takes them out
// again.
ProgramBrowsing::ProgramBrowsing(CTaruvoApp& app, AppContext& context, CMainFrame& frame, MailWindows& windows)
    : m_app(app), m_context(context), m_frame(frame), m_windows(windows) {
  (void)SetBrowseHistoryRecorder([this](uint32_t roomId, uint32_t articleId) {
    // The history is asked for at each article rather than kept, and while there is none the
    // article goes unrecorded.
    if (CTAHistory* history = m_app.History()) history->Add(roomId, articleId);
  });
  CTBrowserFrame::InstallArticleMoves([this](bool next, bool express) {
    if (next) {
      GoToNextArticle(express, false);
    } else {
      // express is dropped here, since the backward move takes no such argument.
      GoToPreviousArticle();
    }
  });
}

// Both slots are emptied, not given back to an earlier holder, so only one ProgramBrowsing should
// exist at a time: the end of one would also remove the callbacks of another.
ProgramBrowsing::~ProgramBrowsing() {
  CTBrowserFrame::InstallArticleMoves(nullptr);
  (void)SetBrowseHistoryRecorder(nullptr);
}

// The handlers capture this, so the table must not run them after this object is gone. Back and
// forward are greyed by asking the history with this object as its windows; the three article
// moves set no state of their own.
void ProgramBrowsing::AddCommands(CommandTable& commands) {
  commands.On(
      kCmdBrowseBack,
      [this] {
        if (CTAHistory* history = m_app.History()) history->GoBack(*this);
      },
      [this](CommandState& s) { s.enabled = m_app.History() && m_app.History()->CanGoBack(*this); });
  commands.On(
      kCmdBrowseForward,
      [this] {
        if (CTAHistory* history = m_app.History()) history->GoForward(*this);
      },
      [this](CommandState& s) { s.enabled = m_app.History() && m_app.History()->CanGoForward(*this); });
  commands.On(kCmdNextArticle, [this] { GoToNextArticle(false, false); });
  commands.On(kCmdNextArticleExpress, [this] { GoToNextArticle(true, false); });
  commands.On(kCmdPreviousArticle, [this] { GoToPreviousArticle(); });
}

std::vector<uint32_t> ProgramBrowsing::MarkRoomList() const {
  const CTCCDialog* center = GetControlCenter();
  return center != nullptr ? center->GetMarkRoomList() : std::vector<uint32_t>{};
}

void ProgramBrowsing::GoToNextArticle(bool express, bool fromStart) {
  // The room list is read inside the callback, so after Move has taken the settings, and afresh
  // for each move.
  Move([&](CrossMailboxMoves& moves) { moves.GoToNextArticle(MarkRoomList(), express, fromStart); });
}

void ProgramBrowsing::GoToPreviousArticle() {
  Move([&](CrossMailboxMoves& moves) { moves.GoToPreviousArticle(MarkRoomList()); });
}

// The order matters: MoveSettingsNow consumes the store's restart request, the move works on
// m_settings, and KeepMoveSettings writes back what is left. With a request pending,
// forceFirstArticle goes in true; if the move clears it, 0 is stored and the next move carries on
// normally, otherwise 1 stays for the next one.
void ProgramBrowsing::Move(const std::function<void(CrossMailboxMoves&)>& move) {
  m_settings = MoveSettingsNow();
  CrossMailboxMoves moves(*this, m_settings);
  move(moves);
  KeepMoveSettings(m_settings);
}

// A child window of another kind fails the cast and counts as no mail window, so callers need only
// the null check.
CTBrowserFrame* ProgramBrowsing::ActiveMailWindow() const {
  QMdiArea* area = m_frame.MdiArea();
  return area ? dynamic_cast<CTBrowserFrame*>(area->activeSubWindow()) : nullptr;
}

CTBrowserFrame* ProgramBrowsing::OpenExisting(uint32_t roomId) {
  // A room removed by any route (a delete, an import, maintenance) is
  // passed over: opening it would make a new empty record.
  CRoomInfoArray* rooms = m_app.Rooms();
  if (rooms == nullptr || rooms->GetRoom(roomId, false) == nullptr) return nullptr;
  return m_windows.OpenRoom(roomId);
}

// Only the active window counts: an article shown in a mail window behind it answers false.
bool ProgramBrowsing::IsShowing(uint32_t roomId, uint32_t articleId) {
  const CTBrowserFrame* window = ActiveMailWindow();
  return window && window->Document().RoomId() == roomId && window->IsShowingArticle(articleId);
}

// False can also mean that the window did open but could not show the article; it is not closed
// again.
bool ProgramBrowsing::Show(uint32_t roomId, uint32_t articleId) {
  CTBrowserFrame* window = OpenExisting(roomId);
  return window != nullptr && window->ShowArticle(articleId) != 0;
}

void ProgramBrowsing::ShowNoMoreArticle(bool next) { CTBrowserFrame::ReportNoMoreArticle(next); }

std::optional<uint32_t> ProgramBrowsing::ActiveRoom() {
  if (const CTBrowserFrame* window = ActiveMailWindow()) return window->Document().RoomId();
  return std::nullopt;
}

// Stays in the window already in front and passes true, where OpenAndSelect, having just opened
// the room, passes false.
bool ProgramBrowsing::SelectInActive(bool next, bool express) {
  CTBrowserFrame* window = ActiveMailWindow();
  if (window == nullptr) return false;
  return (next ? window->SelectNextArticle(true, express) : window->SelectPreviousArticle(true)) != 0;
}

bool ProgramBrowsing::OpenAndSelect(uint32_t roomId, bool next, bool express) {
  CTBrowserFrame* window = OpenExisting(roomId);
  if (window == nullptr) return false;
  return (next ? window->SelectNextArticle(false, express) : window->SelectPreviousArticle(false)) != 0;
}

// A removed room counts 0, the same as one without marks, and the lookup creates no record.
uint32_t ProgramBrowsing::MarkCount(uint32_t roomId, int browseMode) {
  const CRoomInfo* room = m_app.Rooms() ? m_app.Rooms()->GetRoom(roomId, false) : nullptr;
  return room ? room->GetMarkCount(static_cast<uint32_t>(browseMode)) : 0;
}

uint32_t ProgramBrowsing::UnreadCount(uint32_t roomId) { return MarkCount(roomId, kBrowseModeUnread); }

bool ProgramBrowsing::HasControlCenter() { return GetControlCenter() != nullptr; }

// Without a control center nothing happens at all, not even the sound.
void ProgramBrowsing::AnnounceRoom(uint32_t roomId) {
  CTCCDialog* center = GetControlCenter();
  if (center == nullptr) return;
  center->Notify(kTCCActiveWindow, 0, roomId);
  PlayWindowSwitchSoundOf(m_context.Settings());
  (void)center->SelectPage(1);
  center->Show();
}

}  // namespace taruvo
