// The internal lines in front of each stored mail ("My-Account: ",
// "POP3-UIDL: ", "Defrag-ID: ", "Taruvo-Time: ") and the header block after
// them, read from a stored file as damage or a hostile mail may leave it:
// reading must stay inside the bytes up to the end offset and make progress.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/header/InternalHeaderLines.h"
#include "foundation/files/CXXMemFile.h"
#include "platform/files/FileErrors.h"

namespace {

using namespace taruvo;

void Read(const std::string& bytes, uint64_t endOffset) {
  CXXMemFile file;
  file.Open("TEMP");
  file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.SeekToBegin();
  INTERNAL_HEADER header;
  ReadInternalHeaderLines(file, endOffset, header);
  if (file.GetPosition() > bytes.size()) std::abort();
  HeaderLines lines;
  const uint64_t before = file.GetPosition();
  ReadHeaderBlock(file, endOffset, lines);
  if (file.GetPosition() < before || file.GetPosition() > bytes.size()) std::abort();
  for (const std::string& line : lines) {
    if (line.size() > bytes.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Read(input, 0);
  Read(input, size / 2);
  Read("My-Account: me@example.jp\r\nTaruvo-Time: 1591000000\r\n" + input, 0);
  return 0;
}
