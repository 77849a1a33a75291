// Nested-mail windows in the MDI area of a main frame: two opened one after
// the other read NESTMAIL00000001.tmp and …02.tmp and each file goes with
// its window; the opener's font is the window's; the window's commands,
// context menu and notifications; the send dialog opened from it; and a
// mail window opening the enclosed mail of the shown article in one.
#include "app/frames/CNestMailFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "app/browsing/MailWindows.h"
#include "app/browsing/NestMailWindows.h"
#include "app/frames/CMainFrame.h"
#include "app/frames/CTBrowserFrame.h"
#include "app/frames/ProgramReplies.h"
#include "app/router/CommandRouter.h"
#include "appcore/CommandIds.h"
#include "appcore/NotificationCodes.h"
#include "appcore/settings/SettingsFile.h"
#include "compose/ui/CAttachedFilesBar.h"
#include "foundation/settings/AppSettings.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/services/StoreClock.h"
#include "tests/support/RecordedSendDialogs.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "transfer/accounts/CAccountArray.h"
#include "ui/hypertext/CTTextHTCtrl.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/reading/CLowerView.h"
#include "ui/reading/CNestMailView.h"
#include "ui/reading/NestMailFiles.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// The Date at -0600 serves the check of the displayed time, and the quoted line and the web
// address serve the check of the coloured runs.
constexpr char kFramePart[] =
    "From: Writer <writer@example.com>\r\nTo: me@example.com\r\nSubject: carried mail\r\n"
    "Date: Tue, 10 May 2005 11:26:39 -0600\r\nMessage-ID: <carried@example.com>\r\n\r\ncarried text\r\n> quoted\r\n"
    "see http://example.org/x\r\n";

// Gives a test a visible main frame and an opener installed as the program-wide one. The directory
// is declared first, so it is destroyed after the frame, the opener and the session.
struct NestMailFrameTest : testing::Test {
  test::TempDir dir;
  WindowSession session;
  std::unique_ptr<CMainFrame> frame;
  std::unique_ptr<NestMailWindows> opener;
  NestMailOpener* previousOpener = nullptr;
  fs::path part;

  void SetUp() override {
    // The counter behind the temporary names outlives a single test. Without the reset, a test
    // could not expect NESTMAIL00000001.tmp regardless of what ran before it.
    ResetNestMailTempCounter();
    CNestMailDoc::SetDefaultFontSelection(1);
    frame = std::make_unique<CMainFrame>(dir.Path(), session);
    frame->resize(800, 600);
    frame->show();
    // The opener gets a function instead of the area itself, so the main frame is asked for its
    // MDI area at the time of the call.
    opener = std::make_unique<NestMailWindows>([this] { return frame->MdiArea(); }, session, dir.Path());
    previousOpener = SetNestMailOpener(opener.get());
    part = dir / "part.eml";
    test::WriteFileBytes(part, kFramePart);
  }
  // The former opener is put back first, so the program-wide pointer does not outlast the object
  // freed here. The frame goes before the opener, which takes the nested windows in its area away
  // while the opener still exists.
  void TearDown() override {
    SetNestMailOpener(previousOpener);
    frame.reset();
    opener.reset();
  }
  // Opens the part file as it is on disk at that moment, so a test can rewrite it beforehand. A
  // failed open is recorded without ending the test, which is why the callers check the returned
  // pointer themselves.
  CNestMailFrame* Open(int font, NestMailOrigin origin = {}) {
    EXPECT_TRUE(opener->OpenNestedMail(part, font, origin));
    return opener->LastOpened();
  }
};

TEST_F(NestMailFrameTest, TwoNestedMailsUseTwoFilesAndEachGoesWithItsWindow) {
  CNestMailFrame* first = Open(1);
  CNestMailFrame* second = Open(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The numbers count up from 1 in the order the windows open.
  const fs::path one = dir / "$$TEMP$$" / "NESTMAIL00000001.tmp";
  const fs::path two = dir / "$$TEMP$$" / "NESTMAIL00000002.tmp";
  EXPECT_EQ(first->Document().Path(), one);
  EXPECT_EQ(second->Document().Path(), two);
  EXPECT_TRUE(fs::exists(one));
  EXPECT_TRUE(fs::exists(two));
  EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 2);
  EXPECT_EQ(first->windowTitle(), QStringLiteral("入れ子メール carried mail"));
  // The time is shown nine hours ahead of UTC: 11:26 at -0600 is 17:26 UTC, and nine hours more
  // give 02:26 on the next day, 11 May.
  EXPECT_EQ(first->View().HeaderLines().at(0), u"2005/05/11 02:26 Writer writer@example.com");
  // The nested mail's text has its quote line and its link coloured.
  std::vector<uint8_t> kinds;
  // The runs come in text order: one for the "> quoted" line, then one for the address in the line
  // after it. The plain first line adds none.
  for (const HTColorRun& run : first->View().Text().Logic().Runs().Runs()) kinds.push_back(run.kind);
  EXPECT_EQ(kinds, (std::vector<uint8_t>{kHTKindQuote, kHTKindLink}));

  QPointer<CNestMailFrame> firstAlive(first);
  first->close();
  // A closed window is deleted through a deferred-delete event. The test runs no event loop here,
  // so it sends those events itself; the window and its file are gone only after that.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(firstAlive.isNull());
  EXPECT_FALSE(fs::exists(one));
  // The second window is still open on its own file, so closing the first must leave that one
  // alone.
  EXPECT_TRUE(fs::exists(two));
  QPointer<CNestMailFrame> secondAlive(second);
  second->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(secondAlive.isNull());
  EXPECT_FALSE(fs::exists(two));
}

