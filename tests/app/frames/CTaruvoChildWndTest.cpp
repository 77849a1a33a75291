// Child frames: first-show placement, the open flag, closing and broadcasts
// while another window closes, and command routing through the chain.
#include "app/frames/CTaruvoChildWnd.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <QMdiArea>
#include <QPointer>
#include <QStatusBar>

#include "app/frames/CMainFrame.h"
#include "app/frames/ExcessWindowCloser.h"
#include "app/router/CommandRouter.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// A child that records notifications and may close a sibling when told.
class TestChild : public CTaruvoChildWnd {
 public:
  using CTaruvoChildWnd::CTaruvoChildWnd;
  std::vector<std::uint32_t> heard;
  QPointer<QMdiSubWindow> closeOnHear;
  QPointer<QMdiSubWindow> closeOnClose;
  CommandTable view;
  CommandTable& Commands() { return m_commands; }
  CommandTarget* ViewTarget() override { return &view; }
  std::int64_t OnNotification(const Notification& n) override {
    heard.push_back(n.code);
    if (closeOnHear) closeOnHear->close();
    return 0;
  }
  std::vector<std::filesystem::path> closedRooms;
  void OnRoomRenamedOrDeleted(const std::filesystem::path& logPath) override {
    closedRooms.push_back(logPath);
    if (closeOnHear) closeOnHear->close();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (closeOnClose) closeOnClose->close();
    CTaruvoChildWnd::closeEvent(event);
  }
};

struct ChildFixture : testing::Test {
  test::TempDir dir;
  // Records outlive the windows, as their owners keep them.
  std::deque<CWSData> records;
  WindowSession session;
  CMainFrame frame{dir.Path(), session};
  std::vector<std::uint32_t> moved;
  int excessRequests = 0;

  void SetUp() override {
    session.moveToFront = [this](CWSData& r) { moved.push_back(r.roomId); };
    session.requestCloseExcess = [this] { ++excessRequests; };
    frame.resize(640, 480);
    frame.RestorePlacement(CMainFrame::kShowNormal);
    ASSERT_TRUE(test::WaitUntil([&] { return frame.isVisible(); }));
  }
  TestChild* Open(CWSData* record) {
    auto* child = new TestChild(record, session);
    child->setWidget(new QWidget);
    frame.MdiArea()->addSubWindow(child);
    child->ActivateFrame();
    return child;
  }
};

TEST_F(ChildFixture, FirstShowRestoresTheRecordAndMarksItOpen) {
  CWSData& record = records.emplace_back();
  record.roomId = 5;
  ASSERT_TRUE(record.Parse(u"1 0 0 20 30 320 230 0 1"));
  TestChild* child = Open(&record);
  EXPECT_EQ(child->geometry(), QRect(20, 30, 300, 200));
  EXPECT_EQ(record.open, 1);
  EXPECT_EQ(record.frame, child);
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved.back(), 5u);
  EXPECT_EQ(excessRequests, 1);
  child->move(40, 60);
  EXPECT_EQ(record.rect, (ClientRect{40, 60, 340, 260}));
  child->close();
  EXPECT_EQ(record.open, 0) << "a window closed by hand is not reopened";
  EXPECT_EQ(record.frame, nullptr);
}

TEST_F(ChildFixture, WindowsOpenWhenTheProgramClosesStayOpen) {
  CWSData& record = records.emplace_back();
  record.roomId = 9;
  Open(&record);
  EXPECT_TRUE(frame.close());
  EXPECT_EQ(record.open, 1);
  EXPECT_EQ(record.frame, nullptr);
}

// A rectangle saved on a larger screen (the frame is 640 x 480) comes back
// with its size, its corner on the reachable area's edge (right and bottom
// kept free by five caption heights), though it then reaches past the area.
TEST_F(ChildFixture, RectangleOffASmallScreenComesBackWithItsCornerOnTheReachableEdge) {
  CWSData& record = records.emplace_back();
  ASSERT_TRUE(record.Parse(u"1 0 0 1500 1100 1800 1300 0 1"));
  TestChild* child = Open(&record);
  const QRect reachable = CTaruvoChildWnd::ReachableArea(frame.MdiArea()->viewport());
  EXPECT_EQ(child->geometry(), QRect(reachable.left() + reachable.width(), reachable.top() + reachable.height(), 300, 200));
}

