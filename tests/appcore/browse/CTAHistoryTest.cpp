// The browse history: recording, the cut at 8,705 entries, back and
// forward over windows that show or refuse, and removals by room and ids.
#include "appcore/browse/CTAHistory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace taruvo {
namespace {

// Runs CTAHistory against a fake set of windows and compares its entries, its position and the
// articles it had shown. ShowAndRecord and the history's own moves both write the fake's `shown`,
// and IsShowing answers from it, so the history can tell whether its current entry is still on
// screen. A test therefore has to set `shown` to match the last added entry before it expects one
// GoBack to move one entry.
class RecordedHistoryWindows final : public BrowseHistoryWindows {
 public:
  bool IsShowing(uint32_t roomId, uint32_t articleId) override { return shown == TAHISTORYITEM{roomId, articleId}; }
  bool Show(uint32_t roomId, uint32_t articleId) override {
    // A refusal leaves `shown` and `shows` as they were, so a passed-over room leaves no trace in
    // the fake.
    if (gone.contains(roomId)) return false;
    shown = {roomId, articleId};
    shows.push_back(shown);
    return true;
  }
  void ShowNoMoreArticle(bool next) override { noMore.push_back(next); }

  TAHISTORYITEM shown;
  std::set<uint32_t> gone;  // rooms removed behind the history's back
  std::vector<TAHISTORYITEM> shows;
  std::vector<bool> noMore;
};

// Shows an article as a mail window does: it is shown, then recorded.
void ShowAndRecord(CTAHistory& history, RecordedHistoryWindows& windows, uint32_t room, uint32_t id) {
  // Without this the next GoBack would only show the current entry again instead of moving.
  windows.shown = {room, id};
  history.Add(room, id);
}

TEST(CTAHistoryTest, BackTwiceThenANewArticleDropsWhatLayAhead) {
  CTAHistory history;
  RecordedHistoryWindows windows;
  ShowAndRecord(history, windows, 1, 10);  // A
  ShowAndRecord(history, windows, 1, 11);  // B
  ShowAndRecord(history, windows, 2, 20);  // C
  // The same article as the current entry adds nothing, so the list stays at three and two steps
  // back reach position 0.
  ShowAndRecord(history, windows, 2, 20);  // C again: kept once
  EXPECT_FALSE(history.CanGoForward(windows));
  history.GoBack(windows);
  history.GoBack(windows);
  EXPECT_EQ(history.Position(), 0);
  EXPECT_EQ(windows.shown, (TAHISTORYITEM{1, 10}));
  EXPECT_EQ(history.Items().size(), 3u) << "going back records nothing";
  EXPECT_FALSE(history.CanGoBack(windows));
  // Already at the first entry and showing it: the position stays, and `false` is noted for the
  // backward direction.
  history.GoBack(windows);
  EXPECT_EQ(windows.noMore, std::vector<bool>{false});
  // Adding at position 0 first drops B and C behind it, so D lands at index 1.
  ShowAndRecord(history, windows, 3, 30);  // D
  EXPECT_EQ(history.Items(), (std::vector<TAHISTORYITEM>{{1, 10}, {3, 30}}));
  EXPECT_EQ(history.Position(), 1);
}

TEST(CTAHistoryTest, GoingBackShowsTheCurrentEntryAgainFirstAndPassesOverGoneMailboxes) {
  CTAHistory history;
  RecordedHistoryWindows windows;
  ShowAndRecord(history, windows, 1, 10);
  ShowAndRecord(history, windows, 2, 20);
  ShowAndRecord(history, windows, 3, 30);
  windows.shown = {3, 31};  // the window moved on without recording
  // True even on the last entry, because the current entry itself is no longer on screen and can
  // be shown again.
  EXPECT_TRUE(history.CanGoForward(windows));
  history.GoBack(windows);
  EXPECT_EQ(windows.shown, (TAHISTORYITEM{3, 30}));
  EXPECT_EQ(history.Position(), 2);
  windows.gone.insert(2);  // removed by an import or the maintenance
  // From position 2 the entry of room 2 refuses, so the move goes on to position 0.
  history.GoBack(windows);
  EXPECT_EQ(windows.shown, (TAHISTORYITEM{1, 10}));
  EXPECT_EQ(history.Position(), 0);
  history.GoForward(windows);
  EXPECT_EQ(windows.shown, (TAHISTORYITEM{3, 30}));
  history.GoForward(windows);
  EXPECT_EQ(windows.noMore, std::vector<bool>{true});
}

TEST(CTAHistoryTest, TheEntryThatReaches8705CutsToTheNewest8192) {
  CTAHistory history;
  RecordedHistoryWindows windows;
  for (uint32_t id = 1; id < CTAHistory::kCutAt; ++id) history.Add(1, id);
  EXPECT_EQ(history.Items().size(), CTAHistory::kCutAt - 1);
  // The 8,705th entry triggers the cut: ids 514 to 8705 remain, as 8705 - 8192 + 1 = 514, and the
  // position becomes 8191.
  history.Add(1, CTAHistory::kCutAt);
  ASSERT_EQ(history.Items().size(), CTAHistory::kKeptEntries);
  EXPECT_EQ(history.Items().front().articleId, CTAHistory::kCutAt - CTAHistory::kKeptEntries + 1);
  EXPECT_EQ(history.Items().back().articleId, CTAHistory::kCutAt);
  EXPECT_EQ(history.Position(), static_cast<int32_t>(CTAHistory::kKeptEntries) - 1);
  windows.shown = {1, CTAHistory::kCutAt};
  history.GoBack(windows);
  EXPECT_EQ(windows.shown, (TAHISTORYITEM{1, CTAHistory::kCutAt - 1}));
}

TEST(CTAHistoryTest, RemovalsKeepThePositionOnTheSameRemainingEntry) {
  struct Case {
    const char* name;
    int32_t position;  // before the removal
    uint32_t room;
    std::vector<uint32_t> removedIds;
    bool wholeRoom;
    std::vector<TAHISTORYITEM> left;
    int32_t positionAfter;
  };
  const std::vector<TAHISTORYITEM> kStart{{1, 1}, {2, 5}, {1, 2}, {1, 3}, {2, 6}};
  // Entries removed before the position pull it down. In the second case position 3 loses itself
  // and index 0, so it becomes 2, now the following entry {2, 6}. In the third, 4 - 1 = 3 lies
  // past the three left and is held to 2. An emptied history has position -1.
  const Case kCases[] = {
      {"an entry before the current one", 3, 1, {2}, false, {{1, 1}, {2, 5}, {1, 3}, {2, 6}}, 2},
      {"the current entry and one before it", 3, 1, {3, 1}, false, {{2, 5}, {1, 2}, {2, 6}}, 2},
      {"the current last entry and one before it", 4, 2, {6, 5}, false, {{1, 1}, {1, 2}, {1, 3}}, 2},
      {"every entry", 1, 0, {}, false, {}, -1},
      {"a whole room", 2, 1, {}, true, {{2, 5}, {2, 6}}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CTAHistory history;
    for (const TAHISTORYITEM& item : kStart) history.Add(item.roomId, item.articleId);
    RecordedHistoryWindows windows;
    windows.shown = kStart.back();
    // Adding leaves the position at index 4, and with the last entry shown each GoBack lowers it
    // by exactly one.
    for (int32_t i = 4; i > c.position; --i) history.GoBack(windows);
    ASSERT_EQ(history.Position(), c.position);
    if (c.left.empty()) {
      history.RemoveRoom(1);
      history.RemoveRoom(2);
    } else if (c.wholeRoom) {
      history.RemoveRoom(c.room);
    } else {
      history.RemoveArticles(c.room, c.removedIds);
    }
    EXPECT_EQ(history.Items(), c.left);
    EXPECT_EQ(history.Position(), c.positionAfter);
  }
}

TEST(CTAHistoryTest, NothingIsRecordedWhileSuspended) {
  CTAHistory history;
  history.Suspend();
  history.Add(1, 1);
  // Resuming does not bring back what was added while suspended.
  history.Resume();
  EXPECT_TRUE(history.Items().empty());
  RecordedHistoryWindows windows;
  EXPECT_FALSE(history.CanGoBack(windows));
  history.GoBack(windows);
  EXPECT_EQ(windows.noMore, std::vector<bool>{false});
}

}  // namespace
}  // namespace taruvo
