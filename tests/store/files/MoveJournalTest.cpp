// The move journal's text: what a crash leaves must read back as the same
// journal, and anything cut short, altered or ill-formed must read as none.
#include <gtest/gtest.h>

#include <string>

#include "store/files/JournalText.h"
#include "store/files/MoveJournal.h"

namespace taruvo {
namespace {

MoveJournal SampleMoveJournal() {
  MoveJournal journal;
  journal.targetKey = "LOG/L0000013.IDX";
  journal.logBefore = 100;
  journal.logAfter = 250;
  journal.cacheBefore = 40;
  journal.cacheAfter = 90;
  journal.taken = {{7, 100, 150}};
  journal.sources = {{3, 2000, 150}};
  journal.committed = true;
  return journal;
}

TEST(MoveJournalText, ReadsBackWhatItWrote) {
  const MoveJournal journal = SampleMoveJournal();
  const auto again = ParseMoveJournal(MoveJournalText(journal));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->targetKey, journal.targetKey);
  EXPECT_EQ(again->logAfter, journal.logAfter);
  EXPECT_EQ(again->cacheBefore, journal.cacheBefore);
  EXPECT_EQ(again->taken, journal.taken);
  EXPECT_EQ(again->sources, journal.sources);
  EXPECT_TRUE(again->committed);
}

TEST(MoveJournalText, RefusesIllFormedJournals) {
  const struct {
    const char* name;
    std::string body;  // sealed under the journal's first line
  } cases[] = {
      {"no key", "L 1 2 3 4\n"},
      // Two blanks leave an empty key that would be written back as a line
      // that no longer parses: the journal would not survive its own rewrite.
      {"empty key", "K  \n"},
      {"key with a blank", "K LOG/A B\n"},
      {"length not a number", "K LOG/L0000013.IDX\nL 1 x 3 4\n"},
      {"unknown line", "K LOG/L0000013.IDX\nZ\n"},
      {"last line cut short", "K LOG/L0000013.IDX\nC"},
      // The target must be a room of this data folder: a key from elsewhere
      // would cut back or remove files outside the rooms.
      {"absolute key", "K /tmp/L0000013.IDX\nL 0 10 0 0\n"},
      {"key out of the folder", "K ../outside/L0000013.IDX\nL 0 10 0 0\n"},
      {"key in another folder", "K NEW/L0000013.IDX\n"},
      {"key not an index", "K LOG/L0000013.DAT\n"},
      {"key of no room id", "K LOG/L0000000.IDX\n"},
      {"key in lower case", "K LOG/l0000013.IDX\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ParseMoveJournal(SealJournalText("TARUVO-MOVE 1\n" + c.body)).has_value());
  }
  std::string altered = MoveJournalText(SampleMoveJournal());
  altered[altered.find("250")] = '3';
  EXPECT_FALSE(ParseMoveJournal(altered).has_value()) << "a changed digit must break the seal";
}

}  // namespace
}  // namespace taruvo
