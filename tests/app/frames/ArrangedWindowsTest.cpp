// The MDI area arranged as a person arranges it, offscreen: mail windows on
// two mailboxes, a second window on one, editors, opened by the program's
// openers and moved through the main frame's window commands (cascade,
// tile, maximise, restore, close all, reopen, quit), in areas narrowed by a
// wide control center's bar and by a main frame made small. After every
// step every open window is checked: inside the area, at least its usable
// size, both panes of a mail window showing rows, the editor's whole button
// row, a name for a title, and no unusable size or split in what would be
// saved; after an arrangement, every title bar in view, no two windows at
// one place and, where they fit, none over another; a window that opens
// does not open over another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <memory>
#include <string>

#include "app/browsing/MailWindows.h"
#include "app/browsing/NestMailWindows.h"
#include "app/frames/CMainFrame.h"
#include "app/frames/CMesEditFrame.h"
#include "app/frames/CNestMailFrame.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/frames/WindowArrangement.h"
#include "app/mailboxes/ControlCenter.h"
#include "appcore/workspace/CTCCWSData.h"
#include "app/router/CommandRouter.h"
#include "appcore/CommandIds.h"
#include "appcore/settings/SettingsFile.h"
#include "editor/CTediKeyCustomizeList.h"
#include "foundation/settings/AppSettings.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/StoreClock.h"
#include "tests/support/ComposeDocFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "transfer/accounts/CAccountArray.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/reading/NestMailOpener.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

std::string ArrangedMail(int n) {
  return "Type: Received-Mail;New\r\nMy-Account: yamada@example.test\r\nPOP3-UIDL: U" + std::to_string(n) +
         "\r\nTaruvo-Time: " + std::to_string(1700000000 + n) + "\r\n\r\nFrom: a" + std::to_string(n) +
         "@example.com\r\nDate: Mon, 5 Jun 2023 10:" + std::to_string(10 + n) + ":00 +0900\r\nMessage-ID: <arr" +
         std::to_string(n) + "@example.com>\r\nSubject: mail " + std::to_string(n) + "\r\n\r\nline one\r\nline two\r\n";
}

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// A received mail whose second part is a mail, for a nested-mail window.
constexpr char kArrangedHoldingMail[] =
    "Type: Received-Mail;New\r\nMy-Account: yamada@example.test\r\nPOP3-UIDL: H1\r\nTaruvo-Time: 1700000001\r\n\r\n"
    "From: outer@example.com\r\nSubject: holds a mail\r\nMessage-ID: <outer@example.com>\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"ob\"\r\n\r\n"
    "--ob\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nsee the enclosed mail\r\n"
    "--ob\r\nContent-Type: message/rfc822\r\n\r\n"
    "From: Writer <writer@example.com>\r\nSubject: carried mail\r\n\r\ncarried text\r\n"
    "--ob--\r\n";

constexpr std::u16string_view kArrangedDraft = u"To: 宛先 <to@example.jp>\r\nSubject: 件名\r\n\r\n本文\r\n";

struct ArrangedWindowsTest : testing::Test, test::ComposeDocFixture {
  test::TempDir dir;
  WindowSession session;
  AppSettings appSettings;
  CRoomInfoArray registry;
  CRoomInfoArray* previousRegistry = nullptr;
  CAccountArray accounts;
  std::unique_ptr<CTediKeyCustomizeList> keys = CTediKeyCustomizeList::MakeDefault();
  MailWindowSettings previousMailWindow = CurrentMailWindowSettings();
  std::unique_ptr<CMainFrame> frame;
  std::unique_ptr<MailWindows> windows;
  std::unique_ptr<NestMailWindows> nested;
  NestMailOpener* previousNested = nullptr;
  CTCCWSData centerRecord;
  std::unique_ptr<ControlCenter> center;
  uint32_t inbox = 0;  // the account's mailbox, as the sort after an import makes it
  uint32_t work = 0;
  int drafts = 0;

  void SetUp() override {
    ResetSettings(appSettings);
    ASSERT_TRUE(SetDataFolder(dir.Path()));
    previousRegistry = SetRoomRegistry(&registry);
    SetTimeClearNew(0);
    auto account = std::make_unique<CAccountData>();
    account->Address = u"yamada@example.test";
    accounts.Add(std::move(account));
    inbox = MakeMailbox(u"yamada@example.test", 1, 12);
    work = MakeMailbox(u"仕事", 20, 6, kArrangedHoldingMail);
    // The receiving room as the program keeps it: empty after the sort,
    // out of the tree, named after its file.
    ASSERT_NE(registry.GetTempRoom(true), nullptr);
  }
  void TearDown() override {
    center.reset();
    windows.reset();
    if (nested) SetNestMailOpener(previousNested);
    nested.reset();
    frame.reset();
    SetRoomRegistry(previousRegistry);
    SetMailWindowSettings(previousMailWindow);
  }

