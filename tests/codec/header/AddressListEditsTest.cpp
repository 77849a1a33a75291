/*
 * Checks the edits on address lists: taking out an account's own addresses, taking out repeats
 * with or without asking, normalizing list text and comparing addresses. FixedAccounts and the
 * scripted prompt take the place of the account lookup and the user, so a test fixes their answers
 * first, runs the edit and then compares the addresses left over.
 */
#include "codec/header/AddressListEdits.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {

// Aggregate initialization goes by member order, so a reordering of ADDRESS_NAME must be followed
// here. The first member stays empty.
ADDRESS_NAME Entry(std::u16string address, std::string rawName = {}) {
  return ADDRESS_NAME{{}, std::move(address), std::move(rawName)};
}

std::vector<std::u16string> Addresses(const std::vector<ADDRESS_NAME>& list) {
  std::vector<std::u16string> out;
  for (const ADDRESS_NAME& entry : list) out.push_back(entry.address);
  return out;
}

// Accounts as the transfer subsystem would answer: id -> own addresses.
class FixedAccounts : public OwnAddressLookup {
 public:
  explicit FixedAccounts(std::map<uint32_t, std::vector<std::u16string>> accounts)
      : m_accounts(std::move(accounts)) {}
  std::optional<std::vector<std::u16string>> OwnAddresses(uint32_t accountId) const override {
    const auto it = m_accounts.find(accountId);
    // An unknown id gives nullopt, which a caller can tell from an account with an empty address
    // list.
    if (it == m_accounts.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<uint32_t, std::vector<std::u16string>> m_accounts;
};

TEST(RemoveOwnAddresses, DropsTheAccountsAddressesAndAliases) {
  const FixedAccounts accounts({{7, {u"me@example.jp", u"alias@example.jp"}}});
  const std::vector<ADDRESS_NAME> in = {Entry(u"friend@x.jp"), Entry(u"ME@example.jp"),
                                        Entry(u"alias@example.jp"), Entry(u"other@y.jp")};
  std::vector<ADDRESS_NAME> out = {Entry(u"kept@z.jp")};
  RemoveOwnAddresses(out, in, 7, accounts);
  EXPECT_EQ(Addresses(out), (std::vector<std::u16string>{u"kept@z.jp", u"friend@x.jp", u"other@y.jp"}));

  std::vector<ADDRESS_NAME> unknown;
  // With no such account nothing is filtered, and the whole input is copied over.
  RemoveOwnAddresses(unknown, in, 99, accounts);
  EXPECT_EQ(unknown, in);
}

TEST(RemoveDuplicateAddresses, KeepsTheFirstOfEachAddress) {
  std::vector<ADDRESS_NAME> list = {Entry(u"b@x.jp", "B1"), Entry(u"a@x.jp"), Entry(u"B@X.JP", "B2"),
                                    Entry(u"c@x.jp"), Entry(u"b@x.jp", "B3"), Entry(u"A@x.jp")};
  EXPECT_TRUE(RemoveDuplicateAddresses(list, nullptr));
  ASSERT_EQ(Addresses(list), (std::vector<std::u16string>{u"b@x.jp", u"a@x.jp", u"c@x.jp"}));
  EXPECT_EQ(list[0].rawDisplayName, "B1");
}

TEST(RemoveDuplicateAddresses, AsksOnlyWhenThereAreDuplicates) {
  struct Case {
    const char* name;
    std::vector<ADDRESS_NAME> list;
    bool answer;
    size_t questions;
    std::vector<std::u16string> after;
  };
  const Case kCases[] = {
      {"no duplicates", {Entry(u"a@x"), Entry(u"b@x")}, true, 0, {u"a@x", u"b@x"}},
      {"answer yes", {Entry(u"a@x"), Entry(u"A@X"), Entry(u"a@X")}, true, 1, {u"a@x"}},
      {"answer no", {Entry(u"a@x"), Entry(u"A@X"), Entry(u"a@X")}, false, 1, {u"a@x", u"A@X", u"a@X"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPrompt prompt;
    // One question covers all repeats in a list. The first row has none, so its answer stays
    // unused.
    prompt.Answer(c.answer);
    std::vector<ADDRESS_NAME> list = c.list;
    RemoveDuplicateAddresses(list, &prompt);
    EXPECT_EQ(Addresses(list), c.after);
    ASSERT_EQ(prompt.History().size(), c.questions);
    if (c.questions != 0) {
      EXPECT_EQ(prompt.History()[0].kind, "yesno");
      EXPECT_EQ(prompt.History()[0].text,
                u"重複しているアドレスがあります。重複分を削除しますか？");
    }
  }
}

TEST(NormalizeAddressList, RewritesEachElementAndKeepsEmptyOnes) {
  const auto isGroup = [](std::u16string_view name) { return name == u" Team"; };
  // The predicate receives the element untrimmed, with its leading blank. The full-width letter
  // U+FF41 becomes a plain a, and the comma inside quotes does not split.
  EXPECT_EQ(NormalizeAddressList(u"\uff41@example.jp,, Team,\"Y, T\" <t@x.jp>", isGroup),
            u"a@example.jp,, Team,\"Y, T\" <t@x.jp>");
  EXPECT_EQ(NormalizeAddressList(u""), u"");
  EXPECT_EQ(NormalizeAddressList(u"a@b,"), u"a@b,");
}

TEST(CompareAddressNames, IgnoresCaseBeyondAscii) {
  EXPECT_EQ(CompareAddressNames(u"Ünal@x", u"ünal@X"), 0);
  // Case is folded before ordering; by plain code units B (0x42) would sort ahead of a (0x61).
  EXPECT_LT(CompareAddressNames(u"a@x", u"B@x"), 0);
  EXPECT_GT(CompareAddressNames(u"ab@x", u"a@x"), 0);
}

}  // namespace
}  // namespace taruvo
