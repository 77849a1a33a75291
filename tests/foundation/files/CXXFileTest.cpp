/*
 * Checks CXXFile, a file with block-wise buffering, shared reads and optional byte scrambling,
 * against a plain in-memory model and against hand-made cases. Random operations run on both
 * sides, and position, length and bytes are compared as they go. Wrappers around the raw file
 * record reads and cache requests where the effect does not show in the content. Writes stay in
 * the current block until it is left, flushed or closed, so disk checks come after one of these.
 * The rest covers opening rules, failures and files held by others.
 */
#include "foundation/files/CXXFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/files/ByteScramble.h"
#include "platform/services/AccessThread.h"
#include "platform/files/FileErrors.h"
#include "platform/text/WideText.h"
#include "tests/support/ForwardingRawFile.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::ReadFileBytes;
using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFileBytes;

constexpr uint32_t kReadWrite = CFileMode::modeReadWrite;
constexpr uint32_t kCreateReadWrite = CFileMode::modeCreate | CFileMode::modeReadWrite;
constexpr uint32_t kCreateWrite = CFileMode::modeCreate | CFileMode::modeWrite;

// Counts the raw reads, to show which operations read the file.
class CountingRead final : public test::ForwardingRawFile {
 public:
  // The path is accepted but not used. The list belongs to the caller and is held by reference, so
  // it must live as long as this object.
  CountingRead(std::unique_ptr<RawFile> disk, const std::filesystem::path&, std::vector<uint32_t>& reads)
      : ForwardingRawFile(std::move(disk)), m_reads(reads) {}
  std::optional<uint32_t> ReadAt(uint64_t offset, void* buffer, uint32_t count) override {
    // Noted before the read is passed on, with the size asked for, so short and failed reads count
    // too.
    m_reads.push_back(count);
    return ForwardingRawFile::ReadAt(offset, buffer, count);
  }

 private:
  std::vector<uint32_t>& m_reads;
};

class CountingFile : public CXXFile {
 public:
  // The base class receives a reference to rawReads before that member is constructed. This works
  // as long as nothing is recorded until the constructor has finished.
  explicit CountingFile(int32_t blockSize) : CXXFile(blockSize, test::WrappingOpener<CountingRead>(rawReads)) {}
  std::vector<uint32_t> rawReads;
};