  // A mailbox filled by the store's import of queue files.
  uint32_t MakeMailbox(std::u16string_view name, int first, int count, std::string_view extra = {}) {
    fs::create_directories(dir / "NEW");
    if (!extra.empty()) test::WriteFileBytes(dir / "NEW" / "0000000999.ne$", extra);
    for (int n = first; n < first + count; ++n) {
      char file[32];
      std::snprintf(file, sizeof file, "%010d.ne$", n);
      test::WriteFileBytes(dir / "NEW" / file, ArrangedMail(n));
    }
    CRoomInfo* room = registry.GetTempRoom(true);
    EXPECT_NE(room, nullptr);
    if (room == nullptr) return 0;
    {
      std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*room);
      EXPECT_TRUE(handle && handle->Lock(CDemmandLoadHandle::LockMode::Exclusive));
      auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
      EXPECT_NE(store, nullptr);
      if (store != nullptr) {
        (void)store->ImportPending();
        EXPECT_EQ(store->GetRecordCount(), static_cast<size_t>(count) + (extra.empty() ? 0 : 1));
      }
      handle->Unlock(0);
      EXPECT_TRUE(handle->Release());
    }
    room->temporary = 0;
    room->name = name;
    return room->id;
  }

  // The main frame at a screen's size, with the openers the program installs.
  void Start(QSize size) {
    center.reset();
    windows.reset();
    if (nested) SetNestMailOpener(previousNested);
    nested.reset();
    frame.reset();
    frame = std::make_unique<CMainFrame>(dir.Path(), session);
    // The control center docked beside the area, as the program starts.
    center = std::make_unique<ControlCenter>(*frame, appSettings, session, centerRecord);
    frame->resize(size);
    frame->show();
    ASSERT_TRUE(test::WaitUntil([&] {
      const QDockWidget* dock = center->Dock();
      return frame->isVisible() && !frame->MdiArea()->viewport()->size().isEmpty() &&
             (!dock->isVisible() || !dock->geometry().intersects(frame->MdiArea()->geometry()));
    }));
    windows = std::make_unique<MailWindows>([this] { return frame->MdiArea(); }, session, appSettings, dir.Path());
    frame->Hooks().openNewWindow = [this](CTBrowserFrame& active) { (void)windows->OpenNewWindow(active); };
    frame->Hooks().openReceivingRoom = [this] { (void)windows->OpenReceivingMailbox(&accounts); };
    nested = std::make_unique<NestMailWindows>([this] { return frame->MdiArea(); }, session, dir.Path());
    previousNested = SetNestMailOpener(nested.get());
  }

  // The enclosed mail of the mailbox's holding mail in a nested-mail window.
  CNestMailFrame* OpenNestedMail(CTBrowserFrame& mail) {
    frame->MdiArea()->setActiveSubWindow(&mail);
    for (int row = 0; row < mail.TitleView()->RowCount(); ++row) {
      mail.TitleView()->SelectRowAndShow(row, false);
      for (const auto& file : mail.TitleView()->Attachments()) {
        if (file.enclosedMail) {
          mail.OpenAttachment(file.index);
          return nested->LastOpened();
        }
      }
    }
    return nullptr;
  }

  bool Run(std::uint32_t command) {
    frame->Router().Refresh(command);
    return frame->Router().Execute(command);
  }

  // A compose window as the program opens one: a new mail, or テキスト修正
  // of a draft already on disk.
  QPointer<CMesEditFrame> OpenEditor(bool existing) {
    char file[32];
    std::snprintf(file, sizeof file, "261215111%05d.STX", ++drafts);
    const std::u16string name(file, file + std::char_traits<char>::length(file));
    CSendMailToDoItem* item = AddItem(name);
    auto* editor = new CMesEditFrame(appSettings, settings, keys.get(), services, session);
    frame->MdiArea()->addSubWindow(editor);
    if (existing) {
      test::WriteFileBytes(Upload(file), test::Utf16Draft(kArrangedDraft));
      EXPECT_TRUE(editor->Document().OnOpenDocument(Upload(file)));
    } else {
      editor->Document().SetText(kArrangedDraft);
    }
    editor->Document().SetToDoItem(item);
    editor->ShowFirstTime();
    return editor;
  }

  QMenu* WindowMenu() const {
    for (QAction* action : frame->menuBar()->actions()) {
      if (action->text() == QStringLiteral("ウィンドウ(&W)")) return action->menu();
    }
    return nullptr;
  }

  std::vector<CTaruvoChildWnd*> OpenWindows() const {
    std::vector<CTaruvoChildWnd*> open;
    for (QMdiSubWindow* w : frame->MdiArea()->subWindowList()) {
      auto* child = qobject_cast<CTaruvoChildWnd*>(w);
      if (child && !child->property("taruvoClosed").toBool()) open.push_back(child);
    }
    return open;
  }

  // The frame made so much smaller (or larger) that its area has the size
  // given, as far as the frame's own least size allows; the area's size.
  QSize ResizeAreaTo(const QSize& wanted) {
    QWidget* viewport = frame->MdiArea()->viewport();
    for (int tries = 0; tries < 3 && viewport->size() != wanted; ++tries) {
      const QSize before = viewport->size();
      frame->resize(frame->size() + wanted - before);
      (void)test::WaitUntil([&] { return viewport->size() != before; });
    }
    return viewport->size();
  }

  // The windows in the area that are neither maximised nor minimised, the
  // bottom of the stack first.
  std::vector<QMdiSubWindow*> NormalWindows() const {
    std::vector<QMdiSubWindow*> normal;
    for (QMdiSubWindow* w : frame->MdiArea()->subWindowList(QMdiArea::StackingOrder)) {
      if (w->isVisible() && !w->isMaximized() && !w->isMinimized() && !w->property("taruvoClosed").toBool()) {
        normal.push_back(w);
      }
    }
    return normal;
  }

  // After an arrangement: no two windows at one place, each title bar in
  // view (no window above covers any of it), and where the windows share
  // the area, none over another. After windows opened: no two at one place.
  void CheckArranged(const std::string& step, bool shared, bool titleBars = true) {
    QCoreApplication::processEvents();
    const std::vector<QMdiSubWindow*> normal = NormalWindows();
    for (size_t i = 0; i < normal.size(); ++i) {
      const QRect bar(normal[i]->pos(), QSize(normal[i]->width(), TitleBarHeight(*normal[i])));
      for (size_t j = i + 1; j < normal.size(); ++j) {
        SCOPED_TRACE(step + ": \"" + normal[i]->windowTitle().toStdString() + "\" at " +
                     Describe(normal[i]->geometry()) + " and \"" + normal[j]->windowTitle().toStdString() + "\" at " +
                     Describe(normal[j]->geometry()));
        EXPECT_NE(normal[i]->pos(), normal[j]->pos()) << "two windows at one place";
        if (titleBars) EXPECT_FALSE(bar.intersects(normal[j]->geometry())) << "a title bar lies under the window above";
        if (shared) EXPECT_FALSE(normal[i]->geometry().intersects(normal[j]->geometry())) << "the windows overlap";
      }
    }
  }

  // The checks on every open window after a step.
  void CheckEveryWindow(const std::string& step) {
    QCoreApplication::processEvents();
    const QRect area = frame->MdiArea()->viewport()->rect();
    for (CTaruvoChildWnd* w : OpenWindows()) {
      SCOPED_TRACE(step + ": \"" + w->windowTitle().toStdString() + "\" at " + Describe(w->geometry()) +
                   " in " + Describe(area));
      EXPECT_TRUE(w->isVisible());
      EXPECT_FALSE(w->windowTitle().isEmpty());
      EXPECT_FALSE(w->windowTitle().startsWith(QStringLiteral("L0"))) << "an internal file name for a title";
      if (w->isMinimized()) continue;
      EXPECT_TRUE(area.contains(w->geometry())) << "the window reaches past the area";
      const QSize least = w->UsableSizeInArea();
      EXPECT_GE(w->width(), least.width()) << "narrower than usable";
      EXPECT_GE(w->height(), least.height()) << "lower than usable";
      if (auto* mail = qobject_cast<CTBrowserFrame*>(w)) {
        EXPECT_GT(mail->TitleView()->RowCount(), 0);
        if (const CTitleWSData* record = windows->StateOf(mail->Document().RoomId()); record->valid) {
          const QSize saved(record->rect.Width(), record->rect.Height());
          EXPECT_GE(saved.width(), least.width()) << "a size below usable would be saved";
          EXPECT_GE(saved.height(), least.height()) << "a size below usable would be saved";
        }
      }
      if (auto* editor = qobject_cast<CMesEditFrame*>(w)) {
        for (const QToolButton* button : editor->ToolBar()->findChildren<QToolButton*>()) {
          if (button->objectName() == QStringLiteral("qt_toolbar_ext_button")) {
            EXPECT_FALSE(button->isVisible()) << "the button row is cut";
          }
        }
        const ComposePlacement& kept = appSettings.MesEditSizeInfo;
        if (kept.valid) {
          EXPECT_GE(kept.numbers[3] - kept.numbers[1], least.width()) << "an editor size below usable is kept";
          EXPECT_GE(kept.numbers[4] - kept.numbers[2], least.height()) << "an editor size below usable is kept";
        }
      }
    }
  }
};

