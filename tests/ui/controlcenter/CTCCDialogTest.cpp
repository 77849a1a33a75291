// The control center widget offscreen: the saved tab, notifications to the
// three pages in order, the command list and the main commands routed
// through it, the keys, and the narrow layout.
#include "ui/controlcenter/CTCCDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QKeyEvent>

#include "foundation/settings/AppSettings.h"
#include "appcore/TCCNotify.h"
#include "appcore/settings/SettingsFile.h"
#include "tests/support/ui/QtWait.h"
#include "tests/ui/controlcenter/RecordingControlCenterPage.h"
#include "ui/controlcenter/CTCCTabCtrl.h"
#include "ui/controlcenter/ControlCenterServices.h"
#include "tests/support/ui/RecordingControlCenterServices.h"

namespace taruvo {
namespace {

// Both events are delivered by sendEvent before the call returns, so a test can check the result
// on its next line. They go straight to the given widget, whether or not it has the keyboard
// focus, and stay owned by this function.
void PressKeyOn(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(widget, &release);
}

// Three recorded pages writing "Name:call" into one shared log.
struct RecordedDialog {
  AppSettings settings;
  std::vector<std::string> log;
  // Declared before previousServices because the constructor installs its address while that later
  // field is being initialized; members are initialized in the order they are declared.
  test::RecordingControlCenterServices services;
  ControlCenterServices* previousServices;
  std::unique_ptr<CTCCDialog> dialog;