// The same seed gives the same bytes, and a longer pattern begins with the shorter one. The tests
// use this to build the expected content a second time.
std::string Pattern(size_t length, unsigned seed) {
  std::mt19937 gen(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(gen());
  return bytes;
}

// What the file must do, written from its rules as plainly as possible.
// Equality of long byte strings, reported by the first difference (a full
// diff of such strings would take longer than the test).
testing::AssertionResult SameBytes(std::string_view got, std::string_view expected) {
  if (got == expected) return testing::AssertionSuccess();
  // Comparing stops at the end of the shorter string, so if one is the beginning of the other, the
  // reported place is the shorter length.
  const auto diff = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
  return testing::AssertionFailure() << "lengths " << got.size() << " and " << expected.size()
                                     << ", first difference at " << (diff.first - got.begin());
}

// Bytes between the old end and a write past it, or added by SetLength, are
// zero on disk (so a scrambled file reads them as the unscrambled zero).
struct Model {
  // The content as a caller sees it, without scrambling. The position may lie past its end.
  std::string bytes;
  uint64_t position = 0;
  // What a stored zero reads as: zero in a plain file, UnscrambleByte(0) = 0xA5 in a scrambled
  // one.
  char fill = '\0';

  std::string Read(uint64_t count) {
    // At or past the end nothing is read and the position stays; nearer the end, substr shortens
    // the count.
    if (position >= bytes.size()) return {};
    const std::string out = bytes.substr(position, count);
    position += out.size();
    return out;
  }
  void Write(std::string_view data) {
    // An empty write changes nothing, even past the end: it must not fill the gap.
    if (data.empty()) return;
    // With "ab" stored and position 11, one byte first grows the content to 11 with the fill, and
    // the next line makes room for the byte itself, giving 12.
    if (position > bytes.size()) bytes.resize(position, fill);
    if (position + data.size() > bytes.size()) bytes.resize(position + data.size());
    bytes.replace(position, data.size(), data);
    position += data.size();
  }
  bool ReadLine(std::string& line, bool keepEnd, bool nulToSpace) {
    if (position >= bytes.size()) return false;
    // A line without LF is cut here, or at the end of the file if that comes sooner.
    const size_t limit = std::min<size_t>(bytes.size() - position, CXXFile::kMaxLine);
    const size_t lf = bytes.find('\n', position);
    // The LF must lie within the piece. If exactly kMaxLine bytes come before it, the piece ends
    // without it and the next call reads that LF as an empty line.
    const bool endedByLf = lf != std::string::npos && lf - position < limit;
    line = bytes.substr(position, endedByLf ? lf - position + 1 : limit);
    position += line.size();
    if (nulToSpace) std::replace(line.begin(), line.end(), '\0', ' ');
    // Only a real line end is stripped. A last line "abc\r" without LF keeps its CR.
    if (endedByLf && !keepEnd) {
      line.pop_back();
      // One CR at most: "abc\r\r\n" gives "abc\r".
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    return true;
  }
};

// Bytes rich in line ends and NULs, so the line readers meet every case.
std::string LineyBytes(std::mt19937& gen, size_t length) {
  static constexpr char kAlphabet[] = {'a', 'b', '\r', '\n', '\0', '\n', 'x', '\r'};
  std::string bytes(length, '\0');
  // About a third of the bytes are arbitrary; the others come from the table, where CR and LF
  // stand twice to make them frequent.
  for (char& c : bytes) c = (gen() % 3 == 0) ? static_cast<char>(gen()) : kAlphabet[gen() % sizeof kAlphabet];
  return bytes;
}

// Picks sizes close to where the file changes its way of working. For a block of 7 the cases give
// 0 to 3, 6 to 8, 14 or 15, and 16 to 23; two draws in six take any size below 300.
uint32_t PickCount(std::mt19937& gen, uint32_t blockSize) {
  switch (gen() % 6) {
    case 0: return gen() % 4;
    case 1: return blockSize - 1 + gen() % 3;
    case 2: return 2 * blockSize + gen() % 2;  // just at and past the direct-transfer limit
    case 3: return 2 * blockSize + 2 + gen() % (blockSize + 1);
    default: return gen() % 300;
  }
}

// Runs the same random steps on a file and on the model. The seed fixes the whole run, so the step
// number in a failure message leads back to the same state.
void RunAgainstModel(int32_t blockSize, bool scramble, unsigned seed, int steps) {
  TempDir dir;
  const auto path = dir / "model.dat";
  std::mt19937 gen(seed);
  Model model;
  model.fill = scramble ? static_cast<char>(UnscrambleByte(0)) : '\0';
  CXXFile file(blockSize);
  ASSERT_TRUE(file.Open(path, kCreateReadWrite, scramble));
  const auto onDisk = [&] {
    std::string stored = ReadFileBytes(path);
    // Undoes the scrambling, since the model holds plain bytes.
    if (scramble) UnscrambleBytes(reinterpret_cast<uint8_t*>(stored.data()), stored.size());
    return stored;
  };
  // Valid only after a flush or close; before that the last block may be newer than the disk.
  const auto diskMatches = [&] { EXPECT_TRUE(SameBytes(onDisk(), model.bytes)); };
  // Views of shared reads held over later steps, with the bytes they gave:
  // whatever the file does afterwards, they must not change.
  std::vector<std::pair<CXXFile::SharedBytes, std::string>> held;
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const uint64_t length = model.bytes.size();
    const unsigned op = gen() % 13;
    switch (op) {
      case 0: {
        // Reaches up to 19 bytes past the end, which the file must accept without growing.
        const int64_t offset = static_cast<int64_t>(gen() % (length + 20));
        EXPECT_EQ(file.Seek(offset, SeekOrigin::Begin), static_cast<uint64_t>(offset));
        model.position = static_cast<uint64_t>(offset);
        break;
      }
      case 1: {
        const int64_t back = static_cast<int64_t>(gen() % (length + 1));
        model.position = length - static_cast<uint64_t>(back);
        EXPECT_EQ(file.Seek(-back, SeekOrigin::End), model.position);
        break;
      }
      case 2: {
        // At most 20 is subtracted, and no more than the position, so the target does not fall
        // below zero. From position 5 the step runs from -5 to +34.
        const int64_t delta = static_cast<int64_t>(gen() % 40) - static_cast<int64_t>(std::min<uint64_t>(model.position, 20));
        // A negative step becomes a huge unsigned number, and the sum wraps round to the right
        // position.
        model.position += static_cast<uint64_t>(delta);
        EXPECT_EQ(file.Seek(delta, SeekOrigin::Current), model.position);
        break;
      }
      case 3: {
        const uint32_t count = PickCount(gen, static_cast<uint32_t>(blockSize));
        std::string buffer(count, '\0');
        const uint32_t got = file.Read(buffer.data(), count);
        buffer.resize(got);
        EXPECT_TRUE(SameBytes(buffer, model.Read(count)));
        break;
      }
      case 4: {
        const std::string data = LineyBytes(gen, PickCount(gen, static_cast<uint32_t>(blockSize)));
        file.Write(data.data(), static_cast<uint32_t>(data.size()));
        model.Write(data);
        break;
      }
      case 5: {
        uint8_t byte = 0;
        const bool got = file.ReadByte(byte);
        const std::string expected = model.Read(1);
        EXPECT_EQ(got, !expected.empty());
        // Guarded on both sides, so a disagreement is reported above instead of reading from an
        // empty string.
        if (got && !expected.empty()) {
          EXPECT_EQ(byte, static_cast<uint8_t>(expected[0]));
        }
        break;
      }
      case 6: {
        const auto byte = static_cast<uint8_t>(gen());
        file.WriteByte(byte);
        model.Write(std::string(1, static_cast<char>(byte)));
        break;
      }
      case 7: {
        // Covers the four line readers: 2 and 3 keep the line end, and the odd ones return bytes
        // with NUL unchanged where the others turn it into a space.
        const unsigned variant = gen() % 4;
        const bool keepEnd = variant >= 2;
        const bool bytes = variant % 2 == 1;
        // Both sides start with the same word, so a failed read that touches its output shows up
        // as a difference.
        std::string expected = "untouched";
        const bool modelGot = model.ReadLine(expected, keepEnd, !bytes);
        std::string got = "untouched";
        bool fileGot = false;
        if (bytes) {
          CByteString line(std::string_view("untouched"));
          fileGot = keepEnd ? file.ReadLineBytesWithEnd(line) : file.ReadLineBytes(line);
          got = line.Bytes();
        } else {
          fileGot = keepEnd ? file.ReadLineWithEnd(got) : file.ReadLine(got);
        }
        EXPECT_EQ(fileGot, modelGot);
        EXPECT_TRUE(SameBytes(got, expected));
        break;
      }
      case 8: {
        // Shrinks, keeps or grows the file, by as much as two blocks and one byte.
        const uint64_t newLength = gen() % (length + 2 * static_cast<uint64_t>(blockSize) + 2);
        file.SetLength(newLength);
        model.bytes.resize(newLength, model.fill);
        // Setting the length also moves the position to the new end.
        model.position = newLength;
        break;
      }
      case 9: {
        EXPECT_TRUE(file.Flush());
        diskMatches();
        break;
      }
      case 12: {
        const uint32_t count = PickCount(gen, static_cast<uint32_t>(blockSize));
        // A shared view exists only when the whole request lies in one block. With blocks of 7 at
        // position 5, 2 bytes fit because 5 + 2 = 7, and 3 do not. The end of the file plays no
        // part: past it the view is there but empty.
        const bool inOneBlock = count > 0 && model.position % static_cast<uint64_t>(blockSize) + count <= static_cast<uint64_t>(blockSize);
        const std::optional<CXXFile::SharedBytes> shared = file.ReadShared(count);
        ASSERT_EQ(shared.has_value(), inOneBlock);
        // A refused request must leave the position alone; the check after the switch sees to
        // that, as the model has not moved.
        if (!shared) break;
        const std::string expected = model.Read(count);
        EXPECT_TRUE(SameBytes(std::string_view(reinterpret_cast<const char*>(shared->data), shared->size), expected));
        // Keeps the view beside a private copy of its bytes, to compare after each later step.
        held.emplace_back(*shared, expected);
        // Keeps three at most, so older blocks are let go while the run continues.
        if (held.size() > 3) held.erase(held.begin());
        break;
      }
      case 10: {
        // Reopening drops the buffered block, so it is kept rare; the other steps then have time
        // to build up state.
        if (gen() % 4 != 0) break;
        file.Close();
        diskMatches();
        // Opened without the create bit, which would empty the file the model still expects.
        ASSERT_TRUE(file.Open(path, kReadWrite, scramble));
        model.position = 0;
        break;
      }
      default: {
        const std::string data = LineyBytes(gen, gen() % 40);
        file.WriteString(data.c_str());
        // WriteString takes a C string and stops at the first NUL. When there is none, find
        // returns npos and substr takes everything.
        model.Write(data.substr(0, data.find('\0')));
        break;
      }
    }
    // Checked after each step, so an error is caught where it arises and not through its later
    // effects.
    ASSERT_EQ(file.GetPosition(), model.position);
    ASSERT_EQ(file.GetLength(), model.bytes.size());
    for (const auto& [view, bytes] : held) {
      ASSERT_TRUE(SameBytes(std::string_view(reinterpret_cast<const char*>(view.data), view.size), bytes));
    }
  }
  file.Close();
  diskMatches();
}

TEST(CXXFile, AgreesWithModelAtFullBlockSize) { RunAgainstModel(65536, false, 1, 1500); }

TEST(CXXFile, AgreesWithModelAtTinyBlockSizes) {
  // Blocks of 7 fit no power of two, 16 is combined with scrambling, and with a block of 1 a
  // longer transfer must cross blocks at each byte.
  RunAgainstModel(7, false, 2, 3000);
  RunAgainstModel(16, true, 3, 3000);
  RunAgainstModel(1, false, 4, 1000);
}

TEST(CXXFile, AgreesWithModelWhenScrambled) { RunAgainstModel(65536, true, 5, 800); }

TEST(CXXFile, LargeReadsGoStraightToTheFile) {
  TempDir dir;
  const auto path = dir / "big";
  WriteFileBytes(path, Pattern(100000, 7));
  CountingFile file(65536);
  ASSERT_TRUE(file.Open(path, CFileMode::modeRead));
  // The disk grows behind the object's back; its logical length stays.
  WriteFileBytes(path, Pattern(100000, 7) + Pattern(100000, 8));
  std::string buffer(131073, '\0');
  // 131072 is exactly two blocks, so this still goes through them. The length known from opening
  // limits the result to 100000, although the second raw read asks for a full block.
  EXPECT_EQ(file.Read(buffer.data(), 131072), 100000u);
  EXPECT_EQ(file.rawReads, (std::vector<uint32_t>{65536, 65536}));
  file.rawReads.clear();
  file.SeekToBegin();
  // One byte more goes past the buffer in a single raw read. It sees what is on disk now, so it
  // returns bytes beyond the length known so far and the position follows.
  EXPECT_EQ(file.Read(buffer.data(), 131073), 131073u);
  EXPECT_EQ(file.rawReads, (std::vector<uint32_t>{131073}));
  EXPECT_EQ(buffer, (Pattern(100000, 7) + Pattern(100000, 8)).substr(0, 131073));
  EXPECT_EQ(file.GetPosition(), 131073u);
}

TEST(CXXFile, WholeBlockWritesDoNotReadTheOldBlock) {
  struct Case {
    const char* name;
    int32_t blockSize;
    uint64_t at;
    uint32_t count;
    // A block is read first unless the write covers it whole, because its other bytes must
    // survive. Position 1 with 65536 bytes touches two blocks and fills neither, hence two reads.
    // Position 14 with 14 bytes fills the third and fourth blocks of 7, hence none.
    size_t expectedReads;
  };
  const Case kCases[] = {
      {"whole block at a boundary", 65536, 65536, 65536, 0},
      {"one byte short of a block", 65536, 65536, 65535, 1},
      {"starting inside a block", 65536, 1, 65536, 2},
      {"two whole tiny blocks", 7, 14, 14, 0},
      {"tiny block from its middle", 7, 10, 4, 1},
  };
  TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "blocks";
    const std::string old = Pattern(3 * 65536, 9);
    WriteFileBytes(path, old);
    CountingFile file(c.blockSize);
    ASSERT_TRUE(file.Open(path, kReadWrite));
    file.Seek(static_cast<int64_t>(c.at), SeekOrigin::Begin);
    const std::string data(c.count, 'w');
    file.Write(data.data(), c.count);
    // Counted before Close, so the number belongs to the write alone.
    EXPECT_EQ(file.rawReads.size(), c.expectedReads);
    file.Close();
    // The bytes around the written part must be the old ones; a block filled without being read
    // would lose them.
    std::string expected = old;
    expected.replace(c.at, c.count, data);
    EXPECT_EQ(ReadFileBytes(path), expected);
  }
}