const QSize kScreens[] = {{1024, 768}, {1600, 1000}};

// 重ねて表示 with mail windows on two mailboxes, a second window on one, a
// nested-mail window, an editor and the control center as a window: each keeps a usable size, one step from the one below it,
// and so it stays when restored from maximised, after 並べて表示, and
// when its mailbox is opened again after すべてのウィンドウを閉じる.
TEST_F(ArrangedWindowsTest, CascadeKeepsEveryWindowUsable) {
  for (const QSize& screen : kScreens) {
    SCOPED_TRACE(Describe(QRect(QPoint(), screen)));
    Start(screen);
    ASSERT_NE(windows->OpenRoom(inbox), nullptr);
    CheckEveryWindow("open the inbox");
    ASSERT_TRUE(Run(kCmdNewWindow));
    CheckEveryWindow("a second window on it");
    CTBrowserFrame* other = windows->OpenRoom(work);
    ASSERT_NE(other, nullptr);
    CheckEveryWindow("open another mailbox");
    ASSERT_NE(OpenNestedMail(*other), nullptr);
    CheckEveryWindow("a nested-mail window");
    ASSERT_NE(OpenEditor(false), nullptr);
    CheckEveryWindow("a new mail's editor");
    center->OpenChildFrame();
    ASSERT_NE(center->ChildFrame(), nullptr);
    CheckEveryWindow("the control center as a window");
    ASSERT_TRUE(Run(kCmdCascadeWindows));
    CheckEveryWindow("cascade");
    // Offset in turn, the active window on top and still active.
    std::vector<QPoint> corners;
    for (QMdiSubWindow* w : frame->MdiArea()->subWindowList(QMdiArea::StackingOrder)) corners.push_back(w->pos());
    ASSERT_EQ(corners.size(), 6u);
    for (size_t i = 1; i < corners.size(); ++i) {
      EXPECT_GT(corners[i].x(), corners[i - 1].x());
      EXPECT_GT(corners[i].y(), corners[i - 1].y());
    }
    EXPECT_EQ(frame->MdiArea()->subWindowList(QMdiArea::StackingOrder).back(), frame->MdiArea()->activeSubWindow());
    CTaruvoChildWnd* mail = windows->FindWindow(work);
    ASSERT_NE(mail, nullptr);
    frame->MdiArea()->setActiveSubWindow(mail);
    mail->showMaximized();
    CheckEveryWindow("maximise");
    mail->showNormal();
    CheckEveryWindow("restore");
    ASSERT_TRUE(Run(kCmdTileWindows));
    CheckEveryWindow("tile");
    ASSERT_TRUE(Run(kCmdCascadeWindows));
    CheckEveryWindow("cascade again");
    prompt.Answer(true);
    ASSERT_TRUE(Run(kCmdCloseAllWindows));
    ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
    ASSERT_NE(windows->OpenRoom(inbox), nullptr);
    CheckEveryWindow("reopen the inbox");
    ASSERT_NE(windows->OpenRoom(work), nullptr);
    CheckEveryWindow("reopen the other mailbox");
    prompt.Answer(true);
    ASSERT_TRUE(Run(kCmdCloseAllWindows));
    ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
  }
}

