// The HTML filters over arbitrary input: the text filter on the input read
// as UTF-16 and the meta-charset filter on its bytes, whole and in two
// pieces; no crash, and the cut never changes the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/filter/CDeJISHtmlFilter.h"
#include "codec/filter/CHtmlFilter.h"

#include "tests/fuzz/FuzzCheck.h"

namespace {

using taruvo::fuzz::Check;

std::u16string HtmlText(std::u16string_view first, std::u16string_view second) {
  taruvo::CHtmlFilter filter;
  std::u16string out(filter.Convert(first));
  out += filter.Convert(second);
  out += filter.Flush();
  return out;
}

std::string MetaRewrite(std::string_view first, std::string_view second) {
  taruvo::CDeJISHtmlFilter filter;
  std::string out(filter.Convert(first));
  out += filter.Convert(second);
  out += filter.Convert({});
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);

  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  const std::u16string_view text = units;
  const size_t unitCut = std::min(cut / 2, text.size());
  const std::u16string whole = HtmlText(text, {});
  Check(whole == HtmlText(text.substr(0, unitCut), text.substr(unitCut)));
  // Every unit gives at most a paragraph break or a reference given back.
  Check(whole.size() <= text.size() * 4 + 30);

  const std::string rewritten = MetaRewrite(bytes, {});
  Check(rewritten == MetaRewrite(bytes.substr(0, cut), bytes.substr(cut)));
  Check(rewritten.size() <= size);
  return 0;
}