  // The recording services are installed in the initializer list, so they are already in place
  // when the body builds the dialog. The saved tab is written after ResetSettings, so that the
  // reset cannot replace it, and before the dialog is built, which is when it is read.
  explicit RecordedDialog(int savedTab = 0) : previousServices(SetControlCenterServices(&services)) {
    ResetSettings(settings);
    settings.TCC[0] = savedTab;
    // The factory gets the tab index and uses it to pick the name that prefixes each log line, so
    // it must stay within 0 to 2. The pages keep writing to the log through its address, so a
    // RecordedDialog must stay where it was built.
    dialog = std::make_unique<CTCCDialog>(settings, nullptr, [this](int index, CTCCDialog& d, QWidget* parent) {
      static const char* const kNames[] = {"Mailboxes", "Marks", "ToDo"};
      return new RecordingControlCenterPage(kNames[index], d, parent, &log);
    });
    // Building the dialog may already make calls on the pages. Dropping them here lets each test
    // compare the log with exactly the calls it caused itself.
    log.clear();
  }
  // The dialog goes first, while the log and the recording services it may still use exist. Only
  // then are the earlier services put back, so tests do not affect one another.
  ~RecordedDialog() {
    dialog.reset();
    SetControlCenterServices(previousServices);
  }
  RecordingControlCenterPage& Page(int i) const { return static_cast<RecordingControlCenterPage&>(*dialog->Page(i)); }
  // The current page offers exactly these commands.
  void Offer(std::vector<uint32_t> ids) {
    // The same popup serves whichever page is current, since the command list is taken from the
    // popup handed to RefreshCommands. The items must be enabled before that call, because grayed
    // ones are left out of the list.
    QMenu* popup = dialog->FindPopupMenu(QStringLiteral("SelectorTreeSingle"));
    EnableOnly(popup, ids);
    dialog->RefreshCommands(popup);
  }
};

TEST(CTCCDialog, OpensTheSavedTabAndTheMailboxPageForAnIndexOutOfRange) {
  struct Case {
    const char* name;
    int saved;
    int page;
  };
  // The last three cases all fall back to page 0, and the fallback is written to the settings too:
  // a saved 99 opens the mailboxes and leaves 0 in TCC[0].
  const Case cases[] = {{"mailboxes", 0, 0}, {"marks", 1, 1}, {"to-do", 2, 2},
                        {"past the last", 3, 0}, {"negative", -1, 0}, {"far out", 99, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedDialog d(c.saved);
    EXPECT_EQ(d.dialog->GetCurrentPage(), d.dialog->Page(c.page));
    EXPECT_EQ(d.settings.TCC[0], c.page) << "the tab shown is the one saved next";
  }
  RecordedDialog d;
  EXPECT_EQ(d.dialog->TabCtrl()->tabText(0), QStringLiteral("ﾒｰﾙﾎﾞｯｸｽ"));
  EXPECT_EQ(d.dialog->TabCtrl()->tabText(2), QStringLiteral("予約"));
  EXPECT_TRUE(d.dialog->SelectPage(2));
  EXPECT_EQ(d.settings.TCC[0], 2);
  // A successful switch saves the index and activates only the new page; the page being left
  // records no call.
  EXPECT_EQ(d.log, std::vector<std::string>{"ToDo:OnPageActivated"});
  // An index outside 0 to 2 is refused with false and leaves the current page as it was. This
  // differs from the saved index, which falls back to page 0.
  EXPECT_FALSE(d.dialog->SelectPage(3));
  EXPECT_FALSE(d.dialog->SelectPage(-1));
  EXPECT_EQ(d.dialog->GetCurrentPage(), d.dialog->Page(2));
}

TEST(CTCCDialog, EachKindReachesTheThreePagesInOrderAndClearsTheCommands) {
  struct Case {
    uint32_t kind;
    const char* call;
  };
  // The kinds run from 3 to 16 with a gap at 5, which is tried below among the unknown ones.
  const Case cases[] = {
      {3, "OnActiveWindowChanged"}, {4, "OnRoomsChanged"},      {6, "OnToDoListChanged"},
      {7, "OnArticleFlagsChanged"}, {8, "OnBrowseModeChanged"}, {9, "OnKind9"},
      {10, "OnMarkDisplayChanged"}, {11, "OnKind11"},           {12, "OnSettingsChanged"},
      {13, "OnKind13"},             {14, "OnAccessStateChanged"}, {15, "OnEditWindowChanged"},
      {16, "OnMarkColumnChanged"},
  };
  RecordedDialog d;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    d.log.clear();
    // The list is filled again for each kind. Without that, the check that Notify empties it would
    // pass on a list that was already empty.
    d.Offer({kCmdTCCSearch});
    ASSERT_FALSE(d.dialog->CommandItems().empty());
    d.dialog->Notify(c.kind);
    const std::string call = c.call;
    // Applying the settings also reloads the mark icons: only this kind's calls count.
    std::vector<std::string> calls;
    for (const std::string& line : d.log) {
      // The colon in the suffix makes the whole call name match, so a longer name that merely ends
      // in the same text is not counted.
      if (line.ends_with(":" + call)) calls.push_back(line);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"Mailboxes:" + call, "Marks:" + call, "ToDo:" + call}));
    EXPECT_TRUE(d.dialog->CommandItems().empty());
  }
  // These values lie below the table, in its gap, just past its end and far beyond it. The pages
  // must stay silent for each of them, yet the offered commands are still dropped.
  for (const uint32_t unknown : {0u, 5u, 17u, 600u}) {
    SCOPED_TRACE(unknown);
    d.log.clear();
    d.Offer({kCmdTCCSearch});
    d.dialog->Notify(unknown);
    EXPECT_TRUE(d.log.empty()) << "no page hears a kind not in the table";
    EXPECT_TRUE(d.dialog->CommandItems().empty()) << "but the commands are cleared";
  }
  d.Offer({kCmdTCCSearch});
  EXPECT_EQ(d.dialog->OnInternalNotification(33, nullptr), 1) << "a missing record still clears";
  EXPECT_TRUE(d.dialog->CommandItems().empty());
  // With the same null pointer, 50 is answered with 1 and 51 with 0, so the return value depends
  // on the number and not only on the record.
  EXPECT_EQ(d.dialog->OnInternalNotification(50, nullptr), 1);
  EXPECT_EQ(d.dialog->OnInternalNotification(51, nullptr), 0);
}

