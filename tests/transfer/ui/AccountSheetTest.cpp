// The account sheet offscreen: a new account's safe defaults on the page,
// the checks through the widgets (message and focus, the page staying),
// the controls that follow the check boxes, the service advice through its
// dialog, the password dialog from the page, and OK against Cancel.
#include "transfer/ui/CAccountPropertySheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ui/QtWait.h"
#include "tests/support/ui/SentenceFit.h"
#include "tests/support/ui/TabPageKeysCheck.h"
#include "tests/transfer/ui/AccountDialogTestKit.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/accounts/QuorraAdvice.h"
#include "transfer/ui/CAccountAliasDialog.h"
#include "transfer/ui/CAccountBasicDialog.h"
#include "transfer/ui/CAccountHandlesDialog.h"
#include "transfer/ui/CAtQuorraSMTPDialog.h"
#include "transfer/ui/CChangePasswordDialog.h"

namespace taruvo {
namespace {

using test::Find;
using test::Type;

// Fills the four boxes that OK insists on or asks about. The ports keep their defaults and the
// password is left alone, so a test that wants no password question has to set one itself.
void FillGoodAccount(QWidget& sheet) {
  Type(sheet, "address", QStringLiteral("joe@example.org"));
  Type(sheet, "recvServer", QStringLiteral("pop.example.org"));
  Type(sheet, "account", QStringLiteral("joe"));
  Type(sheet, "sendServer", QStringLiteral("smtp.example.org"));
}

// Sets the receive password through its dialog, as a person would.
void SetPasswordThroughDialog(QWidget& sheet, const char* button, const QString& password) {
  // Set before the click below, which returns only after the password dialog has closed. The
  // password is captured by value, and both boxes get the same text because the dialog refuses two
  // that differ.
  test::WhenDialogNamed(QStringLiteral("339"), [password](QWidget* dialog) {
    Find<QLineEdit>(*dialog, QString::fromLatin1(CChangePasswordDialog::kNewName))->setText(password);
    Find<QLineEdit>(*dialog, QString::fromLatin1(CChangePasswordDialog::kRepeatName))->setText(password);
    Find<QPushButton>(*dialog, QStringLiteral("1"))->click();
  });
  Find<QPushButton>(sheet, QString::fromLatin1(button))->click();
}

// Asks the sheet for its own focus widget instead of the application's, so the answer does not
// depend on the sheet being the active window. Without a focus widget the name is empty, which
// matches no box.
QString FocusName(QWidget& sheet) { return sheet.focusWidget() ? sheet.focusWidget()->objectName() : QString(); }

TEST(AccountSheet, ANewAccountShowsItsSafeDefaultsAndOkWritesWhatWasTyped) {
  CAccountData account = CAccountData::NewAccount();
  CAccountPropertySheet sheet(account, {});
  sheet.show();
  EXPECT_EQ(sheet.windowTitle(), QStringLiteral("アカウントのプロパティ"));
  EXPECT_EQ(Find<QLineEdit>(sheet, QStringLiteral("recvPort"))->text(), QStringLiteral("995"));
  EXPECT_EQ(Find<QLineEdit>(sheet, QStringLiteral("sendPort"))->text(), QStringLiteral("465"));
  EXPECT_TRUE(Find<QCheckBox>(sheet, QStringLiteral("popSsl"))->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(sheet, QStringLiteral("smtpSsl"))->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(sheet, QStringLiteral("popV4"))->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(sheet, QStringLiteral("readContents"))->isChecked());
  EXPECT_EQ(Find<QLineEdit>(sheet, QStringLiteral("readThreshold"))->text(), QStringLiteral("3072"));
  // The size box shows its default of 3072 although it is disabled, so the value is there to see
  // before the limit is in use.
  EXPECT_FALSE(Find<QLineEdit>(sheet, QStringLiteral("readThreshold"))->isEnabled());
  EXPECT_EQ(Find<QLineEdit>(sheet, QStringLiteral("duration"))->text(), QStringLiteral("14"));
  EXPECT_EQ(Find<QLineEdit>(sheet, QStringLiteral("timeOut"))->text(), QStringLiteral("180"));
  EXPECT_EQ(Find<QLineEdit>(sheet, QStringLiteral("maxRcpt"))->text(), QStringLiteral("100"));
  // Secure log-on goes with TLS on.
  EXPECT_FALSE(Find<QCheckBox>(sheet, QStringLiteral("apop"))->isVisible());
  EXPECT_EQ(Find<QLabel>(sheet, QStringLiteral("passwordState"))->text(), QStringLiteral("パスワード:未設定"));
  EXPECT_EQ(Find<QLabel>(sheet, QStringLiteral("smtpPasswordState"))->text(), QStringLiteral("パスワード:未設定"));

  FillGoodAccount(sheet);
  SetPasswordThroughDialog(sheet, "setPassword", QStringLiteral("s3cret"));
  // The label changes as soon as the password dialog is accepted, before OK on the sheet writes
  // anything to the account.
  EXPECT_EQ(Find<QLabel>(sheet, QStringLiteral("passwordState"))->text(), QStringLiteral("パスワード:設定済"));
  test::ScriptedPrompt prompt;
  Find<QPushButton>(sheet, QStringLiteral("1"))->click();
  // An empty history shows that OK went through without a question: the boxes are filled, the
  // password is set and TLS is still on.
  EXPECT_TRUE(prompt.History().empty());
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
  EXPECT_EQ(account.Address, u"joe@example.org");
  EXPECT_EQ(account.RecvServer, u"pop.example.org");
  EXPECT_EQ(account.RecvPort, 995);
  EXPECT_EQ(account.POPSSL, 1);
  EXPECT_EQ(account.SMTPSSL, 1);
  EXPECT_EQ(account.Password, u"s3cret");
  // With TLS on, the question about a password sent in plain is not asked, so the permission stays
  // at 0.
  EXPECT_EQ(account.AllowPlainPassword, 0);
  // The advanced page was never shown: its fields are untouched (its copy
  // would have put the empty reply address into the list).
  EXPECT_TRUE(account.ReplyAddresses.empty());
}

// Each case starts from an account that would pass and spoils one thing, so the message and the
// focus can come from that change alone.
TEST(AccountSheet, ChecksKeepThePageAndFocusTheBoxTheyName) {
  struct Case {
    const char* name;
    std::function<void(QWidget&)> change;
    // The answers to queue for the prompt, in order. Empty means that the check only tells its
    // message and has no Yes or No to choose.
    std::vector<bool> answers;
    QString focus;
    std::u16string told;
  };
  // The bad port ends in the letter O, not a zero, so it looks like 110 but is not a decimal
  // number. The two questions stop OK by opposite answers: Yes to the missing account name means
  // going back to fill it in, No to the plain password means TLS has to be looked at again.
  const Case cases[] = {
      {"no address", [](QWidget& s) { Type(s, "address", {}); }, {}, QStringLiteral("address"),
       u"メールアドレスを指定してください。"},
      {"a bad receive port is told at the server box it belongs to", [](QWidget& s) { Type(s, "recvPort", QStringLiteral("11O")); },
       {}, QStringLiteral("recvServer"), u"POP3サーバー名のポート番号の指定が間違っています。10進数で指定してください。"},
      {"no account name, Yes", [](QWidget& s) { Type(s, "account", {}); }, {true}, QStringLiteral("account"),
       u"POP3サーバーのアカウント名が未設定です。アカウント名を指定してください。"},
      {"a size with letters", [](QWidget& s) {
         // The limit is ticked first, so that the size box is in use when the letters go into it.
         Find<QCheckBox>(s, QStringLiteral("readLimit"))->setChecked(true);
         Type(s, "readThreshold", QStringLiteral("big"));
       }, {}, QStringLiteral("readThreshold"), u"サイズは半角数字で指定してください。"},
      {"TLS off with a password, declined", [](QWidget& s) {
         Find<QCheckBox>(s, QStringLiteral("popSsl"))->setChecked(false);
       }, {false}, QStringLiteral("popSsl"), kPlainPasswordQuestion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAccountData account = CAccountData::NewAccount();
    // With a password set, the question about a missing one cannot add a second message to the
    // history, and the case with TLS off has a password to ask about.
    account.Password = u"pw";
    CAccountPropertySheet sheet(account, {});
    sheet.show();
    FillGoodAccount(sheet);
    c.change(sheet);
    test::ScriptedPrompt prompt;
    for (bool answer : c.answers) prompt.Answer(answer);
    Find<QPushButton>(sheet, QStringLiteral("1"))->click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(account.Address, u"");  // nothing written
    EXPECT_EQ(FocusName(sheet), c.focus);
    // One message and no more: the checks stop at the first failure. This is an ASSERT because the
    // next line reads the first entry.
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, c.told);
  }
}

TEST(AccountSheet, TheAdvancedPageRefusesAShortTimeOutBeforeAnotherPageShows) {
  CAccountData account = CAccountData::NewAccount();
  // The fourth option is the page to open on; 1 is the advanced page, as the index below confirms.
  CAccountPropertySheet sheet(account, {nullptr, false, false, 1, nullptr});
  sheet.show();
  auto* tabs = Find<QTabWidget>(sheet, QString::fromLatin1(CAccountPropertySheet::kTabsName));
  ASSERT_EQ(tabs->currentIndex(), 1);
  Type(sheet, "timeOut", QStringLiteral("9"));
  test::ScriptedPrompt prompt;
  // Leaving the page runs its checks. The time-out of 9 is refused, so the tab is back at 1 by the
  // time this call returns.
  tabs->setCurrentIndex(0);
  EXPECT_EQ(tabs->currentIndex(), 1);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"タイムアウトが短すぎます。");
  // 10 is the smallest value tried that passes, right above the refused 9, and the spaces around
  // it are dropped: the account ends up with the number 10.
  Type(sheet, "timeOut", QStringLiteral(" 10 "));
  tabs->setCurrentIndex(0);
  EXPECT_EQ(tabs->currentIndex(), 0);
  // The first page has its own checks, so it has to be filled in before the sheet can be accepted.
  FillGoodAccount(sheet);
  prompt.Answer(false);  // no password: go on
  sheet.accept();
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
  // Here the advanced page was shown, so OK writes its fields too, along with those of the basic
  // page.
  EXPECT_EQ(account.TimeOut, 10);
  EXPECT_EQ(account.Address, u"joe@example.org");
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages with the focus on the sheet's
// buttons, as in the other sheets; the page checks hold as for a click on
// a tab.
TEST(AccountSheet, CtrlTabTurnsThePagesWhereverTheFocusIs) {
  CAccountData account = CAccountData::NewAccount();
  CAccountPropertySheet sheet(account, {});
  sheet.show();
  FillGoodAccount(sheet);  // so that the first page lets go
  auto* tabs = Find<QTabWidget>(sheet, QString::fromLatin1(CAccountPropertySheet::kTabsName));
  // The helper takes the tab widget by reference, so a null pointer has to end the test here.
  ASSERT_NE(tabs, nullptr);
  // The focus starts on the OK button, outside the tab widget, where the tab widget would not see
  // the keys by itself.
  test::ExpectCtrlTabTurnsThePages(*tabs, Find<QPushButton>(sheet, QStringLiteral("1")));
}

// The steps build on each other: each expectation depends on the boxes set before it, so their
// order cannot be changed freely. A widget counts as visible only while its window and page are
// shown, hence the call to show first.
TEST(AccountSheet, ControlsFollowTheCheckBoxes) {
  CAccountData account = CAccountData::NewAccount();
  CAccountPropertySheet sheet(account, {});
  sheet.show();
  auto* auth = Find<QCheckBox>(sheet, QStringLiteral("smtpAuth"));
  auto* specific = Find<QCheckBox>(sheet, QStringLiteral("smtpSpecific"));
  auto* smtpAccount = Find<QLineEdit>(sheet, QStringLiteral("smtpAccount"));
  auto* secure = Find<QCheckBox>(sheet, QStringLiteral("smtpAuthSecure"));
  EXPECT_FALSE(specific->isVisible());
  EXPECT_FALSE(smtpAccount->isVisible());
  // Authentication alone brings up the choice of a separate account, but not the account box
  // itself, which waits for that second tick.
  auth->setChecked(true);
  EXPECT_TRUE(specific->isVisible());
  EXPECT_FALSE(secure->isVisible());  // TLS is on
  EXPECT_FALSE(smtpAccount->isVisible());
  specific->setChecked(true);
  EXPECT_TRUE(smtpAccount->isVisible() && smtpAccount->isEnabled());
  // Without TLS the secure log-on becomes a choice, for sending here and for receiving two lines
  // below. With TLS on, both boxes are hidden.
  Find<QCheckBox>(sheet, QStringLiteral("smtpSsl"))->setChecked(false);
  EXPECT_TRUE(secure->isVisible());
  Find<QCheckBox>(sheet, QStringLiteral("popSsl"))->setChecked(false);
  EXPECT_TRUE(Find<QCheckBox>(sheet, QStringLiteral("apop"))->isVisible());
  auto* limit = Find<QCheckBox>(sheet, QStringLiteral("readLimit"));
  // This box is turned off but not hidden, unlike the log-on controls above, so both states are
  // checked.
  Find<QCheckBox>(sheet, QStringLiteral("readContents"))->setChecked(false);
  EXPECT_FALSE(limit->isEnabled());
  EXPECT_TRUE(limit->isVisible());
  Find<QCheckBox>(sheet, QStringLiteral("deleteDuration"))->setChecked(true);
  EXPECT_TRUE(Find<QLineEdit>(sheet, QStringLiteral("duration"))->isEnabled());
}

TEST(AccountSheet, TheServiceAdviceDialogChangesThePageWhenTakenAndThePageStaysOnce) {
  CAccountData account = CAccountData::NewAccount();
  // Keeps the missing-password question away, so that the one entry expected in the history can
  // only be the message about the advice.
  account.Password = u"pw";
  CAccountPropertySheet sheet(account, {});
  sheet.show();
  FillGoodAccount(sheet);
  // This server name together with port 110 is what brings up the advice when OK is pressed.
  Type(sheet, "recvServer", QStringLiteral("mail.quorra.example"));
  Type(sheet, "recvPort", QStringLiteral("110"));
  test::ScriptedPrompt prompt;
  // Becomes true only if the dialog opened and its box held the help page, so a dialog that never
  // appears fails the test as well.
  bool pageShown = false;
  test::WhenDialogNamed(QStringLiteral("178"), [&](QWidget* dialog) {
    pageShown = Find<QLineEdit>(*dialog, QString::fromLatin1(CAtQuorraSMTPDialog::kPageName))->text() ==
                ToQString(kQuorraHelpPage);
    Find<QPushButton>(*dialog, QString::fromLatin1(CAtQuorraSMTPDialog::kYesName))->click();
  });
  // The first OK opens the advice, and Yes puts the new server and port on the page. The sheet
  // then stays open, so that the changed values can be seen before they are stored.
  Find<QPushButton>(sheet, QStringLiteral("1"))->click();
  EXPECT_TRUE(pageShown);
  EXPECT_TRUE(sheet.isVisible());
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kAdviceTakenMessage);
  EXPECT_EQ(Find<QLineEdit>(sheet, QStringLiteral("recvServer"))->text(), ToQString(kQuorraRecvHost));
  EXPECT_EQ(Find<QLineEdit>(sheet, QStringLiteral("recvPort"))->text(), QStringLiteral("995"));
  // The second OK has neither a handler nor an answer waiting, so it passes only if the advice is
  // not given again for the corrected values.
  Find<QPushButton>(sheet, QStringLiteral("1"))->click();
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
  EXPECT_EQ(account.RecvServer, kQuorraRecvHost);
}

TEST(AccountSheet, TheAdviceDialogEndsOnlyByItsAnswers) {
  CAtQuorraSMTPDialog dialog;
  dialog.show();
  // QDialog calls reject for Escape and for closing the window, so this one call covers both ways
  // of leaving without an answer.
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());
  Find<QPushButton>(dialog, QString::fromLatin1(CAtQuorraSMTPDialog::kNoName))->click();
  EXPECT_EQ(dialog.result(), CAtQuorraSMTPDialog::kNo);
}

