// The BinHex decoder over arbitrary bytes, from a byte text and from lines:
// no crash, no data fork larger than the input could carry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codec/encoding/CBinHexDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view in(reinterpret_cast<const char*>(data), size);

  std::string fork;
  BinHexTextSource text(in);
  CBinHexDecoder decoder(text, [&](std::string_view piece) { fork += piece; });
  const bool ok = decoder.Decode();
  // Run-length coding lets 3 bytes stand for 255, so this is the most a text can hold.
  if (fork.size() > size * 85 + 255 || decoder.Name().size() > 63) std::abort();

  std::vector<std::string_view> lines;
  for (size_t at = 0; at < in.size();) {
    const size_t end = in.find('\n', at);
    const size_t next = end == std::string_view::npos ? in.size() : end + 1;
    lines.push_back(in.substr(at, next - at));
    at = next;
  }
  std::string forkFromLines;
  BinHexLineSource lineSource(lines, 0);
  CBinHexDecoder fromLines(lineSource, [&](std::string_view piece) { forkFromLines += piece; });
  const bool okFromLines = fromLines.Decode();
  if (lineSource.LineAfterStop() > lines.size()) std::abort();
  (void)ok;
  (void)okFromLines;
  return 0;
}
