// Keys through the default map: (text, caret, key) -> (text, caret, anchor)
// in form and plain mode, and the clipboard commands.
#include <gtest/gtest.h>

#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditCommandCodes.h"
#include "foundation/VirtualKeys.h"
#include "tests/editor/EditorTestHost.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

// Sends keys and commands to an editor and checks the text, caret, anchor and what reached the
// host. Most checks go through DispatchEditKey, which looks the key up in a key map, runs the
// bound commands and keeps each key's edit as one undo action. Where a test calls RunCommand
// itself to change text, it opens and closes the undo action around the call. The recording host
// stands in for clipboard, file choice, messages and beeps, and keeps its state through a test, so
// later expectations also count what earlier steps did.
constexpr uint8_t kS = kKeyShift, kC = kKeyCtrl, kA = kKeyAlt;

// One key press with the state before and after it. Positions are {line, column}, and columns
// count UTF-16 units, so the end of "a" plus an emoji is column 3. The caret starts without a
// selection; equal caretAfter and anchorAfter mean there is none afterwards either.
struct KeyCase {
  const char* name;
  bool formMode;
  std::vector<std::u16string> lines;  // "+" marks a continued line
  TediPosition caret;
  uint8_t modifiers;
  uint8_t key;
  std::vector<std::u16string> after;
  TediPosition caretAfter;
  TediPosition anchorAfter;
};

TEST(EditKeyDispatchTest, MovesAndDeletesThroughTheDefaultMap) {
  const KeyCase kCases[] = {
      {"left", false, {u"abc"}, {0, 1}, 0, vk::kLeft, {u"abc"}, {0, 0}, {0, 0}},
      {"left at column 0 to the previous end", false, {u"ab", u"c"}, {1, 0}, 0, vk::kLeft, {u"ab", u"c"}, {0, 2}, {0, 2}},
      {"left over a surrogate pair", false, {u"a\U0001F600"}, {0, 3}, 0, vk::kLeft, {u"a\U0001F600"}, {0, 1}, {0, 1}},
      {"shift right extends", false, {u"abc"}, {0, 1}, kS, vk::kRight, {u"abc"}, {0, 2}, {0, 1}},
      {"right past the end", false, {u"ab", u"c"}, {0, 2}, 0, vk::kRight, {u"ab", u"c"}, {1, 0}, {1, 0}},
      {"shift ctrl end selects to after the last line", false, {u"ab", u"cd"}, {0, 1}, kS | kC, vk::kEnd,
       {u"ab", u"cd"}, {2, 0}, {0, 1}},
      {"ctrl home", false, {u"ab", u"cd"}, {1, 1}, kC, vk::kHome, {u"ab", u"cd"}, {0, 0}, {0, 0}},
      {"end", false, {u"abc"}, {0, 0}, 0, vk::kEnd, {u"abc"}, {0, 3}, {0, 3}},
      {"ctrl right to the next word", false, {u"foo bar"}, {0, 0}, kC, vk::kRight, {u"foo bar"}, {0, 4}, {0, 4}},
      {"ctrl left to the previous word", false, {u"foo bar"}, {0, 7}, kC, vk::kLeft, {u"foo bar"}, {0, 4}, {0, 4}},
      {"ctrl right across kana classes", false, {u"ひらがなカタカナ"}, {0, 0}, kC, vk::kRight, {u"ひらがなカタカナ"},
       {0, 4}, {0, 4}},
      {"down keeps the column", false, {u"abcd", u"efgh"}, {0, 2}, 0, vk::kDown, {u"abcd", u"efgh"}, {1, 2}, {1, 2}},
      {"down onto an odd line rounds down", false, {u"abcd", u"あい"}, {0, 1}, 0, vk::kDown, {u"abcd", u"あい"},
       {1, 0}, {1, 0}},
      {"down onto an even line rounds up", false, {u"x", u"abcd", u"あい"}, {1, 1}, 0, vk::kDown,
       {u"x", u"abcd", u"あい"}, {2, 1}, {2, 1}},
      {"delete a character", false, {u"abc"}, {0, 1}, 0, vk::kDelete, {u"ac"}, {0, 1}, {0, 1}},
      {"delete joins lines", false, {u"ab", u"cd"}, {0, 2}, 0, vk::kDelete, {u"abcd"}, {0, 2}, {0, 2}},
      {"delete at a soft break deletes the next character", true, {u"ab+", u"cd"}, {0, 2}, 0, vk::kDelete,
       {u"abd"}, {0, 2}, {0, 2}},
      {"backspace a character", false, {u"abc"}, {0, 2}, 0, vk::kBack, {u"ac"}, {0, 1}, {0, 1}},
      {"backspace a surrogate pair", false, {u"a\U0001F600b"}, {0, 3}, 0, vk::kBack, {u"ab"}, {0, 1}, {0, 1}},
      {"backspace at line 0 column 0", false, {u"ab"}, {0, 0}, 0, vk::kBack, {u"ab"}, {0, 0}, {0, 0}},
      {"backspace joins in plain mode", false, {u"ab+", u"cd"}, {1, 0}, 0, vk::kBack, {u"abcd"}, {0, 2}, {0, 2}},
      {"backspace after a soft break deletes the last character", true, {u"ab+", u"cd"}, {1, 0}, 0, vk::kBack,
       {u"acd"}, {0, 1}, {0, 1}},
  };
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EditorSettings settings = EditorSettings::Defaults();
    RecordingEditorHost host;
    CTediEditor editor(settings, &host);
    editor.SetFormMode(c.formMode);
    // The lines go into the data together with their flags, so a case can start from a soft break
    // that plain text given to SetText could not express.
    SetShownLines(editor.Data(), c.lines);
    editor.SetCaret(c.caret.line, c.caret.column, false);
    // True means the key had a binding, not that something changed: backspace at the very start is
    // handled and leaves the text as it was.
    EXPECT_TRUE(DispatchEditKey(editor, *CTediKeyCustomizeList::MakeDefault(), c.modifiers, c.key));
    EXPECT_EQ(ShownLines(editor.Data()), c.after);
    EXPECT_EQ(editor.Caret(), c.caretAfter);
    EXPECT_EQ(editor.Anchor(), c.anchorAfter);
  }
}

