// Random edit sequences: undoing every action gives back the original lines,
// flags and caret, and redoing them all the final state. A planted fault
// (an edit that changes a line without recording it) must be caught.
#include <gtest/gtest.h>

#include <random>

#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditCommandCodes.h"
#include "foundation/VirtualKeys.h"
#include "tests/editor/EditorTestHost.h"

namespace taruvo::test {
namespace {

struct Snapshot {
  std::vector<std::u16string> lines;
  TediPosition caret, anchor;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Take(const CTediEditor& editor) { return {ShownLines(editor.Data()), editor.Caret(), editor.Anchor()}; }

std::u16string RandomUndoText(std::mt19937& random) {
  static constexpr std::u16string_view kPieces[] = {u"a", u"bc ", u"\n", u"あい", u"。", u"「", u"」", u"\t",
                                                    u"http://x.jp/a ", u"\U0001F600", u"e\u0301", u"  "};
  std::u16string text;
  const int count = std::uniform_int_distribution<int>(1, 6)(random);
  for (int i = 0; i < count; ++i) text += kPieces[random() % std::size(kPieces)];
  return text;
}

// The caret placement a random action starts from (not itself an action).
void PlaceRandomCaret(CTediEditor& editor, std::mt19937& random) {
  const int line = std::uniform_int_distribution<int>(0, editor.Data().LineCount())(random);
  const int column = std::uniform_int_distribution<int>(0, 12)(random);
  const bool extend = random() % 4 == 0;
  editor.SetCaret(line, column, extend);
}

// One random user action through the same entry points the view uses.
void RandomAction(CTediEditor& editor, const CTediKeyCustomizeList& keys, RecordingEditorHost& host,
                  std::mt19937& random, bool plantFault) {
  switch (random() % 8) {
    case 0:
    case 1:
      editor.TypeText(RandomUndoText(random));
      break;
    case 2: {
      static constexpr uint8_t kKeys[] = {vk::kBack, vk::kDelete, vk::kLeft, vk::kDown, vk::kEnd};
      (void)DispatchEditKey(editor, keys, random() % 2 ? kKeyShift : 0, kKeys[random() % std::size(kKeys)]);
      break;
    }
    case 3:
      host.clipboardPrivate = RandomUndoText(random);
      (void)DispatchEditKey(editor, keys, kKeyCtrl, 'V');
      break;
    case 4:
      editor.BeginUndoAction();
      editor.RunCommand(editcmd::kFormat, false);
      editor.EndUndoAction();
      break;
    case 5:
      editor.SetFormMode(!editor.FormMode());
      break;
    case 6:
      (void)DispatchEditKey(editor, keys, 0, vk::kBack);
      break;
    default:
      host.clipboardPlain = RandomUndoText(random);
      editor.BeginUndoAction();
      editor.RunCommand(editcmd::kPasteQuoted, false);
      editor.EndUndoAction();
      break;
  }
  if (plantFault && editor.Data().LineCount() > 0) {
    editor.Data().ReplaceLine(0, std::make_unique<CTediLineData>(u"planted", 0), nullptr);
  }
}

std::string DescribeSnapshot(const Snapshot& s) {
  std::string out = "caret " + std::to_string(s.caret.line) + "," + std::to_string(s.caret.column) + " anchor " +
                    std::to_string(s.anchor.line) + "," + std::to_string(s.anchor.column) + " |";
  for (const auto& line : s.lines) out += std::to_string(line.size()) + "|";
  return out;
}

// Empty when the property holds, else what differed. Each undo must give
// back the state its action started from (lines, flags, caret, anchor).
std::string CheckUndoRedo(uint32_t seed, int actions, int faultAt) {
  EditorSettings settings = EditorSettings::Defaults();
  settings.columns = 8;
  RecordingEditorHost host;
  CTediEditor editor(settings, &host);
  editor.SetQuoteMark(u"> ");
  const auto keys = CTediKeyCustomizeList::MakeDefault();
  if (!editor.SetText(u"To: a@b.jp\r\nfirst line of text\r\n> quoted\r\nあいうえおかきくけこ")) return "set text";
  const Snapshot original = Take(editor);
  std::vector<Snapshot> starts;
  Snapshot lastEnd = original;  // the state right after the last recorded action
  std::mt19937 random(seed);
  for (int i = 0; i < actions; ++i) {
    PlaceRandomCaret(editor, random);
    const Snapshot start = Take(editor);
    const size_t before = editor.Data().History().ActionCount();
    RandomAction(editor, *keys, host, random, i == faultAt);
    if (editor.Data().History().ActionCount() != before) {
      starts.push_back(start);
      lastEnd = Take(editor);
    }
  }
  if (starts.size() != editor.Data().History().ActionCount()) return "the history dropped actions";
  for (size_t k = starts.size(); k-- > 0;) {
    if (!editor.UndoAction()) return "undo refused";
    if (!(Take(editor) == starts[k])) {
      return "undo of action " + std::to_string(k) + " gave " + DescribeSnapshot(Take(editor)) + " not " +
             DescribeSnapshot(starts[k]);
    }
  }
  if (!(ShownLines(editor.Data()) == original.lines)) return "undo-all did not restore the original";
  while (editor.Data().History().CanRedo()) editor.RedoAction();
  if (!(Take(editor) == lastEnd)) return "redo-all gave " + DescribeSnapshot(Take(editor));
  return {};
}

TEST(UndoPropertyTest, UndoAllAndRedoAllRestoreTheText) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(CheckUndoRedo(seed, 25, -1), "");
  }
}

TEST(UndoPropertyTest, APlantedUnrecordedChangeIsCaught) {
  int caught = 0;
  for (uint32_t seed = 1; seed <= 10; ++seed) caught += CheckUndoRedo(seed, 25, 12).empty() ? 0 : 1;
  EXPECT_EQ(caught, 10);
}

TEST(UndoPropertyTest, TheHistoryKeepsAboutFiveHundredLines) {
  EditorSettings settings = EditorSettings::Defaults();
  CTediEditor editor(settings, nullptr);
  editor.SetFormMode(false);
  ASSERT_TRUE(editor.SetText(u"x"));
  for (int i = 0; i < 600; ++i) {
    editor.SetCaret(0, 1, false);
    editor.TypeText(u"y");  // each action stores the old and the new line
  }
  // Actions are kept back to the one at which the stored lines pass 500,
  // and the new one is added after that count.
  EXPECT_EQ(editor.Data().History().ActionCount(), 252u);
  int undone = 0;
  while (editor.UndoAction()) ++undone;
  EXPECT_EQ(undone, 252);
  EXPECT_EQ(editor.Data().GetLineText(0).size(), 1u + 600 - 252);

  // A new edit after some undos drops what could have been redone.
  editor.RedoAction();
  editor.RedoAction();
  editor.TypeText(u"z");
  EXPECT_FALSE(editor.Data().History().CanRedo());
  EXPECT_EQ(editor.Data().History().ActionCount(), 3u);
}

// An action holding this many lines (inserted ones).
std::unique_ptr<CTediUndoAction> ActionOfLines(size_t lines) {
  auto action = std::make_unique<CTediUndoAction>();
  auto record = std::make_unique<CTediUndoData>();
  record->kind = CTediUndoData::kInsertMany;
  record->count = static_cast<int32_t>(lines);
  for (size_t i = 0; i < lines; ++i) record->inserted.push_back(std::make_unique<CTediLineData>());
  action->records.push_back(std::move(record));
  return action;
}

// The bound counts the history before the new action: a large new action
// does not clear it, and the cut comes at the action that passes 500.
TEST(UndoPropertyTest, TheBoundCountsTheHistoryBeforeTheNewAction) {
  struct Case {
    std::vector<size_t> actions;
    size_t kept;
  };
  const Case cases[] = {
      {{2, 2, 600}, 3},
      {{300, 300, 300}, 3},
      {{300, 300, 300, 300}, 3},
      {{600, 1}, 2},
      {{200, 200, 100, 1, 1}, 5},
      {{1, 300, 201, 1}, 3},
  };
  for (const Case& c : cases) {
    CTediUndoList history;
    for (size_t lines : c.actions) history.Add(ActionOfLines(lines));
    EXPECT_EQ(history.ActionCount(), c.kept) << testing::PrintToString(c.actions);
  }
}

TEST(UndoPropertyTest, UndoOfAReflowRestoresLinesFlagsAndView) {
  EditorSettings settings = EditorSettings::Defaults();
  settings.columns = 4;
  CTediEditor editor(settings, nullptr);
  SetShownLines(editor.Data(), {u"abcd+", u"efgh+", u"ij"});
  editor.SetFirstLine(1);
  editor.SetCaret(1, 2, false, CTediEditor::kNoScroll);
  const Snapshot before = Take(editor);
  const CaretState state = editor.State();
  editor.TypeText(u"XYZ");
  EXPECT_NE(ShownLines(editor.Data()), before.lines);
  editor.SetFirstLine(0);
  ASSERT_TRUE(editor.UndoAction());
  EXPECT_EQ(Take(editor), before);
  EXPECT_EQ(editor.State(), state);
}

}  // namespace
}  // namespace taruvo::test
