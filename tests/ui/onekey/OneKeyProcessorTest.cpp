// One-key sequences against a recording mail window: the commands each
// code issues, stop-if-done, the history codes, mark collection, StopAtPage
// switched off for the sequence and restored (or kept as a code set it), a
// code that closes the window, the codes after a move going to the window
// moved to, and bindings found for keys and wheel
// notches (119, 240, -360, small turns that add up, Shift with the wheel).
#include "ui/onekey/OneKeyProcessor.h"

#include <gtest/gtest.h>

#include <string>

#include "appcore/CommandIds.h"
#include "appcore/datafiles/CTBKCustomizeList.h"
#include "ui/onekey/BrowseKeyBrowsing.h"

namespace taruvo {
namespace {

// A mail window that writes down what the codes ask of it.
class RecordingOneKeyWindow final : public OneKeyActions {
 public:
  // What each test compares: one string per call in the order made, a word for the method and its
  // value in decimal, such as "main 32849".
  std::vector<std::string> calls;
  // The answers MoveText and HistoryStep give. True means the move took place, which ends a
  // sequence at that code; false lets the next code run.
  bool textMoves = true;
  bool historyMoves = true;
  // Points at the host's flag, so a code that switches it is seen by the host at once. A window
  // with no host behind it leaves this null, and StopAtPage then answers false.
  bool* stopAtPage = nullptr;  // the host's, switched by main command 32852
  std::function<void()> onDelete;
  std::function<void()> onNextArticle;  // main command 32849

  void FrameCommand(uint32_t id) override {
    Note("frame", id);
    // The hook runs after the note, so the command that closes the window is still in calls.
    if (id == kCmdDeleteArticle && onDelete) onDelete();
  }
  void MainCommand(uint32_t id) override {
    Note("main", id);
    // The command flips the flag and does not set it, so the result depends on the value at that
    // moment: off for the sequence becomes on.
    if (id == kCmdStopAtPage && stopAtPage) *stopAtPage = !*stopAtPage;
    if (id == kCmdNextArticle && onNextArticle) onNextArticle();
  }
  void TextCommand(uint32_t id) override { Note("text", id); }
  void PageTitle(bool down) override { Note("title page", down); }
  bool MoveText(TextMove move) override {
    Note("text move", static_cast<uint32_t>(move));
    return textMoves;
  }
  void MarkedArticle(bool first) override { Note("marked", first); }
  void EndRow(bool first) override { Note("row", first); }
  void ThreadRoot(bool next) override { Note("root", next); }
  bool HistoryStep(bool forward) override {
    Note("history", forward);
    return historyMoves;
  }
  void ShowCursorArticle() override { Note("cursor", 0); }
  void SetPaneFocus(int request) override { Note("focus", static_cast<uint32_t>(request)); }
  void Zoom(int which) override { Note("zoom", static_cast<uint32_t>(which)); }
  void ChangeMarks(uint32_t flags, int operation) override {
    // The flags arrive joined in one value: unread (64) and check (4) cleared together give "marks
    // 68 op 1".
    calls.push_back("marks " + std::to_string(flags) + " op " + std::to_string(operation));
  }
  bool StopAtPage() override { return stopAtPage && *stopAtPage; }
  bool SkipTitleOnly() override { return false; }
  void SelectSubtree() override { Note("subtree", 0); }
  void ThreadView(int operation) override { Note("thread view", static_cast<uint32_t>(operation)); }
  void DownloadMark(int mode) override { Note("download", static_cast<uint32_t>(mode)); }

 private:
  // A bool arrives as 0 or 1, so PageTitle(true) is noted as "title page 1".
  void Note(const char* what, uint32_t value) { calls.push_back(std::string(what) + " " + std::to_string(value)); }
};

// The program around it: one active window, StopAtPage and its switch.
class RecordingOneKeyHost final : public OneKeyHost {
 public:
  RecordingOneKeyWindow window;
  // The window the next code goes to. Tests point it at another window to act out a move, or set
  // it to null to act out a closed one.
  RecordingOneKeyWindow* active = &window;
  bool stop = false;
  bool disable = false;
  int pane = CTBKCustomizeData::kTextPane;
  // What SendStep returns. Zero ends the sequence, though the code it was sent for has already
  // run.
  int64_t answer = 1;
  // StopAtPage as it stood just before each code ran, so a switch made by a code shows from the
  // next entry on.
  std::vector<bool> stopDuringSteps;

