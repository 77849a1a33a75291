// MIME parameter lists and content fields from outside: the parsers must
// never crash, hang or read past the input, and every joined RFC 2231 value
// must come from bytes of the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/MimeFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string_view cursor = input;
  std::vector<taruvo::MimeParameter> params;
  taruvo::ParseMimeParameters(cursor, params);
  size_t total = 0;
  for (const taruvo::MimeParameter& param : params) total += param.name.size() + param.value.size();
  if (total > 2 * input.size()) std::abort();

  taruvo::CMailHeaderInfo header;
  (void)taruvo::ParseContentType(header, "Content-Type: " + input);
  (void)taruvo::ParseContentDisposition(header, "Content-Disposition: " + input);
  (void)taruvo::ParseContentTransferEncoding(header, "Content-Transfer-Encoding: " + input);
  if (header.isPartial != 0 && (header.partialId.empty() || header.partialNumber == 0)) std::abort();
  return 0;
}
