// Base64 alphabet tables and the group arithmetic shared by the encoders and
// the chunked decoder.
#include "codec/encoding/Base64.h"

#include "codec/region/TransferWindows.h"

#include <algorithm>
#include <array>

namespace taruvo {
namespace {

// Encoding turns each three bytes into four alphabet characters and fills a short tail with "=".
// Decoding exists in two forms that share one value table: the lenient Base64Decoder, which skips
// foreign characters, and Base64DecodeStrict, which rejects them. The lenient one keeps an
// unfinished group between Feed calls, so Finish has to follow the last Feed to give the final one
// or two bytes. Base64Decode, the buffer form and the file form all run through that decoder.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeValues() {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return values;
}

constexpr std::array<int8_t, 256> kValues = MakeValues();

}  // namespace

void Base64EncodeBlock(char* out, const uint8_t* in, size_t n) {
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
    *out++ = kAlphabet[(v >> 18) & 0x3F];
    *out++ = kAlphabet[(v >> 12) & 0x3F];
    *out++ = kAlphabet[(v >> 6) & 0x3F];
    *out++ = kAlphabet[v & 0x3F];
  }
  const size_t rest = n - i;
  if (rest == 0) return;
  // A missing second byte counts as zero and is not read. The single byte 0x4D gives v = 0x4D0000
  // and so "TQ==".
  const uint32_t v = (uint32_t{in[i]} << 16) | (rest == 2 ? uint32_t{in[i + 1]} << 8 : 0);
  *out++ = kAlphabet[(v >> 18) & 0x3F];
  *out++ = kAlphabet[(v >> 12) & 0x3F];
  *out++ = rest == 2 ? kAlphabet[(v >> 6) & 0x3F] : '=';
  *out++ = '=';
}

std::string Base64EncodeToString(std::string_view in) {
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  std::string out((in.size() + 2) / 3 * 4, '\0');
  Base64EncodeBlock(out.data(), reinterpret_cast<const uint8_t*>(in.data()), in.size());
  return out;
}

void Base64Decoder::Feed(std::string_view chunk, std::string& out) {
  if (m_ended) return;
  // Every four characters give three bytes, whichever path takes them.
  const size_t start = out.size();
  // Makes room for the most this call can write, since the loop stores through a raw pointer. With
  // 3 characters held over and 5 new ones that is 8 / 4 * 3 = 6 bytes; skipped characters leave a
  // surplus that the last resize cuts off.
  out.resize(start + (static_cast<size_t>(m_count) + chunk.size()) / 4 * 3);
  char* o = out.data() + start;
  const auto* p = reinterpret_cast<const uint8_t*>(chunk.data());
  const uint8_t* const end = p + chunk.size();
  while (p < end) {
    // The fast path may start only on a group boundary; with characters held over, it would split
    // the groups in the wrong places.
    if (m_count == 0) {
      // Whole groups of four alphabet characters, the bulk of every line;
      // "=" and line ends are not in the alphabet and leave this loop.
      while (end - p >= 4) {
        const int a = kValues[p[0]];
        const int b = kValues[p[1]];
        const int c = kValues[p[2]];
        const int d = kValues[p[3]];
        // Foreign characters have the value -1, so one of them is enough to make the OR negative.
        // The four are then taken singly below, where p has not moved yet.
        if ((a | b | c | d) < 0) break;
        const auto group = static_cast<uint32_t>(a << 18 | b << 12 | c << 6 | d);
        o[0] = static_cast<char>(group >> 16);
        o[1] = static_cast<char>(group >> 8);
        o[2] = static_cast<char>(group);
        o += 3;
        p += 4;
      }
      if (p == end) break;
    }
    const uint8_t ch = *p++;
    if (ch == '=') {
      // The partial group stays in m_group, because Finish still has to turn it into bytes.
      m_ended = true;
      break;
    }
    const int v = kValues[ch];
    if (v < 0) continue;
    m_group = (m_group << 6) | static_cast<uint32_t>(v);
    if (++m_count == 4) {
      o[0] = static_cast<char>(m_group >> 16);
      o[1] = static_cast<char>(m_group >> 8);
      o[2] = static_cast<char>(m_group);
      o += 3;
      m_group = 0;
      m_count = 0;
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
}

void Base64Decoder::Finish(std::string& out) {
  // Two characters carry one byte, three carry two; one alone carries nothing.
  if (m_count == 2) {
    // Two characters hold 12 bits, of which the top 8 are the byte. Three hold 18: "TWE" gives
    // 79236, so >> 10 yields 77 ("M") and the low byte of >> 2 yields 97 ("a").
    out.push_back(static_cast<char>(m_group >> 4));
  } else if (m_count == 3) {
    out.push_back(static_cast<char>(m_group >> 10));
    out.push_back(static_cast<char>(m_group >> 2));
  }
  m_group = 0;
  m_count = 0;
}

std::string Base64Decode(std::string_view in) {
  std::string out;
  out.reserve(in.size() / 4 * 3 + 2);
  Base64Decoder decoder;
  decoder.Feed(in, out);
  decoder.Finish(out);
  return out;
}

bool Base64DecodeStrict(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size() / 4 * 3 + 2);
  uint32_t group = 0;
  int count = 0;
  bool padded = false;
  for (const char c : in) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      if (padded && count == 0) continue;  // the second "=" of a pair
      // One character before the pad has only 6 bits, too few for a byte, and a pad at the start
      // of a group closes nothing.
      if (count < 2) return false;
      out.push_back(static_cast<char>(count == 2 ? group >> 4 : group >> 10));
      if (count == 3) out.push_back(static_cast<char>(group >> 2));
      padded = true;
      count = 0;
      group = 0;
      continue;
    }
    const int v = kValues[static_cast<uint8_t>(c)];
    if (v < 0 || padded) return false;  // a foreign character, or data after the padding
    group = (group << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<char>(group >> 16));
      out.push_back(static_cast<char>(group >> 8));
      out.push_back(static_cast<char>(group));
      count = 0;
      group = 0;
    }
  }
  // Characters left over without a pad fail here, so "TWE" is refused while "TWE=" passes.
  return count == 0;
}

size_t Base64DecodeBuffer(uint8_t* out, const char* in, size_t n) {
  const std::string bytes = Base64Decode(std::string_view(in, n));
  std::copy(bytes.begin(), bytes.end(), out);
  return bytes.size();
}

bool Base64DecodeFile(CXXFile& in, uint64_t endOffset, CXXFile& out) {
  Base64Decoder decoder;
  std::string collected;
  ForEachWindow(in, endOffset, [&](std::string_view window) {
    decoder.Feed(window, collected);
    WriteCollected(&out, collected, false);
    return !decoder.Ended();
  });
  // Groups may straddle windows, so the tail can be settled only after the last one.
  decoder.Finish(collected);
  WriteCollected(&out, collected, true);
  return true;
}

}  // namespace taruvo
