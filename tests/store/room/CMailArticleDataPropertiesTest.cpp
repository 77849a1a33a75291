// Writing the mark and order pages back into the selected records.
#include <gtest/gtest.h>

#include <ctime>

#include "store/room/ArticlePropertyEdit.h"
#include "store/room/ArticleProperties.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

// Checks edits made through the property pages against a five-article room whose second and third
// records are selected. Each test fills a page or a whole sheet, applies it, then compares the
// live records with a snapshot taken beforehand. The boolean result is part of what is tested:
// true when a record changed, false when the page asked for nothing new. Times are compared as
// local calendar parts, because a changed year or month shifts the raw seconds by a varying number
// of days.
std::tm LocalParts(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

class ApplyPropertiesTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    MakeRoom(test::GenerateArticles(5));
    m_store = OpenRoom();
    // Indexes 1 and 2 hold ids 2 and 3. They are selected before the snapshot, so m_before already
    // carries the selection bit and whole flag words can be compared.
    for (const size_t i : {size_t{1}, size_t{2}}) m_store->GetRecord(i)->flags |= MailFlag::kSelected;
    m_before = m_store->Index().records;
  }
  std::vector<MAILADDATA*> Selected() { return m_store->SelectedRecords(); }
  // Reads the store's current record, while m_before is a copy that later edits do not reach.
  const MAILADDATA& At(size_t i) { return *m_store->GetRecord(i); }

  std::unique_ptr<CMailArticleData> m_store;
  std::vector<MAILADDATA> m_before;
};

TEST_F(ApplyPropertiesTest, MarkPageSetsClearsAndLeavesMixedBoxes) {
  ArticlePropertySheetData sheet = ArticlePropertyEdit(*m_store).PresetProperties();
  // Records 2 and 3: unread differs (mixed), check differs (mixed).
  ASSERT_EQ(sheet.mark.unread, kStateMixed);
  sheet.mark.spade = kStateAll;
  sheet.mark.heart = kStateNone;
  sheet.mark.dateTexts[kYear] = u"2024";  // only the year changes
  EXPECT_TRUE(ArticlePropertyEdit(*m_store).ApplyProperties(sheet));
  for (const size_t i : {size_t{1}, size_t{2}}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(At(i).flags & MailFlag::kUnread, m_before[i].flags & MailFlag::kUnread);  // left alone
    EXPECT_EQ(At(i).flags & MailFlag::kCheck, m_before[i].flags & MailFlag::kCheck);
    EXPECT_NE(At(i).flags & MailFlag::kSpade, 0u);
    EXPECT_EQ(At(i).flags & MailFlag::kHeart, 0u);
    const std::tm before = LocalParts(m_before[i].timestamp);
    const std::tm after = LocalParts(At(i).timestamp);
    EXPECT_EQ(after.tm_year + 1900, 2024);
    EXPECT_EQ(std::tuple(after.tm_mon, after.tm_mday, after.tm_hour, after.tm_min, after.tm_sec),
              std::tuple(before.tm_mon, before.tm_mday, before.tm_hour, before.tm_min, before.tm_sec));
    // The mark page's date goes to timestamp alone; timestamp2 belongs to the order page.
    EXPECT_EQ(At(i).timestamp2, m_before[i].timestamp2);
  }
  // Unselected records keep everything.
  for (const size_t i : {size_t{0}, size_t{3}, size_t{4}}) {
    EXPECT_EQ(At(i).flags, m_before[i].flags);
    EXPECT_EQ(At(i).timestamp, m_before[i].timestamp);
  }
  // Copied before the recount overwrites the counters: equality shows that the edit kept the
  // running totals in step with the flags.
  const MarkCounters kept = m_store->Counters();
  m_store->RecountMarks();
  EXPECT_EQ(kept, m_store->Counters());
}

TEST_F(ApplyPropertiesTest, UntouchedPagesChangeNothing) {
  const ArticlePropertySheetData sheet = ArticlePropertyEdit(*m_store).PresetProperties();
  EXPECT_FALSE(ArticlePropertyEdit(*m_store).ApplyProperties(sheet));
  for (size_t i = 0; i < m_before.size(); ++i) {
    // The thread work bit is masked out, so a difference there does not count as an edit.
    EXPECT_EQ(At(i).flags & ~MailFlag::kThreadWork, m_before[i].flags & ~MailFlag::kThreadWork);
    EXPECT_EQ(At(i).timestamp, m_before[i].timestamp);
    EXPECT_EQ(At(i).number, m_before[i].number);
  }
}

TEST_F(ApplyPropertiesTest, OrderPageTimeOrdinalAndParents) {
  // A distance of 0 marks a parent set by hand, a positive one a parent found by reference. Both
  // records point at id 1, the article at index 0.
  m_store->GetRecord(1)->referenceDistance = 0;  // a parent given by hand
  m_store->GetRecord(1)->parentId = 1;
  m_store->GetRecord(2)->referenceDistance = 2;  // found by reference
  m_store->GetRecord(2)->parentId = 1;
  const std::vector<const MAILADDATA*> shown = {&At(1), &At(2)};
  ArticleOrderPageData page = FillOrderPage(shown, true);
  page.dateTexts[kMonth] = u"2";
  // The largest 32-bit unsigned value, which a signed parse would not hold.
  page.ordinalText = u"4294967295";
  page.autoParent = true;
  EXPECT_TRUE(ArticlePropertyEdit(*m_store).ApplyOrderPage(page, Selected()));
  // tm_mon counts from zero, so the typed month 2 reads back as 1.
  EXPECT_EQ(LocalParts(At(1).timestamp2).tm_mon, 1);
  EXPECT_EQ(At(1).timestamp, m_before[1].timestamp);
  EXPECT_EQ(At(1).number, 4294967295u);
  EXPECT_EQ(At(2).number, 4294967295u);
  EXPECT_NE(At(1).flags & MailFlag::kChanged, 0u);
  // Automatic detection takes back only the hand-set parent.
  EXPECT_EQ(At(1).referenceDistance, kUnresolvedReference);
  EXPECT_EQ(At(1).parentId, 0u);
  EXPECT_NE(At(1).flags & MailFlag::kThreadWork, 0u);
  EXPECT_EQ(At(2).referenceDistance, 2);
  EXPECT_EQ(At(2).parentId, 1u);

  // "指定→" with parent 0: parentless by hand.
  ArticleOrderPageData given;
  given.threadsValid = true;
  given.givenParent = true;
  given.parentText = u"0";
  // Date and ordinal texts stay empty here and ask for no change, which is why repeating the call
  // below returns false.
  EXPECT_TRUE(ArticlePropertyEdit(*m_store).ApplyOrderPage(given, Selected()));
  for (const size_t i : {size_t{1}, size_t{2}}) {
    EXPECT_EQ(At(i).referenceDistance, 0);
    EXPECT_EQ(At(i).parentId, 0u);
  }
  EXPECT_FALSE(ArticlePropertyEdit(*m_store).ApplyOrderPage(given, Selected()));  // already so

  // A room without threads keeps its parents whatever the page says.
  given.threadsValid = false;
  given.parentText = u"1";
  EXPECT_FALSE(ArticlePropertyEdit(*m_store).ApplyOrderPage(given, Selected()));
  EXPECT_EQ(At(1).parentId, 0u);
}

}  // namespace
}  // namespace taruvo