// 並べて表示 beside a control center's bar widened to a long account name
// (the area 557x645 at 1024x768): two mailbox windows, and a mailbox window
// with an editor, one above the other, without overlapping; 重ねて表示
// shows every title bar.
TEST_F(ArrangedWindowsTest, TilingBesideAWideBarLeavesNoWindowUnderAnother) {
  Start(kScreens[0]);
  ASSERT_EQ(ResizeAreaTo({557, 645}), QSize(557, 645));
  ASSERT_NE(windows->OpenRoom(inbox), nullptr);
  ASSERT_TRUE(Run(kCmdNewWindow));
  ASSERT_TRUE(Run(kCmdTileWindows));
  CheckEveryWindow("two mailbox windows tiled");
  CheckArranged("two mailbox windows tiled", true);
  frame->MdiArea()->activeSubWindow()->close();
  ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().size() == 1; }));
  ASSERT_NE(OpenEditor(false), nullptr);
  ASSERT_TRUE(Run(kCmdTileWindows));
  CheckEveryWindow("a mailbox window and an editor tiled");
  CheckArranged("a mailbox window and an editor tiled", true);
  ASSERT_TRUE(Run(kCmdCascadeWindows));
  CheckEveryWindow("cascaded");
  CheckArranged("cascaded", false);
  prompt.Answer(true);
  ASSERT_TRUE(Run(kCmdCloseAllWindows));
  ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
}

