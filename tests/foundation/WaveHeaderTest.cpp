/*
 * Checks the test for a complete wave file, which gets the first bytes of a file and the file's
 * full size. The samples are put together from byte strings, each varying one detail of the format
 * chunk, the chunk order or the length.
 */
#include "foundation/WaveHeader.h"

#include <gtest/gtest.h>

#include <string>

namespace taruvo {
namespace {

// Hand-made files: "RIFF" <size> "WAVE", then chunks.
std::string Riff(const std::string& chunks) {
  // The size field counts the four bytes of "WAVE" and the chunks, but not "RIFF" or the field
  // itself.
  const std::uint32_t size = static_cast<std::uint32_t>(chunks.size() + 4);
  std::string out = "RIFF";
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(size >> (8 * i)));
  return out + "WAVE" + chunks;
}

// PCM, 1 channel, 8000 Hz, 16000 bytes/s, block 2, 16 bits.
const std::string kPcmFormat("fmt \x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x80\x3E\0\0\x02\0\x10\0", 24);
// The explicit length is needed because the literal contains NUL bytes, at which a plain
// conversion to a string would stop.
const std::string kFourDataBytes("data\x04\0\0\0\0\0\0\0", 12);

TEST(WaveHeader, AcceptsOnlyCompleteFilesWithAKnownFormat) {
  struct Case {
    const char* name;
    std::string bytes;
    bool complete;
  };
  // The full sample has 12 + 24 + 12 = 48 bytes, so cutting it to 46 leaves two of the four data
  // bytes. The LIST chunk states a length of 3 and is followed by a padding byte, which must be
  // skipped to find the data chunk.
  const Case kCases[] = {
      {"pcm", Riff(kPcmFormat + kFourDataBytes), true},
      {"list chunk between", Riff(kPcmFormat + std::string("LIST\x03\0\0\0abc\0", 12) + kFourDataBytes), true},
      {"float", Riff(std::string("fmt \x10\0\0\0\x03\0\x02\0\x44\xAC\0\0\x20\x62\x05\0\x08\0\x20\0", 24) + kFourDataBytes), true},
      {"data cut short", Riff(kPcmFormat + kFourDataBytes).substr(0, 46), false},
      {"data before format", Riff(kFourDataBytes + kPcmFormat), false},
      {"compressed format", Riff(std::string("fmt \x10\0\0\0\x55\0\x01\0\x40\x1F\0\0\x80\x3E\0\0\x02\0\x10\0", 24) + kFourDataBytes), false},
      {"no channels", Riff(std::string("fmt \x10\0\0\0\x01\0\0\0\x40\x1F\0\0\x80\x3E\0\0\x02\0\x10\0", 24) + kFourDataBytes), false},
      {"short format chunk", Riff(std::string("fmt \x04\0\0\0\x01\0\x01\0", 12) + kFourDataBytes), false},
      {"format chunk past the end", Riff(std::string("fmt \xFF\xFF\xFF\xFF\x01\0", 10)), false},
      {"huge chunk skipped past the end", Riff(std::string("junk\xFF\xFF\xFF\xFF", 8) + kPcmFormat + kFourDataBytes), false},
      {"not riff", "RIFX" + Riff(kPcmFormat).substr(4), false},
      {"text", "not a wave", false},
      {"empty", "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsCompleteWave(c.bytes, c.bytes.size()), c.complete);
  }
}

TEST(WaveHeader, DataMayLieBeyondTheHeadThatWasRead) {
  // The data length 00 00 01 00 is 65536, so the file has 12 + 24 + 8 + 65536 = 65580 bytes. The
  // 4096 bytes passed in hold the headers; the rest is judged by the file size alone, and one byte
  // less fails.
  const std::string file = Riff(kPcmFormat + std::string("data\x00\x00\x01\0", 8) + std::string(65536, '\0'));
  EXPECT_TRUE(IsCompleteWave(std::string_view(file).substr(0, 4096), file.size()));
  EXPECT_FALSE(IsCompleteWave(std::string_view(file).substr(0, 4096), file.size() - 1));
}

}  // namespace
}  // namespace taruvo
