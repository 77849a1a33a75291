// The mail window in the MDI area of a main frame, over a room made by the
// store's import: opening and reopening a room's window, the pane focus
// requests, Tab between the panes with keys offered to one-key browsing
// first, the pane layout kept in the room's "WS=" text and restored, the
// notifications for the window, the keyboard in a window a closed dialog
// opened, the reading commands, replies to a mail
// with a huge header, a forward from the room's log, and the string search opened from the window with the
// hits it leads to, and the colour runs (quotes, links, hits) of the shown mail.
#include "app/frames/CTBrowserFrame.h"
#include "compose/ui/CAttachedFilesBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QSplitter>
#include <QStatusBar>
#include <algorithm>
#include <memory>
#include <optional>

#include "app/browsing/MailWindows.h"
#include "app/browsing/ProgramStringSearch.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterServices.h"
#include "app/browsing/ProgramStoreNotices.h"
#include "app/commands/BrowseModes.h"
#include "app/commands/SettingsSheetCommands.h"
#include "app/frames/CNoMoreArticleDialog.h"
#include "app/commands/MaintenanceCommands.h"
#include "migrate/ui/MigrationTools.h"
#include "app/router/CommandTarget.h"
#include "appcore/SettingsSheets.h"
#include "appcore/IdleFlags.h"
#include "appcore/IdleQueue.h"
#include "appcore/NotificationCodes.h"
#include "appcore/CommandIds.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/StatusBarProgressSink.h"
#include "platform/text/WideText.h"
#include "appcore/settings/SettingsFile.h"
#include "app/frames/CMainFrame.h"
#include "app/frames/MailWindowCommandHost.h"
#include "app/frames/MailWindowOutput.h"
#include "app/frames/MailWindowOneKeyActions.h"
#include "app/frames/ProgramReplies.h"
#include "app/router/CommandRouter.h"
#include "compose/draft/DraftText.h"
#include "compose/todo/ToDoItem.h"
#include "compose/ui/CMailWizardDialog.h"
#include "compose/ui/SendDialogs.h"
#include "sort/searcher/CStringSearcherList.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/import/PostImportSort.h"
#include "store/room/CMailArticleData.h"
#include "store/services/StoreClock.h"
#include "store/services/StoreNotices.h"
#include "store/files/StoreReport.h"
#include "store/services/WhosWhoNames.h"
#include "codec/decode/DecoderTempFiles.h"
#include "tests/app/commands/HeldAccess.h"
#include "tests/support/LongBase64Part.h"
#include "tests/support/RecordedSendDialogs.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/FileDialogAnswer.h"
#include "tests/support/ui/QtWait.h"
#include "tests/support/ui/RecordingControlCenterServices.h"
#include "tests/ui/controlcenter/RecordingControlCenterPage.h"
#include "tests/support/ui/SendDialogInputs.h"
#include "tests/support/ui/RecordedOneKeyBrowsing.h"
#include "transfer/accounts/CAccountArray.h"
#include "ui/articles/ArticleCommands.h"
#include "ui/hypertext/CTTextHTCtrl.h"
#include "ui/hypertext/LinkActions.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/reading/CLowerView.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

std::string FrameTestMail(int n, std::string_view subject) {
  return "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U" + std::to_string(n) +
         "\r\nTaruvo-Time: " + std::to_string(1700000000 + n) + "\r\n\r\nFrom: a" + std::to_string(n) +
         "@example.com\r\nDate: Mon, 5 Jun 2023 10:" + std::to_string(10 + n) + ":00 +0900\r\nMessage-ID: <" +
         std::to_string(n) + "@example.com>\r\nSubject: " + std::string(subject) + "\r\n\r\nline one\r\nline two\r\n";
}

struct BrowserFrameTest : testing::Test {
  test::TempDir dir;
  WindowSession session;
  AppSettings settings;
  CRoomInfoArray registry;
  CRoomInfoArray* previous = nullptr;
  std::unique_ptr<CMainFrame> frame;
  std::unique_ptr<MailWindows> windows;
  test::RecordedOneKeyBrowsing oneKey;
  OneKeyBrowsing* previousOneKey = nullptr;
  // Tests change the mail windows' settings; the next test starts from these.
  MailWindowSettings previousMailWindow = CurrentMailWindowSettings();

  void SetUp() override {
    ResetSettings(settings);
    ASSERT_TRUE(SetDataFolder(dir.Path()));
    previous = SetRoomRegistry(&registry);
    SetTimeClearNew(0);
    fs::create_directories(dir / "NEW");
    for (int n = 1; n <= 30; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "%010d.ne$", n);
      test::WriteFileBytes(dir / "NEW" / name, FrameTestMail(n, "subject " + std::to_string(n)));
    }
    frame = std::make_unique<CMainFrame>(dir.Path(), session);
    frame->resize(800, 600);
    frame->show();
    windows = std::make_unique<MailWindows>([this] { return frame->MdiArea(); }, session, settings, dir.Path());
    previousOneKey = SetOneKeyBrowsing(&oneKey);
  }
  void TearDown() override {
    windows.reset();
    frame.reset();
    SetOneKeyBrowsing(previousOneKey);
    SetRoomRegistry(previous);
    SetMailWindowSettings(previousMailWindow);
  }
  void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
  }
  // Opens the receiving room and selects and shows only the first mail
  // whose row shows the text; false when no row does.
  // A forward quotes the mail inline with "> ", without start or end line
  // and without the distortion warning.
  void QuoteForwardsInline() {
    settings.FwdMethod = 0;
    settings.FwdDistortionWarning = 0;
    settings.FwdLeader = u"> ";
    settings.FwdStartLine.clear();
    settings.FwdEndLine.clear();
  }
  bool ShowOnlyTheMailShowing(std::u16string_view text) {
    CTBrowserFrame* mail = windows->OpenReceivingRoom();
    if (mail == nullptr) return false;
    CTTitleView& title = *mail->TitleView();
    for (int row = 0; row < title.RowCount(); ++row) {
      if (title.RowText(row).find(text) == std::u16string::npos) continue;
      title.SelectRowAndShow(row, false);
      title.Ctrl().SetRowSelected(row, true);
      return true;
    }
    return false;
  }
};

// The send dialog over one account, me@example.com, with both steps
// accepted as they open; every reservation placed is kept.
struct AcceptingSendDialogs {
  test::SendDialogInputs inputs;
  QtSendDialogs dialogs;
  std::vector<CSendMailToDoItem*> placed;
  // Typed into To before OK when not empty.
  QString to;

  explicit AcceptingSendDialogs(AppSettings& settings) : dialogs(ContextOver(settings), [] { return nullptr; }) {
    dialogs.run = [this](CSendMailDialog& dialog) {
      dialog.hooks.runWizard = [](CMailWizardDialog& wizard) {
        wizard.accept();
        return static_cast<int>(QDialog::Accepted);
      };
      if (!to.isEmpty()) dialog.findChild<QPlainTextEdit*>(QStringLiteral("to"))->setPlainText(to);
      dialog.accept();
      placed.push_back(dialog.Placed());
      return dialog.result();
    };
  }
  SendDialogContext ContextOver(AppSettings& settings) {
    auto account = std::make_unique<CAccountData>();
    account->ID = 1;
    account->Address = u"me@example.com";
    inputs.accounts.Accounts.push_back(std::move(account));
    SendDialogContext context = inputs.Context();
    context.settings = &settings;
    return context;
  }
};

TEST_F(BrowserFrameTest, OpensTheReceivingRoomOnceAndReadsWithTheCommands) {
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(windows->OpenReceivingRoom(), mail) << "the open window is brought forward";
  EXPECT_EQ(windows->Windows().size(), 1u);
  EXPECT_EQ(mail->TitleView()->RowCount(), 30);
  EXPECT_EQ(mail->Splitter()->objectName(), QStringLiteral("59648"));
  // The next-article command shows the first unread article.
  ASSERT_TRUE(frame->Router().Execute(kCmdNextArticle));
  EXPECT_NE(mail->TitleView()->ShownArticleId(), 0u);
  EXPECT_TRUE(mail->IsShowingArticle(mail->TitleView()->ShownArticleId()));
  const uint32_t first = mail->TitleView()->ShownArticleId();
  ASSERT_TRUE(frame->Router().Execute(kCmdStraightToNextArticle));
  EXPECT_NE(mail->TitleView()->ShownArticleId(), first);
  EXPECT_EQ(mail->OnNotification(Notification{kNotifyLowerPaneFont}), 1);
  ASSERT_TRUE(frame->Router().Execute(kCmdLowerPaneFont3));
  EXPECT_EQ(mail->OnNotification(Notification{kNotifyLowerPaneFont}), 3);
  EXPECT_EQ(registry.GetTempRoom(false)->textFontStyle, 3u);
}

// A window opened by a dialog's command (番号でメールボックスを開く while the
// docked control center had the keyboard) takes the keyboard once the dialog
// has closed, with no window manager to activate the main frame again: the
// pane the settings give a new window, never the control center.
TEST_F(BrowserFrameTest, WindowOpenedFromADialogTakesTheKeyboard) {
  struct Case {
    const char* name;
    bool focusText;
    int pane;
  };
  const Case cases[] = {
      {"the text pane while the title list may not take the focus", true, CTBrowserFrame::kTextPane},
      {"the title list when it may", false, CTBrowserFrame::kTitlePane},
  };
  auto* dock = new QDockWidget(frame.get());
  auto* tree = new QListWidget(dock);
  dock->setWidget(tree);
  frame->addDockWidget(Qt::LeftDockWidgetArea, dock);
  frame->SetControlCenter(dock, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailWindowSettings s = CurrentMailWindowSettings();
    s.focusText = c.focusText;
    SetMailWindowSettings(s);
    frame->activateWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return frame->isActiveWindow(); }));
    tree->setFocus();
    ASSERT_TRUE(test::WaitUntil([&] { return tree->hasFocus(); }));
    auto dialog = std::make_unique<QDialog>(frame.get());
    dialog->setModal(true);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return dialog->isActiveWindow(); }));
    // As QInputDialog::getInt does: the dialog goes, then the command runs.
    dialog.reset();
    CTBrowserFrame* mail = windows->OpenReceivingRoom();
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return frame->isActiveWindow(); })) << "the main frame stayed inactive";
    ASSERT_TRUE(test::WaitUntil([&] { return mail->isAncestorOf(QApplication::focusWidget()); }))
        << "the keyboard stayed with " << (tree->hasFocus() ? "the control center" : "another widget");
    EXPECT_EQ(mail->CurrentPane(), c.pane);
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), mail);
    mail->close();
    ASSERT_TRUE(test::WaitUntil([&] { return windows->Windows().empty(); }));
  }
}

