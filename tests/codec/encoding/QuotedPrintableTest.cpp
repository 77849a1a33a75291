/*
 * Checks quoted-printable decoding of bodies and the related Q coding of header words. One table
 * of bodies is decoded whole and again cut into pieces, and both ways must give the same bytes and
 * the same verdict on malformed escapes. Further tests compare the fast handling of long escape
 * runs with decoding byte by byte, and cover the file stream and the mail corpus.
 */
#include "codec/encoding/QuotedPrintable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "foundation/files/CFileMode.h"
#include "tests/codec/MailCorpusParts.h"
#include "tests/support/TestPaths.h"

#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

// The flag is the expected verdict: false once a malformed escape was met, even though its
// characters are passed on. An escape merely cut off by the end of the input is dropped and still
// counts as good.
struct QpCase {
  const char* name;
  std::string_view in;
  std::string_view out;
  bool ok;
};

constexpr QpCase kQpCases[] = {
    {"hex escape", "=41", "A", true},
    {"lower-case hex", "=3d", "=", true},
    {"soft break with blank before it", "=41= \r\nB", "AB", true},
    {"soft break", "abc=\r\ndef", "abcdef", true},
    // RFC 2045: a malformed "=" sequence stays as it is; only a soft line
    // break may skip blanks.
    {"blank inside the escape keeps it", "=3 f", "=3 f", false},
    {"blank after = keeps it", "= 4\t1", "= 4\t1", false},
    {"html attribute in a mislabelled part", "<font size=2 face=x>", "<font size=2 face=x>", false},
    {"= = then hex: the escape takes its two bytes", "==41", "==41", false},
    {"a bad first byte then hex", "=G=41", "=G=41", false},
    {"a blank then = then hex", "= =41", "= =41", false},
    {"a bad escape at the end is dropped", "ab=G", "ab", true},
    {"blanks then soft break", "a= \t\r\nb", "ab", true},
    {"CR not followed by LF", "a= \rb", "a= \rb", false},
    {"bad digit kept and reported", "=4G", "=4G", false},
    {"bare LF after = is a soft break", "a=\nbc", "abc", true},
    {"blanks and bare LF after =", "a=  \nbc", "abc", true},
    {"escape cut off at the end is dropped", "ab=4", "ab", true},
    {"lone = at the end is dropped", "ab=", "ab", true},
    {"trailing blanks stay", "a  \r\nb", "a  \r\nb", true},
    // RFC 2045 section 6.7: the example of an encoded line and its soft break.
    {"rfc 2045 example",
     "Now's the time =\r\nfor all folk to come=\r\n to the aid of their country.",
     "Now's the time for all folk to come to the aid of their country.", true},
    {"8-bit bytes copied", "\xe3\x81\x82=E3=81=82", "\xe3\x81\x82\xe3\x81\x82", true},
    {"one digit before a line end", "=4\r\nb", "=4\r\nb", false},
    {"CR CR LF after =", "a=\r\r\nb", "a=\r\r\nb", false},
    {"a broken escape before a whole one", "a=4=41", "a=4=41", false},
    {"a broken escape, then a whole one", "a=4G=41", "a=4GA", false},
    {"escapes back to back", "=E3=81=82=\r\n=41", "\xe3\x81\x82" "A", true},
};

