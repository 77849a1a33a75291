/*
 * Checks which code page DetectCharset names for a text and whether it calls that answer
 * uncertain. A table of short, hand-made byte strings is run twice, once from memory and once from
 * a file, so that both forms must agree. Further tests cut a sequence at the edge of a detection
 * block and feed in long texts encoded by ICU. The uncertain flag is an output with its own
 * expectation in every test, because several encodings can read the same bytes without an error.
 */
#include "codec/charset/CharsetDetection.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <memory>
#include <string>

#include "tests/support/HexBytes.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::HexBytes;

struct Case {
  const char* name;
  std::string bytes;
  int codePage;
  bool uncertain;
};

// Some rows turn on a single byte. 61 00 62 00 has its zeros second in each pair, hence
// little-endian, and swapping them gives big-endian. +ZeVnLIqe- is base64 for 65E5 672C 8A9E,
// which is 日本語, while +- merely writes a plus sign. 8E B1 is one kana in EUC-JP and a valid pair
// in Shift_JIS, so 932 wins but stays uncertain; E0 FE is certain, because FE cannot be a
// Shift_JIS trail byte. Plain ASCII and empty text count as 932.
std::vector<Case> LabelledTexts() {
  return {
      {"empty is ASCII", "", 932, false},
      {"plain ASCII", "Hello, world\r\n", 932, false},
      {"UTF-16LE mark wins over content", HexBytes("FF FE 'ab' 1B 24 42"), 1200, false},
      {"UTF-16BE mark", HexBytes("FE FF 00 61"), 1201, false},
      {"UTF-8 mark", HexBytes("EF BB BF 'abc'"), 65001, false},
      {"UTF-16LE without mark", HexBytes("61 00 62 00"), 1200, true},
      {"UTF-16BE without mark", HexBytes("00 61 00 62"), 1201, true},
      {"ISO-2022-JP at its first escape", HexBytes("'Hi ' 1B 24 42 46 7C 4B 5C 1B 28 42 FF FF"), 50220, false},
      {"ISO-2022-JP old JIS escape", HexBytes("1B 24 40 46 7C"), 50220, false},
      {"ISO-2022-JP back to Roman", HexBytes("'a' 1B 28 4A 'b'"), 50220, false},
      {"unknown escape is no JIS", HexBytes("1B 24 41"), 932, false},
      {"UTF-7", "Hi +ZeVnLIqe-", 65000, true},
      {"plus sign written +- is no UTF-7", "1 +- 2", 932, false},
      {"UTF-7 run cut short", HexBytes("'+ZeVn-' E6 97 A5"), 65001, true},
      // 日本語: Shift_JIS reads it without errors, EUC-JP finds four.
      {"Shift_JIS", HexBytes("93 FA 96 7B 8C EA"), 932, false},
      // 日本語 in EUC-JP also reads as half-width kana and a pair in Shift_JIS.
      {"EUC-JP also valid Shift_JIS", HexBytes("C6 FC CB DC B8 EC"), 51932, true},
      {"EUC-JP kanji with no Shift_JIS trail", HexBytes("E0 FE"), 51932, false},
      {"SS2 kana that are also Shift_JIS pairs", HexBytes("8E B1 8E B2"), 932, true},
      // 日本語 in UTF-8: EUC-JP finds errors, Shift_JIS only kana.
      {"UTF-8 Japanese", HexBytes("E6 97 A5 E6 9C AC E8 AA 9E"), 65001, true},
      {"UTF-8 that both others reject", HexBytes("E6 97 A5 E6 9C AC E8 AA 9E EF BD 80 E3 83 BD"), 65001, false},
      // é in UTF-8 (C3 A9) is also an EUC-JP pair: decided between the two.
      {"UTF-8 also valid EUC-JP", HexBytes("'caf' C3 A9"), 51932, true},
      {"Shift_JIS bad trail ties with EUC-JP", HexBytes("81 20 93 FA"), 932, true},
  };
}