// ページを開く tells of a page the desktop could not open only while
// ShowShellExecuteError is on.
TEST(AccountSheet, TheAdvicePageFailureIsToldAsTheSettingSays) {
  // Stands in for the desktop and reports failure each time, so no browser starts. The opener and
  // the settings below outlast this test, so the old ones are kept and put back at the end.
  const UrlOpener previous = SetUrlOpener([](const QUrl&) { return false; });
  const ShellOpenSettings saved = CurrentShellOpenSettings();
  for (const bool show : {false, true}) {
    SCOPED_TRACE(show);
    SetShellOpenSettings(ShellOpenSettings{show});
    // A fresh prompt for each round starts with an empty history, so the counts of 0 and 1 do not
    // add up across rounds.
    test::ScriptedPrompt prompt;
    CAtQuorraSMTPDialog dialog;
    dialog.show();
    Find<QPushButton>(dialog, QString::fromLatin1(CAtQuorraSMTPDialog::kOpenPageName))->click();
    EXPECT_EQ(prompt.History().size(), show ? 1u : 0u);
    // Opening the page is not an answer, so the dialog stays whether or not the failure was told.
    EXPECT_TRUE(dialog.isVisible());
  }
  // The checks in the loop are EXPECTs, which let the test go on, so this is reached even when one
  // of them fails.
  SetShellOpenSettings(saved);
  (void)SetUrlOpener(previous);
}

