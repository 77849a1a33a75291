// The moves between articles over a list in memory: a fifteen-record list
// under each browse mode, SkipTO, StopAtPage and the express move ends on
// the expected row with the expected unread marks; a list of one record;
// every record flagged for removal; refused locks do nothing; showing the
// cursor row selects it unless a selection holds it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "ui/mailwindow/ArticleNavigator.h"

namespace taruvo {
namespace {

struct NavRow {
  uint32_t id;
  uint32_t flags;
  uint32_t parent = 0;
};

// A list in memory that behaves as the title view does: showing a row marks
// it read; the text pane holds `pages` pages per article.
class MemoryListView final : public ArticleListView {
 public:
  explicit MemoryListView(std::vector<NavRow> list) : rows(std::move(list)) {
    for (const NavRow& r : rows) parents[r.id] = r.parent;
  }

  int RowCount() const override { return static_cast<int>(rows.size()); }
  int CurrentRow() const override { return current; }
  void SetCurrentRow(int row) override {
    current = row;
    selected = {row};
  }
  bool IsRowSelected(int row) const override { return selected.count(row) != 0; }
  int TopRow() const override { return top; }
  void SetTopRow(int row) override { top = row; }
  int RowsPerPage() const override { return perPage; }
  uint32_t ShownId() const override { return shown; }
  bool LockStore(bool exclusive) override {
    if (refuseLocks || (exclusive && depth > 0)) return false;
    ++depth;
    return true;
  }
  void UnlockStore(int64_t hint) override {
    --depth;
    hints.push_back(hint);
  }
  std::optional<uint32_t> RowId(int row) override {
    EXPECT_GT(depth, 0) << "read without a lock";
    if (row < 0 || row >= RowCount()) return std::nullopt;
    return rows[static_cast<size_t>(row)].id;
  }
  std::optional<ArticleMarkFacts> RowFacts(int row) override {
    EXPECT_GT(depth, 0) << "read without a lock";
    if (row < 0 || row >= RowCount()) return std::nullopt;
    ArticleMarkFacts facts;
    facts.flags = rows[static_cast<size_t>(row)].flags;
    return facts;
  }
  std::optional<uint32_t> ParentId(uint32_t id) override {
    const auto it = parents.find(id);
    if (it == parents.end() || it->second == 0) return std::nullopt;
    return it->second;
  }
  int RowOfId(uint32_t id) override {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }
  bool ClearUnread(int row) override {
    EXPECT_GT(depth, 0);
    uint32_t& flags = rows[static_cast<size_t>(row)].flags;
    if ((flags & kArticleUnread) == 0) return false;
    flags &= ~kArticleUnread;
    return true;
  }
  void ShowRow(int row) override {
    EXPECT_EQ(depth, 0) << "shown under a lock";
    NavRow& r = rows[static_cast<size_t>(row)];
    shown = r.id;
    r.flags &= ~kArticleUnread;
    pageLeft = pages - 1;
    ++shows;
  }
  bool PageText(bool down) override {
    if (down && pageLeft > 0) return --pageLeft, ++pagings, true;
    if (!down && pageLeft < pages - 1) return ++pageLeft, ++pagings, true;
    return false;
  }
  void NoMoreArticle(bool next) override {
    noMore.push_back(next ? "next" : "previous");
  }

  std::string UnreadRows() const {
    std::string out;
    for (const NavRow& r : rows) out += (r.flags & kArticleUnread) ? 'U' : '.';
    return out;
  }

