/*
 * Drives the text reader and writer over byte fixtures and compares whole results. Cases go
 * through small helpers that open a CXXFile on a temporary path, hang a BomTextReader or
 * BomTextWriter on it and collect the lines or the stored bytes. The encoding is settled from the
 * first bytes before any line is read, and a file without a mark counts as Shift_JIS. Written
 * bytes are compared after the file is closed, because it holds blocks back until then. The last
 * test joins both directions and checks the line reader against the whole-buffer decoder.
 */
#include "foundation/files/BomText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/files/CFileMode.h"
#include "foundation/text/TextConversion.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using namespace std::string_view_literals;
using Lines = std::vector<std::u16string>;

// Reads the file to its end at the given block size. The encoding is fetched before the first
// ReadLine, so the reader must know it as soon as it is constructed. A failed open is recorded
// without stopping the helper.
Lines ReadAllLines(const std::filesystem::path& path, int32_t blockSize,
                   TextFileEncoding* encoding = nullptr) {
  CXXFile file(blockSize);
  EXPECT_TRUE(file.Open(path, CFileMode::modeRead));
  BomTextReader reader(file);
  if (encoding != nullptr) *encoding = reader.GetEncoding();
  Lines lines;
  std::u16string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

// Fixtures written by hand, byte by byte.
struct ReadCase {
  const char* name;
  // The sv suffix on fixtures with NUL bytes matters: a plain literal would be measured up to its
  // first NUL, and the UTF-16 text would be cut short.
  std::string_view bytes;
  TextFileEncoding encoding;
  Lines lines;
};

// Literals are split after a mark where the next letter is a hex digit, since "\xFEA" would be
// read as one escape. A line end closes a line but opens none: a CR b LF c CR gives three lines,
// not four. Ctrl-Z goes at the very end or just before the last line end, so "a\r\nb\x1A\r\n"
// gives a and b, while one further inside stays as text.
const ReadCase kReadCases[] = {
    {"UTF-16BE with CR LF", "\xFE\xFF\0A\0\r\0\n\0B"sv, kTextUtf16BE, {u"A", u"B"}},
    {"UTF-16LE with CR LF", "\xFF\xFE" "A\0\r\0\n\0B\0"sv, kTextUtf16LE, {u"A", u"B"}},
    {"UTF-16LE lone CR and LF", "\xFF\xFE" "a\0\r\0b\0\n\0c\0\r\0"sv, kTextUtf16LE,
     {u"a", u"b", u"c"}},
    {"UTF-16LE empty lines", "\xFF\xFE\n\0\r\0\n\0x\0"sv, kTextUtf16LE, {u"", u"", u"x"}},
    {"UTF-16LE Japanese", "\xFF\xFE\xE5\x65\x2C\x67\r\0\n\0"sv, kTextUtf16LE, {u"日本"}},
    {"UTF-16LE NUL as space", "\xFF\xFE" "a\0\0\0b\0"sv, kTextUtf16LE, {u"a b"}},
    {"UTF-16LE final Ctrl-Z dropped", "\xFF\xFE" "a\0\n\0\x1A\0"sv, kTextUtf16LE, {u"a"}},
    {"UTF-16LE Ctrl-Z inside kept", "\xFF\xFE\x1A\0" "a\0"sv, kTextUtf16LE, {u"\x1A" u"a"}},
    {"UTF-16LE odd last byte ignored", "\xFF\xFE" "a\0\n\0b"sv, kTextUtf16LE, {u"a"}},
    {"UTF-16BE CR then odd byte", "\xFE\xFF\0a\0\r\0"sv, kTextUtf16BE, {u"a"}},
    {"UTF-16BE surrogate pair", "\xFE\xFF\xD8\x3D\xDE\x00"sv, kTextUtf16BE, {u"\U0001F600"}},
    {"UTF-16 mark only", "\xFF\xFE", kTextUtf16LE, {}},
    {"UTF-8 with mark", "\xEF\xBB\xBF\xE6\x97\xA5\r\nb\n", kTextUtf8, {u"日", u"b"}},
    {"UTF-8 mark only", "\xEF\xBB\xBF", kTextUtf8, {}},
    {"cp932 without mark", "\x93\xfa\x96\x7b\r\nEND\x1A", kTextShiftJis, {u"日本", u"END"}},
    {"cp932 only Ctrl-Z", "\x1A", kTextShiftJis, {}},
    {"cp932 Ctrl-Z before last line end", "a\r\nb\x1A\r\n", kTextShiftJis, {u"a", u"b"}},
    {"cp932 Ctrl-Z inside kept", "a\x1A" "b\r\nc", kTextShiftJis, {u"a\x1A" u"b", u"c"}},
    {"cp932 NUL as space", "a\0b"sv, kTextShiftJis, {u"a b"}},
    {"cp932 empty line", "\r\n\r\nz", kTextShiftJis, {u"", u"", u"z"}},
    {"single FF is cp932", "\xFF", kTextShiftJis, {u"\uF8F3"}},
    {"two bytes of a UTF-8 mark are cp932", "\xEF\xBB", kTextShiftJis, {u"\u30FB"}},
    {"empty file", "", kTextShiftJis, {}},
};

TEST(BomText, ReadsEachEncodingTheSameWhateverTheBlockSize) {
  test::TempDir dir;
  // The fixed seed gives the same block sizes on each run, so a failure can be repeated.
  std::mt19937 random(4242);
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "text.txt";
    test::WriteFileBytes(path, c.bytes);
    // Block size 1 reads byte by byte; the odd sizes split units and marks.
    std::vector<int32_t> blockSizes = {1, 2, 3, 5, 65536};
    // Adds four sizes from 1 to 17. The generator lives outside the case loop, so later cases go
    // on with further draws.
    for (int i = 0; i < 4; ++i) blockSizes.push_back(1 + static_cast<int32_t>(random() % 17));
    for (const int32_t blockSize : blockSizes) {
      SCOPED_TRACE(blockSize);
      TextFileEncoding encoding{};
      EXPECT_EQ(ReadAllLines(path, blockSize, &encoding), c.lines);
      EXPECT_EQ(encoding, c.encoding);
    }
  }
}