TEST(AccountSheet, CancelLeavesTheAccountAsItWas) {
  CAccountData account = CAccountData::NewAccount();
  account.Address = u"kept@example.org";
  CAccountPropertySheet sheet(account, {});
  sheet.show();
  // The change is made only on the page. Cancel closes the sheet without copying it, so the
  // account keeps the address it had before.
  Type(sheet, "address", QStringLiteral("changed@example.org"));
  Find<QPushButton>(sheet, QStringLiteral("2"))->click();
  EXPECT_EQ(sheet.result(), QDialog::Rejected);
  EXPECT_EQ(account.Address, u"kept@example.org");
}

TEST(AccountSheet, TheAliasDialogTakesTheAddressAndDropsBlankLines) {
  CAccountData account = CAccountData::NewAccount();
  CAccountPropertySheet sheet(account, {});
  sheet.show();
  Type(sheet, "address", QStringLiteral(" now@example.org "));
  QString shown;
  test::WhenDialogNamed(QStringLiteral("134"), [&](QWidget* dialog) {
    auto* box = Find<QPlainTextEdit>(*dialog, QString::fromLatin1(CAccountAliasDialog::kListName));
    shown = box->toPlainText();
    // Of these three lines the blank one is dropped and the last one loses its spaces, which
    // leaves two aliases.
    box->setPlainText(QStringLiteral("now@example.org\n\n  old@example.org  \n"));
    Find<QPushButton>(*dialog, QStringLiteral("1"))->click();
  });
  Find<QPushButton>(sheet, QStringLiteral("aliases"))->click();
  EXPECT_EQ(shown, QStringLiteral("now@example.org\n"));
  // The sheet has not been accepted, so the result is looked for in the page's form, where the
  // dialog's OK puts it.
  EXPECT_EQ(sheet.BasicPage()->Form().aliases,
            (std::vector<std::u16string>{u"now@example.org", u"old@example.org"}));
}