TEST_F(BrowserFrameTest, PaneFocusRequestsAndTabWithKeysOfferedFirst) {
  MailWindowSettings s = CurrentMailWindowSettings();
  s.focusText = false;
  SetMailWindowSettings(s);
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  mail->SetPaneFocus(2);
  EXPECT_EQ(mail->CurrentPane(), CTBrowserFrame::kTitlePane);
  struct Step {
    const char* name;
    int request;
    int pane;
  };
  // The file list is hidden (no attachments): it is passed over.
  const Step steps[] = {
      {"next", 0, CTBrowserFrame::kTextPane},   {"next wraps past the hidden list", 0, CTBrowserFrame::kTitlePane},
      {"previous", 1, CTBrowserFrame::kTextPane}, {"title", 2, CTBrowserFrame::kTitlePane},
      {"text", 3, CTBrowserFrame::kTextPane},   {"hidden icon list", 4, CTBrowserFrame::kTextPane},
      {"allowed", 5, CTBrowserFrame::kTextPane}, {"after showing", 6, CTBrowserFrame::kTextPane},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    mail->SetPaneFocus(step.request);
    EXPECT_EQ(mail->CurrentPane(), step.pane);
  }
  // Tab moves on after one-key browsing passed; Ctrl+Tab is not taken.
  mail->LowerView()->Text().setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return mail->FocusInside(); }));
  Key(&mail->LowerView()->Text(), Qt::Key_Tab);
  EXPECT_EQ(mail->CurrentPane(), CTBrowserFrame::kTitlePane);
  Key(&mail->TitleView()->Ctrl(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(mail->CurrentPane(), CTBrowserFrame::kTextPane);
  Key(&mail->LowerView()->Text(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(mail->CurrentPane(), CTBrowserFrame::kTextPane);
  ASSERT_GE(oneKey.Offers().size(), 2u);
  EXPECT_EQ(oneKey.Offers().front().modifiers, 0u);
  // With FocusText on the title list is never a target.
  s.focusText = true;
  SetMailWindowSettings(s);
  mail->SetPaneFocus(2);
  EXPECT_EQ(mail->CurrentPane(), CTBrowserFrame::kTextPane);
  mail->SetPaneFocus(0);
  EXPECT_EQ(mail->CurrentPane(), CTBrowserFrame::kTextPane);
}

// Without a recorded height the first size takes the initial zoom, once:
// a later size (maximised, made larger) keeps the title pane's height, and
// a small zoom is not pushed up to some least height.
TEST_F(BrowserFrameTest, TheInitialZoomGoesOnOnceAtTheFirstSize) {
  MailWindowSettings s = CurrentMailWindowSettings();
  s.zoomInit = 10;
  SetMailWindowSettings(s);
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  const auto expected = [&] { return (mail->Splitter()->height() - mail->Splitter()->handleWidth()) * 10 / 100; };
  ASSERT_TRUE(test::WaitUntil([&] { return mail->Splitter()->sizes().value(0) == expected(); }))
      << "title " << mail->Splitter()->sizes().value(0) << ", wanted " << expected();
  const int height = mail->Splitter()->sizes().value(0);
  EXPECT_LT(height, 48);
  mail->resize(mail->width(), mail->height() + 120);
  QCoreApplication::processEvents();
  EXPECT_EQ(mail->Splitter()->sizes().value(0), height) << "zoomed again at a later size";
}

// With SplitterPrev a recorded height goes on as it is, however small: a
// list closed on purpose (height 0) stays closed, and is kept so.
TEST_F(BrowserFrameTest, ARecordedTitleHeightGoesOnEvenBelowAFewLines) {
  for (const int recorded : {0, 20}) {
    SCOPED_TRACE(recorded);
    CTBrowserFrame* mail = windows->OpenReceivingRoom();
    ASSERT_NE(mail, nullptr);
    const uint32_t roomId = mail->Document().RoomId();
    mail->close();
    ASSERT_TRUE(test::WaitUntil([&] { return windows->FindWindow(roomId) == nullptr; }));
    windows->StateOf(roomId)->paneHeight = recorded;
    mail = windows->OpenRoom(roomId);
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return mail->Splitter()->sizes().value(0) == recorded; }))
        << "title " << mail->Splitter()->sizes().value(0);
    mail->resize(mail->width(), mail->height() + 60);
    mail->RecordPaneSize();
    EXPECT_EQ(mail->Splitter()->sizes().value(0), recorded);
    EXPECT_EQ(windows->StateOf(roomId)->paneHeight, recorded);
    mail->close();
    ASSERT_TRUE(test::WaitUntil([&] { return windows->FindWindow(roomId) == nullptr; }));
  }
}

// A recorded title height the restored window is too low for goes on as
// far as the window holds it, and the lower pane still grows with the window.
TEST_F(BrowserFrameTest, ARecordedTitleHeightTallerThanTheWindowGoesOnAtOnce) {
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  const uint32_t roomId = mail->Document().RoomId();
  mail->close();
  ASSERT_TRUE(test::WaitUntil([&] { return windows->FindWindow(roomId) == nullptr; }));
  windows->StateOf(roomId)->paneHeight = 5000;
  mail = windows->OpenRoom(roomId);
  ASSERT_NE(mail, nullptr);
  QSplitter& splitter = *mail->Splitter();
  const auto whole = [&] { return splitter.height() - splitter.handleWidth(); };
  ASSERT_TRUE(test::WaitUntil([&] { return mail->isVisible() && splitter.sizes().value(0) == whole() - 1; }))
      << "title " << splitter.sizes().value(0) << " of " << whole();
  const int title = splitter.sizes().value(0);
  mail->resize(mail->width(), mail->height() + 60);
  ASSERT_TRUE(test::WaitUntil([&] { return splitter.sizes().value(1) >= 60; })) << "lower " << splitter.sizes().value(1);
  EXPECT_EQ(splitter.sizes().value(0), title);
  mail->close();
}

TEST_F(BrowserFrameTest, PaneLayoutIsKeptInTheRoomAndRestored) {
  uint32_t roomId = 0;
  int height = 0;
  {
    CTBrowserFrame* mail = windows->OpenReceivingRoom();
    ASSERT_NE(mail, nullptr);
    roomId = mail->Document().RoomId();
    mail->resize(500, 400);
    mail->Splitter()->setSizes({120, 200});
    height = mail->Splitter()->sizes().value(0);
    mail->RecordPaneSize();
    ASSERT_TRUE(registry.GetRoom(roomId, false)->windowState.has_value());
    mail->close();
  }
  CTitleWSData saved(roomId);
  ASSERT_TRUE(saved.Parse(*registry.GetRoom(roomId, false)->windowState));
  EXPECT_EQ(saved.paneHeight, height);
  // A new run reads the text again.
  windows = std::make_unique<MailWindows>([this] { return frame->MdiArea(); }, session, settings, dir.Path());
  CTBrowserFrame* again = windows->OpenRoom(roomId);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Splitter()->sizes().value(0), height);
  again->resize(600, 500);
  EXPECT_EQ(again->Splitter()->sizes().value(0), height) << "the title pane keeps its height";
  // A damaged text is ignored.
  registry.GetRoom(roomId, false)->windowState = u"-7 x/1";
  again->close();
  windows = std::make_unique<MailWindows>([this] { return frame->MdiArea(); }, session, settings, dir.Path());
  EXPECT_EQ(windows->StateOf(roomId)->paneHeight, -1);
  EXPECT_NE(windows->OpenRoom(roomId), nullptr);
}

// With InitHideTree the title list shows only once the layout is restored,
// and then at the recorded scroll position; without it the list shows from
// the start where the cursor puts it.
TEST_F(BrowserFrameTest, InitHideTreeShowsTheListAtItsRecordedScrollPositionOnceTheLayoutIsRestored) {
  uint32_t roomId = 0;
  {
    CTBrowserFrame* mail = windows->OpenReceivingRoom();
    ASSERT_NE(mail, nullptr);
    roomId = mail->Document().RoomId();
    mail->close();
  }
  for (const bool hide : {true, false}) {
    SCOPED_TRACE(hide);
    MailWindowSettings s = CurrentMailWindowSettings();
    s.initHideTree = hide;
    SetMailWindowSettings(s);
    windows = std::make_unique<MailWindows>([this] { return frame->MdiArea(); }, session, settings, dir.Path());
    CTitleWSData* record = windows->StateOf(roomId);
    record->scrollTop = 3;
    record->scrollHPos = 0;
    auto doc = std::make_shared<CTTitleDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(dir / registry.GetRoom(roomId, false)->GetIndexPath(), registry));
    auto* mail = new CTBrowserFrame(doc, record, session, dir.Path());
    EXPECT_EQ(mail->TitleView()->Ctrl().isHidden(), hide) << "before the layout is restored";
    frame->MdiArea()->addSubWindow(mail);
    mail->resize(500, 300);
    mail->ActivateFrame();
    ASSERT_TRUE(test::WaitUntil([&] { return mail->TitleView()->Ctrl().isVisible(); }));
    EXPECT_EQ(mail->TitleView()->Ctrl().GetTopRow(), hide ? 3 : 0);
    mail->close();
  }
}