// Records what the file asks the system's cache to let go.
class RecordedForgets final : public test::ForwardingRawFile {
 public:
  RecordedForgets(std::unique_ptr<RawFile> disk, const std::filesystem::path&,
                  std::vector<std::pair<uint64_t, uint64_t>>& ranges)
      : ForwardingRawFile(std::move(disk)), m_ranges(ranges) {}
  bool ForgetWritten(uint64_t offset, uint64_t length) override {
    // Kept as start and end, which is easier to compare with the expected range than a length.
    m_ranges.emplace_back(offset, offset + length);
    return ForwardingRawFile::ForgetWritten(offset, length);
  }

 private:
  std::vector<std::pair<uint64_t, uint64_t>>& m_ranges;
};

// A file written from start to end lets the cache drop what lies before the
// block it is writing: whole blocks only (the block that holds `to` is
// written again as it fills), and the bytes stay as they were, through
// writes that go on in that block and past it.
TEST(CXXFile, ForgettingWrittenBytesKeepsThem) {
  struct Case {
    const char* name;
    int32_t blockSize;
    uint64_t from;
    uint64_t to;
    uint64_t expectedEnd;  // == from: nothing is let go
  };
  // The end is rounded down to a block start: 150000 lies in the third block of 65536, so 131072
  // comes back. From 8192 to 8242 rounds down to 8192, the start itself, and no request is made.
  const Case kCases[] = {
      {"up to inside a block", 4096, 0, 3 * 4096 + 100, 3 * 4096},
      {"up to a block's start", 4096, 4096, 3 * 4096, 3 * 4096},
      {"within the block being written", 4096, 2 * 4096, 2 * 4096 + 50, 2 * 4096},
      {"large blocks", 65536, 0, 150000, 131072},
  };
  TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "forgotten";
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    CXXFile file(c.blockSize, test::WrappingOpener<RecordedForgets>(ranges));
    ASSERT_TRUE(file.Open(path, kCreateReadWrite));
    const std::string bytes = Pattern(300000, 11);
    file.Write(bytes.data(), static_cast<uint32_t>(c.to));
    // The result is where the next request can begin, so a caller can pass it as the next start.
    EXPECT_EQ(file.ForgetWritten(c.from, c.to), c.expectedEnd);
    if (c.expectedEnd == c.from) {
      EXPECT_TRUE(ranges.empty());
    } else {
      EXPECT_EQ(ranges, (std::vector<std::pair<uint64_t, uint64_t>>{{c.from, c.expectedEnd}}));
    }
    // Goes on in the block that was just kept back. If it had been dropped, the bytes before this
    // point would be lost.
    file.Write(bytes.data() + c.to, static_cast<uint32_t>(bytes.size() - c.to));
    file.Close();
    EXPECT_TRUE(SameBytes(ReadFileBytes(path), bytes));
  }
}