// The trees follow ClickThroughTip as the mail window's list does: from
// their creation, and again when the settings change.
TEST(CTCCDialog, TheTreesFollowClickThroughTip) {
  struct Case {
    const char* name;
    int32_t atCreation;
    int32_t changedTo;
  };
  const Case kCases[] = {{"off", 0, 0}, {"switched on", 0, 1}, {"switched off", 1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::RecordingControlCenterServices services;
    ControlCenterServices* previous = SetControlCenterServices(&services);
    AppSettings settings;
    ResetSettings(settings);
    settings.ClickThroughTip = c.atCreation;
    {
      // The inner scope destroys the dialog before the previous services are put back. These pages
      // get no log, because the test reads only their ClickThroughTip state.
      CTCCDialog dialog(settings, nullptr, [](int, CTCCDialog& d, QWidget* parent) {
        return new RecordingControlCenterPage("Page", d, parent);
      });
      for (int page = 0; page < 3; ++page) EXPECT_EQ(dialog.Page(page)->ClickThroughTip(), c.atCreation != 0) << page;
      // The setting is changed first and announced afterwards, so that the pages find the new
      // value when they are told. In "switched on" the trees start with 0 and must report true
      // after the Notify.
      settings.ClickThroughTip = c.changedTo;
      dialog.Notify(kTCCSettings);
      for (int page = 0; page < 3; ++page) EXPECT_EQ(dialog.Page(page)->ClickThroughTip(), c.changedTo != 0) << page;
    }
    SetControlCenterServices(previous);
  }
}

TEST(CTCCDialog, PostedNotificationsArriveLaterOrGoWithTheDialog) {
  {
    RecordedDialog d;
    d.dialog->PostNotify(kTCCRoomsChanged);
    d.dialog->PostNotify(kTCCArticleFlags, kTCCFlagNew);
    EXPECT_TRUE(d.log.empty()) << "nothing before the event loop runs";
    // Two posted kinds times three pages make six lines. Entry 0 is the first kind on the first
    // page and entry 5 the second kind on the last page, so the posts arrive in the order they
    // were made.
    ASSERT_TRUE(test::WaitUntil([&] { return d.log.size() == 6; }));
    EXPECT_EQ(d.log[0], "Mailboxes:OnRoomsChanged");
    EXPECT_EQ(d.log[5], "ToDo:OnArticleFlagsChanged");
  }
  {
    RecordedDialog d;
    d.dialog->PostNotify(kTCCRoomsChanged);
    d.dialog.reset();  // the control center goes first: the queued record goes with it
  }
  // This runs whatever is still queued. A record that outlived its dialog would be delivered to a
  // destroyed object here.
  QApplication::processEvents();
  // With no dialog registered, both the direct and the posted form must simply return. The last
  // processEvents gives anything the posted form might have queued its chance to run.
  SetControlCenterDialog(nullptr);
  NotifyControlCenter(kTCCRoomsChanged);  // no control center: nothing happens
  PostNotifyControlCenter(kTCCRoomsChanged);
  QApplication::processEvents();
}

TEST(CTCCDialog, AMainCommandIsEnabledExactlyWhenThePageOffersItsPair) {
  struct Route {
    uint32_t main;
    uint32_t page;
  };
  const Route routes[] = {{kCmdReserveDownload, kCmdTCCDownload}, {kCmdFindText, kCmdTCCSearch},
                          {kCmdReservationInfo, kCmdTCCEditInfo}, {kCmdAttachedFiles, kCmdTCCAttachments},
                          {kCmdReservationOrigin, kCmdTCCShowOrigin}, {kCmdCut, kCmdTCCCut},
                          {kCmdPaste, kCmdTCCPaste},              {kCmdCopy, kCmdTCCCopy}};
  RecordedDialog d;
  for (const Route& r : routes) {
    SCOPED_TRACE(r.main);
    // Starting from true shows that UpdateMainCommand really writes false. The offered kCmdTCCOpen
    // is not the page half of any route, so every main command must be off at this point.
    bool enabled = true;
    d.Offer({kCmdTCCOpen});
    ASSERT_TRUE(d.dialog->UpdateMainCommand(r.main, enabled));
    EXPECT_FALSE(enabled);
    // The menu 412 popups carry only some page commands; a command list
    // with the pair enables the main command.
    QMenu popup;
    QAction* pair = popup.addAction(QStringLiteral("x"));
    // The command id travels in the action's data, so the text of the item does not matter here.
    pair->setData(r.page);
    d.dialog->RefreshCommands(&popup);
    ASSERT_TRUE(d.dialog->UpdateMainCommand(r.main, enabled));
    EXPECT_TRUE(enabled);
    d.log.clear();
    d.dialog->RunMainCommand(r.main);
    // RunMainCommand translates the main id to its pair and sends that to the current page, which
    // is Mailboxes because the fixture opens tab 0. The page logs the id in decimal.
    EXPECT_EQ(d.log, std::vector<std::string>{"Mailboxes:OnPageCommand " + std::to_string(r.page)});
  }
  bool enabled = true;
  // The return value says whether the control center answers for the command, and the flag whether
  // it is enabled. A new window is answered for but off, while kCmdControlCenter is not answered
  // for at all.
  ASSERT_TRUE(d.dialog->UpdateMainCommand(kCmdNewWindow, enabled));
  EXPECT_FALSE(enabled) << "no new window of the control center";
  EXPECT_FALSE(d.dialog->UpdateMainCommand(kCmdControlCenter, enabled)) << "not the control center's";
}

TEST(CTCCDialog, NewReservationGoesToThePageOrToThePlainSendDialog) {
  RecordedDialog d;
  d.dialog->SelectPage(2);
  // An empty offer leaves the page without its own new reservation command, so the main command
  // has to fall back to the services.
  d.Offer({});
  bool enabled = false;
  ASSERT_TRUE(d.dialog->UpdateMainCommand(kCmdReserveNewMail, enabled));
  EXPECT_TRUE(enabled) << "always enabled";
  d.log.clear();
  d.dialog->RunMainCommand(kCmdReserveNewMail);
  EXPECT_TRUE(d.log.empty());
  EXPECT_EQ(d.services.calls, std::vector<std::string>{"NewSendDialog"});
  d.Offer({kCmdTCCNewReservation});
  d.dialog->RunMainCommand(kCmdReserveNewMail);
  EXPECT_EQ(d.log, std::vector<std::string>{"ToDo:OnPageCommand 32919"});
  // The count is still 1 from the first run: once the page offers the command, it goes there and
  // no second send dialog is requested.
  EXPECT_EQ(d.services.calls.size(), 1u);
}

TEST(CTCCDialog, DeleteReachesAPageOnlyFromThePage) {
  RecordedDialog d;
  d.dialog->resize(400, 300);
  d.dialog->show();
  d.dialog->activateWindow();
  // Qt reports hasFocus only inside the active window, so the focus checks below would time out
  // without this wait.
  ASSERT_TRUE(test::WaitUntil([&] { return d.dialog->isActiveWindow(); }));
  QMenu popup;
  popup.addAction(QStringLiteral("削除"))->setData(kCmdTCCDelete);
  d.dialog->RefreshCommands(&popup);

  QTabBar* headers = d.dialog->TabCtrl()->Headers();
  headers->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return headers->hasFocus(); }));
  bool enabled = true;
  ASSERT_TRUE(d.dialog->UpdateMainCommand(kCmdClear, enabled));
  EXPECT_FALSE(enabled) << "the tab strip has the focus";
  d.log.clear();
  // Both ways to the command are tried under one log check: the key itself and the main command.
  // The page offers Delete the whole time, so only the place of the focus keeps it away.
  PressKeyOn(headers, Qt::Key_Delete);
  d.dialog->RunMainCommand(kCmdClear);
  EXPECT_TRUE(d.log.empty()) << "Delete on the tab strip does not reach the page";

  CTCCPage* page = d.dialog->GetCurrentPage();
  page->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return page->hasFocus(); }));
  EXPECT_TRUE(d.dialog->FocusInside());
  ASSERT_TRUE(d.dialog->UpdateMainCommand(kCmdClear, enabled));
  EXPECT_TRUE(enabled);
  PressKeyOn(page, Qt::Key_Delete);
  // The focus is now on the page and the command list has not changed since the tab strip was
  // tried, so the focus alone makes the difference. The key arrives as the page command's id,
  // once.
  EXPECT_EQ(d.log, std::vector<std::string>{"Mailboxes:OnPageCommand 32915"});
  PressKeyOn(page, Qt::Key_Delete, Qt::ShiftModifier);
  // The log was not cleared after the plain Delete, so a size of 1 means that Shift+Delete added
  // nothing.
  EXPECT_EQ(d.log.size(), 1u) << "Shift+Delete is not the page's";

  d.log.clear();
  // The key is pressed on the current page only, but all three pages are told to refresh, in tab
  // order.
  PressKeyOn(page, Qt::Key_F5);
  EXPECT_EQ(d.log, (std::vector<std::string>{"Mailboxes:OnRoomsChanged", "Marks:OnRoomsChanged",
                                             "ToDo:OnRoomsChanged"}));
  // Qt delivers Shift+Tab as Key_Backtab, not as Key_Tab with the modifier, so the test has to
  // send that key.
  PressKeyOn(page, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(test::WaitUntil([&] { return headers->hasFocus(); })) << "Shift+Tab goes to the tab strip";
  // Enter there is still the current page's Enter, on its current row.
  d.log.clear();
  // Key_Return is the main key and Key_Enter the one on the number pad. Qt keeps them apart, so
  // both are pressed and two equal lines are expected.
  PressKeyOn(headers, Qt::Key_Return);
  PressKeyOn(headers, Qt::Key_Enter);
  const std::string onRow = "Mailboxes:OnReturnKey " + std::to_string(page->Logic().CurrentRow());
  EXPECT_EQ(d.log, (std::vector<std::string>{onRow, onRow}));
}