TEST(BomText, DetectLeavesTheFileBehindTheMark) {
  struct Case {
    const char* name;
    std::string_view bytes;
    TextFileEncoding encoding;
    // Where reading must go on: 2 behind a UTF-16 mark, 3 behind a UTF-8 mark, and 0 when there is
    // none, so that no text byte is lost.
    uint64_t position;
  };
  const Case kCases[] = {
      {"only FF", "\xFF", kTextShiftJis, 0},
      {"FF FE", "\xFF\xFE" "a\0"sv, kTextUtf16LE, 2},
      {"FE FF", "\xFE\xFF\0a"sv, kTextUtf16BE, 2},
      {"UTF-8", "\xEF\xBB\xBFx", kTextUtf8, 3},
      {"plain", "abc", kTextShiftJis, 0},
      {"FF FE 00 00 counts as UTF-16LE", "\xFF\xFE\0\0"sv, kTextUtf16LE, 2},
  };
  test::TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::WriteFileBytes(dir / "t", c.bytes);
    CXXFile file(65536);
    ASSERT_TRUE(file.Open(dir / "t", CFileMode::modeRead));
    // Moves off the start first, to show that detection looks at the first bytes wherever the file
    // stood. Starting from 1, the FF FE case would miss its mark.
    file.Seek(1, SeekOrigin::Begin);
    EXPECT_EQ(DetectTextEncoding(file), c.encoding);
    EXPECT_EQ(file.GetPosition(), c.position);
  }
}

// A line without an end is cut at a fixed size, and the rest comes from the next ReadLine. Of
// 200000 units the first piece takes 131073, one more than two blocks of 65536, and the second the
// other 68927. A caller can't tell such a piece from a full line.
TEST(BomText, LongUtf16LineComesBackInPieces) {
  test::TempDir dir;
  std::string bytes = "\xFF\xFE";
  // The suffix makes both bytes of the unit count; without it, just the x would be appended.
  for (int i = 0; i < 200000; ++i) bytes += "x\0"sv;
  test::WriteFileBytes(dir / "long.txt", bytes);
  const Lines lines = ReadAllLines(dir / "long.txt", 65536);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 131073u);
  EXPECT_EQ(lines[1].size(), 200000u - 131073u);
}