TEST(CXXFile, LineReaderCases) {
  struct Case {
    const char* name;
    // Content with a NUL is built with its length, since the literal alone would end there.
    std::string content;
    std::vector<std::string> lines;         // ReadLine
    std::vector<std::string> linesWithEnd;  // ReadLineWithEnd
  };
  const Case kCases[] = {
      {"CR LF", "abc\r\n", {"abc"}, {"abc\r\n"}},
      {"CR CR LF", "abc\r\r\n", {"abc\r"}, {"abc\r\r\n"}},
      {"NUL read as space", std::string("a\0b\n", 4), {"a b"}, {"a b\n"}},
      {"LF alone", "\n", {""}, {"\n"}},
      {"lone CR is text", "a\rb\nc", {"a\rb", "c"}, {"a\rb\n", "c"}},
      {"last line without LF", "x\ny", {"x", "y"}, {"x\n", "y"}},
      {"empty file", "", {}, {}},
  };
  TempDir dir;
  // With blocks of 2, "abc\r\n" is split as ab, c CR and LF, so the CR to strip lies in an earlier
  // block than the LF.
  for (int32_t blockSize : {65536, 2}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " block " + std::to_string(blockSize));
      WriteFileBytes(dir / "lines", c.content);
      CXXFile file(blockSize);
      ASSERT_TRUE(file.Open(dir / "lines", CFileMode::modeRead));
      std::vector<std::string> lines;
      for (std::string line; file.ReadLine(line);) lines.push_back(line);
      EXPECT_EQ(lines, c.lines);
      // False means the end of the file, not an empty line. The caller's string keeps its old
      // value, so test the result before using it.
      std::string untouched = "kept";
      EXPECT_FALSE(file.ReadLine(untouched));
      EXPECT_EQ(untouched, "kept");
      file.SeekToBegin();
      lines.clear();
      for (std::string line; file.ReadLineWithEnd(line);) lines.push_back(line);
      EXPECT_EQ(lines, c.linesWithEnd);
    }
  }
}

