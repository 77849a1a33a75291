// One attachment as the mail decoders hand it out to the mail windows.
#pragma once

#include <cstdint>
#include <string>

namespace taruvo {

struct AFI {
  std::u16string name;       // after SanitizeFileName; empty when the part has none
  std::u16string extension;  // DefaultExtensionForType with the dot, or empty
  std::string textCharset;   // lower case, text/plain parts (or untyped) only
  int32_t mailFlag = 0;      // 1 for message/rfc822
  std::string type;          // as written in Content-Type
  std::string subtype;       // as written
  std::string charset;       // the charset parameter as written
};

}  // namespace taruvo