TEST(CTCCDialog, NarrowLayoutSlidesTheTabsUnderTheButtonsAndWideningRestoresTheTop) {
  RecordedDialog d;
  // The dialog is shown before it is resized because Qt holds back the resize event of a hidden
  // widget until it is shown, and the layout checks need it at once.
  d.dialog->show();
  const int initialTop = d.dialog->InitialTabTop();
  const auto* child = d.dialog->findChild<QPushButton*>(QStringLiteral("873"));
  ASSERT_NE(child, nullptr);
  d.dialog->resize(800, 400);
  EXPECT_FALSE(d.dialog->TabMoved());
  EXPECT_EQ(d.dialog->TabCtrl()->y(), initialTop);
  d.dialog->resize(90, 400);
  EXPECT_TRUE(d.dialog->TabMoved());
  // QRect::bottom is the last row inside the rectangle, so adding 1 gives the first free row under
  // the button.
  EXPECT_EQ(d.dialog->TabCtrl()->y(), child->geometry().bottom() + 1);
  EXPECT_GT(d.dialog->TabCtrl()->y(), initialTop);
  // At a height of 400 the last row is 399, and two rows stay free below, so the tabs end at 397.
  // Moving the top down therefore makes them shorter instead of pushing them out.
  EXPECT_EQ(d.dialog->TabCtrl()->geometry().bottom(), 400 - 1 - 2) << "the bottom keeps its distance";
  d.dialog->resize(800, 400);
  EXPECT_FALSE(d.dialog->TabMoved());
  EXPECT_EQ(d.dialog->TabCtrl()->y(), initialTop) << "exactly the initial top";
  // At a width of 800 the last column is 799; less 2, 22 and 2, the button's right edge is at 773,
  // even after the narrow layout in between.
  EXPECT_EQ(child->geometry().right(), 800 - 1 - 2 - 22 - 2) << "the buttons keep their distance to the right edge";
}

TEST(CTCCDialog, DockedShowsTheChildButtonAndCloseOtherwiseTheDockButton) {
  RecordedDialog d;
  d.dialog->show();
  // isVisible is true only if the parents are visible too, so the dialog has to be shown before
  // this is asked.
  auto visible = [&](const char* id) { return d.dialog->findChild<QPushButton*>(QString::fromLatin1(id))->isVisible(); };
  EXPECT_TRUE(visible("873"));
  EXPECT_TRUE(visible("1322"));
  EXPECT_FALSE(visible("1682"));
  // A new dialog starts docked, as the checks above show, so only the change to undocked is made
  // here. It swaps all three buttons at once.
  d.dialog->SetDocked(false);
  EXPECT_FALSE(visible("873"));
  EXPECT_FALSE(visible("1322"));
  EXPECT_TRUE(visible("1682"));
}

}  // namespace
}  // namespace taruvo