TEST(EditKeyDispatchTest, KeysOnASelection) {
  EditorSettings settings = EditorSettings::Defaults();
  CTediEditor editor(settings, nullptr);
  const auto keys = CTediKeyCustomizeList::MakeDefault();
  ASSERT_TRUE(editor.SetText(u"abcd"));
  editor.SetCaret(0, 1, false);
  editor.SetCaret(0, 3, true);
  // Escape drops the selection at the caret's end, column 3, and not where the selection began.
  ASSERT_TRUE(DispatchEditKey(editor, *keys, 0, vk::kEscape));
  EXPECT_EQ(editor.Anchor(), (TediPosition{0, 3}));
  // Now the anchor is at 3 and the caret at 1, a backward selection of "bc". Backspace removes
  // just the selection and not the "a" before it as well.
  editor.SetCaret(0, 1, true);
  ASSERT_TRUE(DispatchEditKey(editor, *keys, 0, vk::kBack));
  EXPECT_EQ(editor.Data().GetLineText(0), u"ad");
  EXPECT_EQ(editor.Caret(), (TediPosition{0, 1}));
  EXPECT_EQ(editor.Anchor(), (TediPosition{0, 1}));
}

TEST(EditKeyDispatchTest, KeysThatTypeOrHaveNoBindingAreNotHandled) {
  EditorSettings settings = EditorSettings::Defaults();
  CTediEditor editor(settings, nullptr);
  const auto keys = CTediKeyCustomizeList::MakeDefault();
  EXPECT_EQ(keys->m_bindings.size(), 37u);
  EXPECT_FALSE(DispatchEditKey(editor, *keys, 0, 'A'));
  EXPECT_FALSE(DispatchEditKey(editor, *keys, kS, vk::kNumpad0 + 5));
  EXPECT_FALSE(DispatchEditKey(editor, *keys, kC, 'A'));  // select all is the menu's
  EXPECT_FALSE(DispatchEditKey(editor, *keys, 0, vk::kReturn));
  // 0x100 does not fit the single byte a key takes in EDITKEY.DAB; it must not match a binding by
  // its low byte.
  EXPECT_FALSE(DispatchEditKey(editor, *keys, 0, 0x100));
}

