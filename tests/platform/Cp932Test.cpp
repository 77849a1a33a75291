/*
 * Checks the conversion between CP932 bytes and UTF-16 in both directions, against a generated
 * listing and against literal cases. The listing is parsed on first use into maps that the
 * exhaustive tests share read-only; these walk the single bytes, the pairs after each lead byte
 * and the 16-bit units, and work out the wanted result from the maps. The literal tables don't
 * consult the listing, so a mistake it shares with the converter can still show there.
 */
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <string>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// The flat listing the generator writes beside the table: every code that
// decodes, and every character whose encoding is not simply its only source.
struct Golden {
  // A single byte is keyed by its own value, a pair by lead * 256 + trail, so the two kinds can't
  // collide.
  std::map<unsigned, char16_t> decode;   // code -> character
  std::map<char16_t, unsigned> encode;   // character -> preferred code
  // A later line overwrites an earlier one, so the code kept here is dependable only for a
  // character with a single source; look in encode first.
  std::map<char16_t, unsigned> sources;  // character -> any code decoding to it
};

// Parsing stops quietly at the first character that is no hex digit. Text that doesn't start with
// one fails the running test and yields 0.
unsigned ParseHex(std::string_view text) {
  unsigned value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  EXPECT_EQ(ec, std::errc()) << text;
  return value;
}

// Parsed once per process, on the first call; later calls return the same object.
const Golden& LoadGolden() {
  static const Golden golden = [] {
    Golden g;
    const std::string text =
        test::ReadFileBytes(test::SourceDir() / "tests/platform/data/cp932-golden.txt");
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + pos, end - pos);
      pos = end + 1;
      if (line.empty() || line[0] == '#') continue;
      // The search starts at 2 to skip the space after the letter: in "D 82A0 3042" it finds index
      // 6, which gives a = 0x82A0 and b = 0x3042.
      const std::size_t space = line.find(' ', 2);
      const unsigned a = ParseHex(line.substr(2, space - 2));
      const unsigned b = ParseHex(line.substr(space + 1));
      // The columns swap with the letter: a D line has code then character, any other line
      // character then code.
      if (line[0] == 'D') {
        g.decode[a] = static_cast<char16_t>(b);
        g.sources[static_cast<char16_t>(b)] = a;
      } else {
        g.encode[static_cast<char16_t>(a)] = b;
      }
    }
    return g;
  }();
  return golden;
}

// Values below 0x100 become one byte, others two with the lead first: 0x82A0 gives 82 A0.
std::string Bytes(unsigned code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

TEST(Cp932, GoldenListingIsComplete) {
  const Golden& g = LoadGolden();
  // 196 single bytes, 7,724 standard and vendor pairs, 1,880 user-defined pairs.
  EXPECT_EQ(g.decode.size(), 9800u);
  EXPECT_FALSE(g.encode.empty());
}

TEST(Cp932, EverySingleByteDecodesAsListed) {
  const Golden& g = LoadGolden();
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const auto it = g.decode.find(b);
    // Each byte must be either listed as a character or a lead byte, and not both. With 196 listed
    // that leaves 60 lead bytes.
    EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(b)), it == g.decode.end());
    if (it != g.decode.end()) {
      EXPECT_EQ(Cp932ToUtf16(Bytes(b)), std::u16string(1, it->second));
    } else {
      // A lead byte alone at the end.
      EXPECT_EQ(Cp932ToUtf16(Bytes(b)), u"\u30FB");
    }
  }
}

TEST(Cp932, EveryPairDecodesAsListed) {
  const Golden& g = LoadGolden();
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0; trail < 256; ++trail) {
      const unsigned code = lead << 8 | trail;
      const std::u16string got = Cp932ToUtf16(Bytes(code));
      std::u16string want;
      if (const auto it = g.decode.find(code); it != g.decode.end()) {
        want = std::u16string(1, it->second);
      } else if (IsCp932TrailByte(static_cast<unsigned char>(trail))) {
        want = u"\u30FB";
      } else {
        // The trail can't belong to a pair, so only the lead is replaced and the trail decodes on
        // its own: 82 7F gives U+30FB U+007F. at() relies on each such byte being listed as a
        // single one.
        want = u"\u30FB" + std::u16string(1, g.decode.at(trail));
      }
      if (got != want) {
        ADD_FAILURE() << std::hex << "code " << code;
      }
    }
  }
}

TEST(Cp932, EveryCharacterEncodesAsListed) {
  const Golden& g = LoadGolden();
  // The counter is wider than char16_t, which would wrap to 0 after 0xFFFF and loop forever.
  // Surrogates are included, each passed alone.
  for (unsigned u = 0; u < 0x10000; ++u) {
    const auto unit = static_cast<char16_t>(u);
    std::string want;
    // The preferred code has to be looked up first: a shared character is in sources too, possibly
    // under a code the encoder must not choose.
    if (const auto e = g.encode.find(unit); e != g.encode.end()) {
      want = Bytes(e->second);
    } else if (const auto s = g.sources.find(unit); s != g.sources.end()) {
      want = Bytes(s->second);
    } else {
      want = "?";
    }
    const std::string got = Utf16ToCp932(std::u16string_view(&unit, 1));
    if (got != want) {
      ADD_FAILURE() << std::hex << "U+" << u;
    }
  }
}

TEST(Cp932, OneToOneCodesRoundTrip) {
  const Golden& g = LoadGolden();
  std::string all;
  std::u16string allText;
  for (const auto& [code, unit] : g.decode) {
    // What remains has one source and encodes back to it. Joining it all into one string also
    // checks that the converters keep their place from one code to the next.
    if (g.encode.count(unit) != 0) continue;  // shared or one-way: not one-to-one
    all += Bytes(code);
    allText += unit;
  }
  EXPECT_EQ(Cp932ToUtf16(all), allText);
  EXPECT_EQ(Utf16ToCp932(allText), all);
}