// A main frame dragged smaller than its windows: a normal window moves and
// shrinks into the area, a maximised one comes back no larger than the
// area, and 重ねて表示 and 並べて表示 set the two windows apart, every title
// bar in view.
TEST_F(ArrangedWindowsTest, ASmallFrameKeepsEveryWindowInsideIt) {
  Start(kScreens[0]);
  CTBrowserFrame* mail = windows->OpenRoom(inbox);
  ASSERT_NE(mail, nullptr);
  ASSERT_TRUE(Run(kCmdNewWindow));
  CTaruvoChildWnd* further = OpenWindows().back();
  const QSize large = frame->MdiArea()->viewport()->size();
  std::vector<QRect> places;
  for (CTaruvoChildWnd* w : OpenWindows()) places.push_back(w->geometry());
  const QSize small = ResizeAreaTo({201, 371});
  ASSERT_LT(small.width(), mail->UsableMinimumSize().width()) << "the frame would not get small enough";
  CheckEveryWindow("the frame made small");
  // A mailbox opened in the small frame, then the frame made large again:
  // the squeezed windows get their places back, the new one its usable size.
  ASSERT_NE(windows->OpenRoom(work), nullptr);
  ASSERT_EQ(ResizeAreaTo(large), large);
  CheckEveryWindow("the frame made large again");
  for (size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(OpenWindows()[i]->geometry(), places[i]) << "window " << i + 1 << " did not get its place back";
  }
  windows->FindWindow(work)->close();
  ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().size() == 2; }));
  frame->MdiArea()->setActiveSubWindow(further);
  further->showMaximized();
  ResizeAreaTo(small);
  further->showNormal();
  CheckEveryWindow("restored in the small frame");
  ASSERT_TRUE(Run(kCmdCascadeWindows));
  CheckEveryWindow("cascaded in the small frame");
  CheckArranged("cascaded in the small frame", false);
  ASSERT_TRUE(Run(kCmdTileWindows));
  CheckEveryWindow("tiled in the small frame");
  CheckArranged("tiled in the small frame", false);
  ASSERT_TRUE(Run(kCmdCloseAllWindows));
  ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
  // A mailbox remembered larger than the area opens inside it.
  CTitleWSData* state = windows->StateOf(inbox);
  state->rect = {300, 40, 300 + 557, 40 + 645};
  state->maximized = 0;
  state->valid = 1;
  session.childrenMaximized = false;
  ASSERT_NE(windows->OpenRoom(inbox), nullptr);
  CheckEveryWindow("reopened in the small frame");
  ASSERT_TRUE(Run(kCmdCloseAllWindows));
  ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
}

// 新しいウィンドウを開く opens each further window one cascade step from the
// window it came from, also while the windows are maximised (for when they
// are restored); a mailbox opened without a remembered place and a second
// editor at the remembered editor rectangle do not open over another.
TEST_F(ArrangedWindowsTest, NewWindowsOpenOffTheOthers) {
  for (const QSize& screen : kScreens) {
    SCOPED_TRACE(Describe(QRect(QPoint(), screen)));
    Start(screen);
    CTBrowserFrame* mail = windows->OpenRoom(inbox);
    ASSERT_NE(mail, nullptr);
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(Run(kCmdNewWindow));
    std::vector<CTaruvoChildWnd*> open = OpenWindows();
    ASSERT_EQ(open.size(), 4u);
    const int step = TitleBarHeight(*open.front());
    for (size_t i = 1; i < open.size(); ++i) {
      EXPECT_EQ(open[i]->pos(), open[i - 1]->pos() + QPoint(step, step)) << "window " << i + 1;
    }
    // From a window the person moved: a step from where it is now.
    frame->MdiArea()->setActiveSubWindow(open[1]);
    open[1]->setGeometry(100, 60, 500, 400);
    ASSERT_TRUE(Run(kCmdNewWindow));
    EXPECT_EQ(OpenWindows().back()->pos(), open[1]->pos() + QPoint(step, step));
    ASSERT_NE(windows->OpenRoom(work), nullptr);
    CheckArranged("another mailbox opened", false, false);
    appSettings.MesEditSizeInfo = {{1, 30, 40, 30 + 620, 40 + 420}, true};
    appSettings.MesEditSize = 1;
    ASSERT_NE(OpenEditor(false), nullptr);
    ASSERT_NE(OpenEditor(false), nullptr);
    CheckArranged("two editors at the remembered rectangle", false, false);
    CheckEveryWindow("every window opened");
    prompt.Answer(true);
    prompt.Answer(true);
    ASSERT_TRUE(Run(kCmdCloseAllWindows));
    ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
    // Maximised: restored, each further window lies a step from the one before.
    mail = windows->OpenRoom(inbox);
    ASSERT_NE(mail, nullptr);
    mail->showMaximized();
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(Run(kCmdNewWindow));
    for (CTaruvoChildWnd* w : OpenWindows()) w->showNormal();
    CheckArranged("further windows opened maximised, restored", false, false);
    CheckEveryWindow("further windows opened maximised, restored");
    ASSERT_TRUE(Run(kCmdCloseAllWindows));
    ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
  }
}

