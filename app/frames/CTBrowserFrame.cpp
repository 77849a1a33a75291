// The mail window's frame: panes, layout, focus, keys and notifications.
#include "app/frames/CTBrowserFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "app/frames/CNoMoreArticleDialog.h"
#include "app/frames/CommandPopup.h"
#include "app/frames/MailWindowCommandHost.h"
#include "app/frames/MailWindowOneKeyActions.h"
#include "app/frames/MailWindowOutput.h"
#include "app/frames/ProgramReplies.h"
#include "appcore/CommandIds.h"
#include "compose/ui/CAttachedFilesBar.h"
#include "foundation/files/CXXFile.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "foundation/ui/Sounds.h"
#include "foundation/ui/VirtualKeyMap.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "store/registry/CRoomInfo.h"
#include "store/room/CMailArticleData.h"
#include "store/ui/ArticlePropertySheet.h"
#include "ui/articles/ArticleCommands.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/onekey/OneKeyBrowsing.h"
#include "ui/onekey/OneKeyProcessor.h"
#include "ui/reading/CHeaderViewerWnd.h"
#include "ui/reading/CLowerView.h"
#include "ui/reading/CTBrowserFIListCtrl.h"
#include "ui/reading/ListedFileOpen.h"
#include "ui/reading/NestMailOpener.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {
namespace {

// Stacks the article list over the reading pane in one window and keeps their layout, focus and
// recorded state in step. Commands run through m_articles or m_title, and those that need the
// mailbox's data use it between LockStore and UnlockStore. The layout comes back in stages:
// RestorePaneLayout notes a pending height or zoom, and later show, resize and placement events
// apply it once the window has a real size. Sizes and scroll positions are recorded only after
// that call. An event filter on the panes takes keys and wheel turns and tracks which pane the
// window stands on.
constexpr int kSplitterId = 59648;  // the first pane's id

}  // namespace

// The order matters: the lower view exists before the title view that is given it, and the panes
// exist before they are marked, given commands and watched. The event filter goes on after the
// first update, so no event of the building phase reaches it.
CTBrowserFrame::CTBrowserFrame(std::shared_ptr<CTTitleDoc> doc, CTitleWSData* record, WindowSession& session,
                               const std::filesystem::path& dataFolder, QWidget* parent)
    : CTaruvoChildWnd(record, session, parent), m_doc(std::move(doc)), m_titleRecord(record), m_dataFolder(dataFolder) {
  m_splitter = new QSplitter(Qt::Vertical);
  m_splitter->setObjectName(QString::number(kSplitterId));
  m_splitter->setChildrenCollapsible(true);
  m_lower = new CLowerView;
  m_title = new CTTitleView(*m_doc, this, m_lower, dataFolder);
  m_splitter->addWidget(m_title);
  m_splitter->addWidget(m_lower);
  // The title pane keeps its height when the window is resized.
  m_splitter->setStretchFactor(0, 0);
  m_splitter->setStretchFactor(1, 1);
  m_splitter->resize(100, 200);
  if (CurrentMailWindowSettings().attachedFiles2x) {
    // The bar sits under both panes, hidden while the mail has no files.
    m_bar = new CAttachedFilesBar;
    m_bar->SetFrame(this);
    setWidget(StackOverBar(m_splitter, m_bar));
  } else {
    setWidget(m_splitter);
  }
  m_lower->Text().SetFrame(this);
  m_lower->FileList().SetFrame(this);
  // Every pane answers who it is (code 39); the frame answers for itself.
  for (QObject* pane : {static_cast<QObject*>(m_splitter), static_cast<QObject*>(m_title),
                        static_cast<QObject*>(&m_title->Ctrl()), static_cast<QObject*>(m_lower),
                        static_cast<QObject*>(&m_lower->Text()), static_cast<QObject*>(&m_lower->FileList())}) {
    MarkAsPane(pane);
  }
  UpdateTitle();
  m_commandHost = std::make_unique<MailWindowCommandHost>(this);
  // ArticleCommands is given the title view and the command host by reference, so both must exist
  // before it and outlive it.
  m_articles = std::make_unique<ArticleCommands>(*m_title, *m_commandHost, dataFolder);
  AddViewCommands();
  AddArticleCommands();
  m_title->OnInitialUpdate();
  // With InitHideTree the list shows only once the layout and its scroll
  // position are restored.
  if (CurrentMailWindowSettings().initHideTree) m_title->Ctrl().hide();
  WatchPanes();
  ApplyImeSetting();
  // Qt emits this signal when the handle is moved, not for setSizes, so applying a pending layout
  // does not cancel itself through this handler.
  connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
    // The user moved the splitter: neither the recorded height nor the
    // initial zoom waits any longer.
    m_pendingHeight = -1;
    m_pendingZoom = false;
    RecordPaneSize();
  });
}

CTBrowserFrame::~CTBrowserFrame() {
  // The panes lose the keyboard as they go; the frame must not hear of it
  // through views already half gone.
  for (QWidget* pane : Panes()) pane->removeEventFilter(this);
  // The views go before the document they read.
  m_articles.reset();
  // Both panes are children of the splitter and are deleted with it, so their pointers are cleared
  // here too. m_doc, a shared pointer member, gives up its share only after this body.
  delete m_splitter;
  m_splitter = nullptr;
  m_title = nullptr;
  m_lower = nullptr;
}