// The byte versions treat line ends as the text versions do but leave NUL as it is, for content
// where a space in its place would be a change.
TEST(CXXFile, ByteLineReadersKeepNul) {
  TempDir dir;
  WriteFileBytes(dir / "nul", std::string("a\0b\r\nz", 6));
  CXXFile file(65536);
  ASSERT_TRUE(file.Open(dir / "nul", CFileMode::modeRead));
  CByteString line;
  ASSERT_TRUE(file.ReadLineBytes(line));
  EXPECT_EQ(line.Bytes(), std::string("a\0b", 3));
  file.SeekToBegin();
  ASSERT_TRUE(file.ReadLineBytesWithEnd(line));
  EXPECT_EQ(line.Bytes(), std::string("a\0b\r\n", 5));
}

TEST(CXXFile, LongLineComesInPieces) {
  TempDir dir;
  const std::string content(200000, 'L');
  WriteFileBytes(dir / "long", content);
  CXXFile file(65536);
  ASSERT_TRUE(file.Open(dir / "long", CFileMode::modeRead));
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  // 131072 is the longest piece, and 200000 less that is 68928. Both calls return true, so a piece
  // without LF does not mean that the file is at its end.
  EXPECT_EQ(line.size(), 131072u);
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line.size(), 68928u);
  EXPECT_FALSE(file.ReadLine(line));
}

TEST(CXXFile, SeekFromEndReadsLastByte) {
  TempDir dir;
  WriteFileBytes(dir / "f", "xyz");
  CXXFile file(65536);
  ASSERT_TRUE(file.Open(dir / "f", CFileMode::modeRead));
  EXPECT_EQ(file.Seek(-1, SeekOrigin::End), 2u);
  uint8_t byte = 0;
  ASSERT_TRUE(file.ReadByte(byte));
  EXPECT_EQ(byte, 'z');
  EXPECT_FALSE(file.ReadByte(byte));
}

