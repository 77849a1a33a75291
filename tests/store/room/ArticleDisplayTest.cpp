// What a mail window shows of a store: display rows in display order with
// the selection, and title rows whose columns are cut to their widths.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/files/CXXFile.h"
#include "platform/services/TextMeasurer.h"
#include "store/room/CMailArticleData.h"
#include "store/room/CTArticleInfo.h"
#include "store/room/DisplayRows.h"
#include "store/room/TitleColumns.h"
#include "store/room/TitleRows.h"

namespace taruvo::test {
namespace {

// Checks the two steps from a store to a mail window: GetDisplayItems turns records into rows, in
// the order the mode asks for, with the positions of the first and last selected row, and
// BuildTitleRow joins the texts of one article into a tabbed line. Stores are filled directly
// through their index, without files. Ids reduces rows to their ids so that an order can be
// compared at a glance. The last tests ask a plain and a mail store the same questions through the
// base type, to show where the two differ.
std::vector<uint64_t> Ids(const std::vector<DisplayRow>& rows) {
  std::vector<uint64_t> ids;
  for (const DisplayRow& row : rows) ids.push_back(row.id);
  return ids;
}

// Writes straight into the index and leaves the display order empty; a test that needs an order
// sets it afterwards. Records keep the sequence of ids, so callers pass them ascending. The valid
// display state is set on each record so that the invalidation test has something to clear.
void AddRecords(CTArticleData& store, std::vector<uint32_t> ids, std::vector<uint32_t> selected) {
  for (const uint32_t id : ids) {
    MAILADDATA r;
    r.id = id;
    if (std::find(selected.begin(), selected.end(), id) != selected.end()) r.flags |= MailFlag::kSelected;
    r.flags |= MailFlag::kDisplayStateValid;
    store.Index().records.push_back(r);
  }
}

TEST(ArticleDisplayTest, BaseRowsFollowTheModeWithTheSelection) {
  CTArticleData store;
  AddRecords(store, {10, 20, 30}, {20, 30});
  std::vector<DisplayRow> rows;
  int32_t first = 0, last = 0;
  // In the plain store mode 1 gives the record order and mode 0 its reverse. first and last are
  // row positions, not ids: 20 and 30 sit at rows 1 and 2 here, and at rows 1 and 0 once reversed.
  ASSERT_TRUE(store.GetDisplayItems(1, rows, first, last));
  EXPECT_EQ(Ids(rows), (std::vector<uint64_t>{10, 20, 30}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  EXPECT_FALSE(rows[0].selected);
  EXPECT_TRUE(rows[1].selected);
  ASSERT_TRUE(store.GetDisplayItems(0, rows, first, last));
  EXPECT_EQ(Ids(rows), (std::vector<uint64_t>{30, 20, 10}));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);

  CTArticleData none;
  AddRecords(none, {1, 2}, {});
  ASSERT_TRUE(none.GetDisplayItems(1, rows, first, last));
  // With nothing selected first ends up above last, so a loop from first to last does not run at
  // all.
  EXPECT_EQ(first, 0x7FFFFFFF);
  EXPECT_EQ(last, -1);
}

TEST(ArticleDisplayTest, MailRowsUseTheDisplayOrderOrItsReverse) {
  CMailArticleData store;
  AddRecords(store, {1, 2, 3, 4}, {3});
  // The order holds record indexes, not ids: 2, 0, 3, 1 picks the ids 3, 1, 4, 2. The selected id
  // 3 is therefore row 0, and row 3 in the reversed view.
  store.Index().order = {2, 0, 3, 1};
  std::vector<DisplayRow> rows;
  int32_t first = 0, last = 0;
  ASSERT_TRUE(store.GetDisplayItems(1, rows, first, last));
  EXPECT_EQ(Ids(rows), (std::vector<uint64_t>{3, 1, 4, 2}));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  ASSERT_TRUE(store.GetDisplayItems(CMailArticleData::kReversedOrder, rows, first, last));
  EXPECT_EQ(Ids(rows), (std::vector<uint64_t>{2, 4, 1, 3}));
  EXPECT_EQ(first, 3);
  // An order that no longer covers the records falls back to the id order.
  store.Index().order = {0};
  ASSERT_TRUE(store.GetDisplayItems(1, rows, first, last));
  EXPECT_EQ(Ids(rows), (std::vector<uint64_t>{1, 2, 3, 4}));
  // The thread view is only taken from a room that keeps threads.
  store.Index().viewMode = kThreadViewMode;
  // Had the thread order been used, the ids would come out as 4, 3, 2, 1 and row 2 would have a
  // level above 0. The room keeps no threads, so the view mode alone does not switch to it.
  store.Index().threadOrder = {3, 2, 1, 0};
  store.Index().threadDepth = {0, 1, 2, 1};
  ASSERT_TRUE(store.GetDisplayItems(1, rows, first, last));
  EXPECT_EQ(Ids(rows), (std::vector<uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(rows[2].level, 0);
  std::vector<uint32_t> order;
  // The order is still {0} for four records, so the fallback applies here too and the result is
  // reversed from the plain record order.
  store.GetDisplayOrder(CMailArticleData::kReversedOrder, order);
  EXPECT_EQ(order, (std::vector<uint32_t>{3, 2, 1, 0})) << "the record order reversed";
}

TEST(ArticleDisplayTest, InvalidateForgetsEveryDisplayState) {
  CTArticleData store;
  AddRecords(store, {1, 2}, {2});
  store.InvalidateDisplayInfo();
  for (size_t i = 0; i < store.GetRecordCount(); ++i) {
    EXPECT_EQ(store.GetRecord(i)->flags & MailFlag::kDisplayStateValid, 0u);
  }
  // Invalidation drops the valid bit and leaves the selection in place.
  EXPECT_NE(store.GetRecord(1)->flags & MailFlag::kSelected, 0u);
}

CTArticleInfo Info() {
  CTArticleInfo info;
  info[CTArticleInfo::kOwnAddress] = u"me@example.jp";
  info[CTArticleInfo::kOtherAddress] = u"you@example.jp";
  info[CTArticleInfo::kOtherName] = u"山田太郎";
  info[CTArticleInfo::kDateTime] = u"2024/01/02 03:04";
  // The emoji takes two UTF-16 units, which gives the title cases a spot where a careless cut
  // would split a character.
  info[CTArticleInfo::kTitle] = u"Re: 会議\U0001F600の件";
  return info;
}

TEST(ArticleDisplayTest, TitleRowColumns) {
  struct Case {
    const char* name;
    std::vector<int32_t> kinds;
    std::vector<int32_t> widths;
    bool first, second;
    bool noName;
    std::u16string want;
  };
  const std::vector<int32_t> none;
  // Widths are looked up by column kind, not by position in kinds: kind 4 reads the fifth width. A
  // row starts with two marker characters and a tab, and each column ends with a tab, even an
  // empty one. The date loses its front when it is too wide, the other texts their end.
  const Case cases[] = {
      {"date cut to its end", {4}, {0, 0, 0, 0, 5}, false, false, false, u"  \t03:04\t"},
      {"date wider than its text", {4}, {0, 0, 0, 0, 40}, false, false, false, u"  \t2024/01/02 03:04\t"},
      {"markers", {}, none, true, true, false, u">+\t"},
      {"unlimited columns", {0, 2, 3}, none, true, false, false, u"> \tme@example.jp\t山田太郎\tyou@example.jp\t"},
      // Wide characters take two cells.
      {"name cut in cells", {2}, {0, 0, 5}, false, false, false, u"  \t山田\t"},
      {"name or address", {1}, none, false, false, true, u"  \tyou@example.jp\t"},
      // The emoji is one wide character in two units: never split.
      {"surrogate pair kept whole", {5}, {0, 0, 0, 0, 0, 9}, false, false, false, u"  \tRe: 会議\t"},
      {"surrogate pair fits", {5}, {0, 0, 0, 0, 0, 10}, false, false, false, u"  \tRe: 会議\U0001F600\t"},
      {"negative width is none", {5}, {0, 0, 0, 0, 0, -3}, false, false, false, u"  \tRe: 会議\U0001F600の件\t"},
      {"kind beyond the widths", {5}, {0, 0}, false, false, false, u"  \tRe: 会議\U0001F600の件\t"},
      {"unknown kind", {9, -1}, none, false, false, false, u"  \t\t\t"},
  };
  // Counts in cells: "Re: " takes 4 and the two wide characters 4 more, which makes 8. The emoji
  // would reach 10, so a width of 9 stops before it and a width of 10 takes it in.
  const CellTextMeasurer cells;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTArticleInfo info = Info();
    info.firstMarker = c.first ? 1 : 0;
    info.secondMarker = c.second ? 1 : 0;
    // Without a name, column kind 1 falls back to the address.
    if (c.noName) info[CTArticleInfo::kOtherName].clear();
    std::u16string row = u"old";
    BuildTitleRow(row, CTArticleData::kTitleRowOptions, info, TitleColumns{c.kinds, c.widths}, cells);
    EXPECT_EQ(row, c.want);
  }
}

// Widths are taken in the measurer's units: a measurer whose "0" is 8
// pixels wide fits width x 8 pixels.
TEST(ArticleDisplayTest, TitleWidthIsInUnitsOfTheMeasurer) {
  class EightPixels final : public TextMeasurer {
   public:
    int32_t ZeroWidth() const override { return 8; }
    bool MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const override {
      ends.clear();
      // Entry i is the width of the first i + 1 units. Three zeros of 8 pixels allow 24, the ends
      // run 6, 12, 18, 24, 30, and so an exact fit at the fourth is still taken.
      for (size_t i = 0; i < text.size(); ++i) ends.push_back(static_cast<int32_t>(i + 1) * 6);
      return true;
    }
  } measurer;
  std::u16string row;
  BuildTitleRow(row, 0, Info(), TitleColumns{{0}, {3}}, measurer);
  EXPECT_EQ(row, u"  \tme@e\t") << "24 pixels hold four characters of 6";
}

TEST(ArticleDisplayTest, TitleLineWithoutDisplayTextsIsABlank) {
  CTArticleData store;
  AddRecords(store, {1}, {});
  // The old text must be gone afterwards: a plain store has no display texts, and its line is one
  // blank, not an empty string.
  std::u16string line = u"old";
  GetTitleLine(store, line, CTArticleData::kTitleRowOptions, *store.GetRecord(0), TitleColumns{{5}, {}},
               ReferenceTextMeasurer());
  EXPECT_EQ(line, u" ");
}

// What the mail window may offer depends on the kind of store it shows,
// asked through the base: a plain store offers nothing and shows no header
// lines; a mail store offers everything and reads its kind flags.
TEST(ArticleDisplayTest, StoresSayWhatTheyOffer) {
  CTArticleData plain;
  CMailArticleData mail;
  struct Case {
    const char* name;
    // A reference to the base keeps the mail store's own type, so the calls below reach its
    // overrides; a copy would be cut down to a plain store.
    CTArticleData& store;
    bool offers;
  };
  const Case cases[] = {{"plain", plain, false}, {"mail", mail, true}};
  MAILADDATA sent;
  sent.kind = MailKind::kSent;
  sent.flags = MailFlag::kUnread;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.store.Offered().refreshAfterAccess, c.offers);
    EXPECT_EQ(c.store.Offered().reply, c.offers);
    EXPECT_EQ(c.store.Offered().listServerMail, c.offers);
    EXPECT_EQ(c.store.Offered().moveArticles, c.offers);
    EXPECT_EQ(c.store.Offered().deleteAttachments, c.offers);
    // The plain store hands back the record's flags as they are. The mail store answers from the
    // record's kind, and the unread bit does not come through.
    EXPECT_EQ(c.store.GetRecordFlags(sent), c.offers ? 0x10000000u : MailFlag::kUnread);
  }
  CXXFile log(CTArticleData::kTextBlockSize);
  // The leftover line shows that the output is emptied even though the call returns false.
  std::vector<std::string> lines{"left over"};
  std::u16string message;
  EXPECT_FALSE(static_cast<CTArticleData&>(plain).GetDisplayText(sent, log, lines, message));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(message, u"サポートしていません。");
}

}  // namespace
}  // namespace taruvo::test