// The ウィンドウ menu lists the open windows after its commands, in the
// order they were opened, the active one checked; choosing one activates it.
TEST_F(ArrangedWindowsTest, TheWindowMenuListsTheOpenWindowsToSwitchTo) {
  Start(kScreens[0]);
  CTBrowserFrame* first = windows->OpenRoom(inbox);
  CTBrowserFrame* second = windows->OpenRoom(work);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return frame->MdiArea()->activeSubWindow() == second; }));
  QMenu* menu = WindowMenu();
  ASSERT_NE(menu, nullptr);
  const auto listed = [&] {
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* action : menu->actions()) {
      if (action->objectName().startsWith(QStringLiteral("window"))) {
        texts.append(action->text() + (action->isChecked() ? QStringLiteral(" *") : QString()));
      }
    }
    return texts;
  };
  (void)listed();
  const QStringList twice = listed();
  EXPECT_EQ(twice, (QStringList{QStringLiteral("&1 ") + first->windowTitle(),
                                QStringLiteral("&2 ") + second->windowTitle() + QStringLiteral(" *")}))
      << "rebuilt each time, not added to";
  menu->findChild<QAction*>(QStringLiteral("window1"))->trigger();
  EXPECT_EQ(frame->MdiArea()->activeSubWindow(), first);
  EXPECT_EQ(listed().front(), QStringLiteral("&1 ") + first->windowTitle() + QStringLiteral(" *"));
  EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("moreWindows")), nullptr) << "two windows are all numbered";
}

// Past nine windows the menu numbers the first nine and offers
// その他のウィンドウ, whose chooser lists all of them; the tenth chosen
// there becomes the active window.
TEST_F(ArrangedWindowsTest, TheWindowMenuReachesWindowsPastTheNinth) {
  Start(kScreens[0]);
  ASSERT_NE(windows->OpenRoom(inbox), nullptr);
  for (int n = 0; n < 10; ++n) ASSERT_TRUE(Run(kCmdNewWindow));
  const std::vector<CTaruvoChildWnd*> open = OpenWindows();
  ASSERT_EQ(open.size(), 11u);
  QMenu* menu = WindowMenu();
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("window9")), nullptr);
  EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("window10")), nullptr);
  QAction* more = menu->findChild<QAction*>(QStringLiteral("moreWindows"));
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->text(), QStringLiteral("その他のウィンドウ(&M)..."));
  EXPECT_EQ(menu->actions().back(), more);

  frame->MdiArea()->setActiveSubWindow(open.front());
  more->trigger();
  QPointer<QDialog> chooser = frame->findChild<QDialog*>(QStringLiteral("WindowChooser"));
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(chooser->isVisible());
  auto* list = chooser->findChild<QListWidget*>(QStringLiteral("WindowList"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 11);
  EXPECT_EQ(list->currentRow(), 0) << "the active window is the one selected";
  list->setCurrentRow(9);
  chooser->accept();
  EXPECT_EQ(frame->MdiArea()->activeSubWindow(), open[9]);
  EXPECT_TRUE(chooser.isNull() || !chooser->isVisible()) << "OK closes the chooser";
}

// A mailbox window comes back at the size it was given, after
// すべてのウィンドウを閉じる and after a restart from the saved "WS=" text,
// its list at the height it was saved with (0: closed on purpose); one saved
// at a title bar's size, or dragged down to a sliver, is kept so, widened
// only to the window's own minimum.
TEST_F(ArrangedWindowsTest, AMailboxWindowComesBackAtTheSizeItWasGiven) {
  struct Case {
    const char* name;
    std::u16string ws;  // the mailbox's saved window state
    int list;           // the title list's height it comes back with
    QSize saved;
  };
  const Case cases[] = {
      {"a list closed on purpose", u"0 -1 -1/1 0 0 10 10 700 500 0 1", 0, {690, 490}},
      {"a list of height 3", u"3 -1 -1/1 0 1 10 10 700 500 0 1", 3, {690, 490}},
      {"a title bar's size", u"0 -1 -1/1 0 0 0 460 118 484 0 1", -1, {118, 24}},
  };
  const auto least = [](const CTBrowserFrame* mail) { return mail->minimumSizeHint().expandedTo(mail->minimumSize()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    registry.GetRoom(inbox, false)->windowState = c.ws;
    Start(kScreens[0]);  // a fresh MailWindows reads the text anew
    session.childrenMaximized = false;
    CTBrowserFrame* mail = windows->OpenRoom(inbox);
    ASSERT_NE(mail, nullptr);
    const QSize expected = c.saved.expandedTo(least(mail));
    ASSERT_TRUE(test::WaitUntil([&] { return mail->isVisible() && mail->size() == expected; }))
        << mail->width() << "x" << mail->height();
    if (c.list >= 0) {
      ASSERT_TRUE(test::WaitUntil([&] { return mail->Splitter()->sizes().value(1) > 0; }));
      CheckEveryWindow("opened on the saved state");
      EXPECT_EQ(mail->Splitter()->sizes().value(0), c.list);
    }
    ASSERT_TRUE(Run(kCmdCloseAllWindows));
    ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
    mail = windows->OpenRoom(inbox);
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return mail->isVisible() && mail->size() == expected; }))
        << "reopened at " << mail->width() << "x" << mail->height();
    // Dragged down to a sliver: kept as it was left.
    mail->showNormal();
    mail->resize(130, 30);
    QCoreApplication::processEvents();
    const QSize sliver = mail->size();
    windows->WriteState(inbox);
    const std::u16string saved = *registry.GetRoom(inbox, false)->windowState;
    ASSERT_TRUE(Run(kCmdCloseAllWindows));
    ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
    registry.GetRoom(inbox, false)->windowState = saved;
    Start(kScreens[1]);  // the next start reads what was saved
    mail = windows->OpenRoom(inbox);
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return mail->isVisible() && mail->size() == sliver.expandedTo(least(mail)); }))
        << "after a restart at " << mail->width() << "x" << mail->height();
    ASSERT_TRUE(Run(kCmdCloseAllWindows));
    ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
  }
}