// Saved places come back as they were left: not moved on as a cascade when
// another window stands at the same corner, not pulled in where they reach
// past the area's edge, and so not narrower after every restart. Only a
// window larger than the area is fitted into it.
TEST_F(ChildFixture, SavedPlacesAreKeptUnlessLargerThanTheArea) {
  const QSize area = frame.MdiArea()->viewport()->size();
  const int lowest = CTaruvoChildWnd::ReachableArea(frame.MdiArea()->viewport()).bottom() - 10;
  ASSERT_GT(area.width(), 400);
  CWSData& first = records.emplace_back();
  first.valid = 1;
  first.rect = {20, 30, 320, 230};
  Open(&first);
  struct Case {
    const char* name;
    QRect saved;
    QRect shown;
  };
  const Case kCases[] = {
      {"at another window's corner", {20, 30, 300, 200}, {20, 30, 300, 200}},
      {"past the right edge, at another's corner", {20, 30, area.width(), 150}, {20, 30, area.width(), 150}},
      {"past the bottom edge", {60, lowest, 250, 180}, {60, lowest, 250, 180}},
      {"larger than the area", {10, 10, area.width() + 200, 150}, {0, 10, area.width(), 150}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CWSData& record = records.emplace_back();
    record.valid = 1;
    record.rect = {c.saved.left(), c.saved.top(), c.saved.left() + c.saved.width(), c.saved.top() + c.saved.height()};
    TestChild* child = Open(&record);
    EXPECT_EQ(child->geometry(), c.shown);
    child->close();
  }
}

// A window smaller than the size its controls want (a mail window's 320 x
// 200) keeps what the person gave it: a small saved place comes back as
// small, and a corner dragged in is recorded.
TEST_F(ChildFixture, ASmallPlaceIsRecordedAndComesBackAsSmall) {
  struct WideChild : TestChild {
    using TestChild::TestChild;
    QSize UsableMinimumSize() const override { return {320, 200}; }
  };
  CWSData& record = records.emplace_back();
  record.valid = 1;
  record.rect = {20, 30, 220, 180};
  auto* child = new WideChild(&record, session);
  child->setWidget(new QWidget);
  frame.MdiArea()->addSubWindow(child);
  child->ActivateFrame();
  EXPECT_EQ(child->geometry(), QRect(20, 30, 200, 150));
  child->resize(180, 130);
  EXPECT_EQ(record.rect, (ClientRect{20, 30, 200, 160}));
  // The main frame sized afterwards leaves it as small as it was given.
  const int areaWidth = frame.MdiArea()->viewport()->width();
  frame.resize(frame.width() - 40, frame.height());
  ASSERT_TRUE(test::WaitUntil([&] { return frame.MdiArea()->viewport()->width() == areaWidth - 40; }));
  EXPECT_EQ(child->geometry(), QRect(20, 30, 180, 130));
  EXPECT_EQ(record.rect, (ClientRect{20, 30, 200, 160}));
}

// The area made smaller leaves a window that only reaches past its edge
// where it is, and brings back in one whose corner it no longer holds.
TEST_F(ChildFixture, ASmallerAreaMovesOnlyTheWindowsOutOfReach) {
  const QSize area = frame.MdiArea()->viewport()->size();
  CWSData& past = records.emplace_back();
  past.valid = 1;
  past.rect = {area.width() - 300, 20, area.width() + 100, 220};
  TestChild* pastEdge = Open(&past);
  CWSData& corner = records.emplace_back();
  corner.valid = 1;
  corner.rect = {area.width() - 30, 60, area.width() + 170, 200};
  TestChild* nearEdge = Open(&corner);
  const QRect pastPlace = pastEdge->geometry();
  ASSERT_EQ(pastPlace, QRect(area.width() - 300, 20, 400, 200));
  ASSERT_GT(nearEdge->x(), area.width() - 200);
  frame.resize(frame.width() - 200, frame.height());
  ASSERT_TRUE(test::WaitUntil([&] { return frame.MdiArea()->viewport()->width() == area.width() - 200; }));
  EXPECT_EQ(pastEdge->geometry(), pastPlace);
  EXPECT_TRUE(QRect(QPoint(), frame.MdiArea()->viewport()->size()).contains(nearEdge->geometry()))
      << "at " << nearEdge->x() << "," << nearEdge->y();
}

// A window without a remembered placement (a new mail's editor) left where
// the area cascades it, small and partly past the area's corner: it opens
// at its size hint and three quarters of the area at least, wholly inside.
TEST_F(ChildFixture, AWindowWithoutAPlacementOpensAtAUsableSizeInsideTheArea) {
  CWSData& record = records.emplace_back();
  TestChild* child = Open(&record);
  auto* content = new QWidget;
  content->setMinimumSize(380, 300);
  // setWidget gives the widget it replaces back to its caller.
  std::unique_ptr<QWidget> replaced(child->widget());
  child->setWidget(content);
  const QRect area = frame.MdiArea()->viewport()->rect();
  child->setGeometry(area.right() - 60, area.bottom() - 40, 200, 150);
  child->OpenAtUsableSize();
  EXPECT_TRUE(area.contains(child->geometry()));
  EXPECT_GE(child->width(), std::max(content->minimumWidth(), area.width() * 3 / 4));
  EXPECT_GE(child->height(), std::min(area.height(), std::max(content->minimumHeight(), area.height() * 3 / 4)));
}

TEST_F(ChildFixture, MaximisedSessionOpensNewWindowsMaximised) {
  session.childrenMaximized = true;
  TestChild* child = Open(nullptr);
  EXPECT_TRUE(child->isMaximized());
  CWSData& record = records.emplace_back();
  ASSERT_FALSE(record.Parse(u"1 0 0 10 20 30 40 1"));
  TestChild* second = Open(&record);
  EXPECT_TRUE(second->isMaximized());
}

TEST_F(ChildFixture, ClosingAllWhileOneChildClosesAnother) {
  TestChild* a = Open(nullptr);
  TestChild* b = Open(nullptr);
  TestChild* c = Open(nullptr);
  QPointer<QMdiSubWindow> pa(a), pb(b), pc(c);
  QAction* closeAll = frame.Router().Action(32818);
  frame.Router().Refresh(32818);
  EXPECT_TRUE(closeAll->isEnabled());
  c->closeOnClose = b;  // the top window closes the middle one
  EXPECT_TRUE(frame.Router().Execute(32818));
  EXPECT_TRUE(test::WaitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return pa.isNull() && pb.isNull() && pc.isNull();
  }));
  frame.Router().Refresh(32818);
  EXPECT_FALSE(closeAll->isEnabled()) << "nothing left to close";
}

