// Every byte filter of the Japanese conversion chain over arbitrary bytes:
// no crash, the same output whole and in three pieces, and output within the
// filter's stated bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "codec/filter/CEUCtoShiftJIS.h"
#include "codec/filter/CJIStoShiftJIS.h"
#include "codec/filter/CNewLineFilter.h"
#include "codec/filter/CShiftJIStoJIS.h"
#include "codec/filter/CUTF8toShiftJIS.h"
#include "codec/filter/CUnicodeFilter.h"

namespace {

using taruvo::CKanjiConversionFilter;

// Makes two fresh filters, so state left from the single Convert call cannot leak into the
// three-piece run, whose joined output must equal the whole one.
void CheckFilter(const std::function<std::unique_ptr<CKanjiConversionFilter>()>& make, std::string_view in,
                 size_t cut1, size_t cut2, size_t maxPerByte) {
  auto whole = make();
  const std::string expected(whole->Convert(in));
  // The 10 is a flat allowance whatever the length: with maxPerByte 2, 6 input bytes may give at
  // most 22. The joined pieces need no bound of their own, as they must equal this output.
  if (expected.size() > in.size() * maxPerByte + 10) std::abort();
  auto pieces = make();
  std::string joined;
  joined += pieces->Convert(in.substr(0, cut1));
  joined += pieces->Convert(in.substr(cut1, cut2 - cut1));
  joined += pieces->Convert(in.substr(cut2));
  if (joined != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t cut1 = size == 0 ? 0 : data[0] % (size + 1);
  // Picks cut2 from cut1 to size, so the divisor is at least 1 and pieces may be empty. With size
  // 10, data[0] 13 and a last byte of 20, cut1 is 13 % 11 = 2 and cut2 is 2 + 20 % 9 = 4.
  const size_t cut2 = size == 0 ? 0 : cut1 + (data[size - 1] % (size - cut1 + 1));
  CheckFilter([] { return std::make_unique<CJIStoShiftJIS>(); }, in, cut1, cut2, 3);
  CheckFilter([] { return std::make_unique<CEUCtoShiftJIS>(); }, in, cut1, cut2, 2);
  CheckFilter([] { return std::make_unique<CShiftJIStoNewJIS>(); }, in, cut1, cut2, 5);
  CheckFilter([] { return std::make_unique<CUTF8toShiftJIS>(); }, in, cut1, cut2, 2);
  CheckFilter([] { return std::make_unique<CNewLineFilter>(); }, in, cut1, cut2, 2);
  // Cuts are byte offsets with no alignment, so one may fall inside a 16-bit unit.
  CheckFilter([] { return std::make_unique<CNewLineFilterUnicode>(false); }, in, cut1, cut2, 2);
  CheckFilter([] { return std::make_unique<CNewLineFilterUnicode>(true); }, in, cut1, cut2, 2);
  CheckFilter([] { return std::make_unique<CUnicodeFilter>(); }, in, cut1, cut2, 1);
  CheckFilter([] { return std::make_unique<CUnicodeChangeEndianFilter>(); }, in, cut1, cut2, 1);
  return 0;
}