// 受信メールボックスを開く opens the mailbox the account's mail is sorted
// into, with its name and its articles, not the receiving room the import
// passes through; without such a mailbox the receiving room opens under a
// name, never its file's.
TEST_F(ArrangedWindowsTest, TheReceivingMailboxCommandOpensTheAccountsMailbox) {
  Start(kScreens[0]);
  ASSERT_TRUE(Run(kCmdOpenReceivingRoom));
  CTBrowserFrame* mail = windows->FindWindow(inbox);
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->windowTitle(), QStringLiteral("yamada@example.test"));
  EXPECT_EQ(mail->TitleView()->RowCount(), 12);
  EXPECT_EQ(windows->Windows().size(), 1u);
  CheckEveryWindow("受信メールボックスを開く");
  ASSERT_TRUE(Run(kCmdOpenReceivingRoom));
  EXPECT_EQ(windows->Windows().size(), 1u) << "the open window is brought forward";
  // An account whose mail goes to a mailbox of another name.
  accounts.Accounts.front()->DefSortDest = u"仕事";
  ASSERT_TRUE(Run(kCmdOpenReceivingRoom));
  ASSERT_NE(windows->FindWindow(work), nullptr);
  EXPECT_EQ(frame->MdiArea()->activeSubWindow(), windows->FindWindow(work));
  // No account mailbox: the receiving room, under a name.
  accounts.Accounts.front()->DefSortDest = u"まだない";
  ASSERT_TRUE(Run(kCmdOpenReceivingRoom));
  const CRoomInfo* receiving = registry.GetTempRoom(false);
  ASSERT_NE(receiving, nullptr);
  CTBrowserFrame* room = windows->FindWindow(receiving->id);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->windowTitle(), QStringLiteral("受信メールボックス"));
}

// The control center opens a mailbox with the window-switch sound: a new
// window, or one brought in front of another, plays it; the window already
// in front, or an opening without the sound, does not.
TEST_F(ArrangedWindowsTest, OpeningFromTheControlCenterPlaysTheWindowSwitchSound) {
  Start(kScreens[0]);
  int sounds = 0;
  windows->windowSwitchSound = [&sounds] { ++sounds; };
  const auto open = [&](uint32_t id, bool withSound) {
    const CRoomInfo* room = registry.GetRoom(id, false);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(windows->OpenWindow(*room, dir / room->GetIndexPath(), withSound));
  };
  const struct {
    const char* name;
    uint32_t room;
    bool withSound;
    int sounds;
  } kSteps[] = {
      {"a new window", inbox, true, 1},     {"another new one", work, true, 2},
      {"a switch", inbox, true, 3},         {"the one in front", inbox, true, 3},
      {"a switch without sound", work, false, 3},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    open(step.room, step.withSound);
    EXPECT_EQ(sounds, step.sounds);
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), windows->FindWindow(step.room));
  }
}

