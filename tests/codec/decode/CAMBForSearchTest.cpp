/*
 * Feeds the search text block, in its wide and its byte form, and follows the text from memory
 * into a temporary spill file. Text collects in memory until kSpillUnits is reached, then moves to
 * the file, while GetLength goes on counting both places. GetSpillFile ends the filling and hands
 * out the whole text. The folder scope picks where the spill goes, which also lets the tests make
 * it fail.
 */
#include "codec/decode/CAMBForSearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "codec/decode/DecoderTempFiles.h"
#include "tests/codec/DecoderTempFolderScope.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// A folder that does not exist counts as empty, so a test may ask before anything has spilled.
size_t FilesIn(const std::filesystem::path& folder) {
  if (!std::filesystem::exists(folder)) return 0;
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Reads from the file's current position for its full length, so the file must stand at its start.
// Units are stored low byte first: 0x42 0x30 becomes U+3042.
std::u16string ReadWide(CXXFile& file) {
  std::string bytes(file.GetLength(), '\0');
  EXPECT_EQ(file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return text;
}

TEST(CAMBForSearchTest, SmallTextStaysInMemory) {
  test::TempDir temp;
  test::DecoderTempFolderScope scope(temp / "$$TEMP$$");
  CAMBForSearch block(true);
  block.AppendString(u"abc");
  EXPECT_EQ(block.GetSpillFile(), nullptr);
  EXPECT_EQ(block.GetText(), u"abc");
  EXPECT_EQ(FilesIn(temp / "$$TEMP$$"), 0u);
}

// In the wide block, the three counted units give "a b", the single NUL another blank, and
// AppendString only the "a" before its NUL, which makes "a b a".
TEST(CAMBForSearchTest, NulBecomesABlankExceptInAppendString) {
  CAMBForSearch wide(true);
  const char16_t units[] = {u'a', u'\0', u'b'};
  wide.AppendChars(units, 3);
  wide.AppendChar(u'\0');
  wide.AppendString(std::u16string_view(units, 3));
  EXPECT_EQ(wide.GetText(), u"a b a");
  CAMBForSearch bytes(false);
  bytes.AppendBytes("x\0y", 3);
  EXPECT_EQ(bytes.GetTextA(), "x y");
  EXPECT_EQ(bytes.GetLength(), 3u);
}

TEST(CAMBForSearchTest, WideBlockSpillsAtTheLimit) {
  test::TempDir temp;
  test::DecoderTempFolderScope scope(temp / "$$TEMP$$");
  std::u16string expected;
  {
    // The inner scope ends the block's life before the folder is counted again, because the spill
    // file must go away with its block.
    CAMBForSearch block(true);
    const std::u16string chunk(0x400, u'\u3042');
    // The length check after the loop needs kSpillUnits to be a multiple of 0x400; otherwise the
    // last chunk would overshoot.
    while (block.GetLength() < CAMBForSearch::kSpillUnits) {
      block.AppendChars(chunk);
      expected += chunk;
    }
    EXPECT_EQ(block.GetText(), u"");  // everything went to the file
    block.AppendString(u"0123456789");
    expected += u"0123456789";
    EXPECT_EQ(block.GetLength(), CAMBForSearch::kSpillUnits + 10);
    EXPECT_EQ(block.GetText(), u"0123456789");
    ASSERT_EQ(FilesIn(temp / "$$TEMP$$"), 1u);
    const auto entry = *std::filesystem::directory_iterator(temp / "$$TEMP$$");
    struct stat info {};
    ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
    // Mail text lies in this file, so only its owner may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The ten units still in memory must reach the file too, and the position must be back at 0,
    // or ReadWide would miss text. From here on the block takes no more appends, as the ignored
    // string shows.
    CXXFile* file = block.GetSpillFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetPosition(), 0u);
    EXPECT_EQ(ReadWide(*file), expected);
    block.AppendString(u"ignored");
    EXPECT_EQ(block.GetLength(), CAMBForSearch::kSpillUnits + 10);
  }
  EXPECT_EQ(FilesIn(temp / "$$TEMP$$"), 0u);
}

TEST(CAMBForSearchTest, ByteBlockSpillsInMegabytePieces) {
  test::TempDir temp;
  test::DecoderTempFolderScope scope(temp.Path());
  CAMBForSearch block(false);
  const std::string chunk(1000, 'z');
  std::string expected;
  // 2500 chunks of 1000 bytes make 2,500,000 bytes. The part not yet written stays below
  // kSpillUnits, and GetSpillFile must add it to the file for the comparison to hold.
  for (int i = 0; i < 2500; ++i) {
    block.AppendBytes(chunk.data(), chunk.size());
    expected += chunk;
  }
  EXPECT_LT(block.GetTextA().size(), CAMBForSearch::kSpillUnits);
  CXXFile* file = block.GetSpillFile();
  ASSERT_NE(file, nullptr);
  std::string bytes(file->GetLength(), '\0');
  ASSERT_EQ(file->Read(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
  EXPECT_EQ(bytes, expected);
}

TEST(CAMBForSearchTest, ASpillThatCannotBeMadeIsAnErrorNotSilence) {
  test::TempDir temp;
  test::WriteFileBytes(temp / "plain-file", "x");
  // A folder cannot be made below a regular file, so creating the spill fails whatever rights the
  // test runs with.
  test::DecoderTempFolderScope scope(temp / "plain-file" / "sub");
  test::ScriptedPrompt prompt;
  CAMBForSearch block(true);
  const std::u16string chunk(0x10000, u'x');
  for (int i = 0; i < 40; ++i) block.AppendChars(chunk);
  EXPECT_TRUE(block.SpillFailed());
  EXPECT_EQ(block.GetSpillFile(), nullptr);
  ASSERT_TRUE(block.SpillFailure().has_value());
  EXPECT_EQ(block.SpillFailure()->path.parent_path(), temp / "plain-file" / "sub");
  EXPECT_NE(block.SpillFailure()->Message().find(u" 一時ファイルを作れません"), std::u16string::npos);
  EXPECT_TRUE(prompt.History().empty()) << "the caller decides whether to show it";

  CAMBForSearch bytes(false);
  // A single append of exactly kSpillUnits is enough to start a spill, and so to meet the failure.
  const std::string bytesChunk(CAMBForSearch::kSpillUnits, 'x');
  bytes.AppendBytes(bytesChunk.data(), bytesChunk.size());
  EXPECT_TRUE(bytes.SpillFailed());
  EXPECT_TRUE(bytes.SpillFailure().has_value());
}

TEST(CAMBForSearchTest, FailuresAreHandedOverOnceSpillFirst) {
  test::TempDir temp;
  test::WriteFileBytes(temp / "plain-file", "x");
  test::DecoderTempFolderScope scope(temp / "plain-file" / "sub");
  CAMBForSearch block(true);
  // Kept before the spill fails, yet handed over after it: the order is by kind and not by time.
  block.KeepFailures({Failure{temp / "part", u" 一時ファイルを作成できません。"}});
  const std::u16string chunk(0x10000, u'x');
  for (int i = 0; i < 40; ++i) block.AppendChars(chunk);
  const std::vector<Failure> taken = block.TakeFailures();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_NE(taken[0].Message().find(u" 一時ファイルを作れません"), std::u16string::npos);
  EXPECT_EQ(taken[1].path, temp / "part");
  // Taking the failures empties the list but does not clear the failed state, so more text neither
  // reports the failure again nor makes SpillFailed false.
  for (int i = 0; i < 40; ++i) block.AppendChars(chunk);
  EXPECT_TRUE(block.TakeFailures().empty()) << "a failed spill is told once";
  EXPECT_TRUE(block.SpillFailed());
}

}  // namespace
}  // namespace taruvo