CRoomInfo* CTBrowserFrame::GetRoom() const { return m_doc->Room(); }

// The rows are rebuilt first and the cached texts dropped before the repaint, which would
// otherwise draw old texts. Last, the article that was shown is shown again.
void CTBrowserFrame::ShowMailboxAgain() {
  if (m_title == nullptr) return;
  UpdateTitle();
  m_title->Rebuild();
  m_title->Ctrl().ResetTextCache();
  m_title->Ctrl().RepaintAll();
  m_title->ShowArticleById(m_title->ShownArticleId(), false);
}

// The base class and this class each hold a pointer to the record. Both must change together, or
// the placement and the pane sizes would be written to different records.
void CTBrowserFrame::TakeOverRecord(CTitleWSData* record) {
  m_titleRecord = record;
  AdoptRecord(record);
  NoteStateChanged();
}

void CTBrowserFrame::SetWindowNumber(int number) {
  m_windowNumber = number;
  UpdateTitle();
}

// Numbers above 0 are appended after a colon, so the second window of a mailbox shown as Inbox
// reads Inbox:2; with 0 the name stands alone. Without a room the old title stays.
void CTBrowserFrame::UpdateTitle() {
  const CRoomInfo* room = GetRoom();
  if (room == nullptr) return;
  QString title = ToQString(room->ShownName());
  if (m_windowNumber > 0) title += QStringLiteral(":%1").arg(m_windowNumber);
  setWindowTitle(title);
}

// The base class decides first whether the window may close; after a refusal the view stays
// registered and nobody is told. The view is removed before onClosed runs, so a callback that
// counts the document's views no longer finds this one.
void CTBrowserFrame::closeEvent(QCloseEvent* event) {
  CTaruvoChildWnd::closeEvent(event);
  if (!event->isAccepted()) return;
  // A closed window hears of no more changes, and no longer counts as one
  // that shows the document (see OnRoomRenamedOrDeleted).
  if (m_title != nullptr) m_doc->RemoveView(m_title);
  if (onClosed) onClosed();
}

// Dereferences both views, so it may be called only while they exist.
std::array<QWidget*, 6> CTBrowserFrame::Panes() const {
  return {m_splitter, m_title, &m_title->Ctrl(), m_lower, &m_lower->Text(), &m_lower->FileList()};
}

void CTBrowserFrame::WatchPanes() {
  for (QWidget* pane : Panes()) pane->installEventFilter(this);
}

void CTBrowserFrame::ApplyImeSetting() {
  // None of the panes takes typed text.
  const bool off = CurrentMailWindowSettings().disableIME;
  for (QWidget* pane : Panes()) pane->setAttribute(Qt::WA_InputMethodEnabled, !off);
}

// A window outside any MDI area counts as active, so the checks built on this do not block it.
bool CTBrowserFrame::IsActiveChild() const { return mdiArea() == nullptr || mdiArea()->activeSubWindow() == this; }

// Once the view is gone the answer is true for every id.
bool CTBrowserFrame::IsShowingArticle(uint32_t id) const { return m_title == nullptr || m_title->IsShowing(id); }

// A result of 0 means that no article was found; the move commands take it as the signal to report
// that there are no more.
int CTBrowserFrame::SelectNextArticle(bool fromCurrent, bool express) {
  if (m_title == nullptr) return 0;
  ArticleNavigator navigator = m_title->Navigator();
  return express ? navigator.NextInModeExpress(fromCurrent) : navigator.NextInMode(fromCurrent);
}

int CTBrowserFrame::SelectPreviousArticle(bool fromCurrent) {
  return m_title ? m_title->Navigator().PreviousInMode(fromCurrent) : 0;
}

int CTBrowserFrame::ShowArticle(uint32_t id) { return m_title ? m_title->ShowArticleInList(id) : 1; }

// The handle's height is left out before dividing. A height of 605 with a handle of 5 and 40
// percent gives 600 to share: 240 for the title pane and 360 for the lower one. Above 100 percent
// the lower size is held at 0.
void CTBrowserFrame::ZoomTitlePane(int percent) {
  const int total = std::max(m_splitter->height() - m_splitter->handleWidth(), 0);
  const int top = std::max(total * percent / 100, 0);
  m_splitter->setSizes({top, std::max(total - top, 0)});
}

// m_activeRow tells the title pane from the lower view, and within the lower view its focus target
// 1 stands for the file list. This is the remembered pane, which holds even while the keyboard is
// in another window.
int CTBrowserFrame::CurrentPane() const {
  if (m_lower == nullptr) return kNoPane;
  if (m_activeRow == 0) return kTitlePane;
  return m_lower->FocusTarget() == 1 ? kFilePane : kTextPane;
}

