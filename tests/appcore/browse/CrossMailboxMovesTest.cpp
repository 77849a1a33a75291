// Moving to the next and previous article across mailboxes over scripted
// windows: the active window first, then the mailboxes in tree order with
// articles of the mode, one wrap in unread mode, a start outside the tree,
// and the control-center-only move.
#include "appcore/browse/CrossMailboxMoves.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace taruvo {
namespace {

// Runs CrossMailboxMoves over a fake that logs its calls as text, so a test compares the whole
// order of steps. A move asks the active window first, then looks through the given rooms for one
// with marks and opens or announces it. The fixture's `windows` and `settings` are shared with
// `moves`, so what a test changes between moves counts for the next one, and a successful open
// changes the active room.
class ScriptedMoveWindows final : public CrossMailboxWindows {
 public:
  std::optional<uint32_t> ActiveRoom() override { return active; }
  bool SelectInActive(bool next, bool) override {
    calls.push_back(std::string(next ? "next" : "previous") + " in active");
    return activeHasMore;
  }
  bool OpenAndSelect(uint32_t roomId, bool next, bool) override {
    calls.push_back("open " + std::to_string(roomId));
    // `emptyWhenOpened` plays a mailbox whose mark count promised an article but which has none
    // once opened. The active room changes only on success, as a failed open must not move the
    // starting point.
    const bool found = marks[roomId] > 0 && !emptyWhenOpened.contains(roomId);
    if (found) active = roomId;
    return found;
  }
  // A room the test did not script gets a count of 0 here, so it counts as having no articles.
  uint32_t MarkCount(uint32_t roomId, int) override { return marks[roomId]; }
  uint32_t UnreadCount(uint32_t roomId) override { return unread[roomId]; }
  void ShowNoMoreArticle(bool next) override { calls.push_back(next ? "no next" : "no previous"); }
  bool HasControlCenter() override { return controlCenter; }
  void AnnounceRoom(uint32_t roomId) override { calls.push_back("announce " + std::to_string(roomId)); }

  std::optional<uint32_t> active;
  bool activeHasMore = false;
  bool controlCenter = true;
  std::map<uint32_t, uint32_t> marks, unread;
  std::set<uint32_t> emptyWhenOpened;
  std::vector<std::string> calls;
};

struct MovesFixture : testing::Test {
  ScriptedMoveWindows windows;
  CrossMailboxSettings settings;
  CrossMailboxMoves moves{windows, settings};
  const std::vector<uint32_t> rooms{2, 3, 4, 5};
};

TEST_F(MovesFixture, TheActiveWindowGoesFirstThenTheNextMailboxWithMarks) {
  windows.active = 3;
  windows.activeHasMore = true;
  settings.forceFirstArticle = true;
  moves.GoToNextArticle(rooms, false, false);
  EXPECT_EQ(windows.calls, std::vector<std::string>{"next in active"});
  // The move uses up this setting even when the active window had the article and no mailbox was
  // opened.
  EXPECT_FALSE(settings.forceFirstArticle);

  windows.calls.clear();
  windows.activeHasMore = false;
  windows.marks = {{5, 2}};
  windows.unread = {{5, 2}};
  moves.GoToNextArticle(rooms, false, false);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"next in active", "open 5"})) << "4 has no marks";
  EXPECT_EQ(windows.active, 5u);
}

TEST_F(MovesFixture, UnreadModeWrapsOnceThenReportsNoNextArticle) {
  struct Case {
    const char* name;
    int mode;
    std::map<uint32_t, uint32_t> marks;
    std::set<uint32_t> emptyWhenOpened;
    std::vector<std::string> calls;
  };
  // Room 5 is last, so the list ends at once. Unread mode starts over at room 2; if that proves
  // empty, the rest have no marks and the second end is reported. Mode 600 stops at the first end
  // although room 2 has a mark.
  const Case cases[] = {
      {"unread wraps to the first mailbox", kBrowseModeUnread, {{2, 1}}, {},
       {"next in active", "open 2"}},
      {"a second end reports no next article", kBrowseModeUnread, {{2, 1}}, {2},
       {"next in active", "open 2", "no next"}},
      {"other modes do not wrap", 600, {{2, 1}}, {}, {"next in active", "no next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windows.calls.clear();
    // Set again for each case, since a successful open in the case before has changed it.
    windows.active = 5;
    windows.marks = c.marks;
    windows.unread = {{2, 1}};
    windows.emptyWhenOpened = c.emptyWhenOpened;
    settings.browseMode = c.mode;
    moves.GoToNextArticle(rooms, false, false);
    EXPECT_EQ(windows.calls, c.calls);
  }
}

TEST_F(MovesFixture, StartsAndDirections) {
  struct Case {
    const char* name;
    std::optional<uint32_t> active;
    bool next;
    bool fromStart;
    std::vector<std::string> calls;
  };
  // Only rooms 3 and 4 have marks. Room 1 is not in the list, so nothing follows it. Without an
  // active room the search starts at the list's end for the direction: forward passes 2 and opens
  // 3, backward passes 5 and opens 4.
  const Case cases[] = {
      {"from the receiving room, outside the tree", 1, true, false, {"next in active", "no next"}},
      {"without a mail window from the first mailbox", std::nullopt, true, false, {"open 3"}},
      {"previous from the last one before", 5, false, false, {"previous in active", "open 4"}},
      {"previous without a window from the last", std::nullopt, false, false, {"open 4"}},
      {"from the start skips the active window", 2, true, true, {"open 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windows.calls.clear();
    windows.active = c.active;
    windows.marks = {{3, 1}, {4, 1}};
    if (c.next) {
      moves.GoToNextArticle(rooms, false, c.fromStart);
    } else {
      moves.GoToPreviousArticle(rooms);
    }
    EXPECT_EQ(windows.calls, c.calls);
  }
}

TEST_F(MovesFixture, AutoProceedOnlySelectsTheMailboxOnTheControlCenter) {
  settings.autoProceed = 1;
  windows.active = 2;
  windows.marks = {{2, 0}, {4, 3}};
  moves.GoToNextArticle(rooms, false, false);
  // Announcing leaves the active room at 2, so the second move below starts from the same place
  // and finds room 4 again, this time opening it.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"next in active", "announce 4"}));
  windows.calls.clear();
  windows.controlCenter = false;
  moves.GoToNextArticle(rooms, false, false);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"next in active", "open 4"})) << "no control center: the usual move";
}

}  // namespace
}  // namespace taruvo