TEST_F(BrowserFrameTest, NotificationsForTheWindow) {
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  QPointer<CTBrowserFrame> guard(mail);
  const uint32_t id = mail->Document().RoomId();
  registry.GetRoom(id, false)->name = u"受信箱";
  EXPECT_EQ(mail->OnNotification(Notification{kNotifyRetitleRoom, 0}), 1);
  EXPECT_EQ(mail->windowTitle(), QStringLiteral("受信箱"));
  frame->TellRoomRenamedOrDeleted(dir / "LOG" / "L0000999.DAT");
  ASSERT_TRUE(test::WaitUntil([&] { return guard && guard->isVisible(); }));
  char name[16];
  std::snprintf(name, sizeof name, "L%07u.DAT", id);
  frame->TellRoomRenamedOrDeleted(dir / "LOG" / name);
  EXPECT_TRUE(test::WaitUntil([&] { return !guard || !guard->isVisible(); }));
}

// Code 39 asks a mail window's panes who they are: the frame, the splitter,
// the title view and its list, the lower view, the text pane and the file
// list each answer the fixed identification; a widget outside them does not.
TEST_F(BrowserFrameTest, EveryPaneOfAMailWindowAnswersTheIdentificationCode) {
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(SendNotification(mail, kNotifyIdentifyPane), kPaneIdentification);
  const QString panes[] = {QStringLiteral("59648")};
  for (const QString& name : panes) {
    QWidget* pane = mail->findChild<QWidget*>(name);
    ASSERT_NE(pane, nullptr) << name.toStdString();
    EXPECT_EQ(SendNotification(pane, kNotifyIdentifyPane), kPaneIdentification);
  }
  int answered = 0;
  for (QWidget* w : mail->findChildren<QWidget*>()) {
    if (SendNotification(w, kNotifyIdentifyPane) == kPaneIdentification) ++answered;
  }
  EXPECT_EQ(answered, 6) << "splitter, title view, its list, lower view, text pane, file list";
  EXPECT_EQ(SendNotification(frame.get(), kNotifyIdentifyPane), 0);
}

// A mailbox whose files are about to move (a re-sort) closes its windows,
// and the store they held is let go at once, before the closed windows are
// deleted; with two windows on it, once the second has closed too.
TEST_F(BrowserFrameTest, WindowsClosedForTheirMailboxsFilesLetTheStoreGoAtOnce) {
  frame->Hooks().openNewWindow = [this](CTBrowserFrame& active) { (void)windows->OpenNewWindow(active); };
  CTBrowserFrame* first = windows->OpenReceivingRoom();
  ASSERT_NE(first, nullptr);
  const fs::path index = first->Document().Room()->GetIndexPath();
  ASSERT_TRUE(frame->Router().Execute(kCmdNewWindow));
  ASSERT_EQ(windows->WindowsOf(first->Document().RoomId()).size(), 2u);
  QPointer<CTBrowserFrame> guard(first);
  ASSERT_TRUE(IsObjectInUse(index));
  frame->TellRoomRenamedOrDeleted(index);
  EXPECT_FALSE(IsObjectInUse(index)) << "still held by a window that has closed";
  EXPECT_TRUE(test::WaitUntil([&] { return !guard || !guard->isVisible(); }));
}

// A sheet whose OK changes the confirmations as a user would.
class ConfirmationSheets final : public SettingsSheets {
 public:
  ConfirmationSheets(AppSettings& settings, bool on) : m_settings(settings), m_on(on) {}
  bool Show(SettingsSheet, bool) override {
    m_settings.ConfirmBeforeDelete = m_on ? 1 : 0;
    m_settings.NoArticleMessage = m_on ? 1 : 0;
    return true;
  }

 private:
  AppSettings& m_settings;
  bool m_on;
};

CNoMoreArticleDialog* ShownNoMoreArticleDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<CNoMoreArticleDialog*>(widget);
    if (dialog != nullptr && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// The confirmations changed in その他の設定 reach a mail window that was open
// before the change, in both directions: one switched on is asked there, one
// switched off no longer is.
TEST_F(BrowserFrameTest, ConfirmationsChangedInTheSheetReachAWindowOpenBefore) {
  // The sheet's OK also sets the reading panes' part; the next test starts
  // from what was there.
  const ReadingPaneSettings savedPane = CurrentReadingPaneSettings();
  struct Case { const char* name; bool before; bool after; };
  const Case kCases[] = {{"switched on", false, true}, {"switched off", true, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    settings.ConfirmBeforeDelete = c.before ? 1 : 0;
    settings.NoArticleMessage = c.before ? 1 : 0;
    // As the window's opening takes them (the first row opens it).
    ApplyAppSettingsToMailWindow(settings);
    CTBrowserFrame* mail = windows->OpenReceivingRoom();
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return frame->MdiArea()->activeSubWindow() == mail; }));

    ConfirmationSheets sheets(settings, c.after);
    SettingsSheetHooks hooks;
    hooks.sheets = &sheets;
    hooks.settings = &settings;
    hooks.sendToChildFrames = [this](std::uint32_t code) { frame->SendToChildFrames(code); };
    CommandTable commands;
    AddSettingsSheetCommands(commands, hooks);
    commands.RunCommand(kCmdOtherSettings);

    test::ScriptedPrompt prompt;  // answers No
    const int rows = mail->TitleView()->RowCount();
    mail->TitleView()->SetCurrentRow(0);
    mail->TitleView()->Ctrl().SetRowSelected(0, true);
    ASSERT_TRUE(frame->Router().Execute(kCmdDeleteArticle));
    EXPECT_EQ(prompt.History().size(), c.after ? 1u : 0u);
    EXPECT_EQ(mail->TitleView()->RowCount(), c.after ? rows : rows - 1) << "No keeps the article";

    mail->NoMoreArticle(true);
    CNoMoreArticleDialog* dialog = ShownNoMoreArticleDialog();
    EXPECT_EQ(dialog != nullptr, c.after);
    if (dialog != nullptr) dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  SetReadingPaneSettings(savedPane);
}

// The file maintenance command as the program runs it, with a mailbox
// window open: the window still shows its mailbox (title, rows, the shown
// article) and the end of the run is told.
TEST_F(BrowserFrameTest, MaintenanceLeavesAnOpenWindowShowingItsMailbox) {
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  const uint32_t id = mail->Document().RoomId();
  registry.GetRoom(id, false)->name = u"受信箱";
  (void)mail->OnNotification(Notification{kNotifyRetitleRoom, id});
  mail->TitleView()->SelectRowAndShow(2, false);
  const uint32_t shown = mail->TitleView()->ShownArticleId();
  ASSERT_NE(shown, 0u);

  FileMaintenanceServices services;
  services.choose = [](FileMaintenanceChoice& choice) {
    choice.freeSpace = true;
    return true;
  };
  services.steps.rooms = [this] { return std::vector<CRoomInfo*>{registry.GetTempRoom(false)}; };
  services.steps.windowOpen = [this](const CRoomInfo& room) { return windows->FindWindow(room.id) != nullptr; };
  MigrationTools tools([] { return MigrationServices{}; }, [services] { return services; });
  MaintenanceCommandHooks hooks;
  hooks.tools = &tools;
  hooks.tellWindowsEnding = [this] { frame->SendToChildFrames(kNotifyWindowsEnding); };
  hooks.showMailboxesAgain = [this] {
    for (CTBrowserFrame* window : windows->Windows()) window->ShowMailboxAgain();
  };
  CommandTable commands;
  AddMaintenanceCommands(commands, hooks);
  test::ScriptedPrompt prompt;
  commands.RunCommand(kCmdMaintenance);

  EXPECT_EQ(mail->windowTitle(), QStringLiteral("受信箱"));
  EXPECT_EQ(mail->TitleView()->RowCount(), 30);
  EXPECT_EQ(mail->TitleView()->ShownArticleId(), shown);
  EXPECT_TRUE(prompt.History().empty()) << "the end of the run is not told";
}

// Articles another part removes from the room (a mail whose whole copy came
// in elsewhere) are announced through the store's notices as the program
// installs them: the window's cursor steps off the last row before it goes.
TEST_F(BrowserFrameTest, ArticlesRemovedByTheStoreMoveTheCursorOffFirst) {
  IdleFlags flags;
  ProgramStoreNotices notices(flags, nullptr, [this](std::uint32_t roomId) {
    frame->SendToChildFrames(kNotifyRoomStoreChanged, roomId);
  });
  StoreNotices* previousNotices = SetStoreNotices(&notices);
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  CTTitleView& view = *mail->TitleView();
  ASSERT_EQ(view.RowCount(), 30);
  view.SetCurrentRow(29);
  const uint32_t roomId = mail->Document().RoomId();
  std::vector<uint32_t> ids;
  {
    CMailArticleData* store = mail->Document().LockStore(false);
    ASSERT_NE(store, nullptr);
    std::vector<uint32_t> order;
    store->GetDisplayOrder(view.ViewMode(), order);
    ids.push_back(store->GetRecord(order[29])->id);
    mail->Document().UnlockStore(0);
  }
  EXPECT_TRUE(PostImportSort::RemoveArticlesFromRoom(roomId, ids).empty());
  EXPECT_EQ(view.RowCount(), 29);
  EXPECT_EQ(view.CurrentRow(), 28);
  // A download reservation's change reaches the to-do page's idle step.
  notices.ToDoChanged();
  EXPECT_TRUE(IdleFlags::Take(flags.todoChanged));
  SetStoreNotices(previousNotices);
}