// Requests 0 and 1 step forward and back, 2 to 4 name the title, text and file pane, 5 keeps the
// current pane if it is allowed, and 6 leaves the file list for the text. Other requests change
// nothing.
void CTBrowserFrame::SetPaneFocus(int request) {
  if (m_lower == nullptr) return;
  const MailWindowSettings& s = CurrentMailWindowSettings();
  const bool filesShown = m_lower->FileList().isVisible();
  // The file list can be chosen only while visible, and the title pane only while focusText is
  // off. The text pane is always allowed, so stepping finds a pane within three tries.
  const auto allowed = [&](int pane) {
    return !(pane == kFilePane && !filesShown) && !(pane == kTitlePane && s.focusText);
  };
  const int current = CurrentPane();
  const auto step = [&](int from, int direction) {
    int pane = from;
    for (int i = 0; i < 3; ++i) {
      // Panes go round modulo 3, the added 3 keeping a backward step from turning negative: back
      // from 0 is (0 - 1 + 3) % 3 = 2, forward from 2 is 0. With no current pane, forward starts
      // at 0 and backward at 2.
      pane = ((pane < 0 ? (direction > 0 ? -1 : 0) : pane) + direction + 3) % 3;
      if (allowed(pane)) return pane;
    }
    return static_cast<int>(kNoPane);
  };
  int target = kNoPane;
  switch (request) {
    case 0: target = step(current, 1); break;
    case 1: target = step(current, -1); break;
    case 2: target = s.focusText ? kNoPane : kTitlePane; break;
    case 3: target = kTextPane; break;
    case 4: target = filesShown ? kFilePane : kNoPane; break;
    case 5: target = current >= 0 && allowed(current) ? current : step(current, 1); break;
    case 6: target = current == kFilePane ? kTextPane : current; break;
    default: break;
  }
  // Stepping can come round to the pane it started from when no other is allowed; then nothing is
  // touched.
  if (target == kNoPane || target == current) return;
  QWidget* focus = nullptr;
  if (target == kTitlePane) {
    m_activeRow = 0;
    focus = &m_title->Ctrl();
  } else {
    m_activeRow = 1;
    m_lower->SetFocusTarget(target == kFilePane ? 1 : 0);
    focus = target == kFilePane ? static_cast<QWidget*>(&m_lower->FileList()) : &m_lower->Text();
  }
  // The keyboard focus moves only if it is already in this window. Otherwise just the choice is
  // remembered, and OnAreaActivation sets the focus when the window becomes active.
  if (m_focusInside && focus) focus->setFocus(Qt::OtherFocusReason);
}

// Four lines of the window's font, but at least 48 pixels: a line height of 16 gives 64, one of 10
// gives 48.
int CTBrowserFrame::MinimumPaneHeight() const { return std::max(48, 4 * fontMetrics().height()); }

// Adds up the title bar, both borders, two minimum panes, the handle and the bar while it is
// visible. For example 24 + 2 * 4 + 2 * 64 + 5 = 165 is raised to 200. The base class's minimum
// can only enlarge the result.
QSize CTBrowserFrame::UsableMinimumSize() const {
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const int bar = m_bar && m_bar->isVisible() ? m_bar->sizeHint().height() : 0;
  const int handle = m_splitter ? m_splitter->handleWidth() : 0;
  const int height = title + 2 * border + 2 * MinimumPaneHeight() + handle + bar;
  return QSize(320, std::max(height, 200)).expandedTo(CTaruvoChildWnd::UsableMinimumSize());
}

// Decides between the recorded height and the initial zoom, then tries to apply it at once; if the
// window is not ready, the pending value waits for a later event. A negative recorded height means
// there is none and leads to the zoom.
void CTBrowserFrame::RestorePaneLayout() {
  const MailWindowSettings& s = CurrentMailWindowSettings();
  // A recorded height of 0 is a list closed on purpose: it stays closed.
  if (s.splitterPrev && m_titleRecord && m_titleRecord->paneHeight >= 0) {
    m_pendingHeight = m_titleRecord->paneHeight;
  } else {
    m_pendingZoom = true;
  }
  ApplyPendingLayout();
  if (s.initHideTree) {
    m_title->Ctrl().show();
    // A negative scrollTop means no position was recorded, so the list is left where it is. A
    // missing horizontal position becomes 0.
    if (m_titleRecord && m_titleRecord->scrollTop >= 0) {
      m_title->Ctrl().SetScrollPositions(m_titleRecord->scrollTop, std::max(m_titleRecord->scrollHPos, 0));
    }
    // The list may be refused its showing while the window is not shown
    // yet: it is shown again every 100 ms until it is visible.
    if (m_showListTimer == nullptr) {
      // The timer is made once and restarted by later calls. It stops itself at the first tick
      // that finds the list visible, or the view gone.
      m_showListTimer = new QTimer(this);
      m_showListTimer->setObjectName(QStringLiteral("111"));
      connect(m_showListTimer, &QTimer::timeout, this, [this] {
        if (m_title != nullptr && !m_title->Ctrl().isVisible()) {
          m_title->Ctrl().show();
          return;
        }
        m_showListTimer->stop();
      });
    }
    m_showListTimer->start(100);
  }
  if (QMdiArea* area = mdiArea()) {
    // The unique connection keeps a second call from having each activation handled twice.
    connect(area, &QMdiArea::subWindowActivated, this, &CTBrowserFrame::OnAreaActivation, Qt::UniqueConnection);
  }
  // Set only now, so that scroll or size changes caused by the restoring itself are not written
  // over the recorded values.
  m_layoutRestored = true;
  // The activation may have come before the connection above was made, so an already active window
  // is handled by hand.
  if (IsActiveChild()) OnAreaActivation(this);
}