TEST(EditKeyDispatchTest, OneKeyIsOneUndoAction) {
  EditorSettings settings = EditorSettings::Defaults();
  RecordingEditorHost host;
  CTediEditor editor(settings, &host);
  const auto keys = CTediKeyCustomizeList::MakeDefault();
  ASSERT_TRUE(editor.SetText(u"abc\r\ndef"));
  editor.SetCaret(0, 3, false);
  // No undo action is opened here: the dispatcher does it, and the single undo below brings back
  // both lines and the caret.
  ASSERT_TRUE(DispatchEditKey(editor, *keys, 0, vk::kDelete));
  EXPECT_EQ(ShownLines(editor.Data()), std::vector<std::u16string>{u"abcdef"});
  ASSERT_TRUE(DispatchEditKey(editor, *keys, kA, vk::kBack));  // undo
  EXPECT_EQ(ShownLines(editor.Data()), (std::vector<std::u16string>{u"abc", u"def"}));
  EXPECT_EQ(editor.Caret(), (TediPosition{0, 3}));
  ASSERT_TRUE(DispatchEditKey(editor, *keys, kC, 'Y'));  // redo
  EXPECT_EQ(ShownLines(editor.Data()), std::vector<std::u16string>{u"abcdef"});
  ASSERT_TRUE(DispatchEditKey(editor, *keys, kC, 'Y'));  // nothing more: a beep
  // The count covers the whole test, so the delete, the undo and the first redo made no beep.
  EXPECT_EQ(host.beeps, 1);
}

TEST(EditKeyDispatchTest, ClipboardCommands) {
  EditorSettings settings = EditorSettings::Defaults();
  settings.columns = 4;
  RecordingEditorHost host;
  CTediEditor editor(settings, &host);
  const auto keys = CTediKeyCustomizeList::MakeDefault();
  // With 4 columns the first three lines are one paragraph, "abcdefghij", broken twice by
  // wrapping. The selection ends at the start of "next", so it takes in the paragraph's own line
  // end.
  SetShownLines(editor.Data(), {u"abcd+", u"efgh+", u"ij", u"next"});
  editor.SetCaret(0, 0, false);
  editor.SetCaret(3, 0, true);
  ASSERT_TRUE(DispatchEditKey(editor, *keys, kC, 'C'));
  EXPECT_EQ(host.clipboardPrivate, u"abcdefghij\r\n");  // one paragraph: no inner line ends
  EXPECT_EQ(host.clipboardPlain, u"abcd\r\nefgh\r\nij\r\n");

  ASSERT_TRUE(DispatchEditKey(editor, *keys, kC, 'X'));
  EXPECT_EQ(ShownLines(editor.Data()), std::vector<std::u16string>{u"next"});
  ASSERT_TRUE(DispatchEditKey(editor, *keys, kS, vk::kInsert));  // paste the private form: reflowed again
  // The continued marks show which form was pasted: the plain one has a line end after "abcd" and
  // "efgh" and would have given three separate paragraphs.
  EXPECT_EQ(ShownLines(editor.Data()), (std::vector<std::u16string>{u"abcd+", u"efgh+", u"ij", u"next"}));

  // A binding of the prefix and copy copies without moving anything.
  CTediKeyCustomizeList custom;
  custom.m_bindings.push_back(std::make_unique<CTediKeyCustomizeData>(
      kC, 'K', std::vector<uint16_t>{editcmd::kExtendPrefix, editcmd::kCopy}));
  // Columns 1 to 3 of "next" are "ex". Both ends of the selection are checked after the copy,
  // because the prefix makes a following move extend the selection and must have no such effect on
  // a copy.
  editor.SetCaret(3, 1, false);
  editor.SetCaret(3, 3, true);
  ASSERT_TRUE(DispatchEditKey(editor, custom, kC, 'K'));
  EXPECT_EQ(host.clipboardPlain, u"ex");
  EXPECT_EQ(editor.Caret(), (TediPosition{3, 3}));
  EXPECT_EQ(editor.Anchor(), (TediPosition{3, 1}));

  // The host still stores the text but reports failure, and the editor answers with its message.
  // The list holds exactly one entry, so the copies that worked were silent.
  host.clipboardWorks = false;
  ASSERT_TRUE(DispatchEditKey(editor, *keys, kC, 'C'));
  EXPECT_EQ(host.messages, std::vector<std::u16string>{std::u16string(CTediEditor::kClipboardMessage)});
}

