// Matching work items against rules: a table of (rules, synthetic work
// item) to the mailbox the item goes to, over targets, the untitled switch,
// header fields in raw and cached lines, Reply-To over From, accounts and
// aliases and rules that do not compile; and the header texts taken from
// cached lines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sort/rules/CMailSortList.h"
#include "sort/sorter/CMailSortDestNumberer.h"
#include "sort/sorter/CMailSorter.h"
#include "sort/sorter/SortMatching.h"
#include "store/files/MAILADDATA.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "tests/codec/DecoderTempFolderScope.h"
#include "tests/sort/SortRooms.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using RuleEdit = std::function<void(CMailSortData&)>;

// Edits a default rule, so whatever the edit leaves alone, such as the targets, keeps its default.
CMailSortData Rule(std::u16string destination, const RuleEdit& edit) {
  CMailSortData rule;
  rule.destination = std::move(destination);
  edit(rule);
  return rule;
}

struct ItemSpec {
  uint16_t kind = MailKind::kMime;
  std::u16string own = u"me@example.com";
  std::optional<std::u16string> peer{};
  std::optional<std::u16string> subject{};
  std::optional<std::string> subjectBytes{};
  std::optional<std::u16string> text{};
  std::vector<std::string> raw{};
  std::vector<std::u16string> cached{};
  std::u16string defaultDestination{};
};

class SortOneMailTest : public ::testing::Test {
 protected:
  void SetUp() override { test::AddTestAccounts(m_accounts); }

  // Runs one item through a sorter built from scratch and gives back the mailbox name, so rows
  // cannot influence each other through numbers given out earlier.
  std::u16string Destination(const std::vector<CMailSortData>& rules, const ItemSpec& spec) {
    CMailSortList list;
    for (const CMailSortData& rule : rules) list.AddTail(rule);
    CMailSorter sorter(&m_accounts, 1);
    sorter.SetRules(list, EquivalentServiceDomains{});
    CMailInfoForSort item;
    item.kind = spec.kind;
    SetSortTextWide(item.ownAccount, spec.own);
    const CAccountData* account = m_accounts.FindByAddress(spec.own, true);
    std::u16string own = spec.own;
    if (account != nullptr) {
      own = account->Address + u'\u007F';
      for (const auto& alias : account->Aliases) own += alias + u'\u007F';
    }
    SetSortTextWide(item.ownAddresses, own);
    if (spec.peer) SetSortTextWide(item.peerAddress, *spec.peer);
    if (spec.subject) SetSortTextWide(item.subject, *spec.subject);
    // Fills just the byte half of the pair, so the title has to be matched without any wide text.
    if (spec.subjectBytes) item.subject.bytes = *spec.subjectBytes;
    if (spec.text) {
      item.text = std::make_unique<CAMBForSearch>(true);
      item.text->AppendString(*spec.text);
    }
    // An empty list in the spec leaves the pointer null, which means that the item has no header
    // lines at all, not that it has zero of them.
    if (!spec.raw.empty()) item.rawHeaderLines = std::make_unique<std::vector<std::string>>(spec.raw);
    if (!spec.cached.empty()) item.cachedHeaderLines = std::make_unique<std::vector<std::u16string>>(spec.cached);
    item.defaultDestination = spec.defaultDestination;
    uint32_t slot = CMailSorter::kStayInPlace;
    // SortOneMail answers through this pointer, so the slot must outlive the call.
    item.slot = &slot;
    sorter.SortOneMail(item);
    // Names are read after sorting because a destination gets its number when a mail is first sent
    // to it, not when the rules are set.
    const std::vector<std::u16string> names = sorter.DestinationNames();
    // A slot that is no index into the names gives "(stays)". No row expects that text, so an item
    // left without a mailbox fails its row.
    return slot < names.size() ? names[slot] : u"(stays)";
  }

  CAccountArray m_accounts;
};

const RuleEdit kNoCondition = [](CMailSortData&) {};
// The lambda copies the text, since the edit is run after this function has returned.
RuleEdit Title(std::u16string text, bool untitled = false) {
  return [=](CMailSortData& r) {
    r.titleOn = 1;
    r.title = text;
    r.untitled = untitled;
  };
}
// Uses the second field and leaves the first at its default, so a condition must be noticed
// wherever it stands among the fields.
RuleEdit Field(std::u16string names, std::u16string value) {
  return [=](CMailSortData& r) { r.fields[1] = {1, names, value}; };
}

