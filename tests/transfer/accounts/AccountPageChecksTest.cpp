// The account pages without windows: every check of the basic page in its
// order with its message and focus, the ports' range, the service advice,
// the question before a password goes without TLS, the advanced page, the
// values to and from the account, the alias and handle lists and the
// password dialog's decision.
#include "transfer/accounts/AccountPageChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/ScriptedPrompt.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/accounts/AccountTextLists.h"
#include "transfer/accounts/PasswordChange.h"
#include "transfer/accounts/QuorraAdvice.h"

namespace taruvo {
namespace {

// Answers the advice with a fixed choice and counts the questions.
struct ScriptedAdvice final : QuorraAdviceAsker {
  bool answer = false;
  // Lets a test prove that the question was not put at all, which the page's result alone would
  // not show.
  int asked = 0;
  bool AskToTakeAdvice() override {
    ++asked;
    return answer;
  }
};

// A form that passes every check: a new account (TLS on both servers) with
// its servers, log-on and password filled in.
AccountBasicForm GoodForm() {
  // The ports and TLS settings come from NewAccount, so the rows below rely on its defaults as
  // well as on the values filled in here.
  CAccountData account = CAccountData::NewAccount();
  account.Address = u"joe@example.org";
  account.RecvServer = u"pop.example.org";
  account.Account = u"joe";
  account.Password = u"secret";
  account.SendServer = u"smtp.example.org";
  return BasicFormFromAccount(account);
}

// One row of the basic page table. The change is applied to a fresh GoodForm, and asked is
// compared as a whole list, so an extra, missing or reordered message fails the row.
struct CheckCase {
  const char* name;
  std::function<void(AccountBasicForm&)> change;
  std::vector<bool> answers;          // for the Yes/No questions, in order
  bool leave;
  AccountControl focus;
  std::vector<std::u16string> asked;  // every question and message, in order
};

// Shared by several rows. For these three gaps the answer Yes keeps the user on the page to fill
// in the value, while No accepts the gap and lets the checks go on.
const std::u16string kUnsetAccount = u"POP3サーバーのアカウント名が未設定です。アカウント名を指定してください。";
const std::u16string kUnsetPassword =
    u"POP3サーバーのパスワードが未設定です。パスワード設定ボタンを押して設定してください。";
const std::u16string kUnsetSendServer = u"SMTPサーバー名が未設定です。設定しますか？";

// Rows with two faults pin the order: with both address and receive server empty only the address
// is reported, and an empty receive server is reported before its port "x". Blanks are not treated
// alike: a port may have them in front (" 995") but not behind ("110 "), while the days are
// trimmed on both sides (" 14 "). Size and days are checked only while their boxes are on.
TEST(AccountPageChecks, TheBasicPageChecksInOrderWithItsMessagesAndFocus) {
  const CheckCase cases[] = {
      {"all good", [](AccountBasicForm&) {}, {}, true, AccountControl::None, {}},
      {"no address", [](AccountBasicForm& f) { f.address.clear(); f.recvServer.clear(); }, {}, false,
       AccountControl::Address, {u"メールアドレスを指定してください。"}},
      {"blanks only pass the empty check, not the at sign", [](AccountBasicForm& f) { f.address = u"   "; }, {}, false,
       AccountControl::Address, {u"メールアドレスは@以下をつけて指定してください。"}},
      {"no receive server", [](AccountBasicForm& f) { f.recvServer.clear(); f.recvPort = u"x"; }, {}, false,
       AccountControl::RecvServer, {u"POP3サーバー名が未設定です。サーバー名を設定してください。"}},
      // A bad port, in form or in range, gives the one message and the focus
      // goes to its server box.
      {"a trailing blank in the receive port", [](AccountBasicForm& f) { f.recvPort = u"110 "; }, {}, false,
       AccountControl::RecvServer,
       {u"POP3サーバー名のポート番号の指定が間違っています。10進数で指定してください。"}},
      {"a receive port past 65535", [](AccountBasicForm& f) { f.recvPort = u"65536"; }, {}, false,
       AccountControl::RecvServer, {u"POP3サーバー名のポート番号の指定が間違っています。10進数で指定してください。"}},
      {"a negative send port", [](AccountBasicForm& f) { f.sendPort = u"-25"; }, {}, false, AccountControl::SendServer,
       {u"SMTPサーバー名のポート番号の指定が間違っています。10進数で指定してください。"}},
      {"letters in the send port with a good receive port", [](AccountBasicForm& f) { f.sendPort = u"2x5"; }, {},
       false, AccountControl::SendServer,
       {u"SMTPサーバー名のポート番号の指定が間違っています。10進数で指定してください。"}},
      {"leading blanks and empty ports pass",
       [](AccountBasicForm& f) { f.recvPort = u" 995"; f.sendPort.clear(); }, {}, true, AccountControl::None, {}},
      {"no account name, Yes goes back to it", [](AccountBasicForm& f) { f.account.clear(); }, {true}, false,
       AccountControl::Account, {kUnsetAccount}},
      {"no account name, No goes on", [](AccountBasicForm& f) { f.account.clear(); }, {false}, true,
       AccountControl::None, {kUnsetAccount}},
      {"no password, Yes stays", [](AccountBasicForm& f) { f.password.clear(); }, {true}, false, AccountControl::None,
       {kUnsetPassword}},
      {"no send server, Yes goes to it", [](AccountBasicForm& f) { f.sendServer.clear(); }, {true}, false,
       AccountControl::SendServer, {kUnsetSendServer}},
      {"all three missing, each accepted with No",
       [](AccountBasicForm& f) { f.account.clear(); f.password.clear(); f.sendServer.clear(); }, {false, false, false},
       true, AccountControl::None, {kUnsetAccount, kUnsetPassword, kUnsetSendServer}},
      {"a size that is no number while the size box is on",
       [](AccountBasicForm& f) { f.readLimit = true; f.readThreshold = u"3k"; }, {}, false,
       AccountControl::ReadThreshold, {u"サイズは半角数字で指定してください。"}},
      {"a bad size is not checked while its box is off",
       [](AccountBasicForm& f) { f.readLimit = false; f.readThreshold = u"3k"; }, {}, true, AccountControl::None, {}},
      {"days that are no number", [](AccountBasicForm& f) { f.deleteDuration = true; f.duration = u"1 4"; }, {}, false,
       AccountControl::Duration, {u"日数は半角数字で指定してください。"}},
      {"days trimmed", [](AccountBasicForm& f) { f.deleteDuration = true; f.duration = u" 14 "; }, {}, true,
       AccountControl::None, {}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPrompt prompt;
    // The answers must be queued before the check runs, because the check asks its questions while
    // it is running.
    for (bool answer : c.answers) prompt.Answer(answer);
    // Each row needs its own form, since CheckBasicPage can write into it: taken advice and the
    // permission for plain passwords both change it.
    AccountBasicForm form = GoodForm();
    c.change(form);
    ScriptedAdvice advice;
    // Without an account array there is nothing to compare the address with, so the check for
    // duplicates plays no part in these rows.
    const AccountPageCheck check = CheckBasicPage(form, nullptr, nullptr, advice, prompt);
    EXPECT_EQ(check.leave, c.leave);
    EXPECT_EQ(check.focus, c.focus);
    std::vector<std::u16string> asked;
    for (const auto& a : prompt.History()) asked.push_back(a.text);
    EXPECT_EQ(asked, c.asked);
    // GoodForm names no server of the advised service, so the advice must stay silent in every
    // row, also where the page is refused.
    EXPECT_EQ(advice.asked, 0);
  }
}

// The edited account is told apart by its pointer, not by its address. With mine passed in, its
// own address passes; with nullptr, the same form against the same array is refused.
TEST(AccountPageChecks, TwoAccountsMayNotShareAnAddressButTheEditedOneKeepsItsOwn) {
  CAccountArray accounts;
  auto first = std::make_unique<CAccountData>();
  first->Address = u"Joe@example.org";
  // This pointer is used after another account has been added, so the test relies on Add leaving
  // earlier accounts where they are in memory.
  CAccountData* mine = accounts.Add(std::make_unique<CAccountData>());
  mine->Address = u"me@example.org";
  accounts.Add(std::move(first));
  ScriptedAdvice advice;
  {
    test::ScriptedPrompt prompt;
    AccountBasicForm form = GoodForm();  // joe@example.org: the local part without case
    const AccountPageCheck check = CheckBasicPage(form, &accounts, mine, advice, prompt);
    EXPECT_FALSE(check.leave);
    // The page is refused but no control is named, unlike the other address errors, which send the
    // focus to the address box.
    EXPECT_EQ(check.focus, AccountControl::None);
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, u"指定されたメールアドレスのアカウントはすでに設定されています。");
  }
  test::ScriptedPrompt prompt;
  AccountBasicForm own = GoodForm();
  own.address = u"me@example.org";
  EXPECT_TRUE(CheckBasicPage(own, &accounts, mine, advice, prompt).leave);
  // A new account (not in the array yet) may not take it.
  EXPECT_FALSE(CheckBasicPage(own, &accounts, nullptr, advice, prompt).leave);
}

struct AdviceCase {
  const char* name;
  std::function<void(AccountBasicForm&)> change;
  bool due;
};

// The baseline that needs no advice: ports 995 and 465 and TLS come from NewAccount, and sending
// shares the receive log-on. The capital "POP" is deliberate, as it shows that host names are
// compared without regard to case.
AccountBasicForm QuorraForm() {
  AccountBasicForm form = GoodForm();
  form.recvServer = u"POP.quorra.example";
  form.sendServer = u"smtp.quorra.example";
  form.smtpAuth = true;
  form.smtpSpecific = false;
  return form;
}

// Each row moves one thing away from the baseline. Advice concerns only the service's own servers,
// so with both servers elsewhere even receiving without TLS is not its business. The log-on rows
// depend on the pair of servers: an own send log-on is wrong beside the service's receive server,
// and a shared one is wrong beside a foreign receive server. The port is read leniently here,
// "995x" counting as 995, although the page's own port check is strict.
TEST(AccountPageChecks, TheServiceAdviceIsDueExactlyWhenTheSettingsDifferFromTheRecommendedOnes) {
  const AdviceCase cases[] = {
      {"recommended settings", [](AccountBasicForm&) {}, false},
      {"other servers", [](AccountBasicForm& f) { f.recvServer = u"pop.example.org"; f.sendServer = u"smtp.example.org"; f.popSsl = false; }, false},
      {"the older receive host", [](AccountBasicForm& f) { f.recvServer = u"mail.quorra.example"; }, true},
      {"the older send host", [](AccountBasicForm& f) { f.sendServer = u"MailSend.quorra.example"; }, true},
      {"port 110", [](AccountBasicForm& f) { f.recvPort = u"110"; }, true},
      {"port read up to the first non-digit", [](AccountBasicForm& f) { f.recvPort = u"995x"; }, false},
      {"receive without TLS", [](AccountBasicForm& f) { f.popSsl = false; }, true},
      {"receive over IPv6", [](AccountBasicForm& f) { f.popV6 = true; }, true},
      {"send port 587", [](AccountBasicForm& f) { f.sendPort = u"587"; }, true},
      {"send without authentication", [](AccountBasicForm& f) { f.smtpAuth = false; }, true},
      {"own send log-on with the service's receive server", [](AccountBasicForm& f) { f.smtpSpecific = true; }, true},
      {"shared log-on with another receive server",
       [](AccountBasicForm& f) { f.recvServer = u"pop.example.org"; }, true},
  };
  for (const AdviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    AccountBasicForm form = QuorraForm();
    c.change(form);
    EXPECT_EQ(QuorraAdviceDue(form), c.due);
  }
}

TEST(AccountPageChecks, TakingTheAdviceSetsTheRecommendedValuesAndKeepsThePageOnce) {
  // Everything changed below differs from the recommended value, so each check after the call
  // proves that the advice wrote that field. The send server and smtpSpecific start out right and
  // must merely stay so.
  AccountBasicForm form = QuorraForm();
  form.recvServer = u"mail.quorra.example";
  form.recvPort = u"110";
  form.popSsl = false;
  form.popV6 = true;
  form.sendPort = u"25";
  form.smtpSsl = false;
  form.smtpAuth = false;
  ScriptedAdvice advice;
  advice.answer = true;
  test::ScriptedPrompt prompt;
  AccountPageCheck check = CheckBasicPage(form, nullptr, nullptr, advice, prompt);
  // The page stays although the form is now correct, so that the user sees the new values before
  // confirming them with a second OK.
  EXPECT_FALSE(check.leave);
  EXPECT_EQ(advice.asked, 1);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kAdviceTakenMessage);
  EXPECT_EQ(form.recvServer, kQuorraRecvHost);
  EXPECT_EQ(form.recvPort, u"995");
  EXPECT_TRUE(form.popSsl);
  EXPECT_FALSE(form.popV6);
  EXPECT_EQ(form.sendPort, u"465");
  EXPECT_TRUE(form.smtpSsl && form.smtpAuth);
  EXPECT_FALSE(form.smtpSpecific);
  // The second OK finds nothing to advise.
  check = CheckBasicPage(form, nullptr, nullptr, advice, prompt);
  EXPECT_TRUE(check.leave);
  // Still one: the first call rewrote this same form in place, so the second finds no difference
  // and does not ask.
  EXPECT_EQ(advice.asked, 1);
}

// The foreign receive server together with an own send log-on is the one pairing that needs no
// advice, so the check gets past the advice to the missing SMTP account and password.
TEST(AccountPageChecks, AServiceSendServerWithItsOwnLogOnNeedsItsAccountAndPassword) {
  AccountBasicForm form = QuorraForm();
  form.recvServer = u"pop.example.org";
  form.smtpSpecific = true;
  ScriptedAdvice advice;
  test::ScriptedPrompt prompt;
  const AccountPageCheck check = CheckBasicPage(form, nullptr, nullptr, advice, prompt);
  EXPECT_FALSE(check.leave);
  EXPECT_EQ(check.focus, AccountControl::SmtpAccount);
  EXPECT_EQ(advice.asked, 0);
  ASSERT_EQ(prompt.History().size(), 1u);
  // Only the part naming the ID and password is compared, so the rest of the wording may change
  // without breaking the test.
  EXPECT_NE(prompt.History()[0].text.find(u"@quorra IDとメールパスワード"), std::u16string::npos);
  // Declining the advice changes nothing and goes on to the same demand.
  form.sendPort = u"25";
  advice.answer = false;
  // Port 25 differs from the recommended 465, so the advice is due this time. The refusal leaves
  // the port alone, and the page is still held back by the empty log-on.
  EXPECT_FALSE(CheckBasicPage(form, nullptr, nullptr, advice, prompt).leave);
  EXPECT_EQ(form.sendPort, u"25");
  EXPECT_EQ(advice.asked, 1);
}

// One row of the plain password table. The form's permission is checked after the call because
// CheckBasicPage both reads it and sets or withdraws it.
struct PlainCase {
  const char* name;
  std::function<void(AccountBasicForm&)> change;
  std::vector<bool> answers;
  bool asked;
  bool leave;
  AccountControl focus;
  bool allowed;  // AllowPlainPassword afterwards
};

// The question is due only when a password would really travel in the clear: receiving without TLS
// and without the secure log-on, or sending with authentication but without TLS. Agreement is
// stored in the form, so a later check stays silent. Declining keeps the page and puts the focus
// on the TLS box of the server concerned. Once TLS protects both servers the stored permission is
// withdrawn, so switching TLS off later asks again.
TEST(AccountPageChecks, APasswordGoesWithoutTlsOnlyAfterTheUserAgreedOnce) {
  const PlainCase cases[] = {
      {"TLS on both", [](AccountBasicForm&) {}, {}, false, true, AccountControl::None, false},
      {"receive TLS off, agreed", [](AccountBasicForm& f) { f.popSsl = false; }, {true}, true, true,
       AccountControl::None, true},
      {"receive TLS off, declined", [](AccountBasicForm& f) { f.popSsl = false; }, {false}, true, false,
       AccountControl::PopSsl, false},
      {"receive by secure log-on sends no password", [](AccountBasicForm& f) { f.popSsl = false; f.apop = true; }, {},
       false, true, AccountControl::None, false},
      {"agreed before: not asked again",
       [](AccountBasicForm& f) { f.popSsl = false; f.allowPlainPassword = true; }, {}, false, true,
       AccountControl::None, true},
      {"send authentication without TLS, declined",
       [](AccountBasicForm& f) { f.smtpAuth = true; f.smtpSsl = false; }, {false}, true, false,
       AccountControl::SmtpSsl, false},
      {"send without authentication sends no password", [](AccountBasicForm& f) { f.smtpSsl = false; }, {}, false,
       true, AccountControl::None, false},
      {"TLS back on: the permission goes",
       [](AccountBasicForm& f) { f.allowPlainPassword = true; }, {}, false, true, AccountControl::None, false},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.name);
    AccountBasicForm form = GoodForm();
    c.change(form);
    test::ScriptedPrompt prompt;
    for (bool answer : c.answers) prompt.Answer(answer);
    ScriptedAdvice advice;
    const AccountPageCheck check = CheckBasicPage(form, nullptr, nullptr, advice, prompt);
    EXPECT_EQ(check.leave, c.leave);
    EXPECT_EQ(check.focus, c.focus);
    EXPECT_EQ(form.allowPlainPassword, c.allowed);
    // This has to be an ASSERT: the lines below read the first entry, which would be out of range
    // if nothing had been asked.
    ASSERT_EQ(prompt.History().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(prompt.History()[0].text, kPlainPasswordQuestion);
      EXPECT_EQ(prompt.History()[0].kind, "yesno");
    }
  }
}