// "新しいウィンドウを開く" on a mail window: a second window on the same
// document opens at the first one's cursor and selection; both follow the
// store (a deletion made in either), each is numbered in its title, which
// the main frame shows; the first one closing hands the room's window state
// to the second, and the last one takes the document along.
TEST_F(BrowserFrameTest, ASecondWindowOnTheMailboxSharesItsDocumentUntilTheLastCloses) {
  frame->Hooks().openNewWindow = [this](CTBrowserFrame& active) { (void)windows->OpenNewWindow(active); };
  CTBrowserFrame* first = windows->OpenReceivingRoom();
  ASSERT_NE(first, nullptr);
  const uint32_t roomId = first->Document().RoomId();
  registry.GetRoom(roomId, false)->name = u"受信箱";
  (void)first->OnNotification(Notification{kNotifyRetitleRoom, roomId});
  first->TitleView()->SetCurrentRow(4);
  first->TitleView()->Ctrl().SetRowSelected(4, true);
  first->TitleView()->Ctrl().SetRowSelected(6, true);
  ASSERT_TRUE(test::WaitUntil([&] { return frame->MdiArea()->activeSubWindow() == first; }));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("タルボ - 受信箱"));
  CommandRouter& router = frame->Router();
  router.Refresh(kCmdNewWindow);
  ASSERT_TRUE(router.Action(kCmdNewWindow)->isEnabled());
  ASSERT_TRUE(router.Execute(kCmdNewWindow));

  const std::vector<CTBrowserFrame*> both = windows->WindowsOf(roomId);
  ASSERT_EQ(both.size(), 2u);
  CTBrowserFrame* second = both[1];
  EXPECT_EQ(both[0], first);
  EXPECT_EQ(&second->Document(), &first->Document()) << "one document, two views";
  EXPECT_EQ(first->windowTitle(), QStringLiteral("受信箱:1"));
  EXPECT_EQ(second->windowTitle(), QStringLiteral("受信箱:2"));
  ASSERT_TRUE(test::WaitUntil([&] { return frame->MdiArea()->activeSubWindow() == second; }));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("タルボ - 受信箱:2"));
  EXPECT_EQ(second->TitleView()->CurrentRow(), 4) << "the first window's cursor, written by code 34";
  EXPECT_EQ(second->Articles().SelectedCount(), 2);
  EXPECT_EQ(second->Record(), nullptr) << "the room's window state stays with the first window";
  EXPECT_EQ(windows->StateOf(roomId)->frame, first);
  // Opening the room again brings the active one of its windows forward.
  EXPECT_EQ(windows->OpenRoom(roomId), second);

  // An article deleted in the second window leaves both lists.
  MailWindowSettings s = CurrentMailWindowSettings();
  s.confirmBeforeDelete = false;
  SetMailWindowSettings(s);
  second->TitleView()->Ctrl().SetRowSelected(4, false);
  second->TitleView()->Ctrl().SetRowSelected(6, false);
  second->TitleView()->Ctrl().SetRowSelected(0, true);
  ASSERT_TRUE(router.Execute(kCmdDeleteArticle));
  EXPECT_EQ(second->TitleView()->RowCount(), 29);
  EXPECT_EQ(first->TitleView()->RowCount(), 29);
  ASSERT_EQ(first->Document().Views().size(), 2u);

  // The first window closes: the second keeps working, takes the room's
  // state (so it comes back at the next start) and its plain title.
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(windows->WindowsOf(roomId), std::vector<CTBrowserFrame*>{second});
  EXPECT_EQ(second->windowTitle(), QStringLiteral("受信箱"));
  EXPECT_EQ(windows->StateOf(roomId)->frame, second);
  EXPECT_EQ(windows->StateOf(roomId)->open, 1);
  EXPECT_EQ(second->Record(), windows->StateOf(roomId));
  EXPECT_EQ(second->Document().Views().size(), 1u);
  second->TitleView()->Ctrl().SetRowSelected(0, true);
  ASSERT_TRUE(router.Execute(kCmdDeleteArticle));
  EXPECT_EQ(second->TitleView()->RowCount(), 28);

  // The last window takes the document along; the room's window is closed.
  const CTTitleDoc* document = &second->Document();
  QPointer<CTBrowserFrame> secondGuard(second);
  second->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(test::WaitUntil([&] { return !secondGuard; }));
  const std::vector<CTTitleDoc*> documents = CTTitleDoc::AllDocuments();
  EXPECT_EQ(std::find(documents.begin(), documents.end(), document), documents.end());
  EXPECT_EQ(windows->StateOf(roomId)->frame, nullptr);
  EXPECT_EQ(windows->StateOf(roomId)->open, 0);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("タルボ"));
  router.Refresh(kCmdNewWindow);
  EXPECT_FALSE(router.Action(kCmdNewWindow)->isEnabled()) << "no mail window is active";
}

// The first of two windows on a mailbox closed with the program: the room
// stays marked open, its state passes to the window left, and the room comes
// back once. Closed for the open-window limit: the other goes with it.
TEST_F(BrowserFrameTest, TheFirstOfTwoWindowsClosedWithTheProgramOrForTheLimit) {
  CTBrowserFrame* first = windows->OpenReceivingRoom();
  ASSERT_NE(first, nullptr);
  const uint32_t roomId = first->Document().RoomId();
  CTBrowserFrame* second = windows->OpenNewWindow(*first);
  ASSERT_NE(second, nullptr);
  session.closing = true;
  first->close();
  EXPECT_EQ(windows->StateOf(roomId)->frame, second);
  second->close();
  session.closing = false;
  EXPECT_EQ(windows->StateOf(roomId)->open, 1);
  EXPECT_EQ(windows->StateOf(roomId)->frame, nullptr);

  first = windows->OpenRoom(roomId);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(windows->OpenNewWindow(*first), nullptr);
  ASSERT_EQ(windows->WindowsOf(roomId).size(), 2u);
  windows->CloseExcess([first] { first->close(); });
  EXPECT_TRUE(windows->WindowsOf(roomId).empty()) << "the further window goes with the room's";
  EXPECT_EQ(windows->StateOf(roomId)->frame, nullptr);
  EXPECT_EQ(windows->StateOf(roomId)->open, 0);
}

// The address book's names as the rows ask for them: each sender is
// counted, and a1@example.com has a name once `named` is set.
class CountingFrameNames final : public WhosWhoNames {
 public:
  std::u16string LookupName(std::u16string_view address) override {
    return named && address == u"a1@example.com" ? u"Hanako Zed" : u"";
  }
  void FillNames(std::vector<ADDRESS_NAME>& entries, bool every) override {
    for (ADDRESS_NAME& entry : entries) {
      ++asked;
      if (every || entry.displayName.empty()) {
        if (std::u16string name = LookupName(entry.address); !name.empty()) entry.displayName = name;
      }
    }
  }
  bool named = false;
  int asked = 0;
};

// A mail window closed while one of its panes has the keyboard: the panes
// lose the focus as they go, which the window must not handle half gone
// (UBSan reports a call on the title view's remains).
TEST_F(BrowserFrameTest, ClosedWithTheKeyboardInsideItHandlesNoFocusOfItsRemains) {
  const MailWindowSettings before = CurrentMailWindowSettings();
  frame->activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return frame->isActiveWindow(); }));
  struct Case {
    const char* name;
    bool focusText;
    bool byTheUser;
  };
  const Case cases[] = {
      {"the title list's, closed by the user", false, true},
      {"the text pane's, closed by the user", true, true},
      {"the title list's, closed with the program", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailWindowSettings s = before;
    s.focusText = c.focusText;
    SetMailWindowSettings(s);
    CTBrowserFrame* mail = windows->OpenReceivingRoom();
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return mail->isAncestorOf(QApplication::focusWidget()); }));
    if (c.byTheUser) {
      mail->close();
      ASSERT_TRUE(test::WaitUntil([&] { return windows->Windows().empty(); }));
    } else {
      windows.reset();
    }
  }
}

TEST_F(BrowserFrameTest, AddressBookChangeRepaintsTheRowsWithTheNewNames) {
  CountingFrameNames names;
  WhosWhoNames* before = SetWhosWhoNames(&names);
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return names.asked > 0; })) << "the rows were painted";
  // Nothing more is asked while nothing changes.
  ASSERT_TRUE(test::WaitUntil([&] {
    const int seen = names.asked;
    QApplication::processEvents();
    return names.asked == seen;
  }));
  names.named = true;
  const int asked = names.asked;
  EXPECT_EQ(mail->OnNotification(Notification{kNotifyAddressBookChanged}), 1);
  EXPECT_TRUE(test::WaitUntil([&] { return names.asked > asked; }))
      << "the visible rows are drawn again and ask for their names";
  SetWhosWhoNames(before);
}

// Keeps what the mail window asks of the address book.
class WhosWhoRecordingLauncher final : public LinkLauncher {
 public:
  void OpenWithShell(std::u16string_view) override {}
  void OpenSendDialog(const MailtoDraft&) override {}
  void OpenWhosWho(const std::vector<std::u16string>& entries) override { requests.push_back(entries); }
  std::vector<std::vector<std::u16string>> requests;
};