TEST_F(SortOneMailTest, RulesSendEachItemToItsMailbox) {
  struct Case {
    const char* name;
    // Rules are tried in this order and the first match decides. If none matches, the item's
    // default destination is taken, then the account's, then the account's address. An address
    // that belongs to no account is itself the name, and an empty one gives アカウント不明.
    std::vector<CMailSortData> rules;
    // A condition on something the item does not have fails even when negated: "NOT spam" without
    // a subject, "NOT boss" without a peer, "NOT x" without a text block. Only the untitled switch
    // accepts a missing subject.
    ItemSpec item;
    std::u16string_view expected;
  };
  // Empty field names mean every line for raw headers but no line for cached ones. The cached case
  // then yields an empty text, not a missing one, so "NOT dev" matches it. In "line ends split
  // texts" the values a and b of two fields must not join into ab. The last row gives LISTS
  // although the rule before it spells Lists: that rule does not match the subject b, so LISTS is
  // the first spelling to receive a mail.
  const std::vector<Case> cases = {
      {"no rule, account without default", {}, {}, u"me@example.com"},
      {"no rule, account's default destination", {}, {.own = u"work@example.com"}, u"Work"},
      {"no rule, alias finds the account", {}, {.own = u"me@alias.example"}, u"me@example.com"},
      {"no rule, unknown account names the mailbox", {}, {.own = u"who@else"}, u"who@else"},
      {"no rule, no account", {}, {.own = u""}, u"アカウント不明"},
      {"no rule, default destination", {}, {.defaultDestination = u"Back"}, u"Back"},
      {"rule without condition", {Rule(u"All", kNoCondition)}, {}, u"All"},
      {"received-only rule skips sent mail",
       {Rule(u"In", [](CMailSortData& r) { r.targets = CMailSortData::kTargetReceived; })},
       {.kind = MailKind::kMime | MailKind::kSent},
       u"me@example.com"},
      {"sent-only rule takes sent mail",
       {Rule(u"Out", [](CMailSortData& r) { r.targets = CMailSortData::kTargetSent; })},
       {.kind = MailKind::kMime | MailKind::kSent},
       u"Out"},
      {"no target bit never matches", {Rule(u"None", [](CMailSortData& r) { r.targets = 0xFFFFFFFC; })}, {},
       u"me@example.com"},
      {"first matching rule decides",
       {Rule(u"First", Title(u"report")), Rule(u"Second", kNoCondition)},
       {.subject = u"Weekly REPORT"},
       u"First"},
      {"title ignores width and blanks", {Rule(u"T", Title(u"ＲＥＰＯＲＴ"))}, {.subject = u"re port"}, u"T"},
      {"title on bytes", {Rule(u"T", Title(u"abc"))}, {.subjectBytes = std::string("xabcx")}, u"T"},
      {"untitled with empty title: no subject", {Rule(u"U", Title(u"", true))}, {}, u"U"},
      {"untitled with empty title: empty subject", {Rule(u"U", Title(u"", true))}, {.subject = u""}, u"U"},
      {"untitled with empty title: a subject", {Rule(u"U", Title(u"", true))}, {.subject = u"hi"},
       u"me@example.com"},
      {"untitled or title", {Rule(u"U", Title(u"hi", true))}, {.subject = u"hi there"}, u"U"},
      {"negated title fails without subject", {Rule(u"N", Title(u"NOT spam"))}, {}, u"me@example.com"},
      {"own account alias",
       {Rule(u"Mine", [](CMailSortData& r) { r.ownAccountOn = 1, r.ownAccount = u"me@alias.example"; })},
       {},
       u"Mine"},
      {"peer address",
       {Rule(u"Boss", [](CMailSortData& r) { r.peerAddressOn = 1, r.peerAddress = u"boss@"; })},
       {.peer = u"boss@example.com"},
       u"Boss"},
      {"peer missing fails even negated",
       {Rule(u"X", [](CMailSortData& r) { r.peerAddressOn = 1, r.peerAddress = u"NOT boss"; })},
       {},
       u"me@example.com"},
      {"whole text", {Rule(u"W", [](CMailSortData& r) { r.wholeTextOn = 1, r.wholeText = u"invoice"; })},
       {.text = u"Your INVOICE is here"}, u"W"},
      {"whole text without a block fails",
       {Rule(u"W", [](CMailSortData& r) { r.wholeTextOn = 1, r.wholeText = u"NOT x"; })},
       {},
       u"me@example.com"},
      {"raw field by name, any case", {Rule(u"L", Field(u"list-id", u"dev"))},
       {.raw = {"List-Id: <dev.example>", "Subject: x"}}, u"L"},
      {"raw folded field", {Rule(u"L", Field(u"X-Tag", u"second"))},
       {.raw = {"X-Tag: first", "\tsecond", "Subject: second? no"}}, u"L"},
      {"raw field: other field does not count", {Rule(u"L", Field(u"X-Tag", u"dev"))},
       {.raw = {"Subject: dev"}}, u"me@example.com"},
      {"raw, no names: every line", {Rule(u"L", Field(u"", u"dev"))}, {.raw = {"Subject: dev"}}, u"L"},
      {"raw encoded word decoded", {Rule(u"L", Field(u"Subject", u"日本"))},
       {.raw = {"Subject: =?UTF-8?B?5pel5pys?="}}, u"L"},
      {"line ends split texts", {Rule(u"L", Field(u"X-A X-B", u"\"ab\""))}, {.raw = {"X-A: a", "X-B: b"}},
       u"me@example.com"},
      {"cached field", {Rule(u"C", Field(u"List-Id", u"dev"))}, {.cached = {u"list-id: <dev>"}}, u"C"},
      {"cached, no names: nothing picked", {Rule(u"C", Field(u"", u"dev"))}, {.cached = {u"Subject: dev"}},
       u"me@example.com"},
      {"cached, no names, negated: empty text", {Rule(u"C", Field(u"", u"NOT dev"))},
       {.cached = {u"Subject: dev"}}, u"C"},
      {"header rule never matches the predecessor's mail", {Rule(u"C", Field(u"", u"NOT dev"))},
       {.kind = 0, .raw = {"Subject: x"}}, u"me@example.com"},
      {"header rule without header lines", {Rule(u"C", Field(u"Subject", u"NOT dev"))}, {}, u"me@example.com"},
      {"broken rule never matches", {Rule(u"Broken", Title(u"(a")), Rule(u"Next", kNoCondition)}, {}, u"Next"},
      {"empty title without untitled is broken", {Rule(u"Broken", Title(u"")), Rule(u"Next", kNoCondition)},
       {.subject = u"x"}, u"Next"},
      {"destinations differing in case share the first spelling",
       {Rule(u"Lists", Title(u"a")), Rule(u"LISTS", kNoCondition)},
       {.subject = u"b"},
       u"LISTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Destination(c.rules, c.item), c.expected);
  }
}

TEST_F(SortOneMailTest, NumbersFollowFirstMeetingAndCaseIsShared) {
  CMailSortList list;
  list.AddTail(Rule(u"Lists", Title(u"a")));
  list.AddTail(Rule(u"LISTS", kNoCondition));
  CMailSorter sorter(&m_accounts, 1);
  sorter.SetRules(list, EquivalentServiceDomains{});
  // Both slots start at 9, so a slot that is never written cannot pass for number 0.
  uint32_t slots[2] = {9, 9};
  for (int i = 0; i < 2; ++i) {
    CMailInfoForSort item;
    item.kind = MailKind::kMime;
    SetSortTextWide(item.subject, i == 0 ? u"a" : u"b");
    item.slot = &slots[i];
    sorter.SortOneMail(item);
  }
  EXPECT_EQ(slots[0], 0u);
  EXPECT_EQ(slots[1], 0u);
  // The mail a reaches Lists first and fixes both number and spelling; the mail b goes to LISTS,
  // which finds the same entry.
  EXPECT_EQ(sorter.DestinationNames(), std::vector<std::u16string>{u"Lists"});
}

// Each sorting thread keeps the numbers it was given; two threads' memories
// still agree with each other and with the shared numbering, case and all.
TEST(SortDestNumbersTest, ThreadsOwnMemoriesAgreeWithTheSharedNumbers) {
  // Declared before the two memories built on it, so it is destroyed after them.
  CMailSortDestNumberer numberer;
  CMailSortDestNumberer::LocalNumbers first(numberer);
  CMailSortDestNumberer::LocalNumbers second(numberer);
  EXPECT_EQ(first.GetNumber(u"Lists"), 0u);
  EXPECT_EQ(second.GetNumber(u"Work"), 1u);
  // This memory has not met the name yet, so the answer 0 must come from the shared numbering,
  // where the other memory entered it in another case. Handing out a new number here would split
  // one mailbox in two.
  EXPECT_EQ(second.GetNumber(u"LISTS"), 0u);
  EXPECT_EQ(first.GetNumber(u"work"), 1u);
  EXPECT_EQ(first.GetNumber(u"Lists"), 0u);
  EXPECT_EQ(numberer.Names(), (std::vector<std::u16string>{u"Lists", u"Work"}));
}

TEST_F(SortOneMailTest, BrokenRulesAreReportedOnce) {
  CMailSortList list;
  // AND without a right-hand side does not compile. The fault must surface in the problem list,
  // with the rule's destination to identify it, while the valid rule beside it adds no entry.
  list.AddTail(Rule(u"Broken", Title(u"a AND")));
  list.AddTail(Rule(u"Fine", Title(u"a")));
  CMailSorter sorter(&m_accounts, 1);
  sorter.SetRules(list, EquivalentServiceDomains{});
  const std::vector<std::u16string> problems = sorter.TakeRuleProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(u"Broken"), std::u16string::npos);
  // Taking the problems empties the list, so a second call has nothing to report.
  EXPECT_TRUE(sorter.TakeRuleProblems().empty());
}

