// The sorting rules and MLFILTER.DAB: the archive written and read back
// byte for byte, a file of the oldest record form built by hand, files this
// build cannot read kept aside, and the tokens and address rewriting of
// rule patterns.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GuardedObjectFile.h"
#include "platform/archive/CArchive.h"
#include "sort/rules/CMailSortList.h"
#include "sort/rules/SortPattern.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

class MailSortRulesTest : public ::testing::Test {
 protected:
  // An archive names the class of its records, and loading has to find that class by name, so the
  // registration comes before any test reads a file.
  void SetUp() override { RegisterMailSortClasses(); }
  void WriteGeneration(const std::string& image) {
    // Puts raw archive bytes in place as generation 0 without going through Save, so that a test
    // can supply a file the current code would not write.
    GenerationHeader header{};
    ASSERT_TRUE(WriteGuardedObjectGeneration(GenerationPath(m_dir / kMailSortFileName, 0), header, image));
  }
  test::TempDir m_dir;
  test::ScriptedPrompt m_prompt;
};

// Gives each member a value other than its default, so that one dropped or swapped on the way
// shows up. The second field is off yet has text, and the third has a switch of 2 and no name:
// they must come back as stored, not tidied up.
CMailSortData FullRule() {
  CMailSortData rule;
  rule.targets = 0xFFFFFFF2u;
  rule.ownAccountOn = 1;
  rule.ownAccount = u"\"me@example.com\"";
  rule.peerAddressOn = 1;
  rule.peerAddress = u"boss OR ceo";
  rule.titleOn = 1;
  rule.title = u"報告";
  rule.untitled = 1;
  rule.wholeTextOn = 1;
  rule.wholeText = u"NOT 広告";
  rule.fields[0] = {1, u"X-ML-Name List-Id", u"taruvo-dev"};
  rule.fields[1] = {0, u"X-Mailer", u"kept while off"};
  rule.fields[2] = {2, u"", u"x"};
  rule.destination = u"開発";
  return rule;
}

TEST_F(MailSortRulesTest, ListRoundTripsThroughTheFile) {
  CMailSortList list;
  list.AddTail(FullRule());
  list.AddTail(CMailSortData{});
  ASSERT_TRUE(CMailSortList::Save(m_dir.Path(), list));
  const auto loaded = CMailSortList::Load(m_dir.Path());
  ASSERT_EQ(loaded->GetCount(), 2u);
  EXPECT_TRUE(*loaded->Rules()[0] == FullRule());
  EXPECT_TRUE(*loaded->Rules()[1] == CMailSortData{});
  // A rule that nobody has touched has all target bits set, and they survive the file.
  EXPECT_EQ(loaded->Rules()[1]->targets, 0xFFFFFFFFu);
  // Reading a good file asks and reports nothing.
  EXPECT_TRUE(m_prompt.History().empty());
}

