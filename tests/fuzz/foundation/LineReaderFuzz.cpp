// Reads arbitrary bytes back through every line reader of the block file with
// a tiny block: the lines with their ends must give back the input exactly,
// and the lines without ends must be those lines with LF or CR LF removed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

// The path is fixed on the first call and shared by later inputs, so the round-trip check relies
// on modeCreate leaving nothing of a longer earlier input.
const std::filesystem::path& ScratchFile() {
  static const std::filesystem::path path = taruvo::fuzz::ScratchFolder() / "lines";
  return path;
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "line reader fuzz: %s\n", what);
    std::abort();
  }
}

// Takes off one LF and then at most one CR before it: "a\r\r\n" becomes "a\r", and a last line
// "a\r" without LF keeps its CR.
std::string Stripped(std::string line) {
  if (!line.empty() && line.back() == '\n') {
    line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return line;
}

// Rewinds first, so the passes can follow one another on the same open file; read returns false at
// the end and must replace the string, which is reused between calls.
template <typename Read>
std::vector<std::string> AllLines(taruvo::CXXFile& file, Read read) {
  file.SeekToBegin();
  std::vector<std::string> lines;
  for (std::string line; read(line);) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using taruvo::CByteString;
  using taruvo::CFileMode;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // 1 to 16 bytes, so that lines and CR LF pairs fall across block borders: a first byte of 97
  // gives 1 + 97 % 16 = 2. That byte also stays in the input.
  const int32_t blockSize = size == 0 ? 1 : 1 + data[0] % 16;
  taruvo::CXXFile file(blockSize);
  Check(file.Open(ScratchFile(), CFileMode::modeCreate | CFileMode::modeReadWrite), "open");
  file.Write(input.data(), static_cast<uint32_t>(input.size()));

  const auto bytesWithEnd = AllLines(file, [&](std::string& s) {
    CByteString line;
    if (!file.ReadLineBytesWithEnd(line)) return false;
    s = line.Bytes();
    return true;
  });
  const auto bytesStripped = AllLines(file, [&](std::string& s) {
    CByteString line;
    if (!file.ReadLineBytes(line)) return false;
    s = line.Bytes();
    return true;
  });
  const auto textWithEnd = AllLines(file, [&](std::string& s) { return file.ReadLineWithEnd(s); });
  const auto textStripped = AllLines(file, [&](std::string& s) { return file.ReadLine(s); });

  std::string joined;
  for (const std::string& line : bytesWithEnd) {
    // A line returned empty would mean a read that succeeded without consuming anything. Together
    // with the join below, the limit means a longer line has to arrive in several pieces.
    Check(!line.empty() && line.size() <= taruvo::CXXFile::kMaxLine, "line length");
    joined += line;
  }
  Check(joined == input, "lines with their ends give back the input");
  std::string spaced = input;
  std::replace(spaced.begin(), spaced.end(), '\0', ' ');
  joined.clear();
  for (const std::string& line : textWithEnd) joined += line;
  Check(joined == spaced, "text lines turn NUL into space and nothing else");
  // A blank line counts too: "\n" strips to an empty string but still needs its own entry. The
  // loop below indexes the stripped lists by this count.
  Check(bytesStripped.size() == bytesWithEnd.size() && textStripped.size() == bytesWithEnd.size(),
        "every reader sees the same lines");
  for (size_t i = 0; i < bytesWithEnd.size(); ++i) {
    Check(bytesStripped[i] == Stripped(bytesWithEnd[i]), "byte line without its end");
    Check(textStripped[i] == Stripped(textWithEnd[i]), "text line without its end");
  }
  file.Close();
  return 0;
}
