// Rewrapping under the cell measurer (a full-width character is two cells):
// the kinsoku rules, hanging past the width, links kept whole, TABs.
#include <gtest/gtest.h>

#include "editor/CTediEditor.h"
#include "tests/editor/EditorTestHost.h"

namespace taruvo::test {
namespace {

// Lays text out at a given width and compares the resulting lines, where a "+" marks a line that
// continues in the next. A helper sets the text, formats its paragraphs inside one undo action and
// returns the shown lines; other tests type, insert or format on an editor of their own to check
// the caret, quoted lines and TABs. The width comes from the settings the editor is built with, so
// each test fills them in first.
std::vector<std::u16string> Reflowed(EditorSettings settings, std::u16string_view text) {
  CTediEditor editor(settings, nullptr);
  EXPECT_TRUE(editor.SetText(text));
  editor.BeginUndoAction();
  editor.FormatParagraphs();
  editor.EndUndoAction();
  return ShownLines(editor.Data());
}

TEST(TediReflowTest, DefaultKinsokuSetsUnderFixedWidths) {
  struct Case {
    const char* name;
    // The width in cells, and the cells past it in which a character that may not begin a line can
    // hang.
    int32_t columns, extra;
    std::u16string_view text;
    std::vector<std::u16string> lines;
  };
  // "あいうえお" fills all 10 cells, so "。" hangs in the 2 extra ones; with none, "お" goes down
  // together with the bracket. "「" would still fit as cells 9 and 10 but may not end a line; the
  // next line then holds 10 cells and hangs its "」". "hello world" needs 11 cells, and letters do
  // not hang, so "world" moves down whole.
  const Case kCases[] = {
      {"full stop hangs past the width", 10, 2, u"あいうえお。かきくけこ", {u"あいうえお。+", u"かきくけこ"}},
      {"closing bracket hangs", 10, 2, u"あいうえお」かき", {u"あいうえお」+", u"かき"}},
      {"without hanging room the bracket takes its character along", 10, 0, u"あいうえお」かき",
       {u"あいうえ+", u"お」かき"}},
      {"opening bracket never ends a line", 10, 2, u"あいうえ「かきくけ」", {u"あいうえ+", u"「かきくけ」"}},
      {"words of letters stay whole", 10, 2, u"hello world again", {u"hello +", u"world +", u"again"}},
      {"a word longer than the line is cut", 4, 0, u"abcdefghij", {u"abcd+", u"efgh+", u"ij"}},
      {"paragraph ends stay", 10, 2, u"ab\r\ncd", {u"ab", u"cd"}},
      {"symbols double-byte in code page 932 take two cells", 4, 0, u"※○①α※○", {u"※○+", u"①α+", u"※○"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EditorSettings settings = EditorSettings::Defaults();
    settings.columns = c.columns;
    settings.extraColumns = c.extra;
    EXPECT_EQ(Reflowed(settings, c.text), c.lines);
  }
}

TEST(TediReflowTest, ALongLinkStaysWholeOnlyWhenAsked) {
  EditorSettings settings = EditorSettings::Defaults();
  settings.columns = 20;
  // The link is 35 characters long, so it cannot fit in 20 columns wherever it starts.
  const std::u16string url = u"http://example.com/a/very/long/path";
  const std::u16string text = u"see " + url + u" ok";
  const std::vector<std::u16string> kept = Reflowed(settings, text);
  // The link stands alone, over-long; the blank after it may not begin a
  // line but cannot hang on a line that is already too long.
  EXPECT_EQ(kept, (std::vector<std::u16string>{u"see +", url + u"+", u" ok"}));

  // Whole links are the default, as the first run left the setting alone. With it off the link is
  // cut like an over-long word, so no line may contain all of it.
  settings.noWrapLinks = false;
  for (const std::u16string& line : Reflowed(settings, text)) {
    EXPECT_EQ(line.find(url), std::u16string::npos);
    EXPECT_LE(line.size(), 23u) << std::string(line.begin(), line.end());  // 20 + 2 hanging + the mark
  }
}

TEST(TediReflowTest, TypingInFormModeRewrapsAndCarriesTheCaret) {
  EditorSettings settings = EditorSettings::Defaults();
  settings.columns = 10;
  RecordingEditorHost host;
  CTediEditor editor(settings, &host);
  SetShownLines(editor.Data(), {u"あいうえお+", u"かきく"});
  editor.SetCaret(0, 2, false);
  // "あいん" pushes "お" out of the 10 cells and onto the next line. The caret stays right after the
  // typed character, at column 3.
  editor.TypeText(u"ん");
  EXPECT_EQ(ShownLines(editor.Data()), (std::vector<std::u16string>{u"あいんうえ+", u"おかきく"}));
  EXPECT_EQ(editor.Caret(), (TediPosition{0, 3}));

  // The caret is at the paragraph's end, after "おかきく". Six more characters make ten there, which
  // is two full lines of five.
  editor.SetCaret(1, 4, false);
  editor.TypeText(u"けこさしすせ");  // the paragraph grows a line; the caret follows to its end
  EXPECT_EQ(ShownLines(editor.Data()),
            (std::vector<std::u16string>{u"あいんうえ+", u"おかきくけ+", u"こさしすせ"}));
  EXPECT_EQ(editor.Caret(), (TediPosition{2, 5}));
}

TEST(TediReflowTest, HeaderAndQuotedLinesAreNeverRewrapped) {
  EditorSettings settings = EditorSettings::Defaults();
  settings.columns = 6;
  CTediEditor editor(settings, nullptr);
  editor.SetQuoteMark(u"> ");
  // The first two lines are longer than 6 columns and marked as continued. Formatting keeps their
  // text but clears the mark, so they are not joined with the line below; only the body text is
  // wrapped.
  SetShownLines(editor.Data(), {u"To: someone@example.jp+", u"> quoted text here+", u"body text"});
  editor.SelectAll();
  editor.BeginUndoAction();
  editor.FormatParagraphs();
  editor.EndUndoAction();
  EXPECT_EQ(ShownLines(editor.Data()),
            (std::vector<std::u16string>{u"To: someone@example.jp", u"> quoted text here", u"body +", u"text"}));
}

TEST(TediReflowTest, TabsBecomeSpacesToTheNextStop) {
  struct Case {
    const char* name;
    int32_t tab;
    std::u16string_view line;
  };
  // The fill depends on where the TAB stands: after "a" it takes 7 spaces to reach column 8, or 3
  // to reach column 4.
  const Case kCases[] = {
      {"stops every 8", 2, u"a       b"},
      {"stops every 4", 1, u"a   b"},
      {"tab kept", 0, u"a\tb"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EditorSettings settings = EditorSettings::Defaults();
    settings.tab = c.tab;
    CTediEditor editor(settings, nullptr);
    editor.BeginUndoAction();
    editor.InsertText(u"a\tb", false, false);
    editor.EndUndoAction();
    ASSERT_EQ(editor.Data().LineCount(), 1);
    EXPECT_EQ(editor.Data().GetLineText(0), c.line);
  }
}

TEST(TediReflowTest, TabsMeasureToMultiplesOfEightWidths) {
  EditorSettings settings = EditorSettings::Defaults();
  CTediEditor editor(settings, nullptr);
  ASSERT_TRUE(editor.SetText(u"a\tb\tc"));
  // SetText keeps the TABs, so column 2 is just after the first one. "a" ends at 1 and the TAB
  // runs to 8; "b" ends at 9 and the next TAB runs to 16.
  EXPECT_EQ(editor.CaretX(0, 2), 8);
  EXPECT_EQ(editor.CaretX(0, 4), 16);
}

}  // namespace
}  // namespace taruvo::test