TEST_F(MailSortRulesTest, ArchiveBytesAreThoseOfTheFormat) {
  struct Case {
    const char* name;
    bool withRule;
    const char* hex;
  };
  const Case cases[] = {
      {"empty list", false, "00000000 | 0000"},
      {"one default rule but a destination", true,
       "00000000 | 0100 | ffff 0000 0d00 'CMailSortData' |"
       "01000000 | ffffffff | 00000000 ff feff 00 | 00000000 ff feff 00 | 00000000 ff feff 00 | 00000000 |"
       "00000000 ff feff 00 |"
       "00000000 ff feff 00 ff feff 00 | 00000000 ff feff 00 ff feff 00 | 00000000 ff feff 00 ff feff 00 |"
       "ff feff 01 4100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMailSortList list;
    if (c.withRule) {
      CMailSortData rule;
      rule.destination = u"A";
      list.AddTail(rule);
    }
    std::string image;
    CArchive ar = CArchive::ForStoring(image);
    list.Serialize(ar);
    // Both sides are turned into hex so that a mismatch prints as readable bytes.
    EXPECT_EQ(test::ToHex(image), test::ToHex(test::HexBytes(c.hex)));
    CMailSortList back;
    CArchive in = CArchive::ForLoading(image);
    back.Serialize(in);
    // The same bytes must also load again; here only the number of rules is compared, as the round
    // trip above covers the values.
    EXPECT_EQ(back.GetCount(), list.GetCount());
  }
}

TEST_F(MailSortRulesTest, SchemaZeroFixtureLoadsWithDefaults) {
  // Two rules of record schema 0: the first names the class, the second
  // refers to it (tag 0x8001). Texts in both string forms; the second's
  // destination "受信" in Shift_JIS.
  const std::string image = test::HexBytes(
      "00000000 | 0200 | ffff 0000 0d00 'CMailSortData' |"
      "00000000 | 01000000 | 01000000 02 'me' | 00000000 00 | 01000000 ff feff 02 4100 4200 |"
      "00000000 00 | ff feff 01 5800 |"
      "0180 | 00000000 | 02000000 | 00000000 00 | 01000000 03 'bob' | 00000000 00 | 01000000 03 'ad!' |"
      "04 8ef3 904d");
  WriteGeneration(image);
  const auto loaded = CMailSortList::Load(m_dir.Path());
  ASSERT_EQ(loaded->GetCount(), 2u);
  const CMailSortData& first = *loaded->Rules()[0];
  // Schema 0 stores the targets as a plain number like the current form, so 1 and 2 come back
  // unchanged in the two rules.
  EXPECT_EQ(first.targets, 1u);
  EXPECT_EQ(first.ownAccountOn, 1u);
  EXPECT_EQ(first.ownAccount, u"me");
  EXPECT_EQ(first.titleOn, 1u);
  EXPECT_EQ(first.title, u"AB");
  EXPECT_EQ(first.untitled, 0u);
  EXPECT_EQ(first.destination, u"X");
  // The old record has no header fields. They have to keep their defaults, and the destination
  // that follows must still be read from the right place.
  for (const MailSortField& field : first.fields) EXPECT_TRUE(field == MailSortField{});
  const CMailSortData& second = *loaded->Rules()[1];
  EXPECT_EQ(second.targets, 2u);
  EXPECT_EQ(second.peerAddress, u"bob");
  EXPECT_EQ(second.wholeText, u"ad!");
  EXPECT_EQ(second.destination, u"受信");
  EXPECT_TRUE(m_prompt.History().empty());
}

TEST_F(MailSortRulesTest, FilesThisBuildCannotReadAreKeptAsideAndReported) {
  struct Case {
    const char* name;
    std::string image;
  };
  const Case cases[] = {
      // A later build's record schema: its extra fields cannot be placed.
      {"record schema 2", test::HexBytes("00000000 | 0100 | ffff 0000 0d00 'CMailSortData' | 02000000 | ffffffff")},
      {"cut short", test::HexBytes("00000000 | 0100 | ffff 0000 0d00 'CMailSortData' | 01000000 | ffff")},
      {"unknown class", test::HexBytes("00000000 | 0100 | ffff 0000 0400 'Nope' | 01000000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own folder, so a file set aside by one cannot satisfy the check of the
    // next.
    test::TempDir dir;
    GenerationHeader header{};
    ASSERT_TRUE(WriteGuardedObjectGeneration(GenerationPath(dir / kMailSortFileName, 0), header, c.image));
    // The prompt is shared by all cases. Its history must grow past this count, or the message
    // checked below could be the previous case's.
    const size_t asked = m_prompt.History().size();
    const auto loaded = CMailSortList::Load(dir.Path(), &m_prompt);
    // A failed load still hands back a list, an empty one, so callers can go on without a null
    // check.
    EXPECT_EQ(loaded->GetCount(), 0u);
    ASSERT_GT(m_prompt.History().size(), asked);
    EXPECT_NE(m_prompt.History().back().text.find(u"空の設定で始めます。"), std::u16string::npos);
    // Only the name changes: generation 0's path with ".damaged" added.
    std::filesystem::path aside = GenerationPath(dir / kMailSortFileName, 0);
    aside += ".damaged";
    EXPECT_TRUE(std::filesystem::exists(aside));
  }
}

TEST_F(MailSortRulesTest, TenThousandRulesAndMissingMailboxesLoad) {
  CMailSortList list;
  for (int i = 0; i < 10000; ++i) {
    CMailSortData rule;
    rule.titleOn = 1;
    rule.title = u"t" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    // No room registry is set up here, so none of these mailboxes exists. Loading must keep such
    // destinations and not drop the rules.
    rule.destination = u"gone-" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    list.AddTail(rule);
  }
  ASSERT_TRUE(CMailSortList::Save(m_dir.Path(), list));
  const auto loaded = CMailSortList::Load(m_dir.Path());
  ASSERT_EQ(loaded->GetCount(), 10000u);
  // 9999 % 26 is 15, and the fifteenth letter after A is P.
  EXPECT_EQ(loaded->Rules()[9999]->destination, u"gone-P");
}

TEST_F(MailSortRulesTest, DestinationsFollowARenameInAnyCase) {
  CMailSortList list;
  for (const char16_t* name : {u"Inbox", u"INBOX", u"other", u"inbox2"}) {
    CMailSortData rule;
    rule.destination = name;
    list.AddTail(rule);
  }
  // Whole names are compared without regard to case: "INBOX" matches "inbox", while "inbox2",
  // which merely starts the same way, does not and is left alone by the rename.
  EXPECT_TRUE(list.UsesDestination(u"inbox"));
  EXPECT_FALSE(list.UsesDestination(u"inbox3"));
  list.RenameDestination(u"inbox", u"Mail");
  EXPECT_EQ(list.Rules()[0]->destination, u"Mail");
  EXPECT_EQ(list.Rules()[1]->destination, u"Mail");
  EXPECT_EQ(list.Rules()[2]->destination, u"other");
  EXPECT_EQ(list.Rules()[3]->destination, u"inbox2");
}

TEST(SortPatternTest, TokensKeepBlanksAndJoinBack) {
  const std::u16string text = u"a  \"b\"\"c\"(d)";
  std::vector<std::u16string> tokens;
  TokenizeSortPattern(text, tokens);
  // Blanks are tokens of their own and quoted strings keep their marks, doubled ones included.
  // Nothing is lost, so joining the tokens restores the user's text, and one token can be
  // rewritten without disturbing the rest.
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"a", u"  ", u"\"b\"\"c\"", u"(", u"d", u")"}));
  std::u16string joined;
  for (const auto& token : tokens) joined += token;
  EXPECT_EQ(joined, text);
  tokens.clear();
  TokenizeSortPattern(u"x\u3000\"open", tokens);
  // An unclosed quotation mark takes everything up to the end into one token.
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"x", u"\u3000", u"\"open"}));
}

