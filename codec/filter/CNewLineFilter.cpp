// The newline rule for bytes and for UTF-16 units.
#include "codec/filter/CNewLineFilter.h"

#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace taruvo {
namespace {

void WriteUnit(char16_t unit, char*& cursor) {
  *cursor++ = static_cast<char>(unit & 0xFF);
  *cursor++ = static_cast<char>(unit >> 8);
}

// Handles the line end at p (a CR or an LF); returns where reading goes on.
const char* PutLineEnd(const char* p, const char* end, char*& out, bool& afterCr) {
  out[0] = '\r';
  out[1] = '\n';
  out += 2;
  if (*p == '\n') return p + 1;
  if (p + 1 == end) {
    afterCr = true;  // the LF that may follow belongs to this CR
    return end;
  }
  return p[1] == '\n' ? p + 2 : p + 1;
}

#if defined(__x86_64__)
// The rounds of WriteCrLf thirty-two bytes at a time, while that many are
// left: a long line (a base64 attachment's) takes half the rounds.
__attribute__((target("avx2"))) void WriteCrLfAvx2(const char*& input, const char* end, char*& output, bool& afterCr) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  // In registers for the loop: a byte stored through out could otherwise be
  // the pointers themselves, read back after every store.
  const char* p = input;
  char* out = output;
  while (end - p >= 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto mask = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(block, cr), _mm256_cmpeq_epi8(block, lf))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), block);
    if (mask == 0) {
      p += 32;
      out += 32;
      continue;
    }
    const int k = __builtin_ctz(mask);
    p += k;
    out += k;
    p = PutLineEnd(p, end, out, afterCr);
  }
  input = p;
  output = out;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

char* WriteCrLf(std::string_view input, char* out, bool& afterCr) {
  const char* p = input.data();
  const char* const end = p + input.size();
  if (p == end) return out;  // a pending CR waits for a piece with bytes
  if (afterCr && *p == '\n') ++p;
  afterCr = false;
#if defined(__x86_64__)
  if (HasAvx2()) WriteCrLfAvx2(p, end, out, afterCr);
#endif
#if defined(__SSE2__)
  // Each round stores sixteen (or thirty-two) bytes at out whatever they
  // hold and keeps only those before the first line end. Reading never passes the input's end,
  // and out stays at most 2 * (bytes read) ahead, so the store stays within
  // the 2 * size bytes the caller provides.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
    if (mask == 0) {
      p += 16;
      out += 16;
      continue;
    }
    const int k = __builtin_ctz(mask);
    p += k;
    out += k;
    p = PutLineEnd(p, end, out, afterCr);
  }
#endif
  while (p < end) {
    const char c = *p;
    if (c == '\r' || c == '\n') {
      p = PutLineEnd(p, end, out, afterCr);
    } else {
      *out++ = c;
      ++p;
    }
  }
  return out;
}

std::string ToCrLf(std::string_view text) {
  std::string out(2 * text.size(), '\0');
  bool afterCr = false;
  out.resize(static_cast<size_t>(WriteCrLf(text, out.data(), afterCr) - out.data()));
  return out;
}

std::string_view CNewLineFilter::Convert(std::string_view input) {
  const size_t bound = 2 * input.size();
  char* const begin = Reserve(bound);
  char* const out = WriteCrLf(input, begin, m_afterCr);
  assert(static_cast<size_t>(out - begin) <= bound);
  return {begin, static_cast<size_t>(out - begin)};
}

void CNewLineFilterUnicode::Reset() {
  m_afterCr = false;
  m_hasOddByte = false;
}

void CNewLineFilterUnicode::PutUnit(char16_t unit, char*& cursor) {
  if (unit == m_lf && m_afterCr) {
    m_afterCr = false;
    return;
  }
  if (unit == m_cr || unit == m_lf) {
    WriteUnit(m_cr, cursor);
    WriteUnit(m_lf, cursor);
    m_afterCr = unit == m_cr;
  } else {
    WriteUnit(unit, cursor);
    m_afterCr = false;
  }
}

std::string_view CNewLineFilterUnicode::Convert(std::string_view input) {
  const size_t bound = 2 * input.size() + 10;
  char* const begin = Reserve(bound);
  char* out = begin;
  const auto byteAt = [&](size_t i) { return static_cast<uint8_t>(input[i]); };
  size_t i = 0;
  if (m_hasOddByte && !input.empty()) {
    PutUnit(static_cast<char16_t>(m_oddByte | byteAt(0) << 8), out);
    m_hasOddByte = false;
    i = 1;
  }
  for (; i + 1 < input.size(); i += 2) PutUnit(static_cast<char16_t>(byteAt(i) | byteAt(i + 1) << 8), out);
  if (i < input.size()) {
    m_oddByte = byteAt(i);
    m_hasOddByte = true;
  }
  assert(static_cast<size_t>(out - begin) <= bound);
  return {begin, static_cast<size_t>(out - begin)};
}

std::u16string ConvertUnitsToCrLf(CNewLineFilterUnicode& filter, std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  const std::string_view out = filter.Convert(bytes);
  std::u16string units(out.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<uint8_t>(out[2 * i]) | (static_cast<uint8_t>(out[2 * i + 1]) << 8));
  }
  return units;
}

}  // namespace taruvo
