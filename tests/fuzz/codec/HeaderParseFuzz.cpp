// Whole mail headers from outside: reading the header block and parsing it
// for every field must never crash, hang or read past the input, and what
// the parse reports found must be there.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/HeaderFieldLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  taruvo::HeaderLines lines;
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string line(input.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  for (const uint32_t request : {0xFFFFFFFFu, 0x1u, 0x3000u, 0x8002007u, 0x3603Fu}) {
    taruvo::CMailHeaderInfo header;
    const uint32_t found = header.Parse(lines, request, -1);
    if ((found & taruvo::HeaderFieldMask::kMessageId) != 0 &&
        (header.messageId.size() < 2 || header.messageId.front() != '<' || header.messageId.back() != '>')) {
      std::abort();
    }
    if ((found & taruvo::HeaderFieldMask::kTo) != 0 && header.to.empty()) std::abort();
  }
  taruvo::KeepDuplicateKeyHeaderLines(lines);
  return 0;
}
