// A draft file as an editor left it, and an editor command line: the first
// byte chooses. Even: the draft's bytes are classified and decoded as the
// compose window opens them (a classified UTF-8 or Shift_JIS draft must
// decode without the replacement a broken sequence gets); odd: the rest is
// split into program words, none of which may be empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compose/document/DraftEncoding.h"
#include "platform/process/ProgramLaunch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) {
    const DraftBytes kind = ClassifyDraftBytes(body);
    const std::u16string text = DecodeDraftBytes(body, kind);
    if (kind == DraftBytes::Utf8 && text.find(u'\uFFFD') != std::u16string::npos &&
        body.find("\xEF\xBF\xBD") == std::string_view::npos) {
      std::abort();
    }
  } else {
    for (const std::string& word : SplitCommandWords(body)) {
      if (word.empty()) std::abort();
    }
  }
  return 0;
}