TEST(AccountSheet, TheHandlesDialogKeepsLinesAsTypedAndItsChoice) {
  // The empty second entry has to survive: each entry is shown with its own line end, so Joe and
  // an empty one give two line ends in a row.
  std::vector<std::u16string> list{u"Joe", u""};
  bool lastUsed = true;
  // The third argument is the wording for the entries. It is set into both the title and the check
  // box text, which are checked below.
  CAccountHandlesDialog dialog(list, lastUsed, u"Reply-Toアドレス");
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("複数Reply-Toアドレス"));
  auto* box = Find<QPlainTextEdit>(dialog, QString::fromLatin1(CAccountHandlesDialog::kListName));
  EXPECT_EQ(box->toPlainText(), QStringLiteral("Joe\n\n"));
  auto* check = Find<QCheckBox>(dialog, QString::fromLatin1(CAccountHandlesDialog::kLastUsedName));
  EXPECT_EQ(check->text(), QStringLiteral("最後に使ったReply-Toアドレスを既定値にする(&D)"));
  box->setPlainText(QStringLiteral(" a \n\nb"));
  check->setChecked(false);
  dialog.accept();
  // Unlike the aliases, nothing is trimmed or dropped: the spaces around a and the empty line
  // stay, and b counts although no line end follows it. Accepting writes into the caller's list
  // and flag.
  EXPECT_EQ(list, (std::vector<std::u16string>{u" a ", u"", u"b"}));
  EXPECT_FALSE(lastUsed);
}