TEST(CXXFile, OpenModes) {
  struct Case {
    const char* name;
    bool exists;
    uint32_t mode;
    bool opens;
    const char* contentAfter;  // null: the file must not exist
  };
  // Without the create bit a missing file stays missing, and an existing one keeps its content.
  // The create bit empties an existing file unless modeNoTruncate is added.
  const Case kCases[] = {
      {"write without create, missing", false, CFileMode::modeWrite, false, nullptr},
      {"read-write without create, missing", false, kReadWrite, false, nullptr},
      {"write without create, present", true, CFileMode::modeWrite | CFileMode::typeBinary, true, "old"},
      {"create, present", true, kCreateWrite, true, ""},
      {"create and no truncate, present", true, kCreateWrite | CFileMode::modeNoTruncate, true, "old"},
      {"create and no truncate, missing", false, 0x9021 | CFileMode::modeNoTruncate, true, ""},
      {"read, missing", false, CFileMode::modeRead, false, nullptr},
      {"read, present", true, 0x8000, true, "old"},
      {"read denying write, present", true, 0x8022 & ~CFileMode::modeAccessMask, true, "old"},
  };
  TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "mode";
    std::filesystem::remove(path);
    if (c.exists) WriteFileBytes(path, "old");
    CXXFile file(65536);
    EXPECT_EQ(file.Open(path, c.mode), c.opens);
    EXPECT_EQ(file.IsOpen(), c.opens);
    if (c.opens) {
      // Reads contentAfter only for modes that open. The others may have null there, which must
      // not go into a string.
      EXPECT_EQ(file.GetLength(), std::string(c.contentAfter).size());
    }
    // Also runs after a failed open, where it must do nothing.
    file.Close();
    EXPECT_EQ(std::filesystem::exists(path), c.contentAfter != nullptr);
    if (c.contentAfter != nullptr) {
      EXPECT_EQ(ReadFileBytes(path), c.contentAfter);
    }
  }
}

TEST(CXXFile, FailedOpenCreatesOneMissingFolder) {
  TempDir dir;
  CXXFile file(65536);
  // The open fails because the file is not there, yet its folder is made even for reading. CCFile
  // differs here and makes none.
  EXPECT_FALSE(file.Open(dir / "missing" / "file.dat", CFileMode::modeRead));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "missing"));
  EXPECT_TRUE(file.Open(dir / "new" / "file.dat", kCreateWrite));
  // Two missing levels are too many, and no half-made path is left behind.
  EXPECT_FALSE(file.Open(dir / "two" / "levels" / "file.dat", kCreateWrite));
  EXPECT_FALSE(std::filesystem::exists(dir / "two"));
  EXPECT_FALSE(file.Open(dir.Path(), CFileMode::modeRead)) << "a folder is not a file";
}

// An open that reads takes only a regular file or a link to one: a device
// at the name would read zeros or noise without end, a pipe or socket
// nothing at all. Each is refused at once, with no prompt and no folder
// made, while a write-only open may still go to a device.
TEST(CXXFile, OpensThatReadTakeOnlyRegularFiles) {
  struct Maker {
    const char* name;
    test::PathMaker make;  // empty: a pipe with no writer
  };
  const Maker kMakers[] = {
      {"pipe", {}},
      {"link to /dev/zero", test::MakeLinkTo("/dev/zero")},
      {"link to /dev/urandom", test::MakeLinkTo("/dev/urandom")},
      {"link to /dev/null", test::MakeLinkTo("/dev/null")},
      {"socket", test::MakeSocketAt},
      {"link to a regular file", test::MakeLinkTo("target")},
  };
  struct Mode {
    const char* name;
    uint32_t mode;
  };
  // The row with modeOutsideFile puts a write-only open under the same rule as the reading ones.
  // None of the modes empties an existing file, so the target can serve all rounds.
  const Mode kModes[] = {
      {"read", CFileMode::modeRead},
      {"read denying writes", CFileMode::modeRead | CFileMode::shareDenyWrite | CFileMode::typeBinary},
      {"read and write", kReadWrite | CFileMode::shareDenyWrite},
      {"create, keep content", kCreateReadWrite | CFileMode::modeNoTruncate},
      {"write only, outside file", CFileMode::modeWrite | CFileMode::modeOutsideFile},
  };
  TempDir dir;
  WriteFileBytes(dir / "target", "regular");
  for (const Maker& m : kMakers) {
    const bool regular = std::string_view(m.name) == "link to a regular file";
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(std::string(m.name) + ", " + mode.name);
      const auto path = dir / "place";
      std::filesystem::remove(path);
      ScriptedPrompt prompt;
      bool opened = false;
      // Four blocks, so the first read is large enough to go straight to the file. The x bytes
      // make anything not filled by a read stand out.
      std::string bytes(4 * 65536, 'x');
      uint32_t got = 0;
      // Runs the open and the reads in such a way that waiting on a pipe counts as a failure.
      EXPECT_TRUE(test::EndsWithMadeAt(path, m.make, [&] {
        CXXFile file(65536);
        opened = file.Open(path, mode.mode);
        if (!opened) return;
        try {
          // A read of more than two blocks goes straight to the file.
          while (const uint32_t piece = file.Read(bytes.data() + got, static_cast<uint32_t>(bytes.size() - got))) {
            got += piece;
          }
        } catch (const CFileException&) {
          ADD_FAILURE() << "opened a file it cannot read";
        }
      })) << "waited on the pipe";
      EXPECT_EQ(opened, regular);
      if (regular && (mode.mode & CFileMode::modeAccessMask) != CFileMode::modeWrite) {
        EXPECT_EQ(bytes.substr(0, got), "regular");
      }
      // A refusal for the kind of file must not be taken for a sharing conflict, which would ask
      // the user.
      EXPECT_TRUE(prompt.History().empty());
    }
  }
  EXPECT_EQ(ReadFileBytes(dir / "target"), "regular");
}