// Returns the bytes stored for the given pieces, which are written one after another with nothing
// put between them.
std::string WriteWith(TextFileEncoding encoding, bool mark, const std::vector<std::u16string_view>& pieces) {
  test::TempDir dir;
  {
    CXXFile file(65536);
    EXPECT_TRUE(file.Open(dir / "out.txt", CFileMode::modeCreate | CFileMode::modeWrite));
    BomTextWriter writer(file, encoding, mark);
    for (const std::u16string_view piece : pieces) writer.Write(piece);
    // The bytes must reach the disk before they are read back below.
    file.Close();
  }
  return test::ReadFileBytes(dir / "out.txt");
}

TEST(BomText, WriterFixtures) {
  struct Case {
    const char* name;
    TextFileEncoding encoding;
    bool mark;
    std::vector<std::u16string_view> pieces;
    std::string_view bytes;
  };
  const Case kCases[] = {
      {"Shift_JIS, no mark ever", kTextShiftJis, true, {u"日本", u"\r\n"}, "\x93\xfa\x96\x7b\r\n"},
      {"Shift_JIS question mark", kTextShiftJis, false, {u"a\u00E9\U0001F600b"}, "a??b"},
      {"UTF-8 with mark", kTextUtf8, true, {u"日", u"\r\n"}, "\xEF\xBB\xBF\xE6\x97\xA5\r\n"},
      {"UTF-8 without mark", kTextUtf8, false, {u"a"}, "a"},
      {"UTF-16LE with mark", kTextUtf16LE, true, {u"A日"}, "\xFF\xFE" "A\0\xE5\x65"sv},
      {"UTF-16BE with mark", kTextUtf16BE, true, {u"A日"}, "\xFE\xFF\0A\x65\xE5"sv},
      {"UTF-16BE letter A", kTextUtf16BE, false, {u"A"}, "\0A"sv},
      {"NUL is written", kTextUtf16LE, false, {u"a\0"sv}, "a\0\0\0"sv},
      {"empty pieces", kTextUtf8, false, {u"", u""}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteWith(c.encoding, c.mark, c.pieces), c.bytes);
  }
}

TEST(BomText, WrittenLinesReadBackInEveryEncoding) {
  // Each character here must exist in cp932, or the Shift_JIS round would read back question
  // marks. The empty line shows that two line ends in a row survive.
  const Lines lines = {u"Subject: 日本語のメール", u"", u"ｶﾀｶﾅ and ascii", u"\u2460\u2161 NEC rows",
                       u"tab\there"};
  for (const TextFileEncoding encoding : {kTextShiftJis, kTextUtf8, kTextUtf16LE, kTextUtf16BE}) {
    SCOPED_TRACE(encoding);
    test::TempDir dir;
    {
      // Written in blocks of 64 and read in blocks of 7, so units and line ends fall across
      // different block edges on each side.
      CXXFile file(64);
      ASSERT_TRUE(file.Open(dir / "t.txt", CFileMode::modeCreate | CFileMode::modeWrite));
      // The mark is asked for in all four rounds. Shift_JIS writes none, and is recognised below
      // by that absence.
      BomTextWriter writer(file, encoding, true);
      for (const std::u16string& line : lines) {
        writer.Write(line);
        writer.WriteString(u"\r\n");
      }
      file.Close();
    }
    TextFileEncoding detected{};
    EXPECT_EQ(ReadAllLines(dir / "t.txt", 7, &detected), lines);
    EXPECT_EQ(detected, encoding);
    // The whole-image decoder agrees with the line reader.
    std::u16string joined;
    for (const std::u16string& line : lines) joined += line + u"\r\n";
    // The buffer decoder drops the mark but keeps the line ends, so CR LF is put back behind each
    // line for the comparison.
    EXPECT_EQ(DecodeTextBuffer(test::ReadFileBytes(dir / "t.txt")), joined);
  }
}

}  // namespace
}  // namespace taruvo
