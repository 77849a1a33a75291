// The append-only output block the mail decoders write their text into:
// the display block, the search block and the cache writer implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace taruvo {

class CAMB {
 public:
  virtual ~CAMB() = default;

  // The text up to its first NUL unit (or its end).
  virtual void AppendString(std::u16string_view text) = 0;
  virtual void AppendChars(const char16_t* text, size_t count) = 0;
  virtual void AppendChar(char16_t unit) = 0;
  // UTF-16 units collected so far.
  virtual uint64_t GetLength() const = 0;
  // True once the block drops whatever comes, so writers may stop early.
  virtual bool IsFull() const { return false; }

  void AppendChars(std::u16string_view text) { AppendChars(text.data(), text.size()); }

 protected:
  static std::u16string_view UpToNul(std::u16string_view text) {
    const size_t nul = text.find(u'\0');
    return nul == std::u16string_view::npos ? text : text.substr(0, nul);
  }
};

}  // namespace taruvo