TEST(CXXFile, SetLengthCutsAndExtendsTheStoredFile) {
  TempDir dir;
  const auto path = dir / "len";
  WriteFileBytes(path, "0123456789");
  CXXFile file(4);
  ASSERT_TRUE(file.Open(path, kReadWrite));
  file.Seek(8, SeekOrigin::Begin);
  file.Write("AB", 2);  // dirty block past the new end
  // The changed block starts at 8, behind the new end. It must be thrown away, or a later write of
  // it would bring the old tail back.
  file.SetLength(6);
  EXPECT_EQ(file.GetPosition(), 6u);
  EXPECT_EQ(file.GetLength(), 6u);
  // Read while the file is still open: SetLength works on the stored file at once.
  EXPECT_EQ(ReadFileBytes(path), "012345");
  file.SetLength(9);
  file.Close();
  // Bytes 6 to 8 are zeros, not the old 6, 7 and A.
  EXPECT_EQ(ReadFileBytes(path), std::string("012345\0\0\0", 9));
}

TEST(CXXFile, WritePastTheEndFillsWithZeros) {
  TempDir dir;
  CXXFile file(4);
  ASSERT_TRUE(file.Open(dir / "gap", kCreateReadWrite));
  file.Write("ab", 2);
  // With blocks of 4, bytes 4 to 7 form a block that is never written to by the caller and must
  // still read as zeros.
  file.Seek(11, SeekOrigin::Begin);
  file.WriteByte('z');
  file.SeekToBegin();
  std::string buffer(12, 'x');
  EXPECT_EQ(file.Read(buffer.data(), 12), 12u);
  EXPECT_EQ(buffer, std::string("ab\0\0\0\0\0\0\0\0\0z", 12));
  file.Close();
  EXPECT_EQ(ReadFileBytes(dir / "gap"), buffer);
}

TEST(CXXFile, ScrambledFileDiffersOnDiskAndReadsBack) {
  TempDir dir;
  const auto path = dir / "scrambled";
  // Split after the zero byte, because A is a hex digit and would join the escape.
  const std::string plain("\x00" "A\xFF\xA5\n", 5);
  {
    CXXFile file(65536);
    ASSERT_TRUE(file.Open(path, kCreateWrite, true));
    file.Write(plain.data(), 5);
    file.Close();
  }
  // Written out by hand from the transform: XOR 0xA5, rotate left by 3.
  EXPECT_EQ(ReadFileBytes(path), std::string("\x2D\x27\xD2\x00\x7D", 5));
  CXXFile file(65536);
  // The file itself does not say that it is scrambled, so the caller must pass the same flag as
  // when it was written.
  ASSERT_TRUE(file.Open(path, CFileMode::modeRead, true));
  std::string buffer(5, '\0');
  EXPECT_EQ(file.Read(buffer.data(), 5), 5u);
  EXPECT_EQ(buffer, plain);
  // Opens again without closing first. The new flag applies from here, and the stored bytes come
  // back as they are.
  ASSERT_TRUE(file.Open(path, CFileMode::modeRead, false));
  EXPECT_EQ(file.Read(buffer.data(), 5), 5u);
  EXPECT_EQ(buffer, std::string("\x2D\x27\xD2\x00\x7D", 5));
}

TEST(CXXFile, LargeScrambledWriteLeavesCallerBytesAlone) {
  TempDir dir;
  const std::string data = Pattern(300000, 11);
  // A second string, so the comparison below does not compare the buffer with itself.
  std::string copy = data;
  CXXFile file(65536);
  ASSERT_TRUE(file.Open(dir / "s", kCreateReadWrite, true));
  // The write is longer than two blocks. Scrambling it in place would be quick but would change
  // the caller's bytes.
  file.Write(copy.data(), static_cast<uint32_t>(copy.size()));
  EXPECT_EQ(copy, data);
  file.SeekToBegin();
  std::string back(data.size(), '\0');
  EXPECT_EQ(file.Read(back.data(), static_cast<uint32_t>(back.size())), data.size());
  EXPECT_EQ(back, data);
}