TEST(Cp932, KnownCodesDecode) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::u16string_view text;
  };
  // A user-defined row holds 188 codes, so F1 40 gives U+E000 + 188 = U+E0BC, and F9 FC, the last
  // of 1,880, gives U+E000 + 1879 = U+E757.
  const Case kCases[] = {
      {"ascii", "A\\~", u"A\\~"},
      {"0x80 stays a C1 control", "\x80", u"\u0080"},
      {"0xA0 to private use", "\xA0", u"\uF8F0"},
      {"0xFD-0xFF to private use", "\xFD\xFE\xFF", u"\uF8F1\uF8F2\uF8F3"},
      {"half-width katakana", "\xA1\xB1\xDF", u"\uFF61\uFF71\uFF9F"},
      {"hiragana", "\x82\xA0", u"\u3042"},
      {"first level-1 kanji", "\x88\x9F", u"\u4E9C"},
      {"wave dash is the full-width tilde", "\x81\x60", u"\uFF5E"},
      {"double vertical line", "\x81\x61", u"\u2225"},
      {"NEC row 13 circled one", "\x87\x40", u"\u2460"},
      {"NEC row 13 roman one", "\x87\x54", u"\u2160"},
      {"NEC row 13 duplicate of JIS", "\x87\x90", u"\u2252"},
      {"NEC-selected IBM kanji", "\xED\x40", u"\u7E8A"},
      {"IBM small roman one", "\xFA\x40", u"\u2170"},
      {"IBM kanji", "\xFA\x5C", u"\u7E8A"},
      {"user-defined first", "\xF0\x40", u"\uE000"},
      {"user-defined row 2", "\xF1\x40", u"\uE0BC"},
      {"user-defined last", "\xF9\xFC", u"\uE757"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cp932ToUtf16(c.bytes), c.text);
  }
}

TEST(Cp932, PreferredCodesForSharedCharacters) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::string_view bytes;
  };
  // Not each code survives a round trip: ED 40 and FA 5C both decode to U+7E8A, which encodes to
  // FA 5C. U+301C is one-way, since its code 81 60 decodes to U+FF5E.
  const Case kCases[] = {
      {"JIS before NEC row 13", u"\u2252", "\x81\xE0"},
      {"JIS before NEC row 13 and IBM", u"\u2235", "\x81\xE6"},
      {"JIS not sign before IBM", u"\uFFE2", "\x81\xCA"},
      {"NEC row 13 before IBM", u"\u2160", "\x87\x54"},
      {"NEC row 13 numero", u"\u2116", "\x87\x82"},
      {"IBM before NEC-selected small roman", u"\u2170", "\xFA\x40"},
      {"IBM before NEC-selected kanji", u"\u7E8A", "\xFA\x5C"},
      {"IBM broken bar", u"\uFFE4", "\xFA\x55"},
      {"IBM apostrophe", u"\uFF07", "\xFA\x56"},
      {"IBM quotation mark", u"\uFF02", "\xFA\x57"},
      {"JIS wave dash", u"\u301C", "\x81\x60"},
      {"JIS minus", u"\u2212", "\x81\x7C"},
      {"cent sign", u"\u00A2", "\x81\x91"},
      {"private use back to 0xA0", u"\uF8F0", "\xA0"},
      {"C1 control back to 0x80", u"\u0080", "\x80"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16ToCp932(c.text), c.bytes);
  }
}

TEST(Cp932, UnmappableAndMalformedInput) {
  struct DecodeCase {
    const char* name;
    std::string_view bytes;
    std::u16string_view text;
  };
  // In 82 82 A0 the first two bytes pair up and A0 is left single, so the hiragana 82 A0 must not
  // be found in the middle. The NUL cases pass a length because a bare literal would end at the
  // NUL.
  const DecodeCase kDecode[] = {
      {"lone lead at the end", "ab\x82", u"ab\u30FB"},
      {"lead before a line end keeps the line end", "\x82\r\n", u"\u30FB\r\n"},
      {"lead before 0x7F", "\x82\x7F", u"\u30FB\u007F"},
      {"a second lead byte is a trail", "\x82\x82\xA0", u"\uFF42\uF8F0"},
      {"lead before 0xFD", "\x82\xFD", u"\u30FB\uF8F1"},
      {"unassigned pair in the trail range", "\x85\x40z", u"\u30FBz"},
      {"NUL inside text", std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
      {"empty", "", u""},
  };
  for (const DecodeCase& c : kDecode) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cp932ToUtf16(c.bytes), c.text);
  }
  struct EncodeCase {
    const char* name;
    std::u16string_view text;
    std::string_view bytes;
  };
  // A surrogate pair is replaced by one question mark, not two, while a lone half gets its own and
  // leaves its neighbour intact.
  const EncodeCase kEncode[] = {
      {"yen sign has no form", u"\u00A5", "?"},
      {"euro sign has no form", u"a\u20ACb", "a?b"},
      {"pair beyond the BMP is one character", u"x\U0001F600y", "x?y"},
      {"lone high surrogate", u"\xD800z", "?z"},
      {"lone low surrogate", u"\xDC00", "?"},
      {"NUL is kept", std::u16string_view(u"a\0b", 3), std::string_view("a\0b", 3)},
      {"empty", u"", ""},
  };
  for (const EncodeCase& c : kEncode) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16ToCp932(c.text), c.bytes);
  }
}

}  // namespace
}  // namespace taruvo
