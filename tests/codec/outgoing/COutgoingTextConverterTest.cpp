/*
 * Drives the converter that turns UTF-16 text into encoded pieces, cut to a byte limit when one is
 * given. One table checks each per-charset function byte for byte, another checks which charset
 * ConvertText picks from an allowed set. The other two tests work backwards: they decode each
 * piece by itself, join the results and expect the source text, so a character split between two
 * pieces would show.
 */
#include "codec/outgoing/COutgoingTextConverter.h"

#include <gtest/gtest.h>

#include <random>

#include "codec/filter/CJIStoShiftJIS.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "tests/codec/DefaultBreakSets.h"
#include "tests/support/HexBytes.h"

namespace taruvo {
namespace {

using test::HexBytes;

using Pieces = std::vector<std::string>;

// Each argument is one whole piece, so their number also fixes how many pieces are expected. Text
// in single quotes stands for its own characters, the rest is hex.
Pieces HexPieces(std::initializer_list<std::string_view> hex) {
  Pieces pieces;
  for (std::string_view h : hex) pieces.push_back(HexBytes(h));
  return pieces;
}

class OutgoingText : public ::testing::Test {
 protected:
  // Must stay above m_converter: members are built in declaration order and destroyed in reverse,
  // so the sets outlive the converter that is given their addresses.
  DefaultBreakSets m_sets;
  COutgoingTextConverter m_converter{&m_sets.noBegin, &m_sets.noEnd};
};

// The filter is new for each call, so no shift state carries over and a piece must bring its own
// escape sequences to decode properly.
std::u16string DecodeIso2022Jp(const std::string& bytes) {
  CJIStoShiftJIS filter;
  return Cp932ToUtf16(filter.Convert(bytes));
}

using Convert = void (COutgoingTextConverter::*)(std::u16string_view, size_t, Pieces&) const;
constexpr Convert kJis = &COutgoingTextConverter::ConvertIso2022Jp;
constexpr Convert kAscii = &COutgoingTextConverter::ConvertAscii;
constexpr Convert kUtf8 = &COutgoingTextConverter::ConvertUtf8;

// Pieces written by hand from the encodings: ISO-2022-JP with its escape
// sequences, US-ASCII with "?" for the rest, UTF-8 never cut inside a character.
TEST_F(OutgoingText, ConvertersAreByteExact) {
  struct Case {
    Convert convert;
    const char* name;
    std::u16string_view text;
    // In bytes, escape sequences included; 0 leaves the text in one piece.
    size_t limit;
    Pieces pieces;
  };
  // Each switch of mode costs 3 bytes, so four kana at limit 14 make 3 + 4*2 + 3 = 14. In the full
  // stop case at limit 12, three kana would fit exactly, but the next piece would then begin with
  // the full stop, so the cut moves back one kana. A run of opening brackets offers no good break
  // and is cut between characters once the limit is reached. Empty text still gives one empty
  // piece, not none.
  const Case kCases[] = {
      {kJis, "hiragana a", u"あ", 0, HexPieces({"1B 24 42 24 22 1B 28 42"})},
      {kJis, "ascii stays in single-byte mode", u"abc", 0, HexPieces({"'abc'"})},
      {kJis, "mixed", u"abcあいう", 0, HexPieces({"'abc' 1B 24 42 24 22 24 24 24 26 1B 28 42"})},
      {kJis, "kana then ascii", u"あa", 0, HexPieces({"1B 24 42 24 22 1B 28 42 'a'"})},
      {kJis, "half-width katakana widened", u"ｶﾞｷ", 0, HexPieces({"1B 24 42 25 2C 25 2D 1B 28 42"})},
      {kJis, "no Shift_JIS form becomes ?", u"a\U0001F600b", 0, HexPieces({"'a?b'"})},
      {kJis, "NEC special character keeps its code", u"①", 0, HexPieces({"1B 24 42 2D 21 1B 28 42"})},
      {kJis, "single-byte code is counted in single-byte mode", u"あ\uF8F0い", 12,
       HexPieces({"1B 24 42 24 22 1B 28 42 A0", "1B 24 42 24 24 1B 28 42"})},
      {kJis, "U+0080 is counted as the one byte it is written as", u"あ\u0080い", 12,
       HexPieces({"1B 24 42 24 22 1B 28 42 80", "1B 24 42 24 24 1B 28 42"})},
      // After Japanese text the return is to ASCII, so a backslash and a
      // tilde are themselves for every reader; a typed yen sign or overline
      // is a run in JIS X 0201 Roman, where 0x5C and 0x7E are those two.
      {kJis, "backslash and tilde after kana", u"あ\\~", 0, HexPieces({"1B 24 42 24 22 1B 28 42 5C 7E"})},
      {kJis, "yen sign and overline", u"a\u00A5\u203Eb", 0, HexPieces({"'a' 1B 28 4A 5C 7E 1B 28 42 'b'"})},
      {kJis, "yen sign after kana, then a backslash", u"あ\u00A5\\", 0,
       HexPieces({"1B 24 42 24 22 1B 28 4A 5C 1B 28 42 5C"})},
      {kJis, "yen sign ending the text", u"\u00A5", 0, HexPieces({"1B 28 4A 5C 1B 28 42"})},
      {kJis, "either switch counts 3 bytes", u"あ\\あ", 11,
       HexPieces({"1B 24 42 24 22 1B 28 42 5C", "1B 24 42 24 22 1B 28 42"})},
      {kJis, "empty text", u"", 0, Pieces{""}},
      {kJis, "empty text with a limit", u"", 30, Pieces{""}},
      {kJis, "four kana per piece of 14", u"あいうえおかきくけこ", 14,
       HexPieces({"1B 24 42 24 22 24 24 24 26 24 28 1B 28 42", "1B 24 42 24 2A 24 2B 24 2D 24 2F 1B 28 42",
                  "1B 24 42 24 31 24 33 1B 28 42"})},
      {kJis, "mixed pieces end in single-byte mode", u"abあいcd", 10,
       HexPieces({"'ab' 1B 24 42 24 22 1B 28 42", "1B 24 42 24 24 1B 28 42 'cd'"})},
      {kJis, "full stop stays with the kana before it", u"あいう。", 12,
       HexPieces({"1B 24 42 24 22 24 24 1B 28 42", "1B 24 42 24 26 21 23 1B 28 42"})},
      {kJis, "long ascii word is cut", u"abcdefghijklmnopqrst", 8, HexPieces({"'abcdefgh'", "'ijklmnop'", "'qrst'"})},
      {kJis, "unbreakable brackets, one per piece of 8", u"「「「", 8,
       HexPieces({"1B 24 42 21 56 1B 28 42", "1B 24 42 21 56 1B 28 42", "1B 24 42 21 56 1B 28 42"})},
      {kJis, "unbreakable brackets, two per piece of 10", u"「「「", 10,
       HexPieces({"1B 24 42 21 56 21 56 1B 28 42", "1B 24 42 21 56 1B 28 42"})},
      // US-ASCII
      {kAscii, "whole", u"héllo wörld", 0, {"h?llo w?rld"}},
      {kAscii, "pair is one character", u"a\U0001F600b", 0, {"a?b"}},
      {kAscii, "cut between words", u"abc def ghi", 4, {"abc ", "def ", "ghi"}},
      {kAscii, "long word cut inside", u"abcdefgh", 3, {"abc", "def", "gh"}},
      {kAscii, "replaced characters count one byte", u"ああああ", 2, {"??", "??"}},
      {kAscii, "empty", u"", 0, {""}},
      {kAscii, "empty with a limit", u"", 5, {""}},
      // UTF-8
      {kUtf8, "whole", u"日本\U0001F600", 0, {"\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x98\x80"}},
      {kUtf8, "three-byte characters", u"日本語", 7, {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E"}},
      {kUtf8, "pair kept whole", u"a\U0001F600", 4, {"a", "\xF0\x9F\x98\x80"}},
      {kUtf8, "right-to-left letters leave as they are", u"שלום", 4, {"\xD7\xA9\xD7\x9C", "\xD7\x95\xD7\x9D"}},
      {kUtf8, "empty with a limit", u"", 30, {""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Pieces pieces;
    (m_converter.*c.convert)(c.text, c.limit, pieces);
    EXPECT_EQ(pieces, c.pieces);
  }
}

TEST_F(OutgoingText, Iso2022JpPiecesOfALongSentence) {
  // With two-byte characters only, limit 30 leaves 30 - 6 = 24 bytes, at most 12 characters a
  // piece. An ASCII letter added here could begin or end a piece and break the escape checks
  // below.
  const std::u16string sentence =
      u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
      u"ニャーニャー泣いていた事だけは記憶している。";
  Pieces pieces;
  m_converter.ConvertIso2022Jp(sentence, 30, pieces);
  ASSERT_GT(pieces.size(), 1u);
  std::u16string joined;
  for (const std::string& piece : pieces) {
    SCOPED_TRACE(piece);
    EXPECT_LE(piece.size(), 30u);
    EXPECT_EQ(piece.substr(0, 3), HexBytes("1B 24 42"));            // starts by entering two-byte mode
    EXPECT_EQ(piece.substr(piece.size() - 3), HexBytes("1B 28 42"));  // and ends by leaving it
    const std::u16string text = DecodeIso2022Jp(piece);
    EXPECT_NE(text.front(), u'。');  // a full stop never begins a piece
    joined += text;
  }
  EXPECT_EQ(joined, sentence);
}

TEST_F(OutgoingText, ConvertTextChoosesTheCharset) {
  struct Case {
    const char* name;
    std::u16string_view text;
    CharsetFlags allowed;
    CharsetFlags chosen;
    Pieces pieces;
  };
  constexpr CharsetFlags kAll = kCharsetUsAscii | kCharsetIso2022Jp | kCharsetUtf8;
  // What is allowed changes the bytes as well as the label: half-width kana keep their form in
  // UTF-8, but in ISO-2022-JP the letter and its voiced mark merge into one character, 25 2C. The
  // circled digit has a code in ConvertIso2022Jp, yet UTF-8 is preferred for it here.
  const Case kCases[] = {
      {"empty is ascii even when only UTF-8 is allowed", u"", kCharsetUtf8, kCharsetUsAscii, {""}},
      {"ascii", u"Hello", kAll, kCharsetUsAscii, {"Hello"}},
      {"japanese", u"あ", kAll, kCharsetIso2022Jp, HexPieces({"1B 24 42 24 22 1B 28 42"})},
      {"outside JIS X 0208", u"①", kAll, kCharsetUtf8, {"\xE2\x91\xA0"}},
      {"half-width kana go out as UTF-8 when they may", u"ｶﾞ", kAll, kCharsetUtf8, {"\xEF\xBD\xB6\xEF\xBE\x9E"}},
      {"half-width kana widened when UTF-8 may not", u"ｶﾞｷ", kCharsetUsAscii | kCharsetIso2022Jp,
       kCharsetIso2022Jp, HexPieces({"1B 24 42 25 2C 25 2D 1B 28 42"})},
      {"ascii only loses what it cannot hold", u"aあ", kCharsetUsAscii, kCharsetUsAscii, {"a?"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Pieces pieces;
    EXPECT_EQ(m_converter.ConvertText(c.text, 0, pieces, c.allowed), c.chosen);
    EXPECT_EQ(pieces, c.pieces);
  }
}

// Header texts of every kind, cut to a limit, come back whole when their
// pieces are decoded and joined.
TEST_F(OutgoingText, PiecesDecodeBackToTheText) {
  // These parts put difficult text at the cuts: a mark that may not begin a piece, brackets, a
  // combining accent, surrogate pairs, right-to-left letters, and a 34-letter word that has to be
  // cut inside at limits 8 and 30.
  static const std::u16string_view kParts[] = {
      u"Re: ", u"meeting ", u"会議の", u"お知らせ", u"。", u"「資料」", u"（再送）", u"ー", u"שלום ", u"مرحبا",
      u"café ", u"\U0001F600", u"\U0002000B", u"e\u0301", u"①", u"x", u"supercalifragilisticexpialidocious",
  };
  // The fixed seed repeats the same texts on each run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> pick(0, std::size(kParts) - 1);
  constexpr CharsetFlags kAll = kCharsetUsAscii | kCharsetIso2022Jp | kCharsetUtf8;
  for (int round = 0; round < 400; ++round) {
    std::u16string text;
    for (int i = 0; i < 1 + round % 25; ++i) text += kParts[pick(rng)];
    // 8 is the smallest limit that holds a two-byte character between its escapes, 3 + 2 + 3.
    for (size_t limit : {8u, 30u, 75u}) {
      SCOPED_TRACE(Utf16ToUtf8(text) + " limit " + std::to_string(limit));
      Pieces pieces;
      const CharsetFlags charset = m_converter.ConvertText(text, limit, pieces, kAll);
      std::u16string joined;
      for (const std::string& piece : pieces) {
        // US-ASCII pieces can go through the UTF-8 decoder, since ASCII is a subset of UTF-8.
        const std::u16string part = charset == kCharsetIso2022Jp ? DecodeIso2022Jp(piece) : Utf8ToUtf16(piece);
        EXPECT_LE(piece.size(), limit);
        joined += part;
      }
      EXPECT_EQ(joined, text);
    }
  }
}

}  // namespace
}  // namespace taruvo
