// Mail text (UTF-16 from the bytes) through the link finder and the
// classification: runs in order, disjoint, inside the text, free of
// control characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec/linebreak/LinkRuns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  // Byte-wide too, so that ASCII schemes come up often.
  for (size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);
  std::vector<CLSTIND> runs;
  FindLinkRuns(text, runs);
  size_t end = 0;
  for (const CLSTIND& r : runs) {
    if (r.start < end || r.length == 0 || size_t{r.start} + r.length > text.size()) std::abort();
    for (size_t i = r.start; i < size_t{r.start} + r.length; ++i) {
      if (text[i] < 0x20 || text[i] == 0x7F) std::abort();
    }
    end = r.start + r.length;
    (void)ClassifyLink(std::u16string_view(text).substr(r.start, r.length));
  }
  return 0;
}
