// What the migration wizard reads of the predecessor's folder.
#include "migrate/MigrationSource.h"

#include <gtest/gtest.h>

#include "migrate/CMailBoxDB.h"
#include "tests/support/PredecessorFiles.h"
#include "tests/support/PredecessorFolder.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// After four leading bytes come fields that each end in CR. Counted from 1, fields 3, 5 and 7 hold
// the ids; what is missing or no id gives an empty text, so the result has three entries in each
// case.
TEST(MigrationSourceTest, MemberIdsFromUserInfo) {
  struct Case {
    const char* name;
    std::string decoded;
    std::vector<std::u16string> ids;
  };
  const std::string head("\x01\x02\x03\x04", 4);
  const Case kCases[] = {
      {"fields 3, 5 and 7, normalised", head + "a\rb\rabc12345\rpw\rxyz00001\rc\rQRS99999\r",
       {u"ABC12345", u"XYZ00001", u"QRS99999"}},
      {"full-width lower case", head + "a\rb\r\x82\x81\x82\x82\x82\x83\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\r",
       {u"ABC12345", u"", u""}},
      {"two letters and six digits, or digits first, are none", head + "a\rb\rab123456\rp\r12abc345\r",
       {u"", u"", u""}},
      {"only two fields", head + "a\rb\r", {u"", u"", u""}},
      {"a field without its CR ends the reading", head + "a\rb\rabc12345", {u"", u"", u""}},
      {"too short", "\x01\x02\x03\x04", {u"", u"", u""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A copy, because the call empties the string it is given, as checked below.
    std::string decoded = c.decoded;
    EXPECT_EQ(MemberIdsFromUserInfo(decoded), c.ids);
    EXPECT_TRUE(decoded.empty());
  }
}

TEST(MigrationSourceTest, TheFixtureFolder) {
  RegisterMigrateClasses();
  test::TempDir dir;
  test::WritePredecessorFixtureFolder(dir.Path());
  EXPECT_TRUE(IsPredecessorFolder(dir.Path()));
  EXPECT_FALSE(IsPredecessorFolder(dir / "MAIL"));
  const PredecessorSettings settings = ReadPredecessorSettings(dir.Path());
  EXPECT_EQ(settings.version, u"3.05");
  EXPECT_EQ(settings.memberIds, (std::vector<std::u16string>{u"ABC12345", u"DEF67890", u""}));
  std::vector<Failure> problems;
  std::vector<MigrationMailbox> boxes = ListMigrationMailboxes(dir.Path(), settings, problems);
  EXPECT_TRUE(problems.empty());
  // Version 3.05 lists two mailboxes here; the older version below lists one for each of the three
  // member id entries.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].name, u"ABC12345");
  EXPECT_EQ(boxes[0].records, 5);
  EXPECT_GT(boxes[0].textSize, 0u);
  // An older version lists the member ids, the empty one too.
  PredecessorSettings older = settings;
  older.version = u"2.9";
  boxes = ListMigrationMailboxes(dir.Path(), older, problems);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].name, u"DEF67890");
  // Listed for its member id alone, with no records to count.
  EXPECT_EQ(boxes[1].records, 0);
}

TEST(MigrationSourceTest, SpaceEstimate) {
  EXPECT_EQ(EstimateMigrationSpace({}, true), 0u);
  EXPECT_EQ(NeededSpaceText(0), u"0 MB");
  const MigrationMailbox empty{u"x", 0, 0};
  // An empty mailbox still takes a block for its log and one for its index.
  EXPECT_EQ(EstimateMigrationSpace(std::span(&empty, 1), true), 65536u);
  const MigrationMailbox full{u"y", 1000000, 1000};
  // Log and index are rounded up separately to blocks of 32768 bytes after adding 100, which is
  // why an empty mailbox takes two blocks. Here the log needs 1000000 plus 66 for each of 1000
  // records, giving 1081344, and the index 98304. With false, the log takes 111 for each record
  // instead.
  EXPECT_EQ(EstimateMigrationSpace(std::span(&full, 1), true),
            ((1000000 + 66000 + 32867) & ~uint64_t{32767}) + ((66000 + 32867) & ~uint64_t{32767}));
  EXPECT_EQ(EstimateMigrationSpace(std::span(&full, 1), false),
            ((1000000 + 111000 + 32867) & ~uint64_t{32767}) + ((66000 + 32867) & ~uint64_t{32767}));
  // One byte more than half of 1048576 already shows as 1 MB.
  EXPECT_EQ(NeededSpaceText(524289), u"1 MB");
  EXPECT_EQ(FreeSpaceText(3 * 1048576), u"3 MB");
}

}  // namespace
}  // namespace taruvo
