// Bytes of a Windows code page other than 932 to UTF-16 through an ICU
// converter. One converter per object: ICU converters keep state and must
// not be shared between threads.
#pragma once

#include <string>
#include <string_view>

struct UConverter;

namespace taruvo {

// The ICU converter that stands for a Windows code page, or null when ICU
// has none (the caller then falls back to code page 932).
const char* IcuConverterName(int codePage);

class IcuCodePageConverter {
 public:
  explicit IcuCodePageConverter(int codePage);
  ~IcuCodePageConverter();
  IcuCodePageConverter(const IcuCodePageConverter&) = delete;
  IcuCodePageConverter& operator=(const IcuCodePageConverter&) = delete;

  // False when ICU has no converter for the code page.
  bool IsOpen() const { return m_name != nullptr; }
  // Appends the UTF-16 of bytes to out; bytes invalid in the code page become
  // U+FFFD. Without last, a sequence cut off at the end waits for the next
  // call; with it, the converter ends the text and starts afresh.
  void Convert(std::string_view bytes, bool last, std::u16string& out);

 private:
  // Opens the converter when it is not yet; false when ICU cannot.
  bool Open();

  const char* m_name = nullptr;  // null when ICU has no converter for the page
  UConverter* m_converter = nullptr;
  bool m_utf8 = false;        // code page 65001: well-formed text skips ICU
  bool m_mayHoldBytes = false;  // ICU may keep a cut-off sequence from the last call
};

}  // namespace taruvo