// With AttachedFiles2x the nested mail lists its files in the attached-files
// bar, whose command "添付ファイル(&A)..." is open, and the icon list stays
// empty; without it the icon list shows them and there is no bar.
TEST_F(NestMailFrameTest, WithTheOlderStyleTheBarListsTheNestedMailsFiles) {
  // Rewrites the part file before it is opened. It now holds a text and one attachment, so both
  // styles have exactly one file to list.
  test::WriteFileBytes(part,
                       "From: Writer <writer@example.com>\r\nSubject: carried files\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: multipart/mixed; boundary=\"x\"\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\n"
                       "body\r\n--x\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\n"
                       "Content-Transfer-Encoding: base64\r\n\r\nAAECAw==\r\n--x--\r\n");
  // These settings are program-wide, so the former values are kept and put back after the loop.
  // Copying them in each round also leaves the other fields as they were.
  const MailWindowSettings before = CurrentMailWindowSettings();
  for (const bool barStyle : {true, false}) {
    SCOPED_TRACE(barStyle);
    MailWindowSettings settings = before;
    settings.attachedFiles2x = barStyle;
    // Has to come before Open, because the new window gets its bar or goes without one by the
    // setting in force: Bar() is null in the second round.
    SetMailWindowSettings(settings);
    CNestMailFrame* nested = Open(1);
    ASSERT_NE(nested, nullptr);
    CommandState state;
    // The result tells whether the window knows the command, and state tells whether it can run.
    // Without the bar, a no from either will do, hence the combined check.
    const bool known = nested->UpdateCommand(kCmdAttachedFiles, state);
    if (barStyle) {
      ASSERT_NE(nested->Bar(), nullptr);
      ASSERT_EQ(nested->Bar()->Files().size(), 1u);
      EXPECT_EQ(nested->Bar()->Files()[0].path.filename(), "data.bin");
      EXPECT_FALSE(nested->Bar()->isHidden());
      EXPECT_EQ(nested->View().FileList().count(), 0) << "the icon list stays empty";
      EXPECT_TRUE(known && state.enabled);
    } else {
      EXPECT_EQ(nested->Bar(), nullptr);
      EXPECT_EQ(nested->View().FileList().count(), 1);
      EXPECT_FALSE(known && state.enabled);
    }
    nested->close();
  }
  SetMailWindowSettings(before);
}

