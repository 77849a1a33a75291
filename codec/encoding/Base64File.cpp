// Streaming Base64 of files in lines of 76 characters.
#include "codec/encoding/Base64File.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "codec/encoding/Base64.h"
#include "foundation/files/CXXFile.h"

namespace taruvo {
namespace {

constexpr uint32_t kLineBytes = 57;                   // 76 characters of Base64
constexpr uint32_t kChunkBytes = kLineBytes * 1024;  // whole lines per read

}  // namespace

void Base64EncodeFile(CXXFile& input, CXXFile& output,
                      const std::function<void(const uint8_t* bytes, uint32_t count)>& seen) {
  std::vector<uint8_t> in(kChunkBytes);
  std::vector<char> out;
  out.reserve(kChunkBytes / kLineBytes * 78);
  for (;;) {
    // Reads fill whole chunks until the end, so only the last line is short.
    uint32_t got = 0;
    while (got < kChunkBytes) {
      const uint32_t n = input.Read(in.data() + got, kChunkBytes - got);
      if (n == 0) break;
      got += n;
    }
    if (got == 0) break;
    if (seen) seen(in.data(), got);
    out.clear();
    for (uint32_t at = 0; at < got; at += kLineBytes) {
      const uint32_t n = std::min(kLineBytes, got - at);
      const size_t start = out.size();
      out.resize(start + (n + 2) / 3 * 4);
      Base64EncodeBlock(out.data() + start, in.data() + at, n);
      out.push_back('\r');
      out.push_back('\n');
    }
    output.Write(out.data(), static_cast<uint32_t>(out.size()));
    if (got < kChunkBytes) break;
  }
}

}  // namespace taruvo
