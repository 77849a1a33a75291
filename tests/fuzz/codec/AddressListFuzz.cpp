// Address lists from outside: parsing and splitting must never crash or read
// past the input, in either text form, and splitting must lose nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codec/header/AddressList.h"
#include "platform/text/Cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<taruvo::ADDRESS_NAME> list;
  taruvo::ParseAddressList(input, list);
  for (const taruvo::ADDRESS_NAME& entry : list) {
    if (entry.address.empty()) std::abort();
  }
  const std::u16string wide = taruvo::Cp932ToUtf16(input);
  std::vector<taruvo::ADDRESS_NAME> wideList;
  taruvo::ParseAddressList(wide, wideList);

  // The elements with their commas give the text back.
  std::vector<std::string> parts;
  taruvo::SplitAddressList(input, parts);
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) joined += ',';
    joined += parts[i];
  }
  if (joined != input) std::abort();

  for (const taruvo::ADDRESS_NAME& entry : list) {
    const std::string raw = entry.rawDisplayName;
    if (taruvo::UnquoteString(taruvo::QuoteString(std::string_view(raw))) != raw) std::abort();
  }
  return 0;
}
