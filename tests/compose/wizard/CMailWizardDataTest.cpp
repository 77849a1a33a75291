// UPHEADER.DAB: a hand-written file read and written back byte for byte, and
// the accounts' indices into the shared histories kept right as templates
// are added and deleted for accounts A and B, and as accounts go.
#include "compose/wizard/CMailWizardData.h"

#include <gtest/gtest.h>

#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UpHeaderFixture.h"

namespace taruvo {
namespace {

// The fixture image in its guarded frame (header length, 64 zero header
// bytes, their CRC, image length, image, image CRC).
std::string UpHeaderFixture() {
  return test::HexBytes("40 00 00 00") + std::string(64, '\0') + test::HexBytes("DA D6 | 79 00 00 00") +
         test::HexBytes(test::kUpHeaderImageHex) + test::HexBytes("77 7F");
}

std::string MailWizardFileBytes(const std::filesystem::path& path) { return test::ReadFileBytes(path); }

TEST(CMailWizardDataTest, TheFileRoundTripsByteForByte) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "UPHEADER.DAB1", UpHeaderFixture());
  std::unique_ptr<CMailWizardData> data = LoadMailWizardData(dir.Path());
  EXPECT_EQ(data->headers.Entries(), (std::vector<std::u16string>{u"%N様", u""}));
  EXPECT_EQ(data->headers.GetCurrentIndex(), 1);
  EXPECT_EQ(data->footers.Entries(), std::vector<std::u16string>{u"--"});
  EXPECT_EQ(data->quoteMark, u"> ");
  ASSERT_EQ(data->entries.size(), 2u);
  EXPECT_EQ(data->entries[0]->accountId, 7u);
  EXPECT_EQ(data->entries[0]->footerIndex, -1);
  EXPECT_EQ(data->entries[1]->reply, 1u);
  EXPECT_EQ(data->entries[1]->headerIndex, 1);
  EXPECT_EQ(data->entries[1]->quoteMark, u"|");

  ASSERT_TRUE(SaveMailWizardData(dir.Path(), *data));
  EXPECT_EQ(test::ToHex(MailWizardFileBytes(dir / "UPHEADER.DAB0")), test::ToHex(UpHeaderFixture()));
  EXPECT_EQ(test::ToHex(MailWizardFileBytes(dir / "UPHEADER.DAB1")), test::ToHex(UpHeaderFixture()));
}

TEST(CMailWizardDataTest, MissingOrDamagedFilesGiveNewData) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    bool told;
  };
  std::string damaged = UpHeaderFixture();
  damaged[80] ^= 0x55;
  const Case cases[] = {{"missing", "", false}, {"damaged", damaged, true}, {"cut short", damaged.substr(0, 90), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (!c.bytes.empty()) test::WriteFileBytes(dir / "UPHEADER.DAB0", c.bytes);
    test::ScriptedPrompt prompt;
    std::unique_ptr<CMailWizardData> data = LoadMailWizardData(dir.Path());
    EXPECT_TRUE(data->headers.Entries().empty());
    EXPECT_TRUE(data->entries.empty());
    EXPECT_EQ(data->quoteMark, u"> ");
    EXPECT_EQ(prompt.History().size(), c.told ? 1u : 0u);
  }
}

