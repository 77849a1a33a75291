// A link in the chain that converts Japanese mail text; takes chunks of any
// size in stream order and holds back whatever a chunk boundary cuts (half a
// character, an escape sequence, a pending CR, an odd byte of a UTF-16 unit).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace taruvo {

class CKanjiConversionFilter {
 public:
  CKanjiConversionFilter() = default;
  CKanjiConversionFilter(const CKanjiConversionFilter&) = delete;
  CKanjiConversionFilter& operator=(const CKanjiConversionFilter&) = delete;
  virtual ~CKanjiConversionFilter() = default;

  // Converts the next chunk. The result lies in the filter's own buffer (or,
  // for some filters, in the input itself) and stays valid until the next
  // Convert or the filter's end. There is no end-of-stream call: a sequence
  // cut off at the very end of a stream stays pending and is lost.
  virtual std::string_view Convert(std::string_view input) = 0;
  // Back to the initial state; the buffer stays.
  virtual void Reset() = 0;

  size_t Capacity() const { return m_capacity; }

 protected:
  // A buffer of at least bound bytes (grown in 4,096-byte steps, contents not kept).
  char* Reserve(size_t bound);

 private:
  std::unique_ptr<char[]> m_buffer;
  size_t m_capacity = 0;
};

// Returns its input unchanged.
class CThroughFilter : public CKanjiConversionFilter {
 public:
  std::string_view Convert(std::string_view input) override { return input; }
  void Reset() override {}
};

}  // namespace taruvo