TEST(CharsetDetection, LabelledTexts) {
  for (const Case& c : LabelledTexts()) {
    SCOPED_TRACE(c.name);
    // Starts as the opposite of what is expected, so a detector that forgets to set it fails.
    bool uncertain = !c.uncertain;
    EXPECT_EQ(DetectCharset(c.bytes, uncertain), c.codePage);
    EXPECT_EQ(uncertain, c.uncertain);
  }
}

TEST(CharsetDetection, FilesGiveTheSameAnswerAndAreLeftAtTheirStart) {
  test::TempDir dir;
  for (const Case& c : LabelledTexts()) {
    SCOPED_TRACE(c.name);
    test::WriteFileBytes(dir / "t.txt", c.bytes);
    CXXFile file(65536);
    ASSERT_TRUE(file.Open(dir / "t.txt", CFileMode::modeRead));
    bool uncertain = !c.uncertain;
    EXPECT_EQ(DetectCharset(file, uncertain), c.codePage);
    EXPECT_EQ(uncertain, c.uncertain);
    // The caller can decode from the first byte without seeking back, even though detection has
    // read the file.
    EXPECT_EQ(file.GetPosition(), 0u);
  }
}

// In the first case 1B is the last byte of block one and 24 42 open block two. A detector that
// started afresh there would miss the escape and see plain characters, which means 932. In the
// second case E6 stands alone at the edge and would count as a broken sequence.
TEST(CharsetDetection, StateCarriesAcrossBlocks) {
  struct BlockCase { const char* name; std::string tail; int codePage; };
  const BlockCase kCases[] = {
      {"escape cut by the block end", HexBytes("1B 24 42 46 7C"), 50220},
      {"UTF-8 sequence cut by the block end",
       HexBytes("E6 97 A5 E6 9C AC E8 AA 9E EF BD 80 E3 83 BD"), 65001},
  };
  test::TempDir dir;
  for (const BlockCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The first block ends after the first byte of the tail.
    const std::string bytes = std::string(kCharsetDetectionBlock - 1, 'a') + c.tail;
    // Both cases must come out certain, so the flag starts true here and again before the file is
    // read.
    bool uncertain = true;
    EXPECT_EQ(DetectCharset(bytes, uncertain), c.codePage);
    EXPECT_FALSE(uncertain);
    test::WriteFileBytes(dir / "t.txt", bytes);
    CXXFile file(65536);
    ASSERT_TRUE(file.Open(dir / "t.txt", CFileMode::modeRead));
    uncertain = true;
    EXPECT_EQ(DetectCharset(file, uncertain), c.codePage);
    EXPECT_FALSE(uncertain);
  }
}

// Text in a given encoding made by ICU's converters, so the corpus does not
// depend on the program's own encoders.
std::string EncodeWithIcu(std::u16string_view text, const char* converterName) {
  UErrorCode status = U_ZERO_ERROR;
  // When the open fails the pointer is null, and unique_ptr then does not call ucnv_close.
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(converterName, &status), ucnv_close);
  EXPECT_TRUE(U_SUCCESS(status)) << converterName;
  // ASSERT macros return without a value and so cannot be used in this function. The empty string
  // returned instead is caught by the corpus test.
  if (!U_SUCCESS(status)) return {};
  // Eight bytes for each UTF-16 unit, plus 16, leave room for escape sequences: ten units get 96
  // bytes. Were it still too small, ICU would report an error, not write past the end.
  std::string bytes(text.size() * 8 + 16, '\0');
  const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), static_cast<int32_t>(bytes.size()),
                                         text.data(), static_cast<int32_t>(text.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << converterName;
  // After an overflow ICU returns the length it would have needed, so the length is used only on
  // success.
  bytes.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return bytes;
}

