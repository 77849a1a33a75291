// The main frame on real widgets (offscreen): FRAMES.DAT, its first size
// beside the control center's bar, the toolbars, the n-th mailbox commands,
// quitting and damaged settings files.
#include "app/frames/CMainFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "appcore/CommandIds.h"
#include "appcore/settings/FramesSettings.h"
#include "store/services/LongOperation.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/frames/CTaruvoChildWnd.h"
#include "app/router/CommandRouter.h"
#include "app/startup/UnattendedEnd.h"
#include "foundation/settings/CCyclicTextLog.h"
#include "foundation/settings/CTripleFile.h"
#include "platform/services/UserPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "transfer/ui/CAutoPilotStatusWindow.h"

namespace taruvo {
namespace {

void WriteSettings(const std::filesystem::path& path, std::u16string_view text) {
  CTripleFile file;
  ASSERT_TRUE(file.Open(path, 3, std::u16string_view()));
  WriteSettingsString(file, text);
  ASSERT_TRUE(file.Commit());
}

struct FrameFixture : testing::Test {
  test::TempDir dir;
  WindowSession session;
  std::unique_ptr<CMainFrame> Make() { return std::make_unique<CMainFrame>(dir.Path(), session); }
};

TEST_F(FrameFixture, ShowsMdiAreaToolBarAndStatusBarAndSavesOnClose) {
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  ASSERT_TRUE(test::WaitUntil([&] { return frame->isVisible(); }));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("タルボ"));
  EXPECT_TRUE(frame->statusBar()->isVisible());
  EXPECT_EQ(frame->AccessIndicator()->text(), QString());
  ASSERT_EQ(frame->ToolBars().size(), 1u) << "the default layout is one bar";
  QToolBar* bar = frame->ToolBars()[0];
  EXPECT_EQ(bar->objectName(), QStringLiteral("59631"));
  EXPECT_TRUE(frame->IsMainFrameToolBar(bar));
  EXPECT_FALSE(frame->IsMainFrameToolBar(frame->statusBar()));
  EXPECT_EQ(bar->iconSize(), QSize(16, 15));
  // A right click on a toolbar opens no menu (the window system's right
  // press never becomes a context-menu event there).
  EXPECT_EQ(bar->contextMenuPolicy(), Qt::PreventContextMenu);
  EXPECT_FALSE(frame->Router().Action(32910)->icon().isNull()) << "icons come from the strip";
  EXPECT_TRUE(frame->close());
  EXPECT_TRUE(std::filesystem::exists(dir / "FRAMES.DAT0"));
}

// Without FRAMES.DAT the frame opens at a size that shows its toolbars
// whole, and maximised on a screen narrower than they: never at Qt's two
// thirds of the screen with the toolbar cut to "»".
TEST_F(FrameFixture, AFirstFrameShowsItsWholeToolbar) {
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  ASSERT_TRUE(test::WaitUntil([&] { return frame->isVisible(); }));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_FALSE(frame->ToolBars().empty());
  int rowWidth = 0;
  for (QToolBar* bar : frame->ToolBars()) rowWidth = std::max(rowWidth, bar->sizeHint().width());
  if (frame->isMaximized()) {
    // Only a screen without room for the toolbar and a window frame.
    EXPECT_GT(rowWidth + 32, screen.width()) << "maximised although the toolbar fits";
  } else {
    EXPECT_GE(frame->width(), rowWidth);
    for (QToolBar* bar : frame->ToolBars()) {
      const auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
      EXPECT_TRUE(more == nullptr || !more->isVisible()) << "the toolbar is cut to its » button";
    }
  }
  EXPECT_TRUE(screen.contains(frame->geometry())) << frame->width() << "x" << frame->height();
}

// A frame that sized itself (no FRAMES.DAT) grows to hold the control
// center's bar docked beside its area, or is maximised where the screen is
// too narrow for both; a placement from FRAMES.DAT, or a maximised frame,
// stays as it is.
TEST_F(FrameFixture, AFirstFrameGrowsToHoldTheControlCentersBar) {
  enum class Then { kGrows, kMaximised, kStays };
  struct Case {
    const char* name;
    bool framesFile;
    bool maximised;
    int barScreenPart;  // the bar is this part of the screen's width
    Then then;
  };
  const Case kCases[] = {
      {"sized itself", false, false, 6, Then::kGrows},
      {"sized itself, a bar too wide for the screen", false, false, 2, Then::kMaximised},
      {"placed from FRAMES.DAT", true, false, 6, Then::kStays},
      {"maximised", false, true, 6, Then::kStays},
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir folder;
    // One button: the toolbar alone leaves the frame unmaximised.
    WriteSettings(folder / "TOOLBARS.DAT", u"Version=2\nButtonSize=0\nButton=32910\n");
    if (c.framesFile) WriteSettings(folder / "FRAMES.DAT", u"LEFT=10\nTOP=10\nRIGHT=410\nBOTTOM=310\n");
    CMainFrame frame(folder.Path(), session);
    frame.RestorePlacement(CMainFrame::kShowNormal);
    ASSERT_TRUE(test::WaitUntil([&] { return frame.isVisible(); }));
    ASSERT_FALSE(frame.isMaximized());
    if (c.maximised) frame.showMaximized();
    auto* dock = new QDockWidget(&frame);
    auto* bar = new QWidget(dock);
    bar->setMinimumWidth(screen.width() / c.barScreenPart);
    dock->setWidget(bar);
    frame.addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->show();
    const QRect before = frame.geometry();
    ASSERT_LT(before.width(), frame.sizeHint().width()) << "the bar needs more room than the frame has";
    frame.FitFirstFrameToBar();
    switch (c.then) {
      case Then::kGrows:
        EXPECT_FALSE(frame.isMaximized());
        EXPECT_GE(frame.width(), frame.sizeHint().width());
        EXPECT_TRUE(screen.contains(frame.geometry())) << frame.width() << "x" << frame.height();
        break;
      case Then::kMaximised:
        EXPECT_TRUE(frame.isMaximized());
        break;
      case Then::kStays:
        EXPECT_EQ(frame.isMaximized(), c.maximised);
        EXPECT_EQ(frame.geometry(), before);
        break;
    }
  }
}

// A toolbar button's tip is its command's own string, as the menu names
// the command: without the mnemonic, the keys and the dots.
TEST_F(FrameFixture, AToolbarButtonsTipIsItsCommandsOwnString) {
  auto frame = Make();
  CommandRouter& router = frame->Router();
  const struct {
    std::uint32_t id;
    const char16_t* menuText;
    const char16_t* tip;
  } cases[] = {
      {kCmdCopy, u"コピー(&C)\tCtrl+C", u"コピー"},
      {kCmdOpenRoomById, u"番号でメールボックスを開く(&N)...\tCtrl+Shift+O", u"番号でメールボックスを開く"},
      {kCmdMaintenance, u"保守(&M)...", u"保守"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    router.Action(c.id)->setText(QString::fromUtf16(c.menuText));
    EXPECT_EQ(frame->ButtonTipText(c.id), QString::fromUtf16(c.tip));
  }
  // The buttons' dynamic tips stay theirs.
  frame->Hooks().nthMailboxName = [](int) -> std::optional<QString> { return QStringLiteral("仕事"); };
  EXPECT_EQ(frame->ButtonTipText(kCmdFirstMailbox), QStringLiteral("仕事"));
}

// The frame, its child windows and their title bars show the program's
// icon, not Qt's.
TEST_F(FrameFixture, ChildWindowsShowTheProgramsIcon) {
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  auto* area = frame->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  QMdiSubWindow* child = area->addSubWindow(new QLabel(QStringLiteral("child")));
  child->show();
  ASSERT_FALSE(frame->windowIcon().isNull());
  EXPECT_FALSE(child->windowIcon().isNull());
  EXPECT_EQ(child->windowIcon().pixmap(16).toImage(), frame->windowIcon().pixmap(16).toImage());
}

TEST_F(FrameFixture, FramesFileRoundTrips) {
  {
    auto frame = Make();
    frame->RestorePlacement(CMainFrame::kShowNormal);
    // A first frame on a small screen opens maximised.
    frame->showNormal();
    frame->setGeometry(40, 50, 500, 400);
    frame->statusBar()->hide();
    frame->SaveFrameState();
  }
  FramesSettings saved;
  ASSERT_TRUE(LoadFramesSettings(dir.Path(), saved));
  EXPECT_EQ(saved.left, 40);
  EXPECT_EQ(saved.right, 540);
  EXPECT_EQ(saved.statusbar, 0);
  EXPECT_EQ(saved.maximized, 0);
  auto again = Make();
  again->RestorePlacement(CMainFrame::kShowNormal);
  EXPECT_EQ(again->geometry(), QRect(40, 50, 500, 400));
  EXPECT_TRUE(again->statusBar()->isHidden());
}

TEST_F(FrameFixture, OlderButtonSizeLineWinsOverToolbarsFile) {
  WriteSettings(dir / "TOOLBARS.DAT", u"Version=2\nButtonSize=0\nButton=32910\n");
  WriteSettings(dir / "FRAMES.DAT", u"LEFT=10\nTOP=10\nRIGHT=600\nBOTTOM=500\nBUTTONSIZE=1\n");
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  EXPECT_EQ(frame->ToolBarLayout().ButtonSize(), 1);
  ASSERT_EQ(frame->ToolBars().size(), 1u);
  EXPECT_EQ(frame->ToolBars()[0]->iconSize(), QSize(24, 23));
  ASSERT_TRUE(SaveToolBars(dir.Path(), frame->ToolBarLayout()));
  CToolBarCustomizeData read;
  ASSERT_TRUE(LoadToolBars(dir.Path(), read));
  EXPECT_EQ(read.ButtonSize(), 1);
}

TEST_F(FrameFixture, MinimisedFromMaximisedComesBackMaximised) {
  {
    auto frame = Make();
    frame->RestorePlacement(CMainFrame::kShowNormal);
    frame->showMaximized();
    frame->showMinimized();
    frame->SaveFrameState();
  }
  FramesSettings saved;
  ASSERT_TRUE(LoadFramesSettings(dir.Path(), saved));
  EXPECT_EQ(saved.iconic, 1);
  EXPECT_EQ(saved.maximized, 1);
  auto again = Make();
  again->RestorePlacement(CMainFrame::kShowNormal);
  EXPECT_TRUE(again->isMaximized());
  EXPECT_FALSE(again->isMinimized());
}

TEST_F(FrameFixture, PlacementOnAMissingScreenComesDownOnlyFromAbove) {
  WriteSettings(dir / "FRAMES.DAT", u"LEFT=9000\nTOP=-7000\nRIGHT=9400\nBOTTOM=-6700\n");
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_GE(frame->geometry().top(), screen.top());
  EXPECT_EQ(frame->geometry().left(), 9000);
  EXPECT_EQ(frame->geometry().size(), QSize(400, 300));
}

TEST_F(FrameFixture, DamagedSettingsFilesGiveDefaultsAndAUsableWindow) {
  for (const char* name : {"FRAMES.DAT0", "FRAMES.DAT1", "TOOLBARS.DAT0", "TOOLBARS.DAT1"}) {
    test::WriteFileBytes(dir / name, std::string(300, '\x5a'));
  }
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->statusBar()->isVisible());
  EXPECT_EQ(frame->ToolBars().size(), 1u);
  EXPECT_EQ(frame->ToolBarLayout().Entries().size(), 37u);
  EXPECT_GT(frame->width(), 0);
}

TEST_F(FrameFixture, MailboxCommandsBeyondTheCountAreDisabled) {
  auto frame = Make();
  frame->Hooks().nthMailboxName = [](int n) -> std::optional<QString> {
    if (n == 1) return QStringLiteral("受信箱");
    if (n == 2) return QStringLiteral("仕事");
    return std::nullopt;
  };
  std::vector<int> opened;
  frame->Hooks().openNthMailbox = [&](int n) { opened.push_back(n); };
  CommandRouter& router = frame->Router();
  struct Case {
    std::uint32_t id;
    bool enabled;
    QString text;
  };
  const Case cases[] = {
      {32945, true, QStringLiteral(" 1.受信箱(&1)")},
      {32946, true, QStringLiteral(" 2.仕事(&2)")},
      {32947, false, QStringLiteral(" 3. (&3)")},
      {32954, false, QStringLiteral("10. (&0)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QAction* action = router.Action(c.id);
    router.Refresh(c.id);
    EXPECT_EQ(action->isEnabled(), c.enabled);
    EXPECT_EQ(action->text(), c.text);
  }
  EXPECT_EQ(frame->GetToolTipText(32947), QString()) << "the tip of a missing mailbox is empty";
  EXPECT_EQ(frame->GetToolTipText(32946), QStringLiteral("仕事"));
  EXPECT_EQ(frame->GetToolTipText(32910), std::nullopt);
  EXPECT_FALSE(router.Execute(32947));
  EXPECT_TRUE(router.Execute(32946));
  EXPECT_EQ(opened, std::vector<int>{2});
}

// Only a mail window opens a further window on its mailbox: with another
// child active (or no hook) the command is greyed, not offered and silent.
// The frame's title names the active child, whose maximised title the area
// shows in brackets.
TEST_F(FrameFixture, TheNewWindowCommandWantsAMailWindowAndTheTitleNamesTheActiveChild) {
  auto frame = Make();
  frame->show();
  auto* content = new QWidget;
  content->setWindowTitle(QStringLiteral("作業"));
  QMdiSubWindow* child = frame->MdiArea()->addSubWindow(content);
  child->show();
  frame->MdiArea()->setActiveSubWindow(child);
  ASSERT_TRUE(test::WaitUntil([&] { return frame->MdiArea()->activeSubWindow() == child; }));
  CommandRouter& router = frame->Router();
  QAction* action = router.Action(kCmdNewWindow);
  router.Refresh(kCmdNewWindow);
  EXPECT_FALSE(action->isEnabled());
  int opened = 0;
  frame->Hooks().openNewWindow = [&opened](CTBrowserFrame&) { ++opened; };
  router.Refresh(kCmdNewWindow);
  EXPECT_FALSE(action->isEnabled()) << "no mail window is active";
  EXPECT_FALSE(router.Execute(kCmdNewWindow));
  EXPECT_EQ(opened, 0);

  EXPECT_EQ(frame->windowTitle(), QStringLiteral("タルボ - 作業"));
  child->setWindowTitle(QStringLiteral("作業2"));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("タルボ - 作業2"));
  child->showMaximized();
  EXPECT_TRUE(test::WaitUntil([&] { return frame->windowTitle() == QStringLiteral("タルボ - [作業2]"); }))
      << frame->windowTitle().toStdString();
  child->showNormal();
  EXPECT_TRUE(test::WaitUntil([&] { return frame->windowTitle() == QStringLiteral("タルボ - 作業2"); }))
      << frame->windowTitle().toStdString();
  child->close();
  EXPECT_TRUE(test::WaitUntil([&] { return frame->windowTitle() == QStringLiteral("タルボ"); }))
      << frame->windowTitle().toStdString();
}

TEST_F(FrameFixture, ALongOperationHoldsCommandsAndTheCloseUntilItEnds) {
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  std::vector<int> opened;
  frame->Hooks().nthMailboxName = [](int) -> std::optional<QString> { return QStringLiteral("受信箱"); };
  frame->Hooks().openNthMailbox = [&](int n) { opened.push_back(n); };
  int workspaceSaves = 0;
  frame->Hooks().saveWorkspace = [&] { ++workspaceSaves; };
  {
    const LongOperationScope busy;
    EXPECT_FALSE(frame->Router().Execute(32945));
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(workspaceSaves, 0);
  EXPECT_TRUE(frame->Router().Execute(32945));
  EXPECT_EQ(opened, std::vector<int>{1});
  EXPECT_TRUE(frame->close());
}

TEST_F(FrameFixture, QuittingDuringAnAccessNeedsForcedQuit) {
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  frame->Hooks().isAccessRunning = [] { return true; };
  int workspaceSaves = 0;
  frame->Hooks().saveWorkspace = [&] { ++workspaceSaves; };
  test::WhenModalAppears([](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("314"));
    // The buttons keep the resource's control ids: OK 2, forced quit 1216.
    auto* ok = dialog->findChild<QWidget*>("2");
    EXPECT_NE(ok, nullptr);
    if (ok != nullptr) QMetaObject::invokeMethod(ok, "click");
    else dialog->close();
  });
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(workspaceSaves, 0);
  test::WhenModalAppears([](QWidget* dialog) {
    auto* force = dialog->findChild<QWidget*>("1216");
    EXPECT_NE(force, nullptr);
    if (force != nullptr) QMetaObject::invokeMethod(force, "click");
    else dialog->close();
  });
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(workspaceSaves, 1);
}

// A child window that answers the question before quitting as told.
class AskingChild : public CTaruvoChildWnd {
 public:
  using CTaruvoChildWnd::CTaruvoChildWnd;
  bool answer = true;
  int asked = 0;
  bool AskBeforeQuit() override {
    ++asked;
    return answer;
  }
};

// The end of the session asks as quitting does: the access first, then the
// windows with modified documents; a no keeps the session and the program
// as it was, a yes records the open windows and minimises the frame.
TEST_F(FrameFixture, TheEndOfTheSessionAsksTheAccessAndTheDocumentsAndMinimises) {
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  ASSERT_TRUE(test::WaitUntil([&] { return frame->isVisible(); }));
  int workspaceSaves = 0;
  frame->Hooks().saveWorkspace = [&] { ++workspaceSaves; };
  bool accessRuns = true;
  frame->Hooks().isAccessRunning = [&] { return accessRuns; };
  auto* child = new AskingChild(nullptr, session);
  child->setWidget(new QWidget);
  frame->MdiArea()->addSubWindow(child);
  child->show();

  test::WhenModalAppears([](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("314"));
    if (auto* ok = dialog->findChild<QWidget*>("2")) QMetaObject::invokeMethod(ok, "click");
    else dialog->close();
  });
  EXPECT_FALSE(frame->EndSession(true));
  EXPECT_EQ(child->asked, 0);

  accessRuns = false;
  child->answer = false;
  EXPECT_FALSE(frame->EndSession(true));
  EXPECT_EQ(child->asked, 1);
  EXPECT_EQ(workspaceSaves, 0);
  EXPECT_FALSE(frame->isMinimized());

  child->answer = true;
  EXPECT_TRUE(frame->EndSession(true));
  EXPECT_EQ(child->asked, 2);
  EXPECT_EQ(workspaceSaves, 1);
  EXPECT_TRUE(test::WaitUntil([&] { return frame->isMinimized(); }));
  EXPECT_TRUE(std::filesystem::exists(dir / "FRAMES.DAT0"));
}

// Quitting records the open windows before a document is asked about: the
// record stands even when the person then keeps the program running.
TEST_F(FrameFixture, QuittingRecordsTheWindowsBeforeTheDocumentsAreAsked) {
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  ASSERT_TRUE(test::WaitUntil([&] { return frame->isVisible(); }));
  int workspaceSaves = 0;
  auto* child = new AskingChild(nullptr, session);
  child->setWidget(new QWidget);
  frame->MdiArea()->addSubWindow(child);
  child->show();
  child->answer = false;
  frame->Hooks().saveWorkspace = [&] {
    ++workspaceSaves;
    EXPECT_EQ(child->asked, 0) << "saved before the question";
  };
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(workspaceSaves, 1);
  EXPECT_EQ(child->asked, 1);
  EXPECT_TRUE(frame->isVisible());
}

// A termination signal closes the main frame; the program must then end even
// while a window of its own still shows: the status window that an access
// with errors leaves open, or any other window without a parent.
TEST_F(FrameFixture, AClosedFrameEndsTheProgramWhileItsOtherWindowsShow) {
  struct Row {
    const char* name;
    std::function<std::unique_ptr<QWidget>(const std::filesystem::path&, CCyclicTextLog&)> make;
  };
  const Row rows[] = {
      {"the status window after an access with errors",
       [](const std::filesystem::path& folder, CCyclicTextLog& log) -> std::unique_ptr<QWidget> {
         auto window = std::make_unique<CAutoPilotStatusWindow>(log, folder / "ERRORLOG.TXT");
         window->Reset();
         window->ShowAndRaise();  // what the end of an access with errors does
         return window;
       }},
      {"a window without a parent",
       [](const std::filesystem::path&, CCyclicTextLog&) -> std::unique_ptr<QWidget> {
         auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
         window->show();
         return window;
       }},
  };
  for (const Row& row : rows) {
    CCyclicTextLog log{30000};
    auto frame = Make();
    frame->RestorePlacement(CMainFrame::kShowNormal);
    std::unique_ptr<QWidget> other = row.make(dir.Path(), log);
    ASSERT_TRUE(test::WaitUntil([&] { return frame->isVisible() && other->isVisible(); })) << row.name;
    UserPrompt* previous = &CurrentPrompt();
    QTimer::singleShot(0, frame.get(), [&frame] { EndUnattended(*frame, [] { return true; }); });
    // A program that stays is ended here after a generous wait, so the
    // test fails instead of hanging.
    bool stayed = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      stayed = true;
      other->hide();
      QCoreApplication::quit();
    });
    guard.start(30000);
    (void)QApplication::exec();
    guard.stop();
    // The frame's close asked to quit once more than the loop needed; a
    // quit left waiting would end the next event loop of this process.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    (void)SetCurrentPrompt(previous);
    EXPECT_FALSE(stayed) << row.name << ": the program stayed";
    EXPECT_FALSE(frame->isVisible()) << row.name;
  }
}