TEST(SortPatternTest, AddressesUnderEitherDomainLoseTheirTail) {
  const EquivalentServiceDomains domains{u"@kumo.com", u"@kumo.ne.jp"};
  struct Case {
    const char* name;
    std::u16string_view in;
    std::u16string_view out;
  };
  // The two domains share "@kumo.", and an address under either is cut right after it and quoted,
  // so one pattern finds both forms. Case is ignored in the comparison but kept in the result.
  // Words that are not cut stay as typed, without added quotes, and so do double blanks.
  const Case cases[] = {
      {"first domain", u"abc@kumo.com", u"\"abc@kumo.\""},
      {"second domain, other case", u"ABC@KUMO.NE.JP", u"\"ABC@KUMO.\""},
      {"quoted", u"\"abc@kumo.com\"", u"\"abc@kumo.\""},
      {"only the stem", u"abc@kumo.", u"abc@kumo."},
      {"another domain", u"abc@example.com", u"abc@example.com"},
      {"only the address changes", u"abc@kumo.com OR  other", u"\"abc@kumo.\" OR  other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormalizeAddressPattern(c.in, domains), c.out);
  }
  // With no pair configured there is no shared stem, and the address stays whole.
  EXPECT_EQ(NormalizeAddressPattern(u"abc@kumo.com", EquivalentServiceDomains{}), u"abc@kumo.com");
}

// The setting's text names the two domains; anything else names none, so
// that no address is cut.
TEST(SortPatternTest, TheSettingNamesTwoDomainsOfOneServiceOrNone) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::u16string_view first, second;
  };
  // A pair needs exactly two different domains, each starting with "@" and sharing more than that
  // sign. For "@kumo.com @sora.com" the cut would leave "abc@", which fits any domain. When a
  // condition fails both members come back empty, not just one, and a third domain is not simply
  // ignored.
  const Case cases[] = {
      {"blank between", u"@kumo.com @kumo.ne.jp", u"@kumo.com", u"@kumo.ne.jp"},
      {"comma and blanks", u" @kumo.com ,@kumo.ne.jp ", u"@kumo.com", u"@kumo.ne.jp"},
      {"empty", u"", u"", u""},
      {"one domain", u"@kumo.com", u"", u""},
      {"three domains", u"@kumo.com @kumo.ne.jp @kumo.org", u"", u""},
      {"no at sign", u"kumo.com @kumo.ne.jp", u"", u""},
      {"only the at sign shared", u"@kumo.com @sora.com", u"", u""},
      {"the same twice", u"@kumo.com @kumo.com", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EquivalentServiceDomains domains = ParseEquivalentServiceDomains(c.text);
    EXPECT_EQ(domains.first, c.first);
    EXPECT_EQ(domains.second, c.second);
  }
}

}  // namespace
}  // namespace taruvo