TEST(QuotedPrintable, DecodesBodies) {
  for (const QpCase& c : kQpCases) {
    SCOPED_TRACE(c.name);
    // Starts as the opposite of the expected verdict, so a decoder that leaves the flag untouched
    // fails.
    bool ok = !c.ok;
    EXPECT_EQ(QuotedPrintableDecode(c.in, &ok), c.out);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST(QuotedPrintable, ChunkedDecodingAgreesWithWholeDecoding) {
  for (const QpCase& c : kQpCases) {
    for (const test::Cutting& cutting : test::CuttingsOf(c.in)) {
      SCOPED_TRACE(std::string(c.name) + ", " + cutting.name);
      QuotedPrintableDecoder decoder;
      std::string out;
      // There is no closing call after the last piece. An escape still incomplete then simply
      // never reaches the output, which matches the dropped escapes in the table.
      for (std::string_view piece : cutting.pieces) decoder.Feed(piece, &out);
      EXPECT_EQ(out, c.out);
      EXPECT_EQ(decoder.Ok(), c.ok);
    }
  }
}

// Long runs of escapes (Japanese text, nearly every byte escaped) are
// decoded up to sixteen escapes at once: runs of every length, broken at
// every place by a soft break, text, a bad digit or a cut escape, decode as
// the states do byte by byte.
TEST(QuotedPrintable, LongRunsOfEscapesDecodeAsByteByByte) {
  const std::string japanese(20, 'x');
  std::string run;
  std::string bytes;
  for (int k = 0; k < 40; ++k) {
    // Forty escapes make more than two full batches of sixteen plus a rest, and mixing upper and
    // lower case tests both kinds of digits within one batch.
    run += k % 2 == 0 ? "=E3" : "=8a";
    bytes += k % 2 == 0 ? "\xE3" : "\x8A";
  }
  EXPECT_EQ(QuotedPrintableDecode(run, nullptr), bytes);
  // A break can join with the piece after it: "=4" followed by "abc" becomes the valid escape
  // "=4a" and the text "bc".
  const char* const breaks[] = {"=\r\n", "=\n", "abc", "=G1", "=4G", "=4", "==41", "=\xE3\x81"};
  // The fixed seed gives the same inputs in every run, so a failure can be repeated.
  std::mt19937 random(11);
  for (int n = 0; n < 600; ++n) {
    std::string in;
    const size_t length = static_cast<size_t>(n % 60);
    for (size_t k = 0; k < length; ++k) {
      // Twenty of 24 picks are escapes, which leaves long runs between the breaks.
      const uint32_t pick = random() % 24;
      if (pick < 20) {
        const char* const hex = "0123456789ABCDEFabcdef";
        in += '=';
        in += hex[random() % 22];
        in += hex[random() % 22];
      } else {
        in += breaks[random() % std::size(breaks)];
      }
    }
    bool wholeOk = false;
    const std::string whole = QuotedPrintableDecode(in, &wholeOk);
    QuotedPrintableDecoder decoder;
    std::string byByte;
    // With a single byte per call the decoder never sees a run, so this result is the reference
    // for the batched one.
    for (const char c : in) decoder.Feed(std::string_view(&c, 1), &byByte);
    SCOPED_TRACE(in);
    EXPECT_EQ(whole, byByte);
    EXPECT_EQ(wholeOk, decoder.Ok());
  }
}

TEST(QuotedPrintable, WithoutOutputOnlyTheResultIsComputed) {
  QuotedPrintableDecoder decoder;
  // A null output is allowed; the malformed "=ZZ" must still be noticed.
  decoder.Feed("abc=ZZ", nullptr);
  EXPECT_FALSE(decoder.Ok());
}

TEST(QEncoding, DecodesHeaderWordText) {
  struct Case { const char* name; std::string_view in, out; };
  // The underscore stands for a space here. Unlike in a body, an escape cut off at the end is kept
  // as it is instead of being dropped.
  constexpr Case kCases[] = {
      {"underscore and escape", "a_b=3F", "a b?"},
      {"escape cut off", "=4", "=4"},
      {"lone =", "x=", "x="},
      {"bad digit", "=G1", "=G1"},
      {"lower case", "=e3=81=82", "\xe3\x81\x82"},
      {"rfc 2047 example", "Keld_J=F8rn_Simonsen", "Keld J\xf8rn Simonsen"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeQ(c.in), c.out);
    // The output is never longer than the input, so a buffer of the input's size is enough.
    std::string buffer(c.in.size(), '\0');
    const size_t n = DecodeQEncoding(reinterpret_cast<uint8_t*>(buffer.data()), c.in.data(), c.in.size());
    EXPECT_EQ(buffer.substr(0, n), c.out);
  }
}

TEST(QuotedPrintable, StreamsDecodeWindowByWindowUpToTheEndOffset) {
  test::TempDir dir;
  // An escape across the 64 KB window boundary, and a malformed one later.
  std::string text(65535, 'a');
  // The "=" is at offset 65535, the last byte of the first window, and its two digits are in the
  // next.
  text += "=41=\r\nb=ZZ\r\n";
  test::WriteFileBytes(dir / "qp.txt", text);
  CXXFile in(65536);
  ASSERT_TRUE(in.Open(dir / "qp.txt", CFileMode::modeRead));
  {
    CXXFile out(65536);
    ASSERT_TRUE(out.Open(dir / "out.txt", CFileMode::modeCreate | CFileMode::modeWrite));
    // False reports the malformed "=ZZ", yet the whole output is written, with those characters
    // unchanged.
    EXPECT_FALSE(QuotedPrintableDecodeStream(in, text.size() - 2, &out));  // final CR LF left out
    out.Close();
    EXPECT_EQ(test::ReadFileBytes(dir / "out.txt"), std::string(65535, 'a') + "Ab=ZZ");
  }
  in.SeekToBegin();
  // This end lies between the CR and LF of the soft break, before the malformed escape. A soft
  // break cut off there is no error, so the result is true.
  EXPECT_TRUE(QuotedPrintableDecodeStream(in, 65540, nullptr));
}

TEST(QuotedPrintable, DecodesTheQuotedPrintablePartsOfTheMailCorpus) {
  size_t parts = 0;
  for (const test::CorpusPart& part : test::EncodedCorpusParts()) {
    // A prefix test: the name of the encoding has to begin with "quoted".
    if (part.encoding.find("quoted") != 0) continue;
    SCOPED_TRACE(part.file.string());
    ++parts;
    bool ok = false;
    const std::string bytes = QuotedPrintableDecode(part.body, &ok);
    // Decoding can only shorten a body, as an escape turns three characters into one byte and a
    // soft break into none.
    EXPECT_LE(bytes.size(), part.body.size());
    EXPECT_EQ(bytes.find("=\r\n"), std::string::npos);
  }
  // Without this the test would also pass on a corpus with no such parts.
  EXPECT_GT(parts, 10u);
}

}  // namespace
}  // namespace taruvo