// Both values are trimmed and must be digits, but only the time-out has a lower limit: 10 passes
// and 9 does not, while 0 recipients pass. The row "1O" ends in the letter O, and so gets the
// message about digits rather than the one about length.
TEST(AccountPageChecks, TheAdvancedPageChecksTimeOutAndRecipients) {
  struct Case {
    const char* name;
    std::u16string timeOut;
    std::u16string maxRcpt;
    bool leave;
    AccountControl focus;
    // Empty means that the page must pass without any message.
    std::u16string message;
  };
  const Case cases[] = {
      {"defaults", u"180", u"100", true, AccountControl::None, u""},
      {"ten is the least", u"10", u"0", true, AccountControl::None, u""},
      {"trimmed", u" 10 ", u" 5 ", true, AccountControl::None, u""},
      {"nine is too short", u"9", u"100", false, AccountControl::TimeOut, u"タイムアウトが短すぎます。"},
      {"letters", u"1O", u"100", false, AccountControl::TimeOut, u"タイムアウトは半角数字で指定してください。"},
      {"recipients not a number", u"60", u"many", false, AccountControl::MaxRcpt,
       u"最大同報送信先数は半角数字で指定してください。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AccountAdvancedForm form;
    form.timeOut = c.timeOut;
    form.maxRcpt = c.maxRcpt;
    test::ScriptedPrompt prompt;
    const AccountPageCheck check = CheckAdvancedPage(form, prompt);
    EXPECT_EQ(check.leave, c.leave);
    EXPECT_EQ(check.focus, c.focus);
    ASSERT_EQ(prompt.History().size(), c.message.empty() ? 0u : 1u);
    if (!c.message.empty()) {
      EXPECT_EQ(prompt.History()[0].text, c.message);
    }
  }
}

// Two starting points are compared. NewAccount gives the TLS ports 995 and 465, while a plain
// CAccountData with its ports set to 0 shows 110 and 25. The size and the days are shown even
// while their boxes are off, so the user finds a sensible value on switching them on.
TEST(AccountPageChecks, ANewAccountStartsSafeAndShowsItsDefaults) {
  const CAccountData account = CAccountData::NewAccount();
  const AccountBasicForm basic = BasicFormFromAccount(account);
  EXPECT_EQ(basic.recvPort, u"995");
  EXPECT_EQ(basic.sendPort, u"465");
  EXPECT_TRUE(basic.popSsl && basic.smtpSsl);
  EXPECT_FALSE(basic.allowPlainPassword);
  EXPECT_TRUE(basic.readContents);
  EXPECT_FALSE(basic.readLimit);
  EXPECT_EQ(basic.readThreshold, u"3072");
  EXPECT_FALSE(basic.deleteDuration);
  EXPECT_EQ(basic.duration, u"14");
  EXPECT_TRUE(basic.changeDefaultHandle);
  EXPECT_EQ(basic.handles, std::vector<std::u16string>{u""});  // the empty handle, at the front
  const AccountAdvancedForm advanced = AdvancedFormFromAccount(account);
  EXPECT_EQ(advanced.timeOut, u"180");
  EXPECT_EQ(advanced.maxRcpt, u"100");
  EXPECT_TRUE(advanced.changeDefaultReplyAddress);
  EXPECT_EQ(account.Active, 1);
  // A stored port of 0 shows as the protocol's port.
  CAccountData zero;
  zero.RecvPort = 0;
  zero.SendPort = 0;
  EXPECT_EQ(BasicFormFromAccount(zero).recvPort, u"110");
  EXPECT_EQ(BasicFormFromAccount(zero).sendPort, u"25");
}

// The form is filled from the account, edited and written back. Each edited value differs from the
// stored one, so a field wrongly written from a disabled control would show: the threshold would
// turn from 99 to 1 and the days from 7 to 1.
TEST(AccountPageChecks, WritingBackKeepsWhatDisabledControlsHoldAndRecordsPasswordChanges) {
  CAccountData account;
  account.Address = u"old@example.org";
  account.SMTPAccount = u"kept";
  account.SMTPSpecificPassword = 1;
  account.SMTPAUTHSecure = 1;
  account.ReadContentsThreshold = 99;
  account.Duration = 7;
  account.Password = u"old";
  AccountBasicForm form = BasicFormFromAccount(account);
  // The account was given no aliases, so its own address is offered as the first entry.
  EXPECT_EQ(form.aliases, std::vector<std::u16string>{u"old@example.org"});
  form.address = u"  new@example.org ";
  form.recvServer = u" pop.example.org ";
  // An empty port is stored as 0, which the form shows again as the protocol's port.
  form.recvPort = u"";
  form.smtpAuth = false;  // the own log-on and secure log-on controls go dark
  form.smtpAccount = u"changed";
  form.smtpSpecific = false;
  form.readContents = false;
  form.readThreshold = u"1";
  form.duration = u"1";
  form.password = u"new";
  WriteBasicForm(form, account);
  EXPECT_EQ(account.Address, u"new@example.org");
  EXPECT_EQ(account.RecvServer, u"pop.example.org");
  EXPECT_EQ(account.RecvPort, 0);
  EXPECT_EQ(account.SMTPAccount, u"kept");
  // The form says false here, yet the stored 1 survives, because with authentication off the own
  // log-on setting is not written back.
  EXPECT_EQ(account.SMTPSpecificPassword, 1);
  EXPECT_EQ(account.SMTPAUTHSecure, 1);
  EXPECT_EQ(account.ReadContentsThreshold, 99);
  EXPECT_EQ(account.Duration, 7);
  EXPECT_EQ(account.Password, u"new");
  // The state tells a newly entered password from a removed one. Writing "new" over "old" gives
  // known; the second write, with an empty box, gives cleared.
  EXPECT_EQ(account.PasswordState, CAccountData::StoredPassword::known);
  form.password.clear();
  WriteBasicForm(form, account);
  EXPECT_EQ(account.PasswordState, CAccountData::StoredPassword::cleared);
}

// Lines may end in CRLF, LF or CR alone. For aliases each line is trimmed and empty ones vanish,
// so the first text yields three addresses. Handles keep their blanks and empty lines, since an
// empty handle is a valid choice, but the line end after "J" adds no further entry.
TEST(AccountPageChecks, TheAliasListDropsBlankLinesTheHandleListKeepsThem) {
  EXPECT_EQ(ListBoxText({u"a", u""}), u"a\r\n\r\n");
  EXPECT_EQ(AliasesFromText(u" a@x \r\n\r\n  \nb@x\rc@x\r\n"), (std::vector<std::u16string>{u"a@x", u"b@x", u"c@x"}));
  EXPECT_EQ(HandlesFromText(u" Joe \n\nJ\n"), (std::vector<std::u16string>{u" Joe ", u"", u"J"}));
  std::vector<std::u16string> aliases{u"JOE@example.org"};
  AddAddressToAliases(aliases, u" joe@example.org ");
  EXPECT_EQ(aliases.size(), 1u);
  AddAddressToAliases(aliases, u" new@example.org ");
  EXPECT_EQ(aliases.front(), u"new@example.org");
  // An address of blanks is empty once trimmed and must not become an entry, so the count stays at
  // two.
  AddAddressToAliases(aliases, u"   ");
  EXPECT_EQ(aliases.size(), 2u);
}

// The form holds, in order, the old password as typed, the new one twice, and the password now
// set. A first password passes because the typed old one and the stored one are both empty. The
// new ones are compared with case, so "pw" and "pW" differ. Two empty new ones mean removal, which
// needs a Yes.
TEST(AccountPageChecks, ThePasswordDialogAcceptsOnlyAMatchingChange) {
  struct Case {
    const char* name;
    PasswordChangeForm form;
    std::vector<bool> answers;
    PasswordChangeResult result;
    std::u16string told;
  };
  const Case cases[] = {
      {"first password", {u"", u"pw", u"pw", u""}, {}, PasswordChangeResult::Accepted, u""},
      {"wrong old password", {u"guess", u"pw", u"pw", u"old"}, {}, PasswordChangeResult::OldMismatch,
       u"「元のパスワード」に入力した内容が、タルボに設定されているパスワードと一致しません。"},
      {"the two new ones differ", {u"old", u"pw", u"pW", u"old"}, {}, PasswordChangeResult::NewMismatch,
       u"２つの「新しいパスワード」欄に入力した内容が一致しません。"},
      {"removing, confirmed", {u"old", u"", u"", u"old"}, {true}, PasswordChangeResult::Accepted,
       u"パスワードの設定を取り除きます。よろしいですか？"},
      {"removing, declined", {u"old", u"", u"", u"old"}, {false}, PasswordChangeResult::RemoveDeclined,
       u"パスワードの設定を取り除きます。よろしいですか？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPrompt prompt;
    for (bool answer : c.answers) prompt.Answer(answer);
    // The prompt gets an answer only in the removal rows; the mismatches are decided without a
    // question and merely told to the user.
    EXPECT_EQ(CheckPasswordChange(c.form, prompt), c.result);
    ASSERT_EQ(prompt.History().size(), c.told.empty() ? 0u : 1u);
    if (!c.told.empty()) {
      EXPECT_EQ(prompt.History()[0].text, c.told);
    }
  }
}

}  // namespace
}  // namespace taruvo
