// The control center in the main frame (offscreen): docked in the left
// bar, moved into its own child window and back with its selection and
// expansion intact, closed with the other windows and shown again, the
// commands that show it at a page, its saved placement, and the bar's
// untitled dock.
#include "app/mailboxes/ControlCenter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDockWidget>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/frames/CMainFrame.h"
#include "app/frames/CTCCFrame.h"
#include "app/router/CommandRouter.h"
#include "appcore/CommandIds.h"
#include "appcore/settings/FramesSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "appcore/workspace/CTCCWSData.h"
#include "appcore/workspace/CWSList.h"
#include "foundation/settings/AppSettings.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "ui/controlcenter/CTCCDialogBar.h"
#include "ui/controlcenter/CTCCPage.h"

namespace taruvo {
namespace {

// Drives a control center inside a real main frame and reads the outcome back from the widgets.
// Each fixture test has its own frame, settings, session and rooms, and tells where the dialog is
// by its parent widget, the bar or the child window's view. Set-up makes the fixture's rooms the
// current registry before the frame and the control center are built, and tear-down undoes this in
// reverse. One test also collects Qt's warnings through a global list. The last test needs no
// window and parses placement records alone.
struct ControlCenterFixture : testing::Test {
  test::TempDir dir;
  WindowSession session;
  AppSettings settings;
  CTCCWSData record;
  CRoomInfoArray rooms;
  CRoomInfoArray* previousRooms = nullptr;
  std::unique_ptr<CMainFrame> frame;
  // Declared after the frame and the record it works on, since members are destroyed in reverse
  // order.
  std::unique_ptr<ControlCenter> center;

  void SetUp() override {
    // Two rooms under one root row give the row count of 3 the tests expect.
    rooms.GetRoom(2, true)->name = u"alpha";
    rooms.GetRoom(3, true)->name = u"beta";
    previousRooms = SetRoomRegistry(&rooms);
    ResetSettings(settings);
    frame = std::make_unique<CMainFrame>(dir.Path(), session);
    center = std::make_unique<ControlCenter>(*frame, settings, session, record);
    center->AddApplicationCommands(frame->Commands());
    // The lambda reads `center` when called, so the hook must not run once tear-down has reset it.
    frame->Hooks().showControlCenter = [this] { center->Dialog().Show(); };
    frame->RestorePlacement(CMainFrame::kShowNormal);
    ASSERT_TRUE(test::WaitUntil([&] { return frame->isVisible(); }));
  }
  void TearDown() override {
    // The control center goes before the frame it was built on. The old registry returns last, so
    // the fixture's rooms stay current while both are destroyed.
    center.reset();
    frame.reset();
    SetRoomRegistry(previousRooms);
  }
  CTCCPage& MailboxPage() const { return *center->Dialog().Page(0); }
  bool InBar() const { return center->Dialog().parentWidget() == center->Bar(); }
  // Without a child window ChildFrame() is null; testing it first makes the answer false instead
  // of following the null pointer.
  bool InChild() const {
    return center->ChildFrame() && center->Dialog().parentWidget() == center->ChildFrame()->View();
  }
};

// Without FRAMES.DAT the bar is the file's 200 pixels wide, a long mailbox
// name or not, and stays so as the rows change; the person drags it wider.
TEST_F(ControlCenterFixture, AFirstRunsBarIsTwoHundredPixelsWide) {
  FramesSettings frames;
  ASSERT_EQ(frames.tccDialogBarWidth, 200);
  center->RestoreBarState(frames);
  // Much longer than "alpha": a bar that took its width from its rows would no longer measure 200
  // below.
  rooms.GetRoom(2, true)->name = u"yamada.taro@mail.example.test";
  MailboxPage().OnRoomsChanged();
  center->Dialog().DispatchNotification(nullptr);
  EXPECT_EQ(center->Bar()->BarWidth(), 200);
}

// The bar has no title: it fills its dock from the dock's top edge, and
// laying the dock out asks for no negative size (Qt warns of one).
QStringList* layoutWarnings = nullptr;
// Qt takes a plain function as its message handler, which can't carry a list of its own, hence the
// global pointer. Messages that are not warnings are dropped.
void KeepLayoutWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg && layoutWarnings != nullptr) layoutWarnings->append(message);
}