TEST(EditKeyDispatchTest, QuotedPasteAndTextFilePaste) {
  EditorSettings settings = EditorSettings::Defaults();
  RecordingEditorHost host;
  CTediEditor editor(settings, &host);
  editor.SetQuoteMark(u"> ");
  ASSERT_TRUE(editor.SetText(u"Hi"));
  editor.SetCaret(0, 2, false);
  // Only the plain form is set. The quote starts on a line of its own after "Hi", each pasted line
  // gets the mark, and an empty line follows for the caret to go on.
  host.clipboardPlain = u"one\r\ntwo";
  editor.BeginUndoAction();
  editor.RunCommand(editcmd::kPasteQuoted, false);
  editor.EndUndoAction();
  EXPECT_EQ(ShownLines(editor.Data()), (std::vector<std::u16string>{u"Hi", u"> one", u"> two", u""}));

  test::TempDir dir;
  // Lone CRs count as line ends: three lines come out, none of them marked as continued.
  WriteFileBytes(dir / "cr.txt", "a\rb\rc");
  host.chosenFile = dir / "cr.txt";
  ASSERT_TRUE(editor.SetText(u""));
  editor.BeginUndoAction();
  editor.RunCommand(editcmd::kPasteFile, false);
  editor.EndUndoAction();
  EXPECT_EQ(ShownLines(editor.Data()), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  EXPECT_TRUE(editor.FormMode());

  // A file was chosen but cannot be opened, which is reported through the host. No undo action is
  // opened, as nothing is inserted.
  host.chosenFile = dir / "missing.txt";
  editor.RunCommand(editcmd::kPasteFile, false);
  EXPECT_EQ(host.messages.back(), CTediEditor::kFileOpenMessage);
}

TEST(EditKeyDispatchTest, PostedCommandsAndLinks) {
  EditorSettings settings = EditorSettings::Defaults();
  RecordingEditorHost host;
  CTediEditor editor(settings, &host);
  ASSERT_TRUE(editor.SetText(u"see https://example.jp/x now"));
  // Column 8 is inside the link, which starts at column 4; the whole link is found from there, not
  // just the part after the caret.
  editor.SetCaret(0, 8, false);
  editor.RunCommand(editcmd::kOpenLink, false);
  editor.RunCommand(editcmd::kReserve, false);
  editor.RunCommand(editcmd::kCancelEditing, false);
  ASSERT_EQ(host.links.size(), 1u);
  EXPECT_EQ(host.links[0].first, u"https://example.jp/x");
  // These two commands reach the host as numbers, in the order they were run.
  EXPECT_EQ(host.posted, (std::vector<int>{205, 32867}));
  // Column 1 is inside "see", so there is no link to copy. The one beep also shows that the three
  // commands before it gave none.
  editor.SetCaret(0, 1, false);
  editor.RunCommand(editcmd::kCopyLink, false);
  EXPECT_EQ(host.beeps, 1);
}

}  // namespace
}  // namespace taruvo::test