TEST_F(BrowserFrameTest, RidoZedCommandOffersTheChosenMailsSenders) {
  WhosWhoRecordingLauncher launcher;
  LinkLauncher* before = SetLinkLauncher(&launcher);
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  CTTitleView& title = *mail->TitleView();
  std::vector<std::u16string> expected;
  for (int row : {0, 1}) {
    title.Ctrl().SetRowSelected(row, true);
    const std::u16string text = title.RowText(row);
    const size_t at = text.find(u"@example.com");
    ASSERT_NE(at, std::u16string::npos);
    const size_t start = text.rfind(u'a', at);
    expected.push_back(text.substr(start, at + 12 - start) + u'\b');
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_TRUE(frame->Router().Execute(kCmdShowRidoZed));
  ASSERT_EQ(launcher.requests.size(), 1u) << "the mail window's command, not the plain one";
  EXPECT_EQ(launcher.requests[0], expected) << "each sender's address, without a name";
  SetLinkLauncher(before);
}

TEST_F(BrowserFrameTest, TheEmlOutputIsRefusedDuringAnAccess) {
  test::HeldAccess access;
  MailWindowCommandHost::InstallAccessControl(&access.control);
  access.Start();
  ASSERT_TRUE(access.control.Running());
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  mail->TitleView()->Ctrl().SetRowSelected(0, true);
  test::ScriptedPrompt prompt;
  // The watch for a wizard that should not come outlives the test: after
  // it, the watch must leave the next test's dialogs alone.
  auto wizardShown = std::make_shared<std::optional<bool>>(false);
  test::WhenModalAppears([wizardShown](QWidget* dialog) {
    if (!wizardShown->has_value()) return;
    *wizardShown = true;
    dialog->close();
  });
  (void)frame->Router().Execute(kCmdOutputEml);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, ArticleCommands::kAccessRunning);
  EXPECT_FALSE(**wizardShown);
  wizardShown->reset();
  access.End();
  MailWindowCommandHost::InstallAccessControl(nullptr);
}

// A received mail whose header is 10 MB (a 2 MB subject, a line of 60,000
// references, a To line of 150,000 addresses, then filler): the drafts and
// reservations of a reply and of a reply to all stay bounded.
TEST_F(BrowserFrameTest, RepliesToAMailWithATenMegabyteHeaderAreBounded) {
  std::string header = "From: big@example.com\r\nMessage-ID: <big@example.com>\r\nDate: Mon, 5 Jun 2023 11:00:00 +0900\r\n";
  header += "Subject: " + std::string(2'000'000, 'S') + "\r\n";
  header += "References:";
  for (int i = 0; i < 60'000; ++i) header += " <r" + std::to_string(i) + "@example.com>";
  header += "\r\nTo:";
  for (int i = 0; i < 150'000; ++i) header += (i ? ", u" : " u") + std::to_string(i) + "@example.com";
  header += "\r\n";
  while (header.size() < 10'000'000) header += "X-Filler: " + std::string(990, 'x') + "\r\n";
  test::WriteFileBytes(dir / "NEW" / "0000000031.ne$",
                       "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U31\r\nTaruvo-Time: "
                       "1700000031\r\n\r\n" + header + "\r\nthe body\r\n");
  test::ScriptedPrompt prompt;
  AcceptingSendDialogs send(settings);
  const std::vector<CSendMailToDoItem*>& placed = send.placed;
  ProgramReplies replies(send.inputs.accounts, send.dialogs);
  SetProgramReplies(&replies);
  ASSERT_TRUE(ShowOnlyTheMailShowing(u"big@example.com")) << "the mail was imported";

  ASSERT_TRUE(frame->Router().Execute(kCmdReserveReply));
  ASSERT_EQ(placed.size(), 1u);
  ASSERT_NE(placed[0], nullptr) << "the reply was reserved";
  const CSendMailToDoItem& reply = *placed[0];
  EXPECT_EQ(reply.InReplyTo, "<big@example.com>");
  ASSERT_EQ(reply.References.size(), kMaxReplyReferences);
  EXPECT_EQ(reply.References.front(), "<r0@example.com>") << "the thread's root stays";
  EXPECT_EQ(reply.References.back(), "<big@example.com>");
  const std::optional<std::u16string> draft = ReadDraftText(reply.fullPath);
  ASSERT_TRUE(draft.has_value());
  EXPECT_LT(draft->size(), 1'000'000u) << "the draft is bounded";
  EXPECT_NE(draft->find(u"To:  <big@example.com>\r\n"), std::u16string::npos);

  ASSERT_TRUE(frame->Router().Execute(kCmdReserveReplyToAll));
  ASSERT_EQ(placed.size(), 2u);
  ASSERT_NE(placed[1], nullptr) << "the reply to all was reserved";
  EXPECT_LE(placed[1]->References.size(), kMaxReplyReferences);
  const std::optional<std::u16string> all = ReadDraftText(placed[1]->fullPath);
  ASSERT_TRUE(all.has_value());
  EXPECT_LT(all->size(), 1'000'000u) << "the draft is bounded";
  SetProgramReplies(nullptr);
}

// Forwarding a mail of the room: its parts come out of the room's stored
// log as the mail holds them, and the body quotes the mail with the header
// lines chosen for forwards.
TEST_F(BrowserFrameTest, AForwardTakesItsPartsAndTextFromTheRoomsLog) {
  test::WriteFileBytes(dir / "NEW" / "0000000031.ne$",
                       "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U31\r\nTaruvo-Time: "
                       "1700000031\r\n\r\nFrom: Hanako <fw@example.com>\r\nTo: me@example.com\r\n"
                       "Date: Mon, 5 Jun 2023 11:00:00 +0900\r\nMessage-ID: <fw@example.com>\r\nSubject: report\r\n"
                       "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                       "Content-Type: text/plain\r\n\r\nsee the report\r\n--b\r\nContent-Type: application/pdf; "
                       "name=\"r.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n--b--\r\n");
  QuoteForwardsInline();
  settings.FwdMailHeader = 2;
  settings.FwdMailHeaderField = {u"From", u"Subject"};
  test::ScriptedPrompt prompt;
  AcceptingSendDialogs send(settings);
  send.to = QStringLiteral("friend@example.com");
  ProgramReplies replies(send.inputs.accounts, send.dialogs);
  SetProgramReplies(&replies);
  ASSERT_TRUE(ShowOnlyTheMailShowing(u"Hanako")) << "the mail was imported";

  ASSERT_TRUE(frame->Router().Execute(kCmdReserveForward));
  ASSERT_EQ(send.placed.size(), 1u);
  const CSendMailToDoItem* placed = send.placed[0];
  ASSERT_NE(placed, nullptr) << "the forward was reserved";
  ASSERT_EQ(placed->Attach.size(), 1u);
  EXPECT_EQ(test::ReadFileBytes(std::filesystem::path(placed->Attach[0])), "%PDF-1.4\n");
  const std::optional<std::u16string> draft = ReadDraftText(placed->fullPath);
  ASSERT_TRUE(draft.has_value());
  EXPECT_TRUE(draft->ends_with(u"\r\n\r\n> From: Hanako <fw@example.com>\r\n> Subject: report\r\n> \r\n"
                               u"> see the report\r\n"))
      << Utf16ToUtf8(*draft);
  SetProgramReplies(nullptr);
}

// A long part is decoded through a temporary file; when none can be made
// each text taken from the mail lacks the part, and each says so: the mail
// window, the reply's quote and the forwarded text.
TEST_F(BrowserFrameTest, AForwardOfAMailWithAPartThatCannotBeDecodedSaysSo) {
  std::string mail =
      "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U32\r\nTaruvo-Time: 1700000032\r\n\r\n"
      "From: Hanako <fw@example.com>\r\nTo: me@example.com\r\nDate: Mon, 5 Jun 2023 11:00:00 +0900\r\n"
      "Message-ID: <long@example.com>\r\nSubject: report\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nsee the report\r\n"
      "--b\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  test::AppendBase64Lines(mail, 0x300000 + 4096);
  mail += "--b--\r\n";
  test::WriteFileBytes(dir / "plain-file", "x");
  const fs::path previousTemp = DecoderTempFolder();
  SetDecoderTempFolder(dir / "plain-file" / "sub");
  test::WriteFileBytes(dir / "NEW" / "0000000032.ne$", mail);
  QuoteForwardsInline();
  settings.FwdMailHeader = 0;
  test::ScriptedPrompt prompt;
  AcceptingSendDialogs send(settings);
  send.to = QStringLiteral("friend@example.com");
  ProgramReplies replies(send.inputs.accounts, send.dialogs);
  SetProgramReplies(&replies);
  const auto told = [&] {
    size_t n = 0;
    for (const test::ScriptedPrompt::Asked& asked : prompt.History()) {
      n += asked.text.find(u" 一時ファイルを作成できません。") != std::u16string::npos;
    }
    return n;
  };
  ASSERT_TRUE(ShowOnlyTheMailShowing(u"Hanako")) << "the mail was imported";
  EXPECT_EQ(told(), 1u) << "the mail window";
  ASSERT_TRUE(frame->Router().Execute(kCmdReserveForward));
  ASSERT_EQ(send.placed.size(), 1u);
  const std::optional<std::u16string> draft = ReadDraftText(send.placed[0]->fullPath);
  ASSERT_TRUE(draft.has_value());
  EXPECT_NE(draft->find(u"\r\n> see the report\r\n"), std::u16string::npos) << Utf16ToUtf8(*draft);
  EXPECT_EQ(told(), 3u) << "the quote and the forwarded text as well";
  SetProgramReplies(nullptr);
  SetDecoderTempFolder(previousTemp);
}

TEST_F(BrowserFrameTest, StringSearchMarksTheSelectionAndOpensTheDialogOverTheMailbox) {
  struct Opened {
    std::vector<uint32_t> rooms;
    std::u16string text;
    bool selectable = false;
    bool selectedOnly = false;
  };
  std::vector<Opened> opened;
  ProgramStringSearch search(
      *windows, [] { return nullptr; },
      [&](const std::vector<uint32_t>& rooms, std::u16string_view text, bool selectable, bool selectedOnly) {
        opened.push_back({rooms, std::u16string(text), selectable, selectedOnly});
      });
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  const uint32_t room = registry.GetTempRoom(false)->id;
  struct Case {
    const char* name;
    std::vector<int> rows;
    bool textSelected;
    bool selectable;
  };
  const Case kCases[] = {{"one article, text selected", {4}, true, false},
                         {"three articles", {2, 5, 7}, false, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    auto& list = mail->TitleView()->Ctrl();
    list.Logic().SetCurrentRow(c.rows.front());
    for (int row : c.rows) list.Logic().SetRowSelected(row, true);
    mail->TitleView()->SelectRowAndShow(c.rows.front(), false);
    if (c.textSelected) mail->LowerView()->Text().SelectAll();
    const std::u16string selectedText = mail->LowerView()->Text().GetSelectedText();
    ASSERT_EQ(c.textSelected, !selectedText.empty());
    ASSERT_TRUE(frame->Router().Execute(kCmdFindText));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rooms, std::vector<uint32_t>{room});
    EXPECT_EQ(opened[0].text, selectedText);
    EXPECT_EQ(opened[0].selectable, c.selectable);
    EXPECT_EQ(opened[0].selectedOnly, c.selectable) << "several selected: only those, to begin with";
    // The store knows which articles the search may keep to.
    CMailArticleData* store = mail->Document().LockStore(false);
    ASSERT_NE(store, nullptr);
    std::vector<uint32_t> marked, expected;
    for (size_t i = 0; i < store->GetRecordCount(); ++i) {
      if (store->GetRecord(i)->flags & MailFlag::kSelected) marked.push_back(store->GetRecord(i)->id);
    }
    for (int row : c.rows) expected.push_back(*mail->TitleView()->RowId(row));
    mail->Document().UnlockStore(0);
    std::sort(marked.begin(), marked.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(marked, expected);
    for (int row : c.rows) list.Logic().SetRowSelected(row, false);
  }
}

TEST_F(BrowserFrameTest, HitsOpenTheMailboxAtItsFirstHitInTheSearchMode) {
  CStringSearcherList searchers;
  auto searcher = std::make_unique<CStringSearcher>();
  ASSERT_TRUE(searcher->Compile(u"ｶﾀｶﾅ", false, false, false, false));
  searchers.AddTail(std::move(searcher));
  ProgramStringSearch search(*windows, [&] { return &searchers; }, {});
  // The reading pane's highlighting finds the folded word after `from`.
  const std::vector<const TextSearcher*> list = CurrentStringSearchers().Searchers();
  ASSERT_EQ(list.size(), 1u);
  size_t offset = 0, length = 0;
  ASSERT_TRUE(list[0]->FindIn(u"カタカナ and カタカナ", 3, offset, length));
  EXPECT_EQ(offset, 9u);
  EXPECT_EQ(length, 4u);
  EXPECT_FALSE(list[0]->FindIn(u"カタカナ", 5, offset, length));

  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  CRoomInfo& room = *registry.GetTempRoom(false);
  const uint32_t hitId = *mail->TitleView()->RowId(6);
  {
    CMailArticleData* store = mail->Document().LockStore(true);
    ASSERT_NE(store, nullptr);
    (void)store->SetRecordFlag(*store->FindRecordById(hitId), MailFlag::kSearchHit, true);
    room.searchValid = 1;
    mail->Document().UnlockStore(0);
  }
  const MailWindowSettings before = CurrentMailWindowSettings();
  // As the program sets it: the child frames hear of the new mode.
  IdleQueue idle;
  BrowseModes modes(idle);
  search.SetBrowseModeSetter([&modes](int32_t mode) { modes.SetBrowseMode(mode); });
  CurrentSearchResultWindows().ShowHits(room.id, 1);
  EXPECT_EQ(CurrentMailWindowSettings().viewModeCurrent, kModeSearch);
  EXPECT_EQ(CurrentMailWindowSettings().viewModePrev, before.viewModeCurrent);
  EXPECT_EQ(mail->TitleView()->ShownArticleId(), hitId);
  EXPECT_EQ(mail->TitleView()->CurrentRow(), 6);
  const std::deque<CIdleMessage> told = idle.TakeAll();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].kind, CIdleMessage::kAllChildFrames);
  EXPECT_EQ(told[0].wParam, kNotifyBrowseModeChanged);
  SetMailWindowSettings(before);
}

TEST_F(BrowserFrameTest, ANewSearchTellsTheMarkPageAndHitsInSeveralMailboxesLeadThroughIt) {
  test::RecordingControlCenterServices services;
  ControlCenterServices* previousServices = SetControlCenterServices(&services);
  std::vector<std::string> log;
  CTCCDialog center(settings, nullptr, [&log](int index, CTCCDialog& d, QWidget* parent) {
    static const char* const kNames[] = {"Mailboxes", "Marks", "ToDo"};
    return new RecordingControlCenterPage(kNames[index], d, parent, &log);
  });
  SetControlCenterDialog(&center);
  ProgramStringSearch search(*windows, [] { return nullptr; }, {});
  int moves = 0;
  search.SetNextArticleMove([&moves] { ++moves; });
  const auto& marks = static_cast<RecordingControlCenterPage&>(*center.Page(1));

  CurrentSearchResultWindows().HitsReset();
  EXPECT_EQ(marks.flagMasks, std::vector<uint32_t>{MailFlag::kSearchHit});

  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  const uint32_t room = registry.GetTempRoom(false)->id;
  struct Case {
    const char* name;
    int roomsVisited;
    int moves;
    int page;
  };
  const Case kCases[] = {{"one mailbox opens its window", 1, 0, 0}, {"several lead through the mark page", 3, 1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    moves = 0;
    ASSERT_TRUE(center.SelectPage(0));
    CurrentSearchResultWindows().ShowHits(room, c.roomsVisited);
    EXPECT_EQ(moves, c.moves);
    EXPECT_EQ(center.GetCurrentPage(), center.Page(c.page));
  }
  EXPECT_EQ(marks.flagMasks.size(), 1u) << "showing the hits clears none";
  SetControlCenterDialog(nullptr);
  SetControlCenterServices(previousServices);
}

}  // namespace
}  // namespace taruvo