TEST_F(NestMailFrameTest, StartsWithTheOpenersFontAndAnswersItsNotifications) {
  CNestMailFrame* window = Open(3);
  ASSERT_NE(window, nullptr);
  struct Case {
    const char* name;
    std::uint32_t id;
    bool checked;
  };
  // The window was opened with font 3, so of the four font commands that one alone may be checked.
  const Case cases[] = {{"font 1", kCmdLowerPaneFont1, false},
                        {"font 2", kCmdLowerPaneFont2, false},
                        {"font 3", kCmdLowerPaneFont3, true},
                        {"font 4", kCmdLowerPaneFont4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandState state;
    ASSERT_TRUE(window->UpdateCommand(c.id, state));
    EXPECT_EQ(state.checked, c.checked);
  }
  // The answer is the font number itself, 3 at first and 2 after the command for font 2, so it
  // follows the window's present font and not the one it was opened with.
  EXPECT_EQ(window->OnNotification(Notification{kNotifyLowerPaneFont}), 3);
  window->RunCommand(kCmdLowerPaneFont2);
  EXPECT_EQ(window->OnNotification(Notification{kNotifyLowerPaneFont}), 2);
  // The nested window answers this code with 1, and the title view's code after it with 0.
  EXPECT_EQ(window->OnNotification(Notification{kNotifyDisplaySettings}), 1);
  EXPECT_EQ(window->OnNotification(Notification{kNotifyTitleViewUpdate}), 0);
  // The text's menu: copy, select all, the header, the four compose commands.
  const std::vector<int> menu = window->TextContextCommands();
  // The zeros divide the groups: two edit commands, the header command and four compose commands.
  // The comparison covers the order as well.
  const std::vector<int> expected = {57634, 57642, 0, 34000, 0, 32784, 32789, 32787, 32843};
  EXPECT_EQ(menu, expected);
  // Copy waits for a selection.
  CommandState copy;
  ASSERT_TRUE(window->UpdateCommand(kCmdCopy, copy));
  EXPECT_FALSE(copy.enabled);
  window->RunCommand(kCmdSelectAll);
  // The state filled in earlier does not follow the selection, so it has to be asked for again
  // after Select All.
  ASSERT_TRUE(window->UpdateCommand(kCmdCopy, copy));
  EXPECT_TRUE(copy.enabled);
}

TEST_F(NestMailFrameTest, RepliesThroughTheProgramsSendDialog) {
  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  // The replies must find this account by its address, which is also the one in the origin passed
  // to Open. Its ID of 4 differs from the origin's numbers 3 and 9, so a mix-up would show.
  account->ID = 4;
  account->Address = u"me@example.com";
  accounts.Accounts.push_back(std::move(account));
  test::RecordedSendDialog dialog;
  ProgramReplies replies(accounts, dialog);
  SetProgramReplies(&replies);
  CNestMailFrame* window = Open(1, NestMailOrigin{u"me@example.com", 3, 9});
  ASSERT_NE(window, nullptr);
  window->RunCommand(kCmdReserveReply);
  window->RunCommand(kCmdReserveForward);
  // The replies object is local to this test, so the program-wide pointer to it is cleared once
  // both commands have run and before the checks, where a failed ASSERT would leave the function.
  SetProgramReplies(nullptr);
  ASSERT_EQ(dialog.calls.size(), 2u);
  EXPECT_EQ(dialog.calls[0].action, ReplyAction::reply);
  ASSERT_EQ(dialog.calls[0].Header(ReplyAction::reply).to.size(), 1u);
  // The reply goes to the writer named in the nested mail's own From header.
  EXPECT_EQ(dialog.calls[0].Header(ReplyAction::reply).to[0].address, u"writer@example.com");
  ASSERT_TRUE(dialog.calls[0].account.has_value());
  EXPECT_EQ(dialog.calls[0].account->id, 4u);
  EXPECT_EQ(dialog.calls[1].action, ReplyAction::forward);
  // Forwarding works from the window's temporary copy and not from part.eml, which the copy was
  // made from.
  EXPECT_EQ(dialog.calls[1].forward.logPath, window->Document().Path());
}

// A received mail whose second part is a mail.
constexpr char kHoldingMail[] =
    "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: H1\r\nTaruvo-Time: 1700000001\r\n\r\n"
    "From: outer@example.com\r\nTo: me@example.com\r\nSubject: holds a mail\r\n"
    "Message-ID: <outer@example.com>\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"ob\"\r\n\r\n"
    "--ob\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nsee the enclosed mail\r\n"
    "--ob\r\nContent-Type: message/rfc822\r\n\r\n"
    "From: Writer <writer@example.com>\r\nSubject: carried mail\r\n\r\ncarried text\r\n"
    "--ob--\r\n";

TEST_F(NestMailFrameTest, AMailWindowOpensTheShownArticlesEnclosedMailInANestedWindow) {
  AppSettings settings;
  ResetSettings(settings);
  ASSERT_TRUE(SetDataFolder(dir.Path()));
  CRoomInfoArray registry;
  // The data folder and the room registry are program-wide and are set before the mail windows are
  // made. The former registry is kept, because the one installed here is a local object.
  CRoomInfoArray* previous = SetRoomRegistry(&registry);
  SetTimeClearNew(0);
  fs::create_directories(dir / "NEW");
  // The mail lies in NEW before the receiving room is opened, so kCmdNextArticle has an article to
  // show.
  test::WriteFileBytes(dir / "NEW" / "0000000001.ne$", kHoldingMail);
  {
    // The inner block destroys the mail windows while the test's registry is still installed; the
    // former one comes back after it.
    MailWindows windows([this] { return frame->MdiArea(); }, session, settings, dir.Path());
    CTBrowserFrame* mail = windows.OpenReceivingRoom();
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(frame->Router().Execute(kCmdNextArticle));
    ASSERT_NE(mail->TitleView()->ShownArticleId(), 0u);
    // Set before the attachment is opened. The nested window has to take over this 4, and not the
    // default of 1 chosen in SetUp.
    mail->TitleView()->SetTextFontStyle(4);
    const auto& files = mail->TitleView()->Attachments();
    ASSERT_EQ(files.size(), 1u);
    ASSERT_TRUE(files[0].enclosedMail);
    // The mail window passes an enclosed mail to the installed opener, so the new window can be
    // picked up from the fixture's opener afterwards.
    mail->OpenAttachment(files[0].index);
    CNestMailFrame* nested = opener->LastOpened();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->Document().Path(), dir / "$$TEMP$$" / "NESTMAIL00000001.tmp");
    EXPECT_EQ(nested->Document().FontSelection(), 4);
    // The origin ties the nested mail to the one that holds it: the address is that mail's
    // My-Account, and the number is the id of the article on show.
    EXPECT_EQ(nested->Document().Origin().accountAddress, u"me@example.com");
    EXPECT_EQ(nested->Document().Origin().number, mail->TitleView()->ShownArticleId());
    EXPECT_EQ(nested->windowTitle(), QStringLiteral("入れ子メール carried mail"));
  }
  SetRoomRegistry(previous);
}

}  // namespace
}  // namespace taruvo