  // The window keeps the address of this object's own flag, and active points into this object
  // too. A copied host would still refer to the original, so pass it by reference.
  RecordingOneKeyHost() { window.stopAtPage = &stop; }
  bool StopAtPage() override { return stop; }
  void SetStopAtPage(bool on) override { stop = on; }
  bool DisableStopPage() override { return disable; }
  const void* ActiveChild() override { return active; }
  int64_t SendStep(const void* child, ONEKEYSTEP& step) override {
    EXPECT_EQ(child, active);
    stopDuringSteps.push_back(stop);
    // The window is taken by reference before the code runs, so a hook may set active to null
    // during the call. Active must not be null on entry.
    ExecuteOneKeyCode(step, *active);
    return answer;
  }
  int ActivePane() override { return pane; }
};

std::vector<std::string> RunOneKeyCodes(RecordingOneKeyHost& host, std::vector<uint32_t> codes) {
  COneKeyProcessor(std::move(codes)).Run(host);
  // These are the calls of the host's own window; what another active window received has to be
  // read from that window.
  return host.window.calls;
}

TEST(OneKeyProcessorTest, CodesIssueTheirCommandsInOrder) {
  using Calls = std::vector<std::string>;
  struct Case {
    const char* name;
    std::vector<uint32_t> codes;
    bool textMoves;
    bool historyMoves;
    Calls expected;
  };
  // Each expected list is compared whole, so a call too many fails as well as one missing. In the
  // first case seven codes give five calls, because 0 and 12345 leave no entry.
  const Case cases[] = {
      {"commands of the three targets; 0 and unknown codes go on",
       {30100, 0, 30400, 12345, 100300, 70400, 101002},
       true,
       true,
       {"main 32849", "frame 32858", "text 32962", "main 32855", "frame 34010"}},
      {"a page down that paged ends the sequence", {20100, 30100}, true, true, {"text move 2"}},
      {"on the last page the next article follows", {20100, 30100}, false, true, {"text move 2", "main 32849"}},
      {"text to its start never ends it", {20250, 30300}, true, true, {"text move 4", "main 32851"}},
      {"back in the history ends it", {31600, 31000}, true, true, {"history 0"}},
      {"at the history's start the first article follows", {31600, 31000}, true, false, {"history 0", "row 1"}},
      {"unread marked", {50100, 60100}, true, true, {"marks 64 op 0"}},
      {"set alone does nothing", {60100, 30100}, true, true, {"main 32849"}},
      {"unread and check cleared", {50100, 50200, 60200}, true, true, {"marks 68 op 1"}},
      {"kinds before another code do not count", {50300, 30100, 60300}, true, true, {"main 32849"}},
      {"panes, zoom and the thread view", {40300, 45100, 91300, 110600}, true, true,
       {"focus 2", "zoom 1", "thread view 2", "download 3"}},
      {"control center pages", {120100, 120400}, true, true, {"main 32910", "main 32979"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOneKeyHost host;
    host.window.textMoves = c.textMoves;
    host.window.historyMoves = c.historyMoves;
    EXPECT_EQ(RunOneKeyCodes(host, c.codes), c.expected);
  }
}

TEST(OneKeyProcessorTest, StopAtPageIsOffDuringTheSequenceAndComesBack) {
  struct Case {
    const char* name;
    bool disable;
    bool before;
    std::vector<uint32_t> codes;
    // The flag before the first code runs; after is its value once Run has returned.
    bool during;
    bool after;
  };
  // In the third case the flag starts off and 80100 flips it on, so putting the old value back
  // would wrongly leave it off.
  const Case cases[] = {
      {"kept as it is without DisableStopPage", false, true, {20100}, true, true},
      {"off for the sequence, then back", true, true, {20100, 30100}, false, true},
      {"switched on by a code: the new value stays", true, false, {80100, 20100}, false, true},
      {"switched over by a code", true, true, {80300}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOneKeyHost host;
    host.disable = c.disable;
    host.stop = c.before;
    // A page down that moved would end the sequence at 20100, and the codes behind it would not be
    // reached.
    host.window.textMoves = false;
    (void)RunOneKeyCodes(host, c.codes);
    // Calling front() on an empty vector is undefined, so the test stops here if no code was sent.
    ASSERT_FALSE(host.stopDuringSteps.empty());
    EXPECT_EQ(host.stopDuringSteps.front(), c.during);
    EXPECT_EQ(host.stop, c.after);
  }
}

TEST(OneKeyProcessorTest, AWindowThatClosesOrAnswersNothingEndsTheSequence) {
  RecordingOneKeyHost host;
  host.window.onDelete = [&host] { host.active = nullptr; };
  COneKeyProcessor closing({30100, 90000, 30300, 30100});
  // The count includes the code that closed the window: 30100 and 90000 were sent, the last two
  // were not.
  EXPECT_EQ(closing.Run(host), 2u);
  EXPECT_EQ(host.window.calls, (std::vector<std::string>{"main 32849", "frame 32820"}));

  RecordingOneKeyHost silent;
  silent.answer = 0;
  EXPECT_EQ(COneKeyProcessor({30100, 30300}).Run(silent), 1u);

  RecordingOneKeyHost none;
  none.active = nullptr;
  EXPECT_EQ(COneKeyProcessor({30100}).Run(none), 0u);
}

TEST(OneKeyProcessorTest, CodesAfterAMoveToAnotherMailboxRunInItsWindow) {
  RecordingOneKeyHost host;
  RecordingOneKeyWindow other;
  // The switch happens while 30100 is running, so the first window notes that command and the two
  // codes after it go to the other one.
  host.window.onNextArticle = [&] { host.active = &other; };
  EXPECT_EQ(COneKeyProcessor({30100, 40400, 20100}).Run(host), 3u);
  EXPECT_EQ(host.window.calls, std::vector<std::string>{"main 32849"});
  EXPECT_EQ(other.calls, (std::vector<std::string>{"focus 3", "text move 2"}));
}

// Bindings for the wheel, Ctrl+wheel and a per-pane N.
std::unique_ptr<CTBKCustomizeList> OneKeyTestBindings() {
  auto list = std::make_unique<CTBKCustomizeList>();
  auto up = std::make_unique<CTBKCustomizeData>(0, 0, kOneKeyWheelUp);
  up->m_common = {30100};
  auto down = std::make_unique<CTBKCustomizeData>(0, 0, kOneKeyWheelDown);
  down->m_common = {30300};
  auto ctrlUp = std::make_unique<CTBKCustomizeData>(kOneKeyCtrl, 0, kOneKeyWheelUp);
  ctrlUp->m_common = {20100};
  auto n = std::make_unique<CTBKCustomizeData>(0, 'N', 0);
  // With this flag the sequence comes from the focused pane's own list. The text pane's list is
  // left empty on purpose, for the case where N is not handled there.
  n->m_flags = 1;
  n->m_title = {10100};
  n->m_icon = {40500};
  // The loop goes over pointers because a braced list would have to copy the unique_ptrs.
  // Afterwards the list owns the bindings and the locals are empty.
  for (auto* b : {&up, &down, &ctrlUp, &n}) list->m_bindings.push_back(std::move(*b));
  return list;
}

TEST(OneKeyProcessorTest, WheelNotchesRunTheirBindingOncePerNotch) {
  struct Case {
    const char* name;
    std::vector<int> deltas;
    uint32_t modifiers;
    size_t runs;
    bool handled;  // by the last turn
    std::string each;
  };
  // A notch is 120, so 240 runs the binding twice and 40 + 40 + 40 reaches one notch on the third
  // turn. Ctrl with the wheel down has no binding and does not fall back to the plain one.
  const Case cases[] = {
      {"119 is no notch", {119}, 0, 0, false, ""},
      {"240 is two notches up", {240}, 0, 2, true, "main 32849"},
      {"-360 is three notches down", {-360}, 0, 3, true, "main 32851"},
      {"small turns add up to one notch", {40, 40, 40}, 0, 1, true, "main 32849"},
      {"a turn the other way starts afresh", {100, -100}, 0, 0, false, ""},
      {"Shift looks up the Ctrl binding", {120}, 16, 1, true, "text move 2"},
      {"Ctrl too", {120}, 8, 1, true, "text move 2"},
      {"no binding for Ctrl+wheel down", {-120}, 8, 0, false, ""},
  };
  const auto keys = OneKeyTestBindings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOneKeyHost host;
    // One object serves all turns of a case, since it carries the part of a notch left over from
    // one turn to the next.
    BrowseKeyBrowsing browsing([&keys] { return keys.get(); }, host, [] { return 0; });
    bool handled = false;
    for (const int delta : c.deltas) handled = browsing.RunForWheel(delta, c.modifiers);
    EXPECT_EQ(handled, c.handled);
    // The count is checked first, because the loop below would pass on an empty list.
    ASSERT_EQ(host.window.calls.size(), c.runs);
    for (const std::string& call : host.window.calls) EXPECT_EQ(call, c.each);
  }
}

TEST(OneKeyProcessorTest, KeysRunTheSequenceOfTheFocusedPane) {
  struct Case {
    const char* name;
    int pane;
    uint32_t key;
    bool handled;
    std::vector<std::string> calls;
  };
  // 0x14E has 0x4E, the code of 'N', as its low byte, so a key cut to eight bits would wrongly
  // find the N binding.
  const Case cases[] = {
      {"title list", CTBKCustomizeData::kTitlePane, 'N', true, {"title page 1"}},
      {"text: its sequence is empty", CTBKCustomizeData::kTextPane, 'N', false, {}},
      {"icon list", CTBKCustomizeData::kIconPane, 'N', true, {"focus 4"}},
      {"a key without a binding", CTBKCustomizeData::kTitlePane, 'Q', false, {}},
      {"a virtual key of 256 or more", CTBKCustomizeData::kTitlePane, 0x14E, false, {}},
  };
  const auto keys = OneKeyTestBindings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOneKeyHost host;
    host.pane = c.pane;
    BrowseKeyBrowsing browsing([&keys] { return keys.get(); }, host, [] { return 0; });
    EXPECT_EQ(browsing.RunForKey(c.key, 0, 0), c.handled);
    EXPECT_EQ(host.window.calls, c.calls);
  }
  // Without bindings nothing runs.
  RecordingOneKeyHost host;
  // The getter may answer null. A key and a turn of two full notches must then both come back as
  // not handled.
  BrowseKeyBrowsing none([] { return nullptr; }, host, [] { return 0; });
  EXPECT_FALSE(none.RunForKey('N', 0, 0));
  EXPECT_FALSE(none.RunForWheel(240, 0));
}

}  // namespace
}  // namespace taruvo