namespace taruvo {
namespace {

TEST_F(BrowserFrameTest, AttachmentRequestWritesTheShownArticlesFileOrSaysWhyNot) {
  test::WriteFileBytes(dir / "NEW" / "0000000031.ne$",
                       "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U31\r\n"
                       "Taruvo-Time: 1700000031\r\n\r\nFrom: f@example.com\r\nSubject: with a file\r\n"
                       "Message-ID: <31@example.com>\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: multipart/mixed; boundary=\"x\"\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\n"
                       "body\r\n--x\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\n"
                       "Content-Transfer-Encoding: base64\r\n\r\nAAECAw==\r\n--x--\r\n");
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  CTTitleView& view = *mail->TitleView();
  int row = -1;
  for (int r = 0; r < view.RowCount(); ++r) {
    if (view.RowText(r).find(u"with a file") != std::u16string::npos) row = r;
  }
  ASSERT_GE(row, 0);
  view.SelectRowAndShow(row, false);
  ASSERT_EQ(mail->LowerView()->FileList().count(), 1);
  test::TempDir out;
  EXPECT_TRUE(mail->ExtractAttachment(0, out / "data.bin", false));
  EXPECT_EQ(test::ReadFileBytes(out / "data.bin"), std::string("\0\1\2\3", 4));
  // Onto the data folder's own file: refused, and said.
  test::ScriptedPrompt prompt;
  const fs::path own = dir / "SETTING.DAT0";
  test::WriteFileBytes(own, "settings");
  EXPECT_FALSE(mail->ExtractAttachment(0, own, false));
  EXPECT_EQ(test::ReadFileBytes(own), "settings");
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find(u"そのファイルには出力できません。"), std::u16string::npos);
}


TEST_F(BrowserFrameTest, WithTheOlderStyleTheBarListsTheFilesInsteadOfTheIcons) {
  const MailWindowSettings before = CurrentMailWindowSettings();
  MailWindowSettings bar = before;
  bar.attachedFiles2x = true;
  SetMailWindowSettings(bar);
  test::WriteFileBytes(dir / "NEW" / "0000000032.ne$",
                       "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U32\r\n"
                       "Taruvo-Time: 1700000032\r\n\r\nFrom: f@example.com\r\nSubject: bar file\r\n"
                       "Message-ID: <32@example.com>\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: multipart/mixed; boundary=\"x\"\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\n"
                       "body\r\n--x\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\n"
                       "Content-Transfer-Encoding: base64\r\n\r\nAAECAw==\r\n--x--\r\n");
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  auto* files = mail->findChild<CAttachedFilesBar*>(QString::number(CAttachedFilesBar::kBarId));
  ASSERT_NE(files, nullptr);
  CTTitleView& view = *mail->TitleView();
  int withFile = -1, without = -1;
  for (int r = 0; r < view.RowCount(); ++r) {
    if (view.RowText(r).find(u"bar file") != std::u16string::npos) withFile = r;
    else without = r;
  }
  ASSERT_GE(withFile, 0);
  view.SelectRowAndShow(withFile, false);
  EXPECT_EQ(mail->LowerView()->FileList().count(), 0) << "the icon list stays empty";
  ASSERT_EQ(files->Files().size(), 1u);
  EXPECT_EQ(files->Text(), QStringLiteral("1 個の添付ファイルがあります。ここをダブルクリックすると取り出せます。\ndata.bin  "));
  EXPECT_FALSE(files->isHidden());
  CommandState state;
  ASSERT_TRUE(mail->ViewTarget()->UpdateCommand(kCmdAttachedFiles, state));
  EXPECT_TRUE(state.enabled);
  if (without >= 0) {
    view.SelectRowAndShow(without, false);
    EXPECT_TRUE(files->isHidden()) << "a mail without files hides the bar";
    state = CommandState{};
    ASSERT_TRUE(mail->ViewTarget()->UpdateCommand(kCmdAttachedFiles, state));
    EXPECT_FALSE(state.enabled);
  }
  SetMailWindowSettings(before);
}

}  // namespace
}  // namespace taruvo

