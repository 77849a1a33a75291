// Match expression text from the user or a rules file: parsing never crashes
// and stays bounded (nesting, strings), and a tree that parses gives its
// canonical text, which parses again to the same text, and evaluates over
// the start of the input itself as UTF-16 and as code page 932 bytes.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "sort/expression/CTSPItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string text = Utf8ToUtf16(bytes);
  const bool foldCase = size > 0 && (data[0] & 1) != 0;
  std::u16string error;
  const auto tree = CTSPItem::Create(text, error, foldCase, false, true);
  if (!tree) {
    assert(!error.empty());
    return 0;
  }
  const std::u16string canonical = tree->ToText();
  std::u16string again;
  const auto reparsed = CTSPItem::Create(canonical, again, foldCase, false, true);
  assert(reparsed && reparsed->ToText() == canonical);
  // A text of a few KiB reaches every branch; a whole 128 KiB input under a
  // thousand strings would only make the replay slow.
  constexpr size_t kEvaluated = 4096;
  (void)tree->Evaluate(MatchSource::Text(std::u16string_view(text).substr(0, kEvaluated)));
  (void)tree->Evaluate(MatchSource::Cp932(bytes.substr(0, kEvaluated)));
  return 0;
}
