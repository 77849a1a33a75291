// The compose window over a real to-do list, offscreen: the toolbar and a
// key bound to the reserve command give the item back and close the window;
// the settings and save-all codes reach every open compose window; closing
// asks first; an end with nobody to ask keeps every draft for the next
// start without a question.
#include "app/frames/CMesEditFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QPointer>
#include <QStatusBar>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>

#include "app/compose/ComposeWindows.h"
#include "app/frames/CMainFrame.h"
#include "app/frames/ComposeSettings.h"
#include "app/startup/UnattendedEnd.h"
#include "appcore/settings/SettingsFile.h"
#include "compose/document/DraftResume.h"
#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditCommandCodes.h"
#include "editor/ui/CMesEditView.h"
#include "foundation/settings/AppSettings.h"
#include "tests/support/ComposeDocFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/FileDialogAnswer.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// A small mail source with two headers, the blank line and one body line. Open gives it to a new
// window; the link test replaces it with SetText.
constexpr std::u16string_view kFrameMail = u"To: 宛先 <to@example.jp>\r\nSubject: 件名\r\n\r\n本文\r\n";

// The ComposeDocFixture base is built before the members and destroyed after them, so the
// settings, services and prompt it supplies outlive the main frame. Among the members, frameDir
// and session stand before main because main's initializer uses both.
struct ComposeFrameFixture : testing::Test, test::ComposeDocFixture {
  AppSettings appSettings;
  WindowSession session;
  test::TempDir frameDir;
  CMainFrame main{frameDir.Path(), session};
  // Handed to the windows as a raw pointer, so the fixture keeps ownership. A test that wants
  // another binding adds it here before it calls Open.
  std::unique_ptr<CTediKeyCustomizeList> keys = CTediKeyCustomizeList::MakeDefault();

  void SetUp() override { ResetSettings(appSettings); }

  // Adds a to-do item for the file name, then makes a window that joins the MDI area before it
  // gets its text, its item and its first show. The area becomes the window's parent, so the tests
  // do not delete it. The returned QPointer turns null when the window is destroyed, which lets a
  // test hold it past the close.
  QPointer<CMesEditFrame> Open(std::u16string_view file) {
    CSendMailToDoItem* item = AddItem(file);
    auto* frame = new CMesEditFrame(appSettings, settings, keys.get(), services, session);
    main.MdiArea()->addSubWindow(frame);
    frame->Document().SetText(kFrameMail);
    frame->Document().SetToDoItem(item);
    frame->ShowAttachButton();
    frame->ShowFirstTime();
    return frame;
  }
  // A closed window may be deleted already or still wait for its deletion, so either a null
  // pointer or the property counts. A property that was not set yields an invalid QVariant, which
  // reads as false, and an open window therefore gives false.
  static bool Closed(const QPointer<CMesEditFrame>& frame) {
    return frame.isNull() || frame->property("taruvoClosed").toBool();
  }
};

TEST_F(ComposeFrameFixture, TheToolbarsReserveButtonGivesTheItemBackAndCloses) {
  QPointer<CMesEditFrame> frame = Open(u"26121511100001.STX");
  // The toolbar's actions are found by object name, which is the command's number as text. 33006
  // has a button, 32989 has none, and 32986 is the reserve button triggered below.
  ASSERT_NE(frame->ToolBar()->findChild<QAction*>(QStringLiteral("33006")), nullptr);
  EXPECT_EQ(frame->ToolBar()->findChild<QAction*>(QStringLiteral("32989")), nullptr);
  QAction* reserve = frame->ToolBar()->findChild<QAction*>(QStringLiteral("32986"));
  ASSERT_NE(reserve, nullptr);
  reserve->trigger();
  // The close may finish in later events, so the test lets events run until the window counts as
  // closed instead of checking right after trigger().
  EXPECT_TRUE(test::WaitUntil([&] { return Closed(frame); }));
  EXPECT_TRUE(std::filesystem::exists(Upload("26121511100001.STX")));
  // Giving the item back leaves the .STX file and no .CC$ file beside it. The stored list still
  // has the one item, with its kEditing bit cleared.
  EXPECT_FALSE(std::filesystem::exists(Upload("26121511100001.CC$")));
  ASSERT_EQ(Stored().Size(), 1u);
  EXPECT_EQ(Stored().At(0)->Stat & CToDoItem::kEditing, 0u);
}