// Runs for each activation in the area, also with null when no window is active. Gaining it puts
// the focus on the remembered pane; losing it hides the tip and saves the store.
void CTBrowserFrame::OnAreaActivation(QMdiSubWindow* window) {
  if (window == this) {
    m_wasActive = true;
    // The focus goes to the pane the window stands on, not to whichever
    // child the area picks.
    QWidget* focus = m_activeRow == 0 ? static_cast<QWidget*>(&m_title->Ctrl())
                     : m_lower->FocusTarget() == 1 ? static_cast<QWidget*>(&m_lower->FileList())
                                                     : &m_lower->Text();
    focus->setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
  // Only the window that was active has something to save; without this check each switch between
  // two other windows would save this one's store as well.
  if (!m_wasActive) return;
  m_wasActive = false;
  m_title->Ctrl().HideTip();
  m_title->SaveStore();
}

// Called from the restore and from the show, resize and placement events, as often as they come. A
// pending height goes before a pending zoom, and whatever cannot be applied yet stays pending for
// the next call.
void CTBrowserFrame::ApplyPendingLayout() {
  if (!isVisible() || m_splitter->height() <= 0) return;
  if (m_pendingHeight >= 0) {
    // The area gives a window its size only after its first show, in
    // several sizes in a row (the area's own, then its place): a recorded
    // height the window cannot hold goes on at the last of them, as far as
    // the window holds it.
    const int total = std::max(m_splitter->height() - m_splitter->handleWidth(), 0);
    // With 500 pixels to share, a recorded 200 gives 200 and 300 and is done. With only 150 the
    // window may still be growing, so the height is kept until the placement is finished.
    if (total > m_pendingHeight) {
      m_splitter->setSizes({m_pendingHeight, total - m_pendingHeight});
      m_pendingHeight = -1;
    } else if (!PlacementPending() && !m_heightQueued) {
      // The flag keeps a row of resize events from queueing more than one call.
      m_heightQueued = true;
      QTimer::singleShot(0, this, [this] {
        m_heightQueued = false;
        // The checks are repeated because the user may have moved the splitter, or the window been
        // hidden, before the event loop got here. If the placement is pending again, the height
        // waits for PlacementApplied.
        if (m_pendingHeight < 0 || PlacementPending() || !isVisible()) return;
        const int whole = std::max(m_splitter->height() - m_splitter->handleWidth(), 0);
        // A pane squeezed to nothing would stay collapsed when the window
        // grows: the lower pane keeps a line of pixels.
        const int title = std::max(std::min(m_pendingHeight, whole - 1), 0);
        // With 200 recorded and 150 to share, the title pane gets 149 and the lower pane 1.
        m_splitter->setSizes({title, whole - title});
        m_pendingHeight = -1;
      });
    }
  } else if (m_pendingZoom && IsActiveChild() && !PlacementPending() && !m_zoomQueued) {
    // The first size with a height takes the initial zoom; later sizes keep
    // the title pane's height. The window opening takes several sizes in a
    // row (the area's own, then its place): the zoom goes by the last.
    m_zoomQueued = true;
    QTimer::singleShot(0, this, [this] {
      m_zoomQueued = false;
      // Returning here leaves m_pendingZoom as it is, so a later size or PlacementApplied queues
      // the zoom again, unless moving the splitter has cancelled it.
      if (!m_pendingZoom || PlacementPending() || !isVisible() || m_splitter->height() <= 0) return;
      m_pendingZoom = false;
      ZoomTitlePane(CurrentMailWindowSettings().zoomInit);
    });
  }
}

void CTBrowserFrame::PlacementApplied() { ApplyPendingLayout(); }

void CTBrowserFrame::showEvent(QShowEvent* event) {
  CTaruvoChildWnd::showEvent(event);
  ApplyPendingLayout();
}

void CTBrowserFrame::resizeEvent(QResizeEvent* event) {
  CTaruvoChildWnd::resizeEvent(event);
  ApplyPendingLayout();
  NoteStateChanged();
}

void CTBrowserFrame::moveEvent(QMoveEvent* event) {
  CTaruvoChildWnd::moveEvent(event);
  NoteStateChanged();
}

void CTBrowserFrame::NoteStateChanged() {
  if (onStateChanged) onStateChanged();
}

void CTBrowserFrame::RecordPaneSize() {
  // Sizes seen before the restore, or in a hidden or inactive window, are not the user's choice
  // and must not replace the recorded one.
  if (!m_layoutRestored || m_titleRecord == nullptr || !IsActiveChild() || !isVisible()) return;
  // A height still waiting to go on is the one to keep.
  if (m_pendingHeight >= 0) return;
  // Should the splitter have no sizes, -1 is stored, which RestorePaneLayout takes as no recorded
  // height.
  m_titleRecord->paneHeight = m_splitter->sizes().value(0, -1);
  NoteStateChanged();
}

// Keeps to the same conditions as RecordPaneSize, so the scrolling done while the list is restored
// leaves the record alone.
void CTBrowserFrame::RecordScrollPosition(int top, int hpos) {
  if (!m_layoutRestored || m_titleRecord == nullptr || !IsActiveChild() || !isVisible()) return;
  m_titleRecord->scrollTop = top;
  m_titleRecord->scrollHPos = hpos;
  NoteStateChanged();
}

namespace {

// One static object serves all mail windows. It stays empty until InstallArticleMoves is called,
// and while it is empty each window moves by itself.
CTBrowserFrame::ArticleMoves& InstalledArticleMoves() {
  static CTBrowserFrame::ArticleMoves moves;
  return moves;
}

}  // namespace

void CTBrowserFrame::InstallArticleMoves(ArticleMoves moves) { InstalledArticleMoves() = std::move(moves); }

void CTBrowserFrame::NoMoreArticle(bool next) { ReportNoMoreArticle(next); }

// The sound comes first, as the dialog is shown without waiting. The dialog function asks for the
// backward direction, hence the negated argument.
void CTBrowserFrame::ReportNoMoreArticle(bool next) {
  const MailWindowSettings& s = CurrentMailWindowSettings();
  SoundSettings sound;
  sound.beepOnNoMoreArticle = s.beepOnNoMoreArticle;
  sound.waveFileNoMoreArticle = s.waveFileNoMoreArticle;
  PlayNoMoreArticleSound(sound);
  (void)ShowNoMoreArticleDialog(!next, s.noArticleMessage, QApplication::activeWindow());
}

std::vector<int> CTBrowserFrame::TextContextCommands() {
  return {static_cast<int>(kCmdCopy), static_cast<int>(kCmdSelectAll), 0, static_cast<int>(kCmdFindText), 0,
          static_cast<int>(kCmdReserveNewMail), static_cast<int>(kCmdReserveReply),
          static_cast<int>(kCmdReserveReplyToAll), static_cast<int>(kCmdReserveForward),
          static_cast<int>(kCmdReserveDownload)};
}

void CTBrowserFrame::OpenTextContextMenu(QWidget& text, QPoint globalPoint) {
  RunCommandPopup(text, globalPoint, TextContextCommands());
}

void CTBrowserFrame::OpenArticleListMenu(QPoint globalPoint) {
  // Each 0 stands for a separator between groups.
  static constexpr int kArticleListMenu[] = {
      kCmdDeleteArticle,     kCmdMoveArticles, kCmdSelectAllArticles,  kCmdSelectMarked,
      kCmdSelectThread,      kCmdInvertSelection, 0, kCmdShowMailHeader, kCmdArticleProperties,
      0, kCmdReserveNewMail, kCmdReserveReply, kCmdReserveReplyToAll,   kCmdReserveForward,
      kCmdReserveDownload,   0, kCmdOutputText,   0, kCmdShowRidoZed};
  RunCommandPopup(*this, globalPoint, kArticleListMenu);
}

// The lock is held until Run returns, because the records handed to it are pointers obtained from
// the locked store. The early returns happen before a lock is held, so they need no unlock.
void CTBrowserFrame::StartReply(std::uint32_t command) {
  ProgramReplies* replies = CurrentProgramReplies();
  if (replies == nullptr) return;
  CMailArticleData* store = m_doc->LockStore(false);
  if (store == nullptr) return;
  // The selected articles are answered, whichever is shown; the text
  // selected in the lower pane is the quote only when the one selected
  // article is the shown one.
  const std::vector<MAILADDATA*> records = m_title->SelectedRecords(*store);
  // Without a current row the id passed on is 0.
  const std::uint32_t current = m_title->RowId(m_title->CurrentRow()).value_or(0);
  std::u16string selected;
  // With two articles selected, or one that is not the shown one, the quote stays empty, so text
  // of one mail is never quoted in the answer to another.
  if (records.size() == 1 && records.front()->id == m_title->ShownArticleId()) {
    selected = m_lower->Text().GetSelectedText();
  }
  replies->Run(*store, records, current, selected, command);
  m_doc->UnlockStore(0);
}

// Hands over the whole list each time, an empty one too, so the bar does not keep the files of the
// mail before. Each entry carries its own index, by which OpenAttachment finds the file again.
void CTBrowserFrame::AttachmentsShown() {
  if (m_bar == nullptr || m_title == nullptr) return;
  std::vector<AttachedFileEntry> files;
  for (const CTTitleView::ShownAttachment& file : m_title->Attachments()) {
    files.push_back({file.index, file.path, file.enclosedMail, file.text});
  }
  m_bar->SetFiles(std::move(files));
}

// Most entries pair an action with a function that works out the command's state on demand. The
// handlers read m_title, m_lower and m_articles when they run, so these must live as long as the
// commands can be run.
void CTBrowserFrame::AddViewCommands() {
  CommandTable& c = m_viewCommands;
  c.On(
      kCmdAttachedFiles, [this] { if (m_bar) m_bar->OnExtract(); },
      [this](CommandState& s) { s.enabled = m_bar != nullptr && m_bar->CanExtract(); });
  // Thread commands need a store with valid thread data. The unlock is tied to the lock having
  // been granted; a refused lock disables the command.
  const auto threads = [this](CommandState& s) {
    CMailArticleData* store = m_doc->LockStore(false);
    s.enabled = store && store->IsThreadDataValid();
    if (store) m_doc->UnlockStore(0);
  };
  // These two go straight to the navigator and pass by the installed article moves, unlike the
  // next and previous commands below.
  c.On(kCmdStraightToNextArticle, [this] { m_title->Navigator().ImmediateNext(); });
  c.On(kCmdStraightToPreviousArticle, [this] { m_title->Navigator().ImmediatePrevious(); });
  // Installed moves take over completely, including what happens at the end of the list. Only the
  // window's own move is checked for 0 here and reported.
  const auto move = [this](bool next, bool express) {
    if (const ArticleMoves& moves = InstalledArticleMoves()) {
      moves(next, express);
    } else if ((next ? SelectNextArticle(true, express) : SelectPreviousArticle(true)) == 0) {
      NoMoreArticle(next);
    }
  };
  c.On(kCmdNextArticle, [move] { move(true, false); });
  c.On(kCmdNextArticleExpress, [move] { move(true, true); });
  c.On(kCmdPreviousArticle, [move] { move(false, false); });
  c.On(kCmdCommentedArticle, [this] { m_title->Navigator().CommentedArticle(); }, threads);
  c.On(
      kCmdShowTree, [this] { m_title->ToggleThreadView(); },
      [this, threads](CommandState& s) {
        // The enabled state comes from the shared check; the tick is added to it and shows the
        // thread mode.
        threads(s);
        s.checked = m_title->ViewMode() == CTTitleView::kThreadMode;
      });
  c.On(
      kCmdCopy, [this] { m_lower->Text().Copy(); },
      [this](CommandState& s) { s.enabled = !m_lower->Text().GetSelectedText().empty(); });
  c.On(kCmdSelectAll, [this] { m_lower->Text().SelectAll(); });
  // Each needs a store that allows replies; a reply answers at least one
  // selected article, a forward exactly one.
  c.On(
      kCmdReserveNewMail, [this] { StartReply(kCmdReserveNewMail); },
      [this](CommandState& s) { s.enabled = StoreOffers().reply; });
  // The command is captured by value, so each handler starts its own kind of reply and applies its
  // own count rule: with two articles selected both replies are enabled and the forward is not.
  for (const std::uint32_t command : {kCmdReserveReply, kCmdReserveReplyToAll, kCmdReserveForward}) {
    c.On(
        command, [this, command] { StartReply(command); },
        [this, command](CommandState& s) {
          const int selected = m_articles->SelectedCount();
          s.enabled = StoreOffers().reply && (command == kCmdReserveForward ? selected == 1 : selected > 0);
        });
  }
  c.On(kCmdFindText, [this] { m_title->StringSearch(); });
  // The Rid'o Zed list with the senders of the chosen mails to add or select.
  c.On(kCmdShowRidoZed, [this] { m_articles->WhosWho(); });
  c.On(kCmdNextPane, [this] { SetPaneFocus(0); });
  c.On(kCmdPreviousPane, [this] { SetPaneFocus(1); });
  const std::uint32_t fonts[] = {kCmdLowerPaneFont1, kCmdLowerPaneFont2, kCmdLowerPaneFont3, kCmdLowerPaneFont4};
  // n runs from 1 while the array starts at 0, so font 1 is fonts[0]; the tick follows the view's
  // present font style.
  for (int n = 1; n <= 4; ++n) {
    c.On(
        fonts[n - 1], [this, n] { m_title->SetTextFontStyle(n); },
        [this, n](CommandState& s) {
          s.checked = m_title->TextFontStyle() == n;
          s.text = TextFontMenuText(CurrentReadingPaneSettings(), n);
        });
  }
}

// Adds to the same table as AddViewCommands. The two shared state functions cover the commands
// that depend only on how many articles are selected.
void CTBrowserFrame::AddArticleCommands() {
  CommandTable& c = m_viewCommands;
  const auto anySelected = [this](CommandState& s) { s.enabled = m_articles->SelectedCount() > 0; };
  const auto oneSelected = [this](CommandState& s) { s.enabled = m_articles->SelectedCount() == 1; };
  c.On(kCmdDeleteArticle, [this] { m_articles->DeleteSelected(); }, anySelected);
  c.On(
      kCmdMoveArticles, [this] { m_articles->MoveSelected(); },
      [this](CommandState& s) { s.enabled = StoreOffers().moveArticles && m_articles->SelectedCount() > 0; });
  c.On(kCmdSelectAllArticles, [this] { m_articles->SelectAll(); });
  c.On(kCmdInvertSelection, [this] { m_articles->InvertSelection(); });
  // The view mode is read when the command runs, so a mode changed since the window opened is
  // respected.
  c.On(kCmdSelectMarked, [this] { m_articles->SelectMarked(CurrentMailWindowSettings().viewModeCurrent); });
  c.On(
      kCmdSelectThread, [this] { m_articles->SelectThread(); },
      [this](CommandState& s) { s.enabled = m_articles->CanSelectThread(); });
  c.On(
      kCmdDeleteAttachments, [this] { m_articles->DeleteAttachments(); },
      [this](CommandState& s) { s.enabled = StoreOffers().deleteAttachments; });
  c.On(kCmdDetectDuplicates, [this] { m_articles->DetectDuplicates(); });
  c.On(kCmdCompactStore, [this] { m_articles->CompactStore(); });
  c.On(kCmdShowMailHeader, [this] { ShowMailHeader(); }, oneSelected);
  c.On(
      kCmdReserveDownload, [this] { m_articles->ReserveDownload(); },
      [this](CommandState& s) { s.enabled = StoreOffers().listServerMail; });
  c.On(kCmdOutputText, [this] { RunTextOutput(*m_title, m_dataFolder, this); }, anySelected);
  c.On(
      kCmdOutputEml,
      [this] {
        // A long operation: not during an access, and no timer access
        // while it runs.
        if (m_commandHost->AccessRunning()) {
          CurrentPrompt().Message(ArticleCommands::kAccessRunning, UserPrompt::Kind::Warning);
          return;
        }
        // The hold lasts as long as this variable, so it ends on every way out of the handler,
        // after the output is finished.
        const std::shared_ptr<void> hold = m_commandHost->HoldTimerAccess();
        RunEmlOutput(*m_title, this);
      },
      anySelected);
  c.On(
      kCmdArticleProperties,
      [this] {
        // ShowProperties is given the store and not the list, so the list's selection has to be
        // written to the store before it can be seen there.
        m_title->SaveSelectionToStore();
        CMailArticleData* store = m_doc->LockStore(true);
        if (store == nullptr) return;
        const bool applied = ShowProperties(*store, this);
        // The exclusive lock ends with -1 after applied changes and with 0 otherwise, the value
        // the reading methods here also pass.
        m_doc->UnlockStore(applied ? -1 : 0);
      },
      anySelected);
}

CTArticleData::Offers CTBrowserFrame::StoreOffers() const {
  // Asked under a shared lock; a store that cannot be had offers nothing.
  CMailArticleData* store = m_doc->LockStore(false);
  if (store == nullptr) return {};
  // The offers are copied into a local value, so the result stays valid after the unlock.
  const CTArticleData::Offers offers = store->Offered();
  m_doc->UnlockStore(0);
  return offers;
}

// Everything needed is gathered into local lines and a message under the lock. The message box and
// the viewer come after the unlock, so the store is not held while the user reads.
void CTBrowserFrame::ShowMailHeader() {
  CMailArticleData* store = m_doc->LockStore(false);
  if (store == nullptr) return;
  const std::vector<MAILADDATA*> records = m_title->SelectedRecords(*store);
  std::vector<std::string> lines;
  std::u16string message;
  bool shown = false;
  if (records.size() != 1) {
    message = u"アーティクルをひとつだけ選んでから行ってください。";
  } else {
    CXXFile log(CTArticleData::kTextBlockSize);
    if (!store->OpenTextForRead(log)) {
      message = u"テキストファイルを開けません。";
    } else {
      // On failure the message is left to GetDisplayText, which gets it by reference. The text
      // file is closed before the store is unlocked.
      shown = store->GetDisplayText(*records.front(), log, lines, message);
      log.Close();
    }
  }
  m_doc->UnlockStore(0);
  if (!shown) {
    CurrentPrompt().Message(message, UserPrompt::Kind::Warning);
    return;
  }
  auto* viewer = new CHeaderViewerWnd;
  if (viewer->Create()) viewer->SetHeaderLines(lines);
}

bool CTBrowserFrame::ExtractAttachment(uint32_t index, const std::filesystem::path& path, bool convert) {
  if (m_title == nullptr) return false;
  const Outcome extracted = m_title->ExtractAttachment(index, path, convert);
  // A failure that carries no text is passed on as false without a message.
  if (!extracted && !extracted.Error().text.empty()) ShowFailure(extracted.Error());
  return extracted.Succeeded();
}

void CTBrowserFrame::OpenAttachment(uint32_t index) {
  if (m_title == nullptr) return;
  for (const CTTitleView::ShownAttachment& file : m_title->Attachments()) {
    if (file.index != index) continue;
    // The account, the mailbox and the shown article tell the opener which mail the file came
    // from, should it be a mail itself.
    const NestMailOrigin origin{m_title->ShownAccount(), m_doc->RoomId(), m_title->ShownArticleId()};
    (void)OpenListedFile(file.path, file.enclosedMail, m_title->TextFontStyle(), origin);
    return;
  }
}

// The result depends on the code: some notifications answer 1, others 0, and the font and pane
// queries return their value. With the view gone the font query answers 1 and everything else 0.
std::int64_t CTBrowserFrame::OnNotification(const Notification& n) {
  if (m_title == nullptr) return n.code == kNotifyLowerPaneFont ? 1 : 0;
  switch (n.code) {
    case kNotifyWindowsEnding: m_title->SaveStore(); return 0;
    case kNotifyBrowseModeChanged: {
      m_title->Ctrl().RedrawMarkColumns(~0u, false);
      // Into or out of the search result: the shown article's hits are
      // highlighted or no longer.
      const MailWindowSettings& s = CurrentMailWindowSettings();
      // Both modes are checked because entering the search result makes it the current mode, while
      // leaving it makes it the previous one.
      if (s.viewModeCurrent == kModeSearch || s.viewModePrev == kModeSearch) {
        m_title->ShowArticleById(m_title->ShownArticleId(), false);
      }
      return 0;
    }
    case kNotifyAddressBookChanged:
      // The cached texts must go before the repaint, which would otherwise draw them again
      // unchanged.
      m_title->Ctrl().ResetTextCache();
      m_title->Ctrl().RepaintAll();
      return 1;
    case kNotifyNewWindow: m_title->SaveSelectionToStore(); return 0;
    case kNotifyDisplaySettings:
      m_lower->ApplyDisplaySettings(m_title->TextFontStyle());
      m_title->ApplyDisplaySettings();
      ApplyImeSetting();
      return 1;
    case kNotifyMarksCleared:
      m_title->Ctrl().RepaintAll();
      m_title->ShowArticleById(m_title->ShownArticleId(), false);
      return 0;
    case kNotifyRoomStoreChanged:
      // The value names the changed mailbox; windows on other mailboxes ignore it.
      if (n.value == m_doc->RoomId()) m_title->MoveOffRemovedArticles(TitleDocView::CursorStep::Moved);
      return 0;
    case kNotifyHideTips: m_title->Ctrl().HideTip(); return 1;
    case kNotifyIdentifyPane: return kPaneIdentification;
    case kNotifyAccessEnded: m_title->RefreshAfterAccess(); return 1;
    case kNotifyRetitleRoom:
      // A value of 0 addresses the windows of all mailboxes.
      if (n.value == 0 || n.value == m_doc->RoomId()) UpdateTitle();
      return 1;
    case kNotifyLowerPaneFont: return m_title->TextFontStyle();
    default: return CTaruvoChildWnd::OnNotification(n);
  }
}

void CTBrowserFrame::OnRoomRenamedOrDeleted(const std::filesystem::path& logPath) {
  if (m_title == nullptr || CTTitleDoc::RoomIdFromPath(logPath) != m_doc->RoomId()) return;
  // The mailbox's files move or go right after this: once the last window
  // showing the document has closed, its store must be let go now, not
  // when the closed windows are deleted later.
  if (close() && m_doc->Views().empty()) m_doc->ReleaseStore();
}

// The result says that there was a window to run the step in, not that the step changed anything.
bool CTBrowserFrame::RunOneKeyStep(ONEKEYSTEP& step) {
  if (m_title == nullptr) return false;
  MailWindowOneKeyActions actions(*this);
  ExecuteOneKeyCode(step, actions);
  return true;
}

// One-key browsing is asked first, so a function assigned to Tab there wins over the pane change.
// A key that Qt cannot map to a virtual key skips that part.
bool CTBrowserFrame::HandleKey(QKeyEvent* event) {
  const uint32_t modifiers = OneKeyModifiersOf(event->modifiers());
  if (const std::optional<KeyStroke> key = VirtualKeyFromEvent(*event)) {
    if (CurrentOneKeyBrowsing().RunForKey(key->virtualKey, static_cast<uint32_t>(event->nativeScanCode()),
                                          modifiers, LayoutCharacterOf(*event))) {
      return true;
    }
  }
  // Qt reports Shift+Tab as Backtab, so both forms are tested and step backward. With Ctrl held
  // the key is left alone.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && !(event->modifiers() & Qt::ControlModifier)) {
    SetPaneFocus(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) ? 1 : 0);
    return true;
  }
  return false;
}