TEST_F(ControlCenterFixture, TheBarFillsItsUntitledDockFromItsTopEdge) {
  QStringList warnings;
  layoutWarnings = &warnings;
  const QtMessageHandler previous = qInstallMessageHandler(KeepLayoutWarning);
  auto* dock = frame->findChild<QDockWidget*>(QStringLiteral("TCCDock"));
  ASSERT_NE(dock, nullptr);
  center->ShowBar(false);
  center->ShowBar(true);
  // activate() does nothing on a layout that is still valid. Dropping the cached sizes first
  // forces a real layout pass, the one that could warn.
  dock->layout()->invalidate();
  dock->layout()->activate();
  // Pending resize and layout events run while the warnings are still being collected.
  QCoreApplication::processEvents();
  qInstallMessageHandler(previous);
  layoutWarnings = nullptr;
  EXPECT_GE(dock->minimumHeight(), 0);
  EXPECT_EQ(center->Bar()->geometry().top(), 0) << "the bar starts at the dock's top edge";
  EXPECT_EQ(center->Bar()->height(), dock->height());
  // Other warnings do not fail the test, but the failure text lists all that were collected.
  EXPECT_TRUE(warnings.filter(QStringLiteral("Negative sizes")).isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST_F(ControlCenterFixture, DockUndockAndDockAgainKeepTheSameWidgetWithItsSelectionAndExpansion) {
  // Raw pointers kept from before the first toggle: comparing them later shows that the widgets
  // were moved and not built anew.
  CTCCDialog* dialog = &center->Dialog();
  CTCCPage* page = &MailboxPage();
  ASSERT_TRUE(InBar());
  ASSERT_EQ(page->GetRowCount(), 3);
  // Row 0 is the root, so row 2 is the second room.
  page->SetRowSelected(2, true);
  page->SetCurrentAndAnchor(2, 2);

  dialog->ToggleDockMode();
  ASSERT_TRUE(InChild()) << "in its own child window";
  EXPECT_FALSE(dialog->IsDocked());
  EXPECT_FALSE(center->BarVisible());
  EXPECT_EQ(center->ChildFrame()->windowTitle(), QStringLiteral("コントロールセンター"));
  EXPECT_EQ(&center->Dialog(), dialog);
  EXPECT_EQ(dialog->Page(0), page) << "the pages are not rebuilt";
  EXPECT_TRUE(page->GetRowItem(2)->flags & TRIF_SELECTED);

  dialog->ToggleDockMode();
  ASSERT_TRUE(InBar());
  EXPECT_TRUE(dialog->IsDocked());
  EXPECT_TRUE(center->BarVisible());
  EXPECT_EQ(dialog->Page(0), page);
  EXPECT_TRUE(page->GetRowItem(2)->flags & TRIF_SELECTED) << "the selection stays";

  // Collapsing the root hides both room rows, so the count falls from 3 to 1. Two toggles then go
  // out to a child window and back to the bar.
  page->Collapse(0);
  dialog->ToggleDockMode();
  dialog->ToggleDockMode();
  EXPECT_EQ(page->GetRowCount(), 1) << "the collapsed root stays collapsed";
  page->Expand(0);
  EXPECT_EQ(page->GetRowCount(), 3);
  // The geometry may settle only as events are handled, so the test waits for it.
  ASSERT_TRUE(test::WaitUntil([&] {
    return center->Dialog().geometry() == center->Bar()->GetInnerRect();
  })) << "the dialog covers the bar";
}

TEST_F(ControlCenterFixture, TogglingFiftyTimesEndsWhereItBegan) {
  CTCCDialog* dialog = &center->Dialog();
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    dialog->ToggleDockMode();
    // Starting docked, toggle 0 opens a child window and toggle 1 returns to the bar: even numbers
    // end in a child, odd ones in the bar, and so does the last, 49.
    ASSERT_EQ(InChild(), i % 2 == 0);
  }
  EXPECT_TRUE(InBar());
  EXPECT_TRUE(dialog->IsDocked());
  EXPECT_TRUE(center->BarVisible());
  EXPECT_EQ(&center->Dialog(), dialog);
  EXPECT_EQ(MailboxPage().GetRowCount(), 3);
  // The closed child windows go; none is left open.
  ASSERT_TRUE(test::WaitUntil([&] {
    // A closed window can still be listed, so the property that marks it closed decides and not
    // the length of the list.
    for (QMdiSubWindow* w : frame->MdiArea()->subWindowList()) {
      if (!w->property("taruvoClosed").toBool()) return false;
    }
    return true;
  }));
}

TEST_F(ControlCenterFixture, CloseAllWindowsHandsItBackAndShowOpensANewWindow) {
  center->Dialog().ToggleDockMode();
  ASSERT_TRUE(InChild());
  ASSERT_TRUE(frame->Router().Execute(kCmdCloseAllWindows));
  EXPECT_TRUE(InBar()) << "the dialog is back in the bar";
  EXPECT_FALSE(center->BarVisible()) << "which stays hidden";
  // The parent widget and the docked mode are separate: the bar only keeps the hidden dialog,
  // whose mode stays undocked. That is why the next show opens a child window.
  EXPECT_FALSE(center->Dialog().IsDocked());
  EXPECT_FALSE(center->Dialog().IsShown());
  QPointer<CTCCFrame> closed = center->ChildFrame();
  // Deferred deletions wait for an event loop that does not run here, so they are delivered by
  // hand; the null receiver means every object. The QPointer turns null once its window is
  // destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull()) << "the closed window goes";
  // The dialog outlives the window because it was given back to the bar before the deletion.
  EXPECT_TRUE(InBar());

  ASSERT_TRUE(frame->Router().Execute(kCmdControlCenter));
  ASSERT_TRUE(InChild()) << "shown again in a new child window";
  EXPECT_TRUE(center->Dialog().IsShown());
  EXPECT_EQ(record.roomId, kControlCenterId);
  EXPECT_EQ(record.open, 1);
}

TEST_F(ControlCenterFixture, CommandsShowItAtAPageAndCloseIt) {
  struct Case {
    uint32_t id;
    int page;
  };
  // Page 0 comes after pages 1 and 2, so showing it is a real change. Two commands lead to page 2.
  const Case cases[] = {{kCmdShowMarkPage, 1}, {kCmdShowToDoPage, 2}, {kCmdShowMailboxPage, 0},
                        {kCmdReviewReservations, 2}};
  // Starting hidden, the first command has to bring the bar up as well as choose the page.
  center->ShowBar(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(frame->Router().Execute(c.id));
    EXPECT_EQ(center->Dialog().GetCurrentPage(), center->Dialog().Page(c.page));
    EXPECT_TRUE(center->BarVisible());
  }
  ASSERT_TRUE(frame->Router().Execute(kCmdCloseControlCenter));
  ASSERT_TRUE(test::WaitUntil([&] { return !center->BarVisible(); })) << "closed after the command returns";
  // Brings the command's enabled state up to date, so that Execute then turns it down.
  frame->Router().Refresh(kCmdCloseControlCenter);
  EXPECT_FALSE(frame->Router().Execute(kCmdCloseControlCenter)) << "disabled while it is not shown";
}

TEST_F(ControlCenterFixture, BarStateRoundTripsThroughFramesSettings) {
  FramesSettings frames;
  // Undocked, hidden and 260 wide: the width differs from the default of 200, so it has to come
  // from these settings.
  frames.tccInBar = 0;
  frames.tccDialogBar = 0;
  frames.tccDialogBarWidth = 260;
  center->RestoreBarState(frames);
  EXPECT_FALSE(center->Dialog().IsDocked());
  EXPECT_FALSE(center->BarVisible());
  FramesSettings saved;
  center->SaveBarState(saved);
  EXPECT_EQ(saved.tccInBar, 0);
  EXPECT_EQ(saved.tccDialogBar, 0);
  // Compared with the bar's actual width, not with 260, so this checks the saving alone.
  EXPECT_EQ(saved.tccDialogBarWidth, center->Bar()->BarWidth());
  // Not docked and no window: showing it opens its child window.
  center->Dialog().Show();
  EXPECT_TRUE(InChild());
}

TEST(CTCCWSData, ReadsItsPlacementOrKeepsTheDefaultsForValuesOutOfRange) {
  struct Case {
    const char* name;
    std::u16string_view text;
    bool read;
  };
  // A record is exactly nine numbers. The first is the valid flag, the third the maximised state,
  // the fourth to seventh the rectangle's left, top, right and bottom: 10 20 410 320 is 400 wide
  // and 300 high, while 10 20 10 320 has no width and is refused. An empty rectangle passes when
  // the valid flag is 0.
  const Case cases[] = {
      {"placement", u"1 0 0 10 20 410 320 0 1", true},
      {"never placed", u"0 0 0 0 0 0 0 0 1", true},
      {"eight numbers", u"1 0 0 10 20 410 320 0", false},
      {"not numbers", u"a b c", false},
      {"valid flag 2", u"2 0 0 10 20 410 320 0 1", false},
      {"maximised 5", u"1 0 5 10 20 410 320 0 1", false},
      {"empty rectangle", u"1 0 0 10 20 10 320 0 1", false},
      {"far away", u"1 0 0 9000000 20 9000400 320 0 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTCCWSData record;
    EXPECT_EQ(record.Load(c.text), c.read);
    EXPECT_EQ(record.roomId, kControlCenterId);
    // A refused text leaves nothing half read: "far away" begins with a valid flag of 1, yet the
    // record still says 0.
    if (!c.read) {
      EXPECT_EQ(record.valid, 0) << "the defaults";
      EXPECT_EQ(record.rect, ClientRect{});
    }
  }
  CTCCWSData record;
  ASSERT_TRUE(record.Load(u"1 0 0 10 20 410 320 0 1"));
  EXPECT_EQ(record.rect, (ClientRect{10, 20, 410, 320}));
  int reopened = 0;
  record.opener = [&reopened] { ++reopened; };
  // Reopen runs the opener once per call.
  record.Reopen();
  EXPECT_EQ(reopened, 1);
}

}  // namespace
}  // namespace taruvo