TEST_F(ChildFixture, BroadcastSkipsAWindowClosedByAnEarlierReceiver) {
  TestChild* a = Open(nullptr);
  TestChild* b = Open(nullptr);  // on top: hears first
  b->closeOnHear = a;
  frame.SendToChildFrames(kNotifyDisplaySettings);
  EXPECT_EQ(b->heard, std::vector<std::uint32_t>{kNotifyDisplaySettings});
  EXPECT_TRUE(a->heard.empty());
}

// A renamed or deleted room reaches each child with its path, over the same
// snapshot as a broadcast: the window an earlier child closed hears nothing.
TEST_F(ChildFixture, ARoomsRenameReachesEveryChildWithItsPath) {
  TestChild* a = Open(nullptr);
  TestChild* b = Open(nullptr);
  TestChild* c = Open(nullptr);  // on top: hears first
  c->closeOnHear = a;
  const std::filesystem::path log = dir.Path() / "LOG" / "L0000007.DAT";
  frame.TellRoomRenamedOrDeleted(log);
  EXPECT_EQ(c->closedRooms, std::vector<std::filesystem::path>{log});
  EXPECT_EQ(b->closedRooms, std::vector<std::filesystem::path>{log});
  EXPECT_TRUE(a->closedRooms.empty());
  EXPECT_TRUE(b->heard.empty()) << "no numbered notification goes with it";
}

TEST_F(ChildFixture, CommandGoesToTheFirstTargetThatHandlesIt) {
  TestChild* child = Open(nullptr);
  std::vector<std::string> ran;
  child->view.On(1001, [&] { ran.push_back("view"); });
  child->Commands().On(1001, [&] { ran.push_back("child"); });
  child->Commands().On(1002, [&] { ran.push_back("child"); });
  CommandTable app;
  app.On(1002, [&] { ran.push_back("app"); });
  app.On(1003, [&] { ran.push_back("app"); }, [](CommandState& s) { s.enabled = false; });
  frame.SetApplicationTarget(&app);
  frame.MdiArea()->setActiveSubWindow(child);
  EXPECT_TRUE(frame.Router().Execute(1001));
  EXPECT_TRUE(frame.Router().Execute(1002));
  EXPECT_FALSE(frame.Router().Execute(1003)) << "disabled where it is handled";
  EXPECT_FALSE(frame.Router().Execute(1004)) << "handled nowhere";
  EXPECT_EQ(ran, (std::vector<std::string>{"view", "child"}));
  frame.Router().Action(1004);
  frame.Router().Refresh(1004);
  EXPECT_FALSE(frame.Router().Action(1004)->isEnabled());
}