TEST(CXXFile, FailedWritesAreReportedByFlushAndClose) {
  CXXFile full(65536);
  ASSERT_TRUE(full.Open("/dev/full", CFileMode::modeWrite | CFileMode::shareDenyNone));
  // Succeeds, because three bytes only fill part of the block in memory.
  full.Write("abc", 3);
  // The failed block stays waiting, so Close below tries it again and fails too.
  EXPECT_THROW((void)full.Flush(), CFileException);
  try {
    full.Close();
    ADD_FAILURE() << "Close reported success for a block it could not write";
  } catch (const CFileException& e) {
    // Close reports a general failure with -1 as system error, so the real reason is no longer
    // known at this point.
    EXPECT_EQ(e.GetCause(), CFileException::genericException);
    EXPECT_EQ(e.GetOsError(), -1);
    EXPECT_EQ(e.GetFileName(), "/dev/full");
  }
  // The file counts as closed in spite of the exception, and the object holds nothing that needs
  // another Close.
  EXPECT_FALSE(full.IsOpen());

  TempDir dir;
  WriteFileBytes(dir / "ro", "read only");
  CXXFile readOnly(16);
  ASSERT_TRUE(readOnly.Open(dir / "ro", CFileMode::modeRead));
  // A write to a file opened for reading is accepted into the block; the error comes when the
  // block has to be stored.
  readOnly.Write("changed", 7);
  EXPECT_THROW(readOnly.Close(), CFileException);
  EXPECT_EQ(ReadFileBytes(dir / "ro"), "read only");

  // A block that cannot be written is raised when another block is needed.
  CXXFile moving(4);
  ASSERT_TRUE(moving.Open("/dev/full", CFileMode::modeWrite | CFileMode::shareDenyNone));
  moving.Write("abcd", 4);
  // "abcd" fills the block of 4 exactly, so the next byte needs another one and the full block
  // must be written first. The exception is about those earlier bytes, not about e.
  EXPECT_THROW(moving.WriteByte('e'), CFileException);
  EXPECT_THROW(moving.Close(), CFileException);
}

// A destructor must not throw, so the loss is silent here. Code that needs to know whether its
// data arrived has to call Close itself.
TEST(CXXFile, DestructorSwallowsWriteFailure) {
  EXPECT_NO_THROW({
    CXXFile full(65536);
    ASSERT_TRUE(full.Open("/dev/full", CFileMode::modeWrite | CFileMode::shareDenyNone));
    full.Write("abc", 3);
  });
}

TEST(CXXFile, ReadFailureRaises) {
  // The memory file of a process cannot be read at offset 0.
  CXXFile file(16);
  ASSERT_TRUE(file.Open("/proc/self/mem", CFileMode::modeRead | CFileMode::shareDenyNone));
  std::string buffer(64, '\0');
  // 64 bytes are more than two blocks of 16, so this is a direct read. Its error must be raised,
  // not returned as a count of 0 that would look like the end of the file.
  EXPECT_THROW(file.Read(buffer.data(), 64), CFileException);
}

TEST(CXXFile, HeldFileAsksAndRetriesOnceReleased) {
  TempDir dir;
  const auto path = dir / "held";
  WriteFileBytes(path, "data");
  auto holder = std::make_unique<CXXFile>(65536);
  ASSERT_TRUE(holder->Open(path, kReadWrite));  // a writer shares nothing
  ScriptedPrompt prompt;
  prompt.Answer(true);
  // Ends the holder while the question is still open, before the retry it allows.
  prompt.OnAsk([&](const ScriptedPrompt::Asked&) { holder.reset(); });
  CXXFile file(65536);
  ASSERT_TRUE(file.Open(path, CFileMode::modeRead));
  // One question is enough: the second attempt finds the file free.
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, "sharing");
  EXPECT_EQ(prompt.History()[0].text, WideFromPath(path));
  EXPECT_EQ(prompt.History()[0].second, u"");
}

TEST(CXXFile, HeldFileGivesUpWhenTheUserDoes) {
  TempDir dir;
  const auto path = dir / "held";
  CXXFile holder(65536);
  ASSERT_TRUE(holder.Open(path, kCreateWrite));
  ScriptedPrompt prompt;
  // The first question is answered with retry while the file is still held. The second finds no
  // answer left and counts as giving up, which makes two.
  prompt.Answer(true);  // retry once, then give up
  CXXFile file(65536);
  EXPECT_FALSE(file.Open(path, CFileMode::modeRead));
  EXPECT_EQ(prompt.History().size(), 2u);

  // Set to true beforehand, so the check after the join can only pass if Open ran and returned
  // false.
  bool opened = true;
  std::thread access([&] {
    AccessThreadScope scope;
    CXXFile other(65536);
    opened = other.Open(path, CFileMode::modeRead);
  });
  access.join();
  EXPECT_FALSE(opened);
  EXPECT_EQ(prompt.History().size(), 2u) << "an access thread must not ask";
}

}  // namespace
}  // namespace taruvo