TEST(CMailWizardDataTest, IndicesFollowInsertsAndDeletesAcrossAccounts) {
  constexpr uint32_t kA = 1, kB = 2;
  CMailWizardData data;

  // First use: empty templates enter the histories; A chooses index 0.
  CMailWizardRoomData& a = data.EntryFor(kA, false);
  data.ApplyEntry(a);
  data.KeepChoices(a, u"", u"", u"> ");
  EXPECT_EQ(data.headers.Entries(), std::vector<std::u16string>{u""});
  EXPECT_EQ(data.footers.Entries(), std::vector<std::u16string>{u""});
  EXPECT_EQ(a.headerIndex, 0);
  EXPECT_EQ(a.footerIndex, 0);

  // B chooses its own header: it goes on top, A's index moves to 1.
  CMailWizardRoomData& b = data.EntryFor(kB, false);
  data.KeepChoices(b, u"B: %n", u"", u"| ");
  EXPECT_EQ(data.headers.Entries(), (std::vector<std::u16string>{u"B: %n", u""}));
  EXPECT_EQ(b.headerIndex, 0);
  EXPECT_EQ(data.EntryFor(kA, false).headerIndex, 1);

  // A's new header moves B to 1; each still finds its own template.
  CMailWizardRoomData& a2 = data.EntryFor(kA, false);
  data.KeepChoices(a2, u"A: %N", u"--", u"> ");
  EXPECT_EQ(data.headers.Entries(), (std::vector<std::u16string>{u"A: %N", u"B: %n", u""}));
  EXPECT_EQ(data.EntryFor(kB, false).headerIndex, 1);
  data.ApplyEntry(data.EntryFor(kB, false));
  EXPECT_EQ(data.headers.GetAt(data.headers.GetCurrentIndex()), u"B: %n");
  EXPECT_EQ(data.quoteMark, u"| ");
  EXPECT_EQ(data.EntryFor(kB, false).footerIndex, 1);  // the "" footer, moved down by "--"

  // Choosing a template already in the history moves nobody.
  data.KeepChoices(data.EntryFor(kB, false), u"", u"--", u"| ");
  EXPECT_EQ(data.EntryFor(kB, false).headerIndex, 2);
  EXPECT_EQ(data.EntryFor(kA, false).headerIndex, 0);

  // Deleting the header B uses leaves B with none; A's index before it stays.
  EXPECT_EQ(data.RemoveTemplate(false, u""), 2);
  EXPECT_EQ(data.EntryFor(kB, false).headerIndex, -1);
  EXPECT_EQ(data.EntryFor(kA, false).headerIndex, 0);
  // Deleting one before A's moves A down.
  data.KeepChoices(data.EntryFor(kA, false), u"B: %n", u"--", u"> ");
  EXPECT_EQ(data.RemoveTemplate(false, u"A: %N"), 0);
  EXPECT_EQ(data.EntryFor(kA, false).headerIndex, 0);
  EXPECT_EQ(data.headers.GetAt(0), u"B: %n");
  EXPECT_EQ(data.RemoveTemplate(false, u"absent"), -1);

  // Replies of A start from the histories' current entries and the last mark.
  const size_t before = data.entries.size();
  CMailWizardRoomData& reply = data.EntryFor(kA, true);
  EXPECT_EQ(data.entries.size(), before + 1);
  EXPECT_EQ(reply.headerIndex, data.headers.GetCurrentIndex());
  EXPECT_EQ(reply.quoteMark, u"> ");
}

TEST(CMailWizardDataTest, ADeletedAccountLeavesTheFile) {
  test::TempDir dir;
  CMailWizardData data;
  data.KeepChoices(data.EntryFor(1, false), u"h1", u"f1", u"> ");
  data.KeepChoices(data.EntryFor(2, true), u"h2", u"f2", u"# ");
  data.KeepChoices(data.EntryFor(2, false), u"h2", u"f2", u"# ");
  ASSERT_TRUE(SaveMailWizardData(dir.Path(), data));

  ASSERT_TRUE(RemoveAccountFromMailWizard(dir.Path(), 2));
  std::unique_ptr<CMailWizardData> loaded = LoadMailWizardData(dir.Path());
  ASSERT_EQ(loaded->entries.size(), 1u);
  EXPECT_EQ(loaded->entries[0]->accountId, 1u);
  EXPECT_EQ(loaded->headers.Entries(), (std::vector<std::u16string>{u"h2", u"h1"}));

  // Nothing to drop: the file is not written again.
  const auto stamp = std::filesystem::last_write_time(dir / "UPHEADER.DAB0");
  std::filesystem::remove(dir / "UPHEADER.DAB1");
  ASSERT_TRUE(DropDeletedAccountsFromMailWizard(dir.Path(), [](uint32_t id) { return id == 1; }));
  EXPECT_FALSE(std::filesystem::exists(dir / "UPHEADER.DAB1"));
  EXPECT_EQ(std::filesystem::last_write_time(dir / "UPHEADER.DAB0"), stamp);
  ASSERT_TRUE(DropDeletedAccountsFromMailWizard(dir.Path(), [](uint32_t) { return false; }));
  EXPECT_TRUE(LoadMailWizardData(dir.Path())->entries.empty());
}

}  // namespace
}  // namespace taruvo