  std::vector<NavRow> rows;
  std::map<uint32_t, uint32_t> parents;
  std::set<int> selected;
  int current = 0, top = 0, perPage = 5, pages = 1, pageLeft = 0, depth = 0, shows = 0, pagings = 0;
  uint32_t shown = 0;
  bool refuseLocks = false;
  std::vector<int64_t> hints;
  std::vector<std::string> noMore;
};

constexpr uint32_t T = kArticleHasText, U = kArticleUnread, C = kArticleCheck;
constexpr uint32_t kRemoval = 0x40000000;

// Fifteen records: text or title only, unread or read, some checked.
std::vector<NavRow> FifteenRows(uint32_t extra = 0) {
  const uint32_t flags[15] = {T,     U,     U, U,     T | U | C, U,     U,    U,
                              T | C, U,     U, T | U, U | C,     T | U, T | U};
  std::vector<NavRow> rows;
  for (uint32_t i = 0; i < 15; ++i) rows.push_back({i + 1, flags[i] | extra, i == 0 ? 0 : (i % 4 == 0 ? 0 : i)});
  return rows;
}

enum class Move { Immediate, Next, Express, Previous, ImmediatePrevious };

struct NavCase {
  const char* name;
  Move move;
  int mode;
  bool skipTO;
  bool stopAtPage;
  int start;       // cursor row; the shown article is row 0's
  int top;         // the list's top row
  int pages;       // text pages per article
  int times;       // how often the move runs
  int endRow;      // the cursor afterwards
  uint32_t shown;  // the shown article afterwards
  const char* unread;
};

const NavCase kNavCases[] = {
    {"immediate stops on title-only", Move::Immediate, 0, false, false, 0, 0, 1, 1, 1, 2, ".-UUUUUU.UUUUUU"},
    {"immediate twice reaches a title-only row", Move::Immediate, 0, false, false, 0, 0, 1, 2, 2, 3,
     ".--UUUUU.UUUUUU"},
    {"immediate with SkipTO skips title-only", Move::Immediate, 0, true, false, 0, 0, 1, 1, 4, 5,
     ".UUU-UUU.UUUUUU"},
    {"immediate shows an unshown cursor row first", Move::Immediate, 0, false, false, 6, 0, 1, 1, 6, 7,
     ".UUUUU-U.UUUUUU"},
    {"StopAtPage pages before moving", Move::Immediate, 0, false, true, 0, 0, 3, 2, 0, 1, ".UUUUUUU.UUUUUU"},
    {"StopAtPage at the text's end moves", Move::Immediate, 0, false, true, 0, 0, 3, 3, 1, 2, ".-UUUUUU.UUUUUU"},
    {"unread mode from the cursor", Move::Next, kModeUnread, false, false, 0, 0, 1, 1, 1, 2, ".-UUUUUU.UUUUUU"},
    {"unread mode with SkipTO", Move::Next, kModeUnread, true, false, 0, 0, 1, 2, 11, 12, ".UUU-UUU.UU-UUU"},
    {"check mode", Move::Next, kModeCheck, false, false, 0, 0, 1, 2, 8, 9, ".UUU-UUU.UUUUUU"},
    {"check mode past the last", Move::Next, kModeCheck, false, false, 0, 0, 1, 4, 12, 13, ".UUU-UUU.UUU-UU"},
    {"previous in unread mode", Move::Previous, kModeUnread, false, false, 9, 5, 1, 1, 7, 8, ".UUUUUU-.UUUUUU"},
    {"immediate previous", Move::ImmediatePrevious, 0, false, false, 9, 5, 1, 1, 8, 9, ".UUUUUUU.UUUUUU"},
    {"express marks the page's title-only rows read", Move::Express, kModeUnread, false, false, 0, 0, 1, 1, 4, 5,
     ".----UUU.UUUUUU"},
    {"express over a page without text", Move::Express, kModeUnread, false, false, 5, 5, 1, 1, 10, 11,
     ".UUUU---.--UUUU"},
    {"express with StopAtPage pages first", Move::Express, kModeUnread, false, true, 0, 0, 2, 1, 0, 1,
     ".UUUUUUU.UUUUUU"},
    {"express to the end", Move::Express, kModeUnread, false, false, 0, 0, 1, 6, 14, 15, "..............."},
};

void RunMove(ArticleNavigator& nav, Move move) {
  switch (move) {
    case Move::Immediate: nav.ImmediateNext(); break;
    case Move::Next: (void)nav.NextInMode(true); break;
    case Move::Express: (void)nav.NextInModeExpress(true); break;
    case Move::Previous: (void)nav.PreviousInMode(true); break;
    case Move::ImmediatePrevious: nav.ImmediatePrevious(); break;
  }
}

TEST(ArticleNavigatorTest, FifteenRecordsByModeSkipStopAndExpress) {
  for (const NavCase& c : kNavCases) {
    SCOPED_TRACE(c.name);
    MemoryListView view(FifteenRows());
    view.current = c.start;
    view.top = c.top;
    view.pages = c.pages;
    view.pageLeft = c.pages - 1;
    view.shown = 1;
    view.rows[0].flags &= ~U;
    ArticleNavigator nav(view, NavigationSettings{c.skipTO, c.stopAtPage, true, c.mode});
    for (int i = 0; i < c.times; ++i) RunMove(nav, c.move);
    EXPECT_EQ(view.current, c.endRow);
    EXPECT_EQ(view.shown, c.shown);
    // Shown rows are '-' where the expectation names them read by showing.
    std::string expected = c.unread;
    for (char& ch : expected) ch = ch == '-' ? '.' : ch;
    EXPECT_EQ(view.UnreadRows(), expected);
    EXPECT_EQ(view.depth, 0);
  }
}

// A window opens with its cursor on a row that nothing selects. Each move
// that shows that row leaves it selected, so a mark that a binding sets
// next goes to it; a selection that already holds it stays as it was.
TEST(ArticleNavigatorTest, ShowingTheCursorRowSelectsItUnlessItIsSelected) {
  using Show = void (*)(ArticleNavigator&);
  const std::pair<const char*, Show> kShows[] = {
      {"immediate", [](ArticleNavigator& nav) { nav.ImmediateNext(); }},
      {"next in mode", [](ArticleNavigator& nav) { (void)nav.NextInMode(true); }},
      {"express", [](ArticleNavigator& nav) { (void)nav.NextInModeExpress(true); }},
      {"show the cursor row", [](ArticleNavigator& nav) { nav.ShowCurrentRow(); }},
  };
  for (const auto& [name, show] : kShows) {
    SCOPED_TRACE(name);
    MemoryListView view(FifteenRows());
    view.current = 4;  // text, unread, checked: every move's filter takes it
    view.shown = 1;
    ArticleNavigator nav(view, NavigationSettings{false, false, true, kModeUnread});
    show(nav);
    EXPECT_EQ(view.shown, 5u);
    EXPECT_EQ(view.selected, (std::set<int>{4}));

    MemoryListView chosen(FifteenRows());
    chosen.current = 4;
    chosen.shown = 1;
    chosen.selected = {2, 4, 7};
    ArticleNavigator keep(chosen, NavigationSettings{false, false, true, kModeUnread});
    show(keep);
    EXPECT_EQ(chosen.shown, 5u);
    EXPECT_EQ(chosen.selected, (std::set<int>{2, 4, 7}));
  }
}

TEST(ArticleNavigatorTest, ExpressLeavesUnreadWhenClearUnreadIsOff) {
  MemoryListView view(FifteenRows());
  view.current = 5, view.top = 5, view.shown = 1;
  ArticleNavigator nav(view, NavigationSettings{false, false, false, kModeUnread});
  EXPECT_EQ(nav.NextInModeExpress(true), 1);
  EXPECT_EQ(view.current, 10);
  EXPECT_EQ(view.top, 10);
  EXPECT_EQ(view.UnreadRows(), ".UUUUUUU.U.UUUU");
}

TEST(ArticleNavigatorTest, ExpressWithoutTheCurrentStartsAtTheFirstQualifyingRow) {
  MemoryListView view(FifteenRows());
  ArticleNavigator nav(view, NavigationSettings{false, false, true, kModeCheck});
  EXPECT_EQ(nav.NextInModeExpress(false), 1);
  EXPECT_EQ(view.current, 4);
  EXPECT_EQ(view.top, 4);
  EXPECT_EQ(view.hints.back(), -3);
}

TEST(ArticleNavigatorTest, OneRecordAndNoMoreArticle) {
  MemoryListView view({{7, T | U}});
  ArticleNavigator nav(view, NavigationSettings{});
  nav.ImmediateNext();  // shows the unshown cursor row
  EXPECT_EQ(view.shown, 7u);
  nav.ImmediateNext();
  nav.ImmediatePrevious();
  nav.NextThreadRoot();
  nav.CommentedArticle();
  EXPECT_EQ(view.noMore, (std::vector<std::string>{"next", "previous", "next", "previous"}));
  EXPECT_EQ(nav.NextInMode(true), 0);
  EXPECT_EQ(view.current, 0);
}

TEST(ArticleNavigatorTest, EveryRecordFlaggedForRemovalStillMovesByMarks) {
  MemoryListView view(FifteenRows(kRemoval));
  view.shown = 1;
  ArticleNavigator nav(view, NavigationSettings{true, false, true, kModeUnread});
  EXPECT_EQ(nav.NextInMode(true), 1);
  EXPECT_EQ(view.current, 4);
  nav.LastArticle();
  EXPECT_EQ(view.current, 14);
  nav.FirstArticle();
  EXPECT_EQ(view.current, 0);
}

TEST(ArticleNavigatorTest, ThreadRootsAndTheCommentedArticle) {
  MemoryListView view(FifteenRows());
  view.current = 6;  // id 7, parent 6
  ArticleNavigator nav(view, NavigationSettings{});
  nav.CommentedArticle();
  EXPECT_EQ(view.current, 5);
  nav.NextThreadRoot();  // rows 0, 4, 8, 12 are roots
  EXPECT_EQ(view.current, 8);
  nav.PreviousThreadRoot();
  EXPECT_EQ(view.current, 4);
  // A parent that has no row is passed over for its own parent.
  view.rows.erase(view.rows.begin() + 5);  // id 6 goes; id 7's parent is 6, 6's is 5
  view.current = 5;                         // id 7
  nav.CommentedArticle();
  EXPECT_EQ(view.rows[static_cast<size_t>(view.current)].id, 5u);
}

TEST(ArticleNavigatorTest, RefusedLocksDoNothingAndPagingStaysInTheList) {
  MemoryListView view(FifteenRows());
  view.refuseLocks = true;
  ArticleNavigator nav(view, NavigationSettings{});
  nav.ImmediateNext();
  EXPECT_EQ(nav.NextInMode(true), 0);
  EXPECT_EQ(nav.NextInModeExpress(true), 0);
  EXPECT_EQ(view.shows, 0);
  EXPECT_TRUE(view.noMore.empty());
  nav.PageTitleDown();
  nav.PageTitleDown();
  nav.PageTitleDown();
  nav.PageTitleDown();
  EXPECT_EQ(view.top, 15);
  nav.PageTitleUp();
  EXPECT_EQ(view.top, 10);
  view.top = 2;
  nav.PageTitleUp();
  EXPECT_EQ(view.top, 0);
}

}  // namespace
}  // namespace taruvo