TEST_F(ChildFixture, ControlCenterWithTheFocusComesFirst) {
  auto* controlCenter = new QLineEdit(&frame);
  controlCenter->show();
  CommandTable center;
  std::vector<std::string> ran;
  center.On(32910, [&] { ran.push_back("center"); });
  frame.SetControlCenter(controlCenter, &center);
  frame.Hooks().showControlCenter = [&] { ran.push_back("frame"); };
  frame.activateWindow();
  controlCenter->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return controlCenter->hasFocus(); }));
  EXPECT_TRUE(frame.Router().Execute(32910));
  frame.statusBar()->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return !controlCenter->hasFocus(); }));
  EXPECT_TRUE(frame.Router().Execute(32910));
  EXPECT_EQ(ran, (std::vector<std::string>{"center", "frame"}));
}

// Opens windows on records 1..count, each moved to the front of `list` as
// it is activated; the records by id.
std::map<std::uint32_t, CWSData*> OpenListedWindows(ChildFixture& f, CWSList& list, std::uint32_t count) {
  f.session.moveToFront = [&list](CWSData& r) { list.MoveToFront(r.roomId); };
  std::map<std::uint32_t, CWSData*> byId;
  for (std::uint32_t id = 1; id <= count; ++id) {
    CWSData& record = f.records.emplace_back();
    record.roomId = id;
    byId[id] = &record;
    f.Open(&record);
  }
  return byId;
}

TEST_F(ChildFixture, OpeningTheEleventhWindowClosesTheLeastRecentlyUsed) {
  CWSList list;
  std::map<std::uint32_t, CWSData*> byId = OpenListedWindows(*this, list, 11);
  const RecordWindowLookup lookup([&](std::uint32_t id) { return byId.count(id) ? byId[id] : nullptr; });
  EXPECT_EQ(CloseExcessWindows(list, lookup, 8), 3);
  for (std::uint32_t id = 1; id <= 11; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(byId[id]->frame != nullptr, id > 3);
    EXPECT_EQ(byId[id]->open, id > 3 ? 1 : 0);
  }
  EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 8);
}

// Keys typed while the windows closed reach no window; once the program has
// caught up, keys reach it again. The idle work runs its rounds first.
TEST_F(ChildFixture, KeysTypedWhileTheWindowsCloseAreDropped) {
  CWSList list;
  std::map<std::uint32_t, CWSData*> byId = OpenListedWindows(*this, list, 3);
  auto* edit = new QLineEdit(&frame);
  edit->show();
  // Typed while the closes go on: waiting in the queue when they end.
  QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
  int rounds = 0;
  const RecordWindowLookup lookup([&](std::uint32_t id) { return byId.count(id) ? byId[id] : nullptr; });
  EXPECT_EQ(CloseExcessWindows(list, lookup, 2, [&] { return ++rounds < 3; }), 1);
  EXPECT_EQ(rounds, 3) << "the idle work runs until it wants no more";
  EXPECT_EQ(edit->text(), QString()) << "the key typed meanwhile is dropped";
  QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  QCoreApplication::sendEvent(edit, &key);
  EXPECT_EQ(edit->text(), QStringLiteral("b")) << "keys typed later reach the window";

  // Within the limit nothing closes, and the keys typed meanwhile go all the same.
  QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c")));
  EXPECT_EQ(CloseExcessWindows(list, lookup, 5, {}), 0);
  EXPECT_EQ(edit->text(), QStringLiteral("b"));
}

}  // namespace
// A window restored from the workspace while the program starts comes
// before the main frame shows: its remembered placement is kept reachable
// on the area as it shows, not on the area's size before its first layout
// (which moved every restored window to the corner and wrote that back).
TEST(ChildRestoredAtStart, KeepsItsRememberedPlacementOnceTheFrameShows) {
  const struct {
    const char* name;
    bool maximized;
  } kCases[] = {{"a normal window", false}, {"a maximised window", true}};
  for (const auto& c : kCases) {
    test::TempDir dir;
    WindowSession session;
    CWSData record;
    record.valid = 1;
    record.rect = {300, 200, 900, 600};
    CMainFrame frame{dir.Path(), session};
    session.restoring = true;
    session.childrenMaximized = c.maximized;
    auto* child = new TestChild(&record, session);
    child->setWidget(new QWidget);
    frame.MdiArea()->addSubWindow(child);
    child->ActivateFrame();
    session.restoring = false;
    frame.resize(1024, 700);
    frame.show();
    const QRect remembered(300, 200, 600, 400);
    if (c.maximized) {
      ASSERT_TRUE(test::WaitUntil([&] { return child->isMaximized(); })) << c.name;
      child->showNormal();
    }
    EXPECT_TRUE(test::WaitUntil([&] { return child->geometry() == remembered; }))
        << c.name << ": at " << child->x() << "," << child->y() << " size " << child->width() << "x"
        << child->height();
    EXPECT_EQ(record.rect.left, 300) << c.name;
    EXPECT_EQ(record.rect.top, 200) << c.name;
    child->close();
  }
}

}  // namespace taruvo
