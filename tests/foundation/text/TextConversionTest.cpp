/*
 * Checks conversion between UTF-16 and the two code pages in use, cp932 and UTF-8, and the
 * decoding of whole file images. The two buffer functions take a code page and replace the content
 * of the caller's buffer; DecodeTextBuffer takes no code page and picks the encoding from the
 * leading mark, with cp932 when there is none. Input that cannot be converted yields a substitute
 * character instead of ending the conversion.
 */
#include "foundation/text/TextConversion.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

using namespace std::string_view_literals;

TEST(TextConversion, MultibyteToWide) {
  struct Case {
    const char* name;
    int codePage;
    std::string_view bytes;
    std::u16string_view text;
  };
  // One NUL at the end is taken as a counted terminator and dropped: the 4 bytes of "abc\0" give 3
  // characters, those of "abc\0\0" give 4. The sv suffix matters, as a plain literal would stop at
  // its first NUL.
  const Case kCases[] = {
      {"ascii", kCodePage932, "abc", u"abc"},
      {"counted terminator dropped", kCodePage932, "abc\0"sv, u"abc"},
      {"only one terminator dropped", kCodePage932, "abc\0\0"sv, u"abc\0"sv},
      {"inner NUL kept", kCodePage932, "a\0b"sv, u"a\0b"sv},
      {"empty", kCodePage932, "", u""},
      {"Japanese in cp932", kCodePage932, "\x93\xfa\x96\x7b\x8c\xea", u"日本語"},
      {"wave dash row", kCodePage932, "\x81\x60", u"\uFF5E"},
      {"half-width katakana", kCodePage932, "\xb1\xb2", u"ｱｲ"},
      {"lead byte at end", kCodePage932, "a\x93", u"a\u30FB"},
      {"other code pages read as 932", 50220, "\x93\xfa", u"日"},
      {"UTF-8", kCodePageUtf8, "\xe6\x97\xa5\xe6\x9c\xac", u"日本"},
      {"UTF-8 beyond the BMP", kCodePageUtf8, "\xf0\x9f\x98\x80", u"\U0001F600"},
      {"bad UTF-8", kCodePageUtf8, "a\xff" "b", u"a\uFFFDb"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Old content shows that the result replaces the buffer and is not appended.
    std::u16string out = u"old content";
    MBToWCBuf(c.codePage, c.bytes, out);
    EXPECT_EQ(out, c.text);
  }
}

TEST(TextConversion, WideToMultibyte) {
  struct Case {
    const char* name;
    int codePage;
    std::u16string_view text;
    std::string_view bytes;
    // Tells a substituted "?" from a real one in cp932. For UTF-8 it stays false even when a lone
    // surrogate becomes EF BF BD.
    bool usedDefault;
  };
  const Case kCases[] = {
      {"ascii", kCodePage932, u"abc", "abc", false},
      {"Japanese", kCodePage932, u"日本語", "\x93\xfa\x96\x7b\x8c\xea", false},
      {"no Shift_JIS form", kCodePage932, u"a\u00E9b", "a?b", true},
      {"pair beyond the BMP is one ?", kCodePage932, u"\U0001F600", "?", true},
      {"unpaired surrogate", kCodePage932, u"\xD800x", "?x", true},
      {"question mark itself is no default", kCodePage932, u"?", "?", false},
      {"inner NUL", kCodePage932, u"a\0b"sv, "a\0b"sv, false},
      {"UTF-8", kCodePageUtf8, u"\u00E9\U0001F600", "\xc3\xa9\xf0\x9f\x98\x80", false},
      {"UTF-8 unpaired surrogate", kCodePageUtf8, u"\xDC00", "\xef\xbf\xbd", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string out = "old";
    // Starts as the opposite of the expected value, so the call has to write the flag in both
    // cases.
    bool usedDefault = !c.usedDefault;
    WCToMBBuf(c.codePage, c.text, out, &usedDefault);
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(usedDefault, c.usedDefault);
  }
  EXPECT_EQ(ToUtf8(u"日"), "\xe6\x97\xa5");
}

TEST(TextConversion, DecodesWholeFileImages) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::u16string_view text;
  };
  // NUL becomes a space in the texts with a mark, and one Ctrl-Z at the very end is dropped while
  // an inner one stays. Literals are split after an escape such as \xBF because a hex escape takes
  // in the hex digits that follow: \xBFA would be one escape.
  const Case kCases[] = {
      {"UTF-8 mark, NUL, Ctrl-Z", "\xEF\xBB\xBF" "A\0B\x1A"sv, u"A B"},
      {"empty", "", u""},
      {"only Ctrl-Z", "\x1A", u""},
      {"cp932 without mark", "\x93\xfa\x96\x7b\r\n", u"日本\r\n"},
      {"cp932 Ctrl-Z only at the end", "a\x1A" "b\x1A", u"a\x1A" "b"},
      {"UTF-8 mark only", "\xEF\xBB\xBF", u""},
      {"two bytes of the UTF-8 mark are cp932", "\xEF\xBB", u"\u30FB"},
      {"UTF-16LE", "\xFF\xFE" "A\0\xE5\x65\r\0\n\0"sv, u"A\u65E5\r\n"},
      {"UTF-16LE NUL and Ctrl-Z", "\xFF\xFE" "A\0\0\0\x1A\0"sv, u"A "},
      {"UTF-16LE odd byte ignored", "\xFF\xFE" "A\0B"sv, u"A"},
      {"UTF-16LE mark only", "\xFF\xFE", u""},
      {"UTF-16BE", "\xFE\xFF\0A\x65\xE5\0\x1A"sv, u"A\u65E5"},
      {"UTF-16BE NUL", "\xFE\xFF\0\0\0B"sv, u" B"},
      {"single FF is cp932", "\xFF", u"\uF8F3"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeTextBuffer(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace taruvo