namespace taruvo {
namespace {

struct RecordingLinkLauncher : LinkLauncher {
  std::vector<std::u16string> links;
  std::vector<std::u16string> sendTo;
  void OpenWithShell(std::u16string_view link) override { links.emplace_back(link); }
  void OpenSendDialog(const MailtoDraft& draft) override { sendTo.push_back(draft.address); }
  void OpenWhosWho(const std::vector<std::u16string>&) override {}
};

// The reading pane as the mail window fills it: quoted lines, the link and
// the address are coloured runs the link commands act on, and a hit of the
// mailbox's search is highlighted while the search result is the browse
// mode, where the one-key "next hit" finds it.
TEST_F(BrowserFrameTest, ShownMailHasItsQuoteLinkAndSearchHitRuns) {
  test::WriteFileBytes(dir / "NEW" / "0000000031.ne$",
                       "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U31\r\nTaruvo-Time: "
                       "1700000031\r\n\r\nFrom: a31@example.com\r\nDate: Mon, 5 Jun 2023 11:00:00 +0900\r\n"
                       "Message-ID: <31@example.com>\r\nSubject: links\r\n\r\n> quoted one\r\n> quoted two\r\n"
                       "see https://example.com/page. or write to taro@example.jp\r\nfind needle here\r\n");
  CStringSearcherList searchers;
  auto searcher = std::make_unique<CStringSearcher>();
  ASSERT_TRUE(searcher->Compile(u"needle", false, false, false, false));
  searchers.AddTail(std::move(searcher));
  ProgramStringSearch search(*windows, [&] { return &searchers; }, {});
  RecordingLinkLauncher launcher;
  LinkLauncher* previousLauncher = SetLinkLauncher(&launcher);

  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  CTTitleView& view = *mail->TitleView();
  int row = -1;
  for (int r = 0; r < view.RowCount() && row < 0; ++r) {
    view.ShowArticleById(*view.RowId(r), false);
    if (mail->LowerView()->Text().Logic().Text().Text().find(u"needle") != std::u16string_view::npos) row = r;
  }
  ASSERT_GE(row, 0) << view.RowCount() << " rows";
  const uint32_t id = *view.RowId(row);
  const auto runsOfKind = [&](uint8_t kind) {
    CTTextHTCtrl& text = mail->LowerView()->Text();
    const std::u16string_view all = text.Logic().Text().Text();
    std::vector<std::u16string> found;
    for (const HTColorRun& r : text.Logic().Runs().Runs()) {
      if (r.kind == kind) found.emplace_back(all.substr(r.start, r.length));
    }
    return found;
  };
  EXPECT_EQ(runsOfKind(kHTKindQuote), (std::vector<std::u16string>{u"> quoted one\r\n", u"> quoted two\r\n"}));
  EXPECT_EQ(runsOfKind(kHTKindLink), (std::vector<std::u16string>{u"https://example.com/page", u"taro@example.jp"}));
  EXPECT_TRUE(runsOfKind(kHTKindSearchHit).empty()) << "no highlighting outside the search result";

  // The link commands act on the link at the caret.
  CTTextHTCtrl& text = mail->LowerView()->Text();
  ASSERT_TRUE(text.NextRunOfKind(kHTKindLink));
  text.RunCommand(static_cast<int>(kCmdLinkOpen));
  EXPECT_EQ(launcher.links, std::vector<std::u16string>{u"https://example.com/page"});
  ASSERT_TRUE(text.NextRunOfKind(kHTKindLink));
  text.RunCommand(static_cast<int>(kCmdLinkSendMail));
  EXPECT_EQ(launcher.sendTo, (std::vector<std::u16string>{u"taro@example.jp"}));

  // In the search result the hit is highlighted, and "next hit" reaches it.
  CRoomInfo& room = *registry.GetTempRoom(false);
  {
    CMailArticleData* store = mail->Document().LockStore(true);
    ASSERT_NE(store, nullptr);
    (void)store->SetRecordFlag(*store->FindRecordById(id), MailFlag::kSearchHit, true);
    room.searchValid = 1;
    mail->Document().UnlockStore(0);
  }
  const MailWindowSettings before = CurrentMailWindowSettings();
  CurrentSearchResultWindows().ShowHits(room.id, 1);
  ASSERT_EQ(view.ShownArticleId(), id);
  EXPECT_EQ(runsOfKind(kHTKindSearchHit), (std::vector<std::u16string>{u"needle"}));
  MailWindowOneKeyActions actions(*mail);
  mail->LowerView()->Text().MoveToStart(false);
  EXPECT_TRUE(actions.MoveText(MailWindowOneKeyActions::TextMove::nextHit));
  const HTCtrlLogic& logic = mail->LowerView()->Text().Logic();
  EXPECT_EQ(logic.Text().Text().substr(logic.OffsetOf(logic.Caret()), 6), u"needle");
  SetMailWindowSettings(before);
  SetLinkLauncher(previousLauncher);
}

}  // namespace
}  // namespace taruvo

namespace taruvo {
namespace {

// A reply answers the selected articles, not the one the lower pane shows:
// with two selected both senders are answered; with one selected other than
// the shown mail, that one is answered; the lower pane's selected text is
// the quote only for the shown article.
TEST_F(BrowserFrameTest, ReplyAnswersTheSelectedArticles) {
  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  account->ID = 1;
  account->Address = u"me@example.com";
  accounts.Accounts.push_back(std::move(account));
  test::RecordedSendDialog dialog;
  ProgramReplies replies(accounts, dialog);
  SetProgramReplies(&replies);
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  CTTitleView& title = *mail->TitleView();
  const auto answered = [&](const ReplySource& source) {
    std::vector<std::u16string> to;
    for (const ADDRESS_NAME& a : source.Header(ReplyAction::reply).to) to.push_back(a.address);
    std::sort(to.begin(), to.end());
    return to;
  };
  const auto addressOfRow = [&](int row) {
    // The row shows the sender "aN@example.com".
    const std::u16string text = title.RowText(row);
    const size_t at = text.find(u"@example.com");
    const size_t start = text.rfind(u'a', at);
    return text.substr(start, at + 12 - start);
  };
  title.SelectRowAndShow(0, false);
  title.Ctrl().SetRowSelected(0, false);
  title.Ctrl().SetRowSelected(2, true);
  title.Ctrl().SetRowSelected(5, true);
  ASSERT_TRUE(frame->Router().Execute(kCmdReserveReply));
  ASSERT_EQ(dialog.calls.size(), 1u);
  std::vector<std::u16string> both{addressOfRow(2), addressOfRow(5)};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(answered(dialog.calls[0]), both);
  EXPECT_EQ(dialog.calls[0].articleId, 0u) << "several articles answer no single one";

  title.Ctrl().SetRowSelected(2, false);
  mail->LowerView()->Text().SelectAll();
  ASSERT_TRUE(frame->Router().Execute(kCmdReserveReplyToAll));
  ASSERT_EQ(dialog.calls.size(), 2u);
  EXPECT_EQ(dialog.calls[1].articleId, *title.RowId(5));
  EXPECT_EQ(answered(dialog.calls[1]), std::vector<std::u16string>{addressOfRow(5)});
  EXPECT_TRUE(dialog.calls[1].selection.empty()) << "the shown mail's text is not the other's quote";
  SetProgramReplies(nullptr);
}

}  // namespace
}  // namespace taruvo

namespace taruvo {
namespace {

// The compose commands follow the selection; the text font items name their
// fonts; a switch into and out of the search result shows the article again
// with and without its hits.
TEST_F(BrowserFrameTest, CommandStatesFontTextsAndTheSearchModeSwitch) {
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  CTTitleView& title = *mail->TitleView();
  const auto enabled = [&](std::uint32_t id) {
    CommandState state;
    EXPECT_TRUE(mail->ViewTarget()->UpdateCommand(id, state)) << id;
    return state.enabled;
  };
  struct Case {
    std::vector<int> rows;
    bool reply, forward;
  };
  for (const Case& c : {Case{{}, false, false}, Case{{3}, true, true}, Case{{3, 4}, true, false}}) {
    for (int r = 0; r < title.RowCount(); ++r) title.Ctrl().SetRowSelected(r, false);
    for (int row : c.rows) title.Ctrl().SetRowSelected(row, true);
    EXPECT_TRUE(enabled(kCmdReserveNewMail));
    // The store allows these whatever the selection.
    EXPECT_TRUE(enabled(kCmdReserveDownload)) << c.rows.size();
    EXPECT_TRUE(enabled(kCmdDeleteAttachments)) << c.rows.size();
    EXPECT_EQ(enabled(kCmdMoveArticles), !c.rows.empty()) << c.rows.size();
    EXPECT_EQ(enabled(kCmdReserveReply), c.reply) << c.rows.size();
    EXPECT_EQ(enabled(kCmdReserveReplyToAll), c.reply) << c.rows.size();
    EXPECT_EQ(enabled(kCmdReserveForward), c.forward) << c.rows.size();
  }

  ReadingPaneSettings pane = CurrentReadingPaneSettings();
  const ReadingPaneSettings previousPane = pane;
  pane.fontText[2] = CFontSpecifier(u"Noto Sans Mono", 120, false, false);
  SetReadingPaneSettings(pane);
  CommandState font;
  ASSERT_TRUE(mail->ViewTarget()->UpdateCommand(kCmdLowerPaneFont3, font));
  EXPECT_EQ(font.text.value_or(QString()), QStringLiteral("&3. Noto Sans Mono 12pt"));
  SetReadingPaneSettings(previousPane);

  // The shown article is a hit; the mode switch alone re-shows it.
  CStringSearcherList searchers;
  auto searcher = std::make_unique<CStringSearcher>();
  ASSERT_TRUE(searcher->Compile(u"line", false, false, false, false));
  searchers.AddTail(std::move(searcher));
  ProgramStringSearch search(*windows, [&] { return &searchers; }, {});
  title.SelectRowAndShow(2, false);
  const uint32_t id = title.ShownArticleId();
  {
    CMailArticleData* store = mail->Document().LockStore(true);
    ASSERT_NE(store, nullptr);
    (void)store->SetRecordFlag(*store->FindRecordById(id), MailFlag::kSearchHit, true);
    registry.GetTempRoom(false)->searchValid = 1;
    mail->Document().UnlockStore(0);
  }
  const auto hits = [&] {
    size_t n = 0;
    for (const HTColorRun& r : mail->LowerView()->Text().Logic().Runs().Runs()) n += r.kind == kHTKindSearchHit;
    return n;
  };
  EXPECT_EQ(hits(), 0u);
  const MailWindowSettings before = CurrentMailWindowSettings();
  MailWindowSettings into = before;
  into.viewModePrev = into.viewModeCurrent;
  into.viewModeCurrent = kModeSearch;
  SetMailWindowSettings(into);
  mail->OnNotification(Notification{kNotifyBrowseModeChanged});
  EXPECT_EQ(hits(), 2u) << "\"line one\" and \"line two\"";
  MailWindowSettings outOf = into;
  outOf.viewModePrev = kModeSearch;
  outOf.viewModeCurrent = before.viewModeCurrent;
  SetMailWindowSettings(outOf);
  mail->OnNotification(Notification{kNotifyBrowseModeChanged});
  EXPECT_EQ(hits(), 0u);
  SetMailWindowSettings(before);
}

}  // namespace
}  // namespace taruvo