// Length settles what the short samples leave open: 日本語 alone is uncertain in EUC-JP and in UTF-8,
// but the long Japanese text must be certain in both. UTF-16 without a mark and UTF-7 stay
// uncertain at this length too.
TEST(CharsetDetection, GeneratedCorpusInEveryEncoding) {
  // Kanji, kana, full-width signs, ASCII letters and digits, CR LF; repeated
  // so the files span several detection blocks.
  std::u16string japanese;
  for (int i = 0; i < 400; ++i) {
    japanese += u"日本語のテキストです。漢字とかなが混ざった文章を、いくつかの文字コードで書き出します。\r\n"
                u"第2行：全角の記号「」や英数字ABCも入れます。日本語abc-def\r\n";
  }
  // Latin letters whose UTF-8 bytes are all EUC-JP pairs as well.
  std::u16string french;
  // An EUC-JP pair needs both bytes from A1 to FE. é is C3 A9 and ï is C3 AF, which fit; à would
  // be C3 A0 and spoil the sample, so keep it out when changing the text.
  for (int i = 0; i < 100; ++i) french += u"Le thé est prêt; une crème brûlée près de l'hôtel. Naïve Zoë.\r\n";
  // ICU's UTF-8, UTF-16LE and UTF-16BE converters write no mark of their own, so the marked cases
  // get theirs by hand.
  const std::string utf8Mark = HexBytes("EF BB BF");
  const std::string utf16LeMark = HexBytes("FF FE");
  const std::string utf16BeMark = HexBytes("FE FF");

  struct CorpusCase { const char* name; std::string bytes; int codePage; bool uncertain; };
  const CorpusCase kCases[] = {
      {"ASCII", EncodeWithIcu(u"Plain text, nothing else.\r\n", "US-ASCII"), 932, false},
      {"Shift_JIS", EncodeWithIcu(japanese, "Shift_JIS"), 932, false},
      {"EUC-JP", EncodeWithIcu(japanese, "EUC-JP"), 51932, false},
      {"ISO-2022-JP", EncodeWithIcu(japanese, "ISO_2022,locale=ja,version=0"), 50220, false},
      {"UTF-8 without mark", EncodeWithIcu(japanese, "UTF-8"), 65001, false},
      {"UTF-8 with mark", utf8Mark + EncodeWithIcu(japanese, "UTF-8"), 65001, false},
      {"UTF-16LE without mark", EncodeWithIcu(japanese, "UTF-16LE"), 1200, true},
      {"UTF-16LE with mark", utf16LeMark + EncodeWithIcu(japanese, "UTF-16LE"), 1200, false},
      {"UTF-16BE without mark", EncodeWithIcu(japanese, "UTF-16BE"), 1201, true},
      {"UTF-16BE with mark", utf16BeMark + EncodeWithIcu(japanese, "UTF-16BE"), 1201, false},
      {"UTF-7", EncodeWithIcu(japanese, "UTF-7"), 65000, true},
      // Valid in EUC-JP too: decided between Shift_JIS and EUC-JP, and uncertain.
      {"UTF-8 that is also valid EUC-JP", EncodeWithIcu(french, "UTF-8"), 51932, true},
      {"UTF-8 with mark that is also valid EUC-JP", utf8Mark + EncodeWithIcu(french, "UTF-8"), 65001, false},
  };
  test::TempDir dir;
  for (const CorpusCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // An empty text is detected as 932 and certain, so a failed encoding would otherwise pass
    // unnoticed in the ASCII and Shift_JIS cases.
    ASSERT_FALSE(c.bytes.empty());
    test::WriteFileBytes(dir / "corpus.txt", c.bytes);
    CXXFile file(65536);
    ASSERT_TRUE(file.Open(dir / "corpus.txt", CFileMode::modeRead));
    bool uncertain = !c.uncertain;
    EXPECT_EQ(DetectCharset(file, uncertain), c.codePage);
    EXPECT_EQ(uncertain, c.uncertain);
  }
}

}  // namespace
}  // namespace taruvo