// The password dialog's explanations are not broken inside a word.
TEST(AccountSheet, ThePasswordDialogWrapsOnlyBetweenSentences) {
  CChangePasswordDialog dialog;
  // The result is compared as well, so a dialog in which the helper finds nothing to measure
  // cannot pass.
  EXPECT_EQ(test::ExpectSentencesFit(dialog), 3);
}

TEST(AccountSheet, ThePasswordDialogHidesTheOldRowForTheAccountsAndClearsMismatches) {
  CChangePasswordDialog dialog;
  // The old password is given in advance and equals the current one, so the dialog has no need to
  // ask for it and hides that row.
  dialog.oldPassword = u"old";
  dialog.current = u"old";
  dialog.note = u"joe@example.org";
  test::ScriptedPrompt prompt;
  // Runs while exec below is waiting, so it has to be set up first. It uses the dialog captured by
  // reference, which outlives the call.
  test::WhenDialogNamed(QStringLiteral("339"), [&](QWidget*) {
    EXPECT_FALSE(Find<QLineEdit>(dialog, QString::fromLatin1(CChangePasswordDialog::kOldName))->isVisible());
    EXPECT_EQ(Find<QLabel>(dialog, QString::fromLatin1(CChangePasswordDialog::kNoteName))->text(),
              QStringLiteral("joe@example.org"));
    auto* first = Find<QLineEdit>(dialog, QString::fromLatin1(CChangePasswordDialog::kNewName));
    auto* second = Find<QLineEdit>(dialog, QString::fromLatin1(CChangePasswordDialog::kRepeatName));
    first->setText(QStringLiteral("a"));
    second->setText(QStringLiteral("b"));
    // Two different entries do not end the dialog: it tells the mismatch, clears both boxes and
    // puts the focus back on the first, ready for typing again.
    dialog.accept();
    EXPECT_TRUE(first->text().isEmpty() && second->text().isEmpty());
    EXPECT_EQ(dialog.focusWidget(), first);
    first->setText(QStringLiteral("new"));
    second->setText(QStringLiteral("new"));
    // Now both entries agree, so this second call ends exec with Accepted.
    dialog.accept();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.NewPassword(), u"new");
  // Two calls to accept but one message: only the mismatch was told, and the matching pair passed
  // silently.
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"２つの「新しいパスワード」欄に入力した内容が一致しません。");
}

}  // namespace
}  // namespace taruvo