namespace taruvo {
namespace {

// The items of the next command popup as shown, with the main menu's state of
// each; the popup waits for a choice, so it is read and answered (`choose`
// runs) from the event loop.
struct PopupItem {
  int id;
  QString text;
  bool enabled;
  bool menuEnabled;
};

class PopupAnswer {
 public:
  PopupAnswer(CMainFrame& frame, std::uint32_t choose) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this, &frame, choose] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (popup == nullptr) return;
      m_timer.stop();
      QAction* chosen = nullptr;
      for (QAction* item : popup->actions()) {
        const int id = item->isSeparator() ? 0 : item->data().toInt();
        const bool menu = id != 0 && frame.Router().FindAction(static_cast<std::uint32_t>(id))->isEnabled();
        seen.push_back({id, item->text(), item->isEnabled(), menu});
        if (id == static_cast<int>(choose)) chosen = item;
      }
      ASSERT_NE(chosen, nullptr);
      popup->setActiveAction(chosen);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(popup, &enter);
    });
    m_timer.start();
  }
  bool Done() const { return !seen.empty() && QApplication::activePopupWidget() == nullptr; }
  // The items are `ids` in order (0 a separator), labelled, enabled as the menu.
  void ExpectItems(const std::vector<int>& ids) const {
    ASSERT_EQ(seen.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(ids[i]);
      EXPECT_EQ(seen[i].id, ids[i]);
      if (ids[i] == 0) continue;
      EXPECT_FALSE(seen[i].text.isEmpty()) << "labelled from the main menu";
      EXPECT_FALSE(seen[i].text.contains(QLatin1Char('\t')));
      EXPECT_EQ(seen[i].enabled, seen[i].menuEnabled) << "the popup and the menu agree";
    }
  }
  bool StateOf(std::uint32_t id) const {
    return std::find_if(seen.begin(), seen.end(), [&](const PopupItem& item) { return item.id == static_cast<int>(id); })
        ->enabled;
  }

  std::vector<PopupItem> seen;

 private:
  QTimer m_timer;
};

// A right click on a row of the article list opens the popup of article
// commands, labelled and enabled as the main menu has them; the chosen one runs.
TEST_F(BrowserFrameTest, RightClickOnTheListOpensTheArticleCommandsPopup) {
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  CTTitleView& title = *mail->TitleView();
  title.SelectRowAndShow(3, false);
  title.Ctrl().SetRowSelected(3, true);
  title.Ctrl().SetRowSelected(4, true);
  ASSERT_TRUE(test::WaitUntil([&] { return title.Ctrl().RowRect(3).height() > 0; }));

  PopupAnswer answer(*frame, kCmdSelectAllArticles);
  // Pressed and released on a selected row: the selection stays as it is.
  QWidget* viewport = title.Ctrl().viewport();
  const QPoint at = title.Ctrl().RowRect(4).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
  ASSERT_TRUE(test::WaitUntil([&] { return answer.Done(); }));

  answer.ExpectItems({32820, 32943, 32944, 32860, 32871, 32957, 0, 34000, 32956, 0,
                      32784, 32789, 32787, 32843, 32790, 0,     32865, 0,     32885});
  EXPECT_TRUE(answer.StateOf(kCmdReserveReply)) << "two articles selected";
  EXPECT_FALSE(answer.StateOf(kCmdReserveForward)) << "forward takes exactly one";
  // The chosen command ran: every row is selected.
  EXPECT_EQ(title.Ctrl().GetSelectedCount(title.RowCount() + 1), title.RowCount());
}

// A right click in the reading pane opens the text's popup of commands,
// labelled and enabled as the main menu has them; the chosen one runs.
TEST_F(BrowserFrameTest, RightClickInTheTextOpensItsCommandsPopup) {
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  CTTitleView& title = *mail->TitleView();
  title.SelectRowAndShow(3, false);
  CTTextHTCtrl& text = mail->LowerView()->Text();
  ASSERT_TRUE(test::WaitUntil([&] { return text.Logic().Text().GetLength() > 0; }));
  QApplication::clipboard()->clear();

  const auto rightClick = [&](std::uint32_t choose) {
    auto answer = std::make_unique<PopupAnswer>(*frame, choose);
    QWidget* viewport = text.viewport();
    const QPoint at(4, 4);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &click);
    EXPECT_TRUE(test::WaitUntil([&] { return answer->Done(); }));
    return answer;
  };
  const std::vector<int> ids = {57634, 57642, 0, static_cast<int>(kCmdFindText), 0, 32784, 32789, 32787, 32843, 32790};
  // No selection: copy is off; "select all" runs.
  const auto plain = rightClick(kCmdSelectAll);
  plain->ExpectItems(ids);
  EXPECT_FALSE(plain->StateOf(kCmdCopy));
  EXPECT_TRUE(plain->StateOf(kCmdSelectAll));
  ASSERT_TRUE(text.Logic().HasSelection());
  // On the selection copy is on and copies it.
  const auto selection = rightClick(kCmdCopy);
  selection->ExpectItems(ids);
  EXPECT_TRUE(selection->StateOf(kCmdCopy));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line one\nline two\n"));
}

// The text output's file dialog adds the chosen file type's extension to a
// typed name while the setting AddExt is on, and leaves the name alone
// while it is off.
TEST_F(BrowserFrameTest, TextOutputNamesTheFileWithTheChosenTypesExtension) {
  InstallOutputSettings(&settings);
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  mail->TitleView()->Ctrl().SetRowSelected(0, true);
  test::TempDir out;
  const auto outputAs = [&](const QString& typed) {
    test::WhenDialogNamed(QStringLiteral("172"), [&](QWidget* format) {
      static_cast<QDialog*>(format)->accept();
      test::WhenModalAppears([&](QWidget* files) {
        test::AnswerFileDialog(files, QStringLiteral("テキストファイルへの出力"), out.Path(), typed);
      });
    });
    EXPECT_TRUE(frame->Router().Execute(kCmdOutputText));
  };
  settings.AddExt = 1;
  outputAs(QStringLiteral("memo"));
  EXPECT_FALSE(test::ReadFileBytes(out / "memo.txt").empty());
  EXPECT_FALSE(fs::exists(out / "memo"));
  settings.AddExt = 0;
  outputAs(QStringLiteral("plain"));
  EXPECT_TRUE(fs::exists(out / "plain"));
  EXPECT_FALSE(fs::exists(out / "plain.txt"));
  InstallOutputSettings(nullptr);
}

// While the selected articles are written out, the status bar says so;
// afterwards it shows its former text again.
TEST_F(BrowserFrameTest, TextOutputIsShownInTheStatusBar) {
  InstallOutputSettings(&settings);
  settings.AddExt = 0;
  StatusBarProgressSink sink(frame.get());
  ProgressSink* previousSink = SetCurrentProgressSink(&sink);
  frame->statusBar()->showMessage(QStringLiteral("former text"));
  CTBrowserFrame* mail = windows->OpenReceivingRoom();
  ASSERT_NE(mail, nullptr);
  mail->TitleView()->Ctrl().SetRowSelected(0, true);
  test::TempDir out;
  test::WriteFileBytes(out / "existing", "kept");
  // The question about the existing file comes in the middle of the output.
  QString during;
  test::WhenDialogNamed(QStringLiteral("172"), [&](QWidget* format) {
    static_cast<QDialog*>(format)->accept();
    test::WhenModalAppears([&](QWidget* files) {
      test::WhenDialogNamed(QStringLiteral("258"), [&](QWidget* existing) {
        during = frame->statusBar()->currentMessage();
        static_cast<QDialog*>(existing)->reject();
      });
      test::AnswerFileDialog(files, QStringLiteral("テキストファイルへの出力"), out.Path(), QStringLiteral("existing"));
    });
  });
  EXPECT_TRUE(frame->Router().Execute(kCmdOutputText));
  EXPECT_EQ(during, QStringLiteral("ファイル出力中..."));
  EXPECT_EQ(frame->statusBar()->currentMessage(), QStringLiteral("former text"));
  (void)SetCurrentProgressSink(previousSink);
  InstallOutputSettings(nullptr);
}

}  // namespace
}  // namespace taruvo
