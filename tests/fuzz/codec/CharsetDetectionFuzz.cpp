// Charset detection and the charset dialog's preview over arbitrary bytes: no
// crash, the answer is one of the detector's code pages, and the detector fed
// in two pieces agrees with the whole when the cut keeps the NUL parity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codec/charset/CharsetDetection.h"
#include "codec/textfile/CharsetSelection.h"

#include "tests/fuzz/FuzzCheck.h"

namespace {

using taruvo::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool uncertain = false;
  const int codePage = taruvo::DetectCharset(bytes, uncertain);
  Check(codePage == 1200 || codePage == 1201 || codePage == 65001 || codePage == 50220 || codePage == 65000 ||
        codePage == 932 || codePage == 51932);

  const bool marked = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
                      bytes.starts_with("\xEF\xBB\xBF");
  const size_t cut = (size == 0 ? 0 : data[0] % (size + 1)) & ~size_t{1};
  if (!marked) {
    taruvo::CharsetDetector detector;
    if (!detector.Feed(bytes.substr(0, cut))) detector.Feed(bytes.substr(cut));
    bool pieceUncertain = false;
    Check(detector.Decide(pieceUncertain) == codePage && pieceUncertain == uncertain);
  }

  // The preview of at most a small sample in the detected and a fixed code page.
  const std::string_view sample = bytes.substr(0, 4096);
  Check(taruvo::MakeCharsetPreview(sample, codePage).size() <= sample.size() * 2 + 4);
  (void)taruvo::MakeCharsetPreview(sample, 1252);
  return 0;
}