TEST_F(FrameFixture, CodesReachTheMainFrameHandlers) {
  auto frame = Make();
  std::int64_t cleared = 0;
  frame->Hooks().notificationHandlers[kNotifyClearNewMarks] = [&](const Notification& n) -> std::int64_t {
    cleared = static_cast<std::int64_t>(n.value);
    return 0;
  };
  int excess = 0;
  frame->Hooks().closeExcessWindows = [&] { ++excess; };
  EXPECT_EQ(SendNotification(frame.get(), kNotifyIdentifyMainFrame), kMainFrameIdentification);
  EXPECT_EQ(SendNotification(frame.get(), 12345), 0) << "an unknown code answers 0";
  EXPECT_EQ(SendNotification(frame.get(), kNotifyCloseExcessWindows), 0);
  EXPECT_EQ(excess, 1);
  PostNotification(frame.get(), kNotifyClearNewMarks, 1234567);
  EXPECT_EQ(cleared, 0) << "a posted code waits for the event loop";
  EXPECT_TRUE(test::WaitUntil([&] { return cleared == 1234567; }));
}

}  // namespace
// A dialog that closes after the dialog that opened it is already hidden
// (a send dialog's second step and the send dialog itself, one after the
// other) leaves the keyboard with the nearest owner still shown, the main
// frame, not with no window at all: without a window manager nothing else
// gives it back, and the frame's menus then answer no access key.
TEST_F(FrameFixture, ADialogClosedAfterItsHiddenOwnerGivesTheKeyboardToTheFrame) {
  auto frame = Make();
  frame->RestorePlacement(CMainFrame::kShowNormal);
  ASSERT_TRUE(test::WaitUntil([&] { return frame->isVisible(); }));
  frame->activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == frame.get(); }));
  QDialog first(frame.get());
  first.show();
  first.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &first; }));
  auto second = std::make_unique<QDialog>(&first);
  second->show();
  second->activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == second.get(); }));
  second->hide();
  first.hide();
  second.reset();
  EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == frame.get(); }))
      << "the window with the keyboard: "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
}

}  // namespace taruvo
