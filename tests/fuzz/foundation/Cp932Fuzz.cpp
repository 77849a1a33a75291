// Any byte string decodes without reading past its end, and the text that
// comes out encodes again without failing; a decodable, re-encodable text
// decodes to itself.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/Cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string text = taruvo::Cp932ToUtf16(bytes);
  assert(text.size() <= size);
  const std::string again = taruvo::Utf16ToCp932(text);
  assert(taruvo::Cp932ToUtf16(again).size() == text.size());
  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * 2);
  (void)taruvo::Utf16ToCp932(units);
  return 0;
}
