/*
 * Decodes uuencoded text in three ways: through UUDecoder fed in pieces, through UUDecodeText on a
 * whole string, and through UUDecodeStream between files. The table states the final state, the
 * bytes and the offset of the zero-count line, and each input is run through several cuttings, so
 * the result may not depend on where a piece ends. The later tests check that reading stops at
 * that line, which lets a caller carry on from there.
 */
#include "codec/encoding/UUDecode.h"

#include <gtest/gtest.h>
#include "foundation/files/CFileMode.h"
#include "tests/support/TestPaths.h"

#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

using State = UUDecoder::State;

// "Cat" is "#0V%T"; 45 bytes of "A" are "M" then 60 characters "04%!" repeated.
const std::string kFortyFiveA = "M" + [] {
  std::string s;
  for (int i = 0; i < 15; ++i) s += "04%!";
  return s;
}();

// The offset endLine is compared for State::Done alone; the zeros in the failing cases are
// fillers.
struct Case {
  const char* name;
  std::string in;
  State state;
  std::string out;
  uint64_t endLine;
};

std::vector<Case> Cases() {
  // The first character less 32 is the byte count, and each further one less 32 gives six bits:
  // "!80" is count 1 with 24 and 16, which makes 0x61, "a". Space and backquote both count as
  // zero. A failing line keeps what was decoded before the fault: 40 of the 60 characters that "M"
  // needs leave 30 bytes.
  return {
      {"one short line", "#0V%T\r\n`\r\nend\r\n", State::Done, "Cat", 7},
      {"45 bytes", kFortyFiveA + "\r\n \r\nend\r\n", State::Done, std::string(45, 'A'), 63},
      {"LF line ends", "#0V%T\n`\nend\n", State::Done, "Cat", 6},
      {"extra characters after the count are skipped", "!80xyz\r\n`\r\n", State::Done, "a", 8},
      {"two bytes from three characters", "\"86)C\r\n`\r\n", State::Done, "ab", 7},
      {"a single backquote ends the data", "`\r\n", State::Done, "", 0},
      {"empty input", "", State::Failed, "", 0},
      {"first line begins with CR", "\r\n", State::Failed, "", 0},
      {"line begins with LF", "#0V%T\r\n\n`\r\n", State::Failed, "Cat", 0},
      {"line shorter than its count", "M" + std::string(40, '0') + "\r\n`\r\n", State::Failed,
       [] {
         std::string s;
         for (int i = 0; i < 10; ++i) s += "A\x04\x10";
         return s;
       }(),
       0},
      {"no terminating line", "#0V%T\r\n", State::Failed, "Cat", 0},
      {"end while skipping", "#0V%T", State::Failed, "Cat", 0},
  };
}

TEST(UUDecode, DecodesLinesUntilTheZeroCountLine) {
  for (const Case& c : Cases()) {
    for (const test::Cutting& cutting : test::CuttingsOf(c.in)) {
      SCOPED_TRACE(std::string(c.name) + ", " + cutting.name);
      UUDecoder decoder;
      std::string out;
      for (std::string_view piece : cutting.pieces) decoder.Feed(piece, &out);
      EXPECT_EQ(decoder.Finish(), c.state);
      EXPECT_EQ(out, c.out);
      if (c.state == State::Done) {
        EXPECT_EQ(decoder.EndLineOffset(), c.endLine);
      }
    }
  }
}

TEST(UUDecode, TextBeyondTheEndLineIsNotRead) {
  std::string out;
  uint64_t endLine = 0;
  EXPECT_EQ(UUDecodeText("#0V%T\r\n`\r\n#0V%T\r\n", &out, &endLine), State::Done);
  EXPECT_EQ(out, "Cat");
  EXPECT_EQ(endLine, 7u);
}

TEST(UUDecode, StreamsLeaveTheInputAtTheEndLine) {
  test::TempDir dir;
  std::string text = "begin 644 cat.txt\r\n";
  const size_t firstLine = text.size();
  // Enough lines to cross the 64 KB window.
  std::string expected;
  // 1200 lines of 63 bytes are 75,600 bytes, more than the 65,536 of the window.
  for (int i = 0; i < 1200; ++i) {
    text += kFortyFiveA + "\r\n";
    expected += std::string(45, 'A');
  }
  text += "#0V%T\r\n`\r\nend\r\n";
  expected += "Cat";
  test::WriteFileBytes(dir / "uu.txt", text);
  CXXFile in(65536);
  ASSERT_TRUE(in.Open(dir / "uu.txt", CFileMode::modeRead));
  // Decoding has to begin at a count character, so the "begin" line is skipped first.
  in.Seek(static_cast<int64_t>(firstLine), SeekOrigin::Begin);
  CXXFile out(65536);
  ASSERT_TRUE(out.Open(dir / "out.bin", CFileMode::modeCreate | CFileMode::modeWrite));
  ASSERT_TRUE(UUDecodeStream(in, in.GetLength(), &out));
  out.Close();
  EXPECT_EQ(test::ReadFileBytes(dir / "out.bin"), expected);
  std::string line;
  // The stream stands at the end line itself, not after it and not where buffered reading had got
  // to.
  ASSERT_TRUE(in.ReadLine(line));
  EXPECT_EQ(line, "`");

  in.Seek(static_cast<int64_t>(firstLine), SeekOrigin::Begin);
  // The limit is an offset in the file. The last three lines take 15 bytes, so 20 bytes less cuts
  // the last 45-byte line short.
  EXPECT_FALSE(UUDecodeStream(in, text.size() - 20, nullptr));  // the end line lies beyond
}

}  // namespace
}  // namespace taruvo