TEST_F(ComposeFrameFixture, AKeyBoundToReserveReachesTheWindow) {
  // The binding joins Ctrl and key code 0x0D to one command and matches the Ctrl+Return press sent
  // below. It is added before Open, so the window starts with a complete list.
  keys->m_bindings.push_back(
      std::make_unique<CTediKeyCustomizeData>(kKeyCtrl, 0x0D, std::vector<uint16_t>{editcmd::kReserve}));
  QPointer<CMesEditFrame> frame = Open(u"26121511100002.STX");
  frame->View().setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
  // sendEvent delivers the press to the view directly and returns when it has been handled, so
  // nothing here depends on the platform passing on keyboard input.
  QApplication::sendEvent(&frame->View(), &press);
  EXPECT_TRUE(test::WaitUntil([&] { return Closed(frame); }));
  // One question to the chooser shows that the key ran the command a single time. The item stays
  // in the stored list, so this close discards nothing.
  EXPECT_EQ(chooser.asked, 1);
  EXPECT_EQ(Stored().Size(), 1u);
}

TEST_F(ComposeFrameFixture, SettingsAndSaveAllReachEveryComposeWindow) {
  QPointer<CMesEditFrame> first = Open(u"26121511100003.STX");
  QPointer<CMesEditFrame> second = Open(u"26121511100004.STX");
  EXPECT_EQ(first->AutoSaveTimer()->interval(), 5000);
  // The setting is in seconds and the timer in milliseconds, so 60 becomes 60 * 1000 = 60'000.
  // Windows already open take it up through the notification sent below.
  appSettings.MesEditAutoBackupDuration = 60;
  appSettings.MesEditShowStatusBar = 0;
  main.SendToChildFrames(kNotifyRestartAutoSave);
  for (const QPointer<CMesEditFrame>& frame : {first, second}) {
    EXPECT_EQ(frame->AutoSaveTimer()->interval(), 60'000);
    EXPECT_TRUE(frame->AutoSaveTimer()->isActive());
    EXPECT_FALSE(frame->findChild<QStatusBar*>(QStringLiteral("103"))->isVisible());
  }
  for (const QPointer<CMesEditFrame>& frame : {first, second}) {
    EXPECT_EQ(SendNotification(frame.data(), kNotifyDisplaySettings), 0) << "not a code of the compose window's";
  }
  // Saving writes the .STX file of both windows but, unlike reserving, leaves them open, and both
  // items stay listed.
  main.SendToChildFrames(kNotifySaveDraft);
  EXPECT_TRUE(std::filesystem::exists(Upload("26121511100003.STX")));
  EXPECT_TRUE(std::filesystem::exists(Upload("26121511100004.STX")));
  EXPECT_FALSE(Closed(first));
  EXPECT_FALSE(Closed(second));
  EXPECT_EQ(Listed(), 2u);
}

TEST_F(ComposeFrameFixture, AWindowMadeActiveTellsTheControlCenterItsReservation) {
  std::vector<uint32_t> told;
  services.selectItem = [&told](CSendMailToDoItem& item) { told.push_back(item.ItemId()); };
  QPointer<CMesEditFrame> first = Open(u"26121511100005.STX");
  QPointer<CMesEditFrame> second = Open(u"26121511100006.STX");
  const uint32_t firstId = first->Document().Item()->ItemId();
  const uint32_t secondId = second->Document().Item()->ItemId();
  // Opening the windows may have reported items already, so the record starts afresh here and
  // holds just the two activations that follow. The ids are read beforehand for the comparison.
  told.clear();
  main.MdiArea()->setActiveSubWindow(first);
  main.MdiArea()->setActiveSubWindow(second);
  EXPECT_EQ(told, (std::vector<uint32_t>{firstId, secondId}));
  // Any code but its own two is answered with 0.
  EXPECT_EQ(SendNotification(first.data(), kNotifyAccessEnded), 0);
}

TEST_F(ComposeFrameFixture, ClosingAsksAndNoKeepsTheWindow) {
  QPointer<CMesEditFrame> frame = Open(u"26121511100005.STX");
  // The scripted prompt says no until it is told otherwise, so close() is refused and returns
  // false.
  EXPECT_FALSE(frame->close());
  EXPECT_FALSE(Closed(frame));
  EXPECT_EQ(prompt.History().back().text, CMesEditDoc::kDiscardQuestion);
  // With a yes the same call goes through, and the item leaves the list together with the window:
  // Listed() falls to 0.
  prompt.Answer(true);
  EXPECT_TRUE(frame->close());
  EXPECT_TRUE(test::WaitUntil([&] { return Closed(frame); }));
  EXPECT_EQ(Listed(), 0u);
}

TEST_F(ComposeFrameFixture, AnUnattendedEndKeepsEveryDraftClosesEverythingAndAsksNothing) {
  autoSave = false;
  QPointer<CMesEditFrame> first = Open(u"26121511100006.STX");
  QPointer<CMesEditFrame> second = Open(u"26121511100007.STX");
  // A dialog left open (as a question would be) is dismissed first.
  QPointer<QDialog> dialog = new QDialog(&main);
  dialog->setModal(true);
  dialog->show();
  // The dialog has to be the active modal widget before the end begins, or its dismissal would not
  // be put to the test.
  ASSERT_TRUE(test::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
  main.show();
  // The callback has to keep the drafts and report whether it could. It skips windows that are
  // already gone and stops with false at the first one whose KeepForNextRun fails. Here it returns
  // true, and the compose windows and the main frame are then closed.
  EndUnattended(main, [&] {
    for (const QPointer<CMesEditFrame>& frame : {first, second}) {
      if (frame && !frame->KeepForNextRun()) return false;
    }
    return true;
  });
  EXPECT_TRUE(test::WaitUntil([&] { return Closed(first) && Closed(second) && !main.isVisible(); }));
  // The dialog may have been destroyed or merely hidden; the null test on the QPointer covers the
  // first case.
  EXPECT_FALSE(dialog && dialog->isVisible());
  EXPECT_TRUE(prompt.History().empty()) << "nothing is asked";
  // A completed end leaves the unattended prompt in force, which is why the test finishes by
  // putting the fixture's own prompt back.
  EXPECT_EQ(&CurrentPrompt(), &UnattendedPrompt()) << "what is asked on the way out takes its default";
  EXPECT_EQ(Listed(), 2u) << "no reservation is discarded";
  // Both drafts can be found again in the upload folder, which is what a later start needs to
  // reopen them.
  EXPECT_EQ(FindDraftsLeftOpen(container, env.Upload()).size(), 2u);
  (void)SetCurrentPrompt(&prompt);
}

TEST_F(ComposeFrameFixture, AnUnattendedEndThatCannotKeepADraftLeavesTheProgramRunning) {
  QPointer<CMesEditFrame> frame = Open(u"26121511100008.STX");
  main.show();
  testing::internal::CaptureStderr();
  // A callback that returns false stands for a draft that could not be kept. The end is then
  // called off: a message goes to stderr, the main frame and the compose window stay, and the
  // fixture's prompt is in force, unlike after a completed end.
  EndUnattended(main, [] { return false; });
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not every draft could be kept"), std::string::npos);
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(Closed(frame));
  EXPECT_EQ(&CurrentPrompt(), &prompt) << "the user is asked again";
  EXPECT_EQ(Listed(), 1u);
}

TEST_F(ComposeFrameFixture, AnAccessAsksAboutTheTopWindowWhoseReservationWouldNotRun) {
  QPointer<CMesEditFrame> held = Open(u"26121511100009.STX");
  held->GetToDoItem()->Pend = CToDoItem::kHeld;
  QPointer<CMesEditFrame> lower = Open(u"26121511100010.STX");
  QPointer<CMesEditFrame> top = Open(u"26121511100011.STX");
  // The list is in opening order. Searched from the front, the first reservation that would run is
  // lower's, so the expected answer, top, does not come from such a search.
  const std::vector<CMesEditFrame*> open = {held, lower, top};
  // Checks the starting point: a fresh item is due at the next access, while the first one was put
  // on hold by hand above.
  ASSERT_TRUE(held->GetToDoItem()->Pend == CToDoItem::kHeld && top->GetToDoItem()->Pend == CToDoItem::kNextAccess);

  // No (the default): the dialog stays and the window asked about comes forward.
  main.MdiArea()->setActiveSubWindow(held);
  // The three activations leave held in front, top behind it and lower at the back. The question
  // has to pass over held, whose item would not run, and land on top.
  main.MdiArea()->setActiveSubWindow(top);
  main.MdiArea()->setActiveSubWindow(held);
  EXPECT_FALSE(ComposeWindows::ConfirmAccessStartOver(open));
  ASSERT_EQ(prompt.History().size(), 1u) << "one question, for the top window";
  EXPECT_EQ(prompt.History()[0].kind, "yesno");
  EXPECT_NE(prompt.History()[0].text.find(u"このままアクセスを開始しますか？"), std::u16string::npos);
  EXPECT_EQ(main.MdiArea()->activeSubWindow(), top.data());

  // Yes: the access starts without asking about the others.
  prompt.Answer(true);
  EXPECT_TRUE(ComposeWindows::ConfirmAccessStartOver(open));
  // One yes settles it. The item of lower would run as well, yet the count goes from 1 to 2 and
  // not to 3.
  EXPECT_EQ(prompt.History().size(), 2u);

  // Only held or taken reservations open: nothing is asked.
  lower->GetToDoItem()->Stat |= CToDoItem::kTaken;
  // An item put off to the access after next does not run in this one either. With held on hold
  // and lower taken, none of the three is left to ask about, so the call returns true and the
  // history stays at 2.
  top->GetToDoItem()->Pend = CToDoItem::kAccessAfterNext;
  EXPECT_TRUE(ComposeWindows::ConfirmAccessStartOver(open));
  EXPECT_EQ(prompt.History().size(), 2u);
  for (CMesEditFrame* frame : open) frame->CloseWithoutAsking();
}

// With the setting AddExt on, a name typed in the paste-file dialog without
// an extension opens the text file of that name.
TEST_F(ComposeFrameFixture, PasteFileFindsATypedNameWithTheTextFileExtension) {
  appSettings.AddExt = 1;
  QPointer<CMesEditFrame> frame = Open(u"26121511100012.STX");
  test::TempDir files;
  test::WriteFileBytes(files / "memo.txt", "pasted from a file\r\n");
  // The answer is arranged before the command runs, because the command opens a modal dialog and
  // comes back only when that is closed. The helper then types "memo", which has to find memo.txt.
  test::WhenModalAppears([&](QWidget* modal) {
    test::AnswerFileDialog(modal, QStringLiteral("ファイルの取り込み"), files.Path(), QStringLiteral("memo"));
  });
  frame->View().Editor().RunCommand(editcmd::kPasteFile, false);
  EXPECT_NE(frame->View().GetText().find(u"pasted from a file"), std::u16string::npos);
  frame->CloseWithoutAsking();
}

// Automatic formatting switched off in one compose window stays off in the
// next: each window starts with MesEditFormMode and leaves its own value
// there when it closes, which SETTING.DAT then keeps for the next start.
TEST_F(ComposeFrameFixture, FormModeCarriesFromOneComposeWindowToTheNextAndThroughTheFile) {
  QPointer<CMesEditFrame> first = Open(u"26121511100013.STX");
  EXPECT_TRUE(first->View().Editor().FormMode());
  first->RunCommand(CMesEditFrame::kCmdFormMode);
  EXPECT_FALSE(first->View().Editor().FormMode());
  // Closing writes the window's value into appSettings, so the second window must be opened after
  // this to start from the 0.
  first->CloseWithoutAsking();
  EXPECT_EQ(appSettings.MesEditFormMode, 0);
  QPointer<CMesEditFrame> second = Open(u"26121511100014.STX");
  EXPECT_FALSE(second->View().Editor().FormMode());

  test::TempDir data;
  ASSERT_TRUE(SaveSettings(appSettings, data.Path()));
  // A separate object plays the part of the next start, so the 0 checked below comes from the file
  // and not from the settings in memory.
  AppSettings restarted;
  ASSERT_EQ(LoadSettings(restarted, data.Path()).state, LoadSettingsResult::State::Loaded);
  EXPECT_EQ(restarted.MesEditFormMode, 0);
  // The command toggles, so running it in the second window turns formatting on again, and closing
  // writes 1. The value is thus carried in both directions.
  second->RunCommand(CMesEditFrame::kCmdFormMode);
  second->CloseWithoutAsking();
  EXPECT_EQ(appSettings.MesEditFormMode, 1);
}

// The link kinds of "Clickable" and the editor's colours reach a compose
// window already open: its lines' links are found again.
TEST_F(ComposeFrameFixture, LinkKindsChangedOnThePageReachAnOpenComposeWindow) {
  QPointer<CMesEditFrame> frame = Open(u"26121511100015.STX");
  ASSERT_TRUE(frame->View().SetText(u"https://example.jp/a who@example.jp"));
  // Counts the link runs of the first line. The text holds one web address and one mail address,
  // so 2 is the full count.
  const auto links = [&] { return frame->View().Editor().Data().Line(0).LinkRuns().size(); };
  EXPECT_EQ(links(), 2u);
  // The kinds are bits: 0 finds nothing, 8 finds one of the two links, and 12 = 8 + 4 finds both.
  // The text is not set again between the rounds, so the count changes through the notification.
  for (const auto& [kinds, expected] : {std::pair{0, 0u}, {8, 1u}, {12, 2u}}) {
    SCOPED_TRACE(kinds);
    appSettings.Clickable = kinds;
    // The order matters: the changed appSettings are carried into the editor settings the window
    // was given, and the notification then makes the window look for links again with them.
    FillEditorSettings(appSettings, settings);
    main.SendToChildFrames(kNotifyRestartAutoSave);
    EXPECT_EQ(links(), expected);
  }
  appSettings.MesEditClickable = 0;
  FillEditorSettings(appSettings, settings);
  main.SendToChildFrames(kNotifyRestartAutoSave);
  appSettings.MesEditClickable = 1;
  // The text goes in while the editor settings still hold the switched-off value, since
  // FillEditorSettings runs after it. The one link counted below is therefore due to the
  // notification's pass over lines already there. Clickable is still 12 from the last round.
  ASSERT_TRUE(frame->View().SetText(u"https://example.jp/a"));
  FillEditorSettings(appSettings, settings);
  main.SendToChildFrames(kNotifyRestartAutoSave);
  EXPECT_EQ(links(), 1u);
  frame->CloseWithoutAsking();
}

}  // namespace
// A draft resumed at the start opens before the main frame shows, in an
// area with no size yet: once the frame shows, the window takes its
// remembered placement or a usable size wholly inside the area, as a
// window opened later does.
TEST_F(ComposeFrameFixture, ADraftOpenedBeforeTheFrameShowsIsPlacedOnceTheAreaIs) {
  const struct {
    const char* name;
    bool remembered;
  } kCases[] = {{"no remembered size", false}, {"a remembered size", true}};
  int n = 0;
  for (const auto& c : kCases) {
    ResetSettings(appSettings);
    appSettings.MesEditSize = c.remembered ? 1 : 0;
    // After the leading 1 come left, top, right and bottom: 630 - 30 = 600 wide and 470 - 20 = 450
    // high, which is the QRect expected below.
    appSettings.MesEditSizeInfo = {{1, 30, 20, 630, 470}, c.remembered};
    const std::filesystem::path folder = frameDir / std::to_string(++n);
    std::filesystem::create_directories(folder);
    // A main frame of its own, not the fixture's, because the draft window has to open in one that
    // was neither sized nor shown. It is destroyed at the end of each round.
    CMainFrame starting(folder, session);
    // The counter keeps the rounds apart: '6' + 1 makes 26121511100007.STX and '6' + 2 makes
    // 26121511100008.STX.
    CSendMailToDoItem* item = AddItem(u"2612151110000" + std::u16string(1, char16_t(u'6' + n)) + u".STX");
    auto* frame = new CMesEditFrame(appSettings, settings, keys.get(), services, session);
    starting.MdiArea()->addSubWindow(frame);
    frame->Document().SetText(kFrameMail);
    frame->Document().SetToDoItem(item);
    frame->ShowFirstTime();
    starting.resize(1000, 700);
    starting.show();
    const QWidget* area = starting.MdiArea()->viewport();
    // A remembered placement must match exactly. Otherwise the window must cover at least three
    // quarters of the area in both directions and lie wholly inside it; an area of 800 by 600 asks
    // for 600 by 450 or more. WaitUntil polls this, since the placement may follow in events after
    // show().
    const auto placed = [&] {
      if (c.remembered) return frame->geometry() == QRect(30, 20, 600, 450);
      const QSize room = area->size() * 3 / 4;
      return area->isVisible() && frame->width() >= room.width() && frame->height() >= room.height() &&
             area->rect().contains(frame->geometry());
    };
    EXPECT_TRUE(test::WaitUntil(placed)) << c.name << ": the window lies at " << frame->x() << "," << frame->y()
                                         << " size " << frame->width() << "x" << frame->height() << " in an area of "
                                         << area->width() << "x" << area->height();
    if (c.remembered) {
      EXPECT_EQ(appSettings.MesEditSizeInfo.numbers, (std::array<int32_t, 5>{1, 30, 20, 630, 470}))
          << "the size the area first gave is not remembered over the user's";
    }
    frame->CloseWithoutAsking();
  }
}

}  // namespace taruvo