TEST(CachedHeaderTextsTest, ReplyToOverFromAndRecipientsOfSentMail) {
  struct Case {
    const char* name;
    std::vector<std::u16string> lines;
    bool sent;
    // For received mail without Reply-To and From the peer stays unset, while sent mail without
    // recipients gets an empty text. The two are compared as different results.
    std::optional<std::u16string> peer;
    std::optional<std::u16string> subject;
  };
  // Reply-To replaces From wherever it stands, and just its first address is taken, without the
  // display name. For sent mail the addresses of To, Cc and Bcc are strung together with a comma
  // after each, the last included, and From is left out. Subjects lose their outer blanks, and the
  // first of two wins.
  const Case cases[] = {
      {"reply-to wins", {u"From: a@x", u"Reply-To: Boss <b@x>, c@x", u"Subject:  hi  "}, false, u"b@x", u"hi"},
      {"from alone", {u"from: A <a@x>"}, false, u"a@x", std::nullopt},
      {"neither", {u"Subject: s", u"Subject: second"}, false, std::nullopt, u"s"},
      {"sent: every recipient", {u"To: a@x, b@x", u"Cc: c@x", u"Bcc: d@x", u"From: me@x"}, true,
       u"a@x,b@x,c@x,d@x,", std::nullopt},
      {"sent without recipients", {u"Subject: s"}, true, u"", u"s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SortTextPair peer;
    SortTextPair subject;
    CollectCachedHeaderTexts(c.lines, c.sent, true, true, peer, subject);
    EXPECT_EQ(peer.wide, c.peer);
    EXPECT_EQ(subject.wide, c.subject);
  }
}

TEST(SortTextEvaluationTest, LongHeaderTextIsSearchedInItsSpillFile) {
  // Past the search block's spill size the text lives in a file; a
  // negated expression must still see all of it. The file goes to a folder
  // of this test's own, whatever tests before it left the process with.
  test::TempDir temp;
  // Declared after the folder it points into, so the scope ends before the folder is removed.
  test::DecoderTempFolderScope scope(temp / "$$TEMP$$");
  // The needle comes after more than 0x100000 letters, so a search that saw just the beginning of
  // the text would miss it and let the negated condition match.
  std::vector<std::string> lines = {"X-Long: " + std::string(0x100000 + 10, 'a') + "needle"};
  std::u16string error;
  auto found = CompileSortCondition(u"needle", error);
  auto negated = CompileSortCondition(u"NOT needle", error);
  ASSERT_TRUE(found && negated);
  EXPECT_TRUE(MatchRawHeaderFields(lines, {"X-Long"}, found.get()));
  EXPECT_FALSE(MatchRawHeaderFields(lines, {"X-Long"}, negated.get()));
  // No line carries this name, so the picked text is empty. An empty text has no needle, and the
  // negation holds.
  EXPECT_TRUE(MatchRawHeaderFields(lines, {"Other"}, negated.get()));
}

}  // namespace
}  // namespace taruvo
