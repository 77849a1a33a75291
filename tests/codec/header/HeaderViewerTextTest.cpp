// The header viewer's text: the header's charset for every line,
// ISO-2022-JP without one, raw UTF-8 as UTF-8, controls made visible.
#include "codec/header/HeaderViewerText.h"

#include <gtest/gtest.h>

#include "codec/charset/CharsetNames.h"

namespace taruvo {
namespace {

// The page and the text are expected separately because they can disagree: the page is chosen once
// for the whole header, yet a line whose bytes do not fit it may be read as UTF-8 or Shift_JIS.
struct ViewerCase {
  const char* name;
  HeaderLines lines;
  int codePage;
  std::u16string text;
};

TEST(HeaderViewerText, DecodesWithTheHeadersCharset) {
  // In the Shift_JIS row Content-Type comes after the Subject it governs, so the page has to be
  // found before the first line is decoded. Each line ends in CR LF in the text. A CR inside a
  // line is shown as the four characters \x0D, which keeps "Fake:" from looking like a line of its
  // own; a NUL becomes a blank and a tab stays.
  const ViewerCase cases[] = {
      {"ISO-2022-JP by escapes, no charset",
       {"Subject: \x1b$B7oL>\x1b(B", "From: a@b.example"},
       kCodePageJisByEscapes,
       u"Subject: \u4EF6\u540D\r\nFrom: a@b.example\r\n"},
      {"Shift_JIS named by Content-Type",
       {"Subject: \x8c\x8f\x96\xbc", "Content-Type: text/plain; charset=Shift_JIS"},
       932,
       u"Subject: \u4EF6\u540D\r\nContent-Type: text/plain; charset=Shift_JIS\r\n"},
      {"raw UTF-8 without a charset",
       {"Subject: \xe4\xbb\xb6\xe5\x90\x8d"},
       kCodePageJisByEscapes,
       u"Subject: \u4EF6\u540D\r\n"},
      {"Shift_JIS bytes without a charset",
       {"Subject: \x8c\x8f\x96\xbc"},
       kCodePageJisByEscapes,
       u"Subject: \u4EF6\u540D\r\n"},
      {"unknown charset falls back",
       {"Content-Type: text/plain; charset=x-unknown", "Subject: \x1b$B7oL>\x1b(B"},
       kCodePageJisByEscapes,
       u"Content-Type: text/plain; charset=x-unknown\r\nSubject: \u4EF6\u540D\r\n"},
      {"hostile controls escaped",
       {std::string("Subject: a\rFake: b\x7F\x01", 20), "X:\tc"},
       kCodePageJisByEscapes,
       u"Subject: a\\x0DFake: b\\x7F\\x01\r\nX:\tc\r\n"},
      {"a NUL becomes a blank", {std::string("A: b\0c", 6)}, kCodePageJisByEscapes, u"A: b c\r\n"},
      {"no lines", {}, kCodePageJisByEscapes, u""},
  };
  for (const ViewerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HeaderViewerCodePage(c.lines), c.codePage);
    EXPECT_EQ(HeaderViewerText(c.lines), c.text);
  }
}

TEST(HeaderViewerText, EscapesC1AndKeepsTabs) {
  // U+0085 and U+009B lie in the C1 range, U+0080 to U+009F, and are written with two hex digits
  // like the lower controls.
  EXPECT_EQ(EscapeControlCharacters(u"a\u0085b\u009Bc\td"), u"a\\x85b\\x9Bc\td");
}

}  // namespace
}  // namespace taruvo
