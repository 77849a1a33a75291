#include "codec/linebreak/CUniStrQuoteRewrapper.h"

#include <gtest/gtest.h>

#include "foundation/text/MailText.h"
#include "platform/services/TextMeasurer.h"
#include "tests/codec/DefaultBreakSets.h"

namespace taruvo {
namespace {

// Finds "http://" runs up to the next blank or line end.
std::vector<TextRun> FindHttpRuns(std::u16string_view text) {
  std::vector<TextRun> runs;
  for (size_t at = text.find(u"http://"); at != std::u16string_view::npos; at = text.find(u"http://", at + 1)) {
    size_t end = at;
    while (end < text.size() && text[end] != u' ' && text[end] != u'\r' && text[end] != u'\n') ++end;
    runs.push_back({at, end - at});
    at = end - 1;
  }
  return runs;
}

std::u16string Repeat(std::u16string_view piece, size_t times) {
  std::u16string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class QuoteRewrap : public ::testing::Test {
 protected:
  std::u16string Quote(std::u16string_view text, bool keepLinks) {
    std::u16string out;
    EXPECT_TRUE(QuoteTextLines(out, text, u"> ", &m_wrapper, keepLinks));
    return out;
  }

  DefaultBreakSets m_sets;
  CUniStrQuoteRewrapper m_wrapper{&m_sets.noBegin, &m_sets.noEnd, FindHttpRuns};
};

// A mark of "> " leaves 77 columns.
TEST_F(QuoteRewrap, WrapsAtSeventySevenColumns) {
  const std::u16string words = Repeat(u"abcd ", 15);  // 75 columns
  const std::u16string kana = Repeat(u"あ", 37);       // 74 columns
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string quoted;
  };
  const Case kCases[] = {
      {"between words", words + u"efghij", u"> " + words + u"\r\n> efghij\r\n"},
      {"full stop takes the kana before it to the next line", kana + u"あ。い",
       u"> " + kana + u"\r\n> あ。い\r\n"},
      {"line breaks kept, no empty last line", u"a\r\nb\n\nc\r\n", u"> a\r\n> b\r\n> \r\n> c\r\n"},
      {"right-to-left letters quoted as they are", u"שלום עולם", u"> שלום עולם\r\n"},
      {"NUL quoted as a space", std::u16string(u"a\0b", 3), u"> a b\r\n"},
      {"empty text", u"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Quote(c.text, false), c.quoted);
  }
}

TEST_F(QuoteRewrap, KeepsLinksWholeWhenAsked) {
  const std::u16string link = u"http://example.com/" + Repeat(u"a", 80);
  const std::u16string text = u"see " + link + u" end";
  // The link, wider than the line, stands alone; the blank after it, which may
  // not begin a line but no longer fits, opens the next.
  EXPECT_EQ(Quote(text, true), u"> see \r\n> " + link + u"\r\n>  end\r\n");

  // Without the request, or for a link of 2,048 units or more, the link is
  // cut like any text: no line is wider than the columns.
  const std::u16string hugeLink = u"http://example.com/" + Repeat(u"b", 2048);
  for (const auto& [name, input, keep] : {std::tuple{"not asked", text, false}, {"too long", hugeLink, true}}) {
    SCOPED_TRACE(name);
    const std::vector<std::u16string> lines = m_wrapper.Wrap(input, 77, keep);
    EXPECT_GT(lines.size(), 1u);
    for (const std::u16string& line : lines) EXPECT_LE(MeasureTextColumns(line), 77);
  }
}

TEST_F(QuoteRewrap, MarkWidthNarrowsTheLines) {
  // A full-width mark and a space take three columns: 76 remain.
  const std::u16string text = Repeat(u"x ", 38) + u"yz";  // 78 columns
  std::u16string out;
  EXPECT_TRUE(QuoteTextLines(out, text, u"＞ ", &m_wrapper, false));
  EXPECT_EQ(out, u"＞ " + Repeat(u"x ", 38) + u"\r\n＞ yz\r\n");
}

}  // namespace
}  // namespace taruvo
