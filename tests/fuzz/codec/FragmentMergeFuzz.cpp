// Header lines of received pieces and of the mail they enclose, as the join
// merges them: no crash, nothing read past the input, and no line lost,
// doubled or emptied by folding and unfolding.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/fragment/FragmentHeaders.h"

namespace {

// Lines as a header reader gives them: no LF inside, no empty line.
taruvo::HeaderLines LinesOf(std::string_view text) {
  taruvo::HeaderLines lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  const HeaderLines outer = LinesOf(bytes.substr(0, split));
  const HeaderLines enclosed = LinesOf(split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1));

  std::vector<std::string> fields;
  JoinFoldedFields(fields, outer);
  HeaderLines back;
  SplitFieldsIntoLines(back, fields);
  // Folding and unfolding give the lines back, unless a line ends in CR
  // (then it runs into the CR LF that joins it to the next).
  bool endsInCr = false;
  for (const std::string& line : outer) endsInCr = endsInCr || line.back() == '\r';
  assert(back.size() <= outer.size());
  assert(endsInCr || back == outer);

  const HeaderLines merged = MergeFragmentHeaders(outer, enclosed);
  assert(merged.size() <= outer.size() + enclosed.size());
  for (const std::string& line : merged) assert(!line.empty());
  return 0;
}