// Returning true consumes the event, which happens only for keys and wheel turns that were acted
// on. Focus events are just noted and go on to the pane.
bool CTBrowserFrame::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (HandleKey(static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::Wheel: {
      // The icon list hands its wheel turns to the lower view itself.
      if (watched == &m_lower->FileList()) break;
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (CurrentOneKeyBrowsing().RunForWheel(wheel->angleDelta().y(), OneKeyModifiersOf(wheel->modifiers()))) {
        return true;
      }
      break;
    }
    case QEvent::FocusIn:
      m_focusInside = true;
      // The list and the view around it count as the upper row and all other panes as the lower
      // one, which keeps CurrentPane right after a mouse click too.
      m_activeRow = (watched == m_title || watched == &m_title->Ctrl()) ? 0 : 1;
      if (CurrentMailWindowSettings().focusColorParent) m_title->Ctrl().SetSelectionActive(true);
      break;
    case QEvent::FocusOut: {
      const QWidget* now = QApplication::focusWidget();
      // Qt has already set the new focus widget when this event arrives. Going from the list to
      // the text finds a widget inside the window, so nothing changes; only leaving the window
      // clears the flag and, if so set, the selection's active colour.
      if (now == nullptr || !isAncestorOf(now)) {
        m_focusInside = false;
        if (CurrentMailWindowSettings().focusColorParent) m_title->Ctrl().SetSelectionActive(false);
      }
      break;
    }
    default: break;
  }
  return CTaruvoChildWnd::eventFilter(watched, event);
}

}  // namespace taruvo
