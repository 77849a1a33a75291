// Text files from outside (logs, lists written elsewhere): the line reader
// and the whole-image decoder must take any bytes without crashing, and no
// line may exceed the reader's limit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/files/BomText.h"
#include "foundation/files/CXXMemFile.h"
#include "foundation/text/TextConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  taruvo::DecodeTextBuffer(std::string_view(reinterpret_cast<const char*>(data), size));

  taruvo::CXXMemFile file;
  file.Open("fuzz.txt");
  file.Write(data, static_cast<uint32_t>(size));
  file.SeekToBegin();
  taruvo::BomTextReader reader(file);
  std::u16string line;
  size_t lines = 0;
  while (reader.ReadLine(line)) {
    if (line.size() > taruvo::BomTextReader::kMaxUtf16Units) std::abort();
    if (++lines > size + 1) std::abort();  // every line consumes input
  }
  return 0;
}