// タルボの終了 answered いいえ at an editor's question leaves every window
// as it was: the mail windows are not closed before the question, and with
// two editors a yes to the first does nothing until the last has answered.
// An editor that asks comes to the front (in a maximised area it is
// maximised in turn): the cancelled quit puts back which window is active
// and where each one stood.
TEST_F(ArrangedWindowsTest, ACancelledQuitLeavesEveryWindowOpen) {
  struct Case {
    const char* name;
    std::vector<bool> existing;  // the editors: テキスト修正 of a draft on disk, or a new mail
    std::vector<bool> answers;
    std::u16string_view lastQuestion;
    bool maximised = false;  // the last editor maximised before the quit
  };
  const Case cases[] = {
      {"a new mail, no", {false}, {false}, CMesEditDoc::kDiscardQuestion},
      {"a draft being revised, no", {true}, {false}, CMesEditDoc::kRevertQuestion},
      {"yes to the first editor, no to the second", {false, true}, {true, false}, CMesEditDoc::kRevertQuestion},
      {"no to the first editor, the second maximised", {false, true}, {false}, CMesEditDoc::kDiscardQuestion, true},
  };
  Start(kScreens[1]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(windows->OpenRoom(inbox), nullptr);
    ASSERT_NE(windows->OpenRoom(work), nullptr);
    std::vector<QPointer<CMesEditFrame>> editors;
    for (bool existing : c.existing) editors.push_back(OpenEditor(existing));
    if (c.maximised) editors.back()->MaximizeInClient();
    const size_t listed = Listed();
    const size_t open = OpenWindows().size();
    CheckEveryWindow("before quitting");
    QMdiSubWindow* const active = frame->MdiArea()->activeSubWindow();
    std::vector<std::pair<QRect, bool>> placements;
    for (CTaruvoChildWnd* w : OpenWindows()) placements.emplace_back(w->geometry(), w->isMaximized());
    for (bool answer : c.answers) prompt.Answer(answer);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(prompt.History().back().text, c.lastQuestion);
    EXPECT_EQ(OpenWindows().size(), open) << "a window closed on a cancelled quit";
    EXPECT_NE(windows->FindWindow(inbox), nullptr);
    EXPECT_NE(windows->FindWindow(work), nullptr);
    for (const QPointer<CMesEditFrame>& editor : editors) {
      ASSERT_FALSE(editor.isNull());
      EXPECT_NE(editor->Document().Item(), nullptr) << "the reservation was let go";
    }
    EXPECT_EQ(Listed(), listed) << "a yes acted before the last answer";
    EXPECT_FALSE(session.closing);
    CheckEveryWindow("after the cancelled quit");
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), active) << "another window stayed in front";
    const std::vector<CTaruvoChildWnd*> after = OpenWindows();
    for (size_t i = 0; i < after.size() && i < placements.size(); ++i) {
      EXPECT_EQ(after[i]->isMaximized(), placements[i].second) << "window " << i;
      EXPECT_EQ(after[i]->geometry(), placements[i].first) << "window " << i << " moved";
    }
    // Closing them now asks again, and a yes closes.
    for (size_t i = 0; i < editors.size(); ++i) prompt.Answer(true);
    ASSERT_TRUE(Run(kCmdCloseAllWindows));
    ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
  }
}

// An editor opened while the mail window is maximised opens maximised;
// restored, it has its remembered rectangle, or without one a usable size
// inside the area with its whole button row. So too a mail window and a
// second window opened maximised.
TEST_F(ArrangedWindowsTest, WindowsOpenedMaximisedRestoreToAUsableSize) {
  for (const QSize& screen : kScreens) {
    SCOPED_TRACE(Describe(QRect(QPoint(), screen)));
    Start(screen);
    appSettings.MesEditSizeInfo = {};
    appSettings.MesEditSize = 1;
    CTBrowserFrame* mail = windows->OpenRoom(inbox);
    ASSERT_NE(mail, nullptr);
    mail->showMaximized();
    CheckEveryWindow("the mailbox maximised");
    QPointer<CMesEditFrame> editor = OpenEditor(false);
    ASSERT_TRUE(test::WaitUntil([&] { return editor->isMaximized(); }));
    CheckEveryWindow("an editor opened maximised");
    editor->showNormal();
    CheckEveryWindow("the editor restored");
    EXPECT_TRUE(appSettings.MesEditSizeInfo.valid) << "the usable size is remembered";
    // A remembered rectangle is the next editor's normal one, also when it
    // opens maximised.
    prompt.Answer(true);
    ASSERT_TRUE(editor->close());
    const QRect remembered(30, 40, 620, 420);
    appSettings.MesEditSizeInfo = {{1, 30, 40, 30 + 620, 40 + 420}, true};
    mail->showMaximized();
    editor = OpenEditor(true);
    ASSERT_TRUE(test::WaitUntil([&] { return editor->isMaximized(); }));
    CheckEveryWindow("the next editor opened maximised");
    editor->showNormal();
    EXPECT_EQ(editor->geometry(), remembered);
    CheckEveryWindow("the next editor restored");
    prompt.Answer(true);
    ASSERT_TRUE(editor->close());
    // A second window on the mailbox and another mailbox, opened maximised.
    mail->showMaximized();
    ASSERT_TRUE(Run(kCmdNewWindow));
    ASSERT_NE(windows->OpenRoom(work), nullptr);
    CheckEveryWindow("mail windows opened maximised");
    for (CTaruvoChildWnd* w : OpenWindows()) w->showNormal();
    CheckEveryWindow("mail windows restored");
    ASSERT_TRUE(Run(kCmdCloseAllWindows));
    ASSERT_TRUE(test::WaitUntil([&] { return OpenWindows().empty(); }));
  }
}

}  // namespace
}  // namespace taruvo
