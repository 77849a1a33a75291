// UTF-8 and UTF-16 converted both ways, the display texts of megabytes
// among them.
#include "platform/text/WideText.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace taruvo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; rejects overlong forms,
// surrogates and values past U+10FFFF.
char32_t NextUtf8(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  size_t k = i + 1;
  for (int n = 0; n < extra; ++n, ++k) {
    if (k >= text.size() || (byte(k) & 0xC0) != 0x80) {
      i = k;
      return kReplacement;
    }
    value = (value << 6) | (byte(k) & 0x3F);
  }
  i = k;
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
  return value;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextUtf8(text, i);
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string NarrowAscii(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out.push_back(static_cast<char>(c));
  return out;
}

namespace {

// The UTF-8 of text without surrogates into out: ASCII four units at a
// time, and the three-byte form (kana, kanji) tested before the two-byte
// one, since Japanese text is mostly those two.
void BmpToUtf8(std::u16string_view text, char* out) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    uint64_t four = 0;
    if (end - p >= 4 && (std::memcpy(&four, p, 8), (four & 0xFF80FF80FF80FF80ull) == 0)) {
      for (int k = 0; k < 4; ++k) out[k] = static_cast<char>(p[k]);
      out += 4;
      p += 4;
      continue;
    }
    const char32_t c = *p++;
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
    } else if (c >= 0x800) {
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

#if defined(__x86_64__)
// The same sixteen units a round: each unit's one, two or three bytes are
// built in a lane of four, and the lanes' used bytes packed together. A
// round of ASCII only narrows. The units after the last full round go
// through BmpToUtf8.
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2"))) void BmpToUtf8Avx512(std::u16string_view text,
                                                                                     char* out) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  const __m512i low6 = _mm512_set1_epi32(0x3F);
  const __m512i continuation = _mm512_set1_epi32(0x80);
  for (; end - p >= 16; p += 16) {
    const __m512i units = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    const __mmask16 ascii = _mm512_cmplt_epu32_mask(units, _mm512_set1_epi32(0x80));
    if (ascii == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtepi32_epi8(units));
      out += 16;
      continue;
    }
    const __mmask16 two = _mm512_cmplt_epu32_mask(units, _mm512_set1_epi32(0x800)) & ~ascii;
    const __m512i last = _mm512_or_si512(continuation, _mm512_and_si512(units, low6));
    const __m512i middle = _mm512_or_si512(continuation, _mm512_and_si512(_mm512_srli_epi32(units, 6), low6));
    // Three bytes: 1110xxxx 10xxxxxx 10xxxxxx, first byte lowest.
    __m512i lanes = _mm512_or_si512(
        _mm512_or_si512(_mm512_or_si512(_mm512_set1_epi32(0xE0), _mm512_srli_epi32(units, 12)),
                        _mm512_slli_epi32(middle, 8)),
        _mm512_slli_epi32(last, 16));
    const __m512i twoBytes = _mm512_or_si512(_mm512_or_si512(_mm512_set1_epi32(0xC0), _mm512_srli_epi32(units, 6)),
                                             _mm512_slli_epi32(last, 8));
    lanes = _mm512_mask_mov_epi32(lanes, two, twoBytes);
    lanes = _mm512_mask_mov_epi32(lanes, ascii, units);
    __m512i used = _mm512_set1_epi32(0x00FFFFFF);
    used = _mm512_mask_mov_epi32(used, two, _mm512_set1_epi32(0x0000FFFF));
    used = _mm512_mask_mov_epi32(used, ascii, _mm512_set1_epi32(0x000000FF));
    const __mmask64 keep = _mm512_test_epi8_mask(used, used);
    const __m512i packed = _mm512_maskz_compress_epi8(keep, lanes);
    const auto count = static_cast<unsigned>(std::popcount(keep));
    _mm512_mask_storeu_epi8(out, (__mmask64{1} << count) - 1, packed);
    out += count;
  }
  BmpToUtf8(std::u16string_view(p, static_cast<size_t>(end - p)), out);
}

// The count of Utf16ToUtf8 thirty-two units a round: adds to length the
// bytes each unit takes beyond one, and notes any surrogate. Returns how
// many units it counted (whole rounds only).
__attribute__((target("avx512f,avx512bw,popcnt"))) size_t CountBmpUtf8Avx512(std::u16string_view text, size_t& length,
                                                                             bool& surrogates) {
  size_t i = 0;
  __mmask32 anySurrogate = 0;
  for (; text.size() - i >= 32; i += 32) {
    const __m512i units = _mm512_loadu_si512(text.data() + i);
    const __mmask32 two = _mm512_cmpge_epu16_mask(units, _mm512_set1_epi16(0x80));
    const __mmask32 three = _mm512_cmpge_epu16_mask(units, _mm512_set1_epi16(0x800));
    anySurrogate |= _mm512_cmpeq_epi16_mask(_mm512_and_si512(units, _mm512_set1_epi16(static_cast<short>(0xF800))),
                                            _mm512_set1_epi16(static_cast<short>(0xD800)));
    length += static_cast<size_t>(std::popcount(two)) + static_cast<size_t>(std::popcount(three));
  }
  surrogates |= anySurrogate != 0;
  return i;
}

bool HasAvx512Vbmi2() {
  static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                          __builtin_cpu_supports("avx512vbmi2");
  return has;
}
#endif

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  // The exact length first, then the bytes written through a pointer: a
  // display text of megabytes is converted without a check of capacity
  // per byte, into a string no larger than it needs.
  // Without surrogates (nearly every text) the count runs without branches,
  // many units a round.
  size_t length = text.size();
  bool surrogates = false;
  size_t counted = 0;
#if defined(__x86_64__)
  if (HasAvx512Vbmi2()) counted = CountBmpUtf8Avx512(text, length, surrogates);
#endif
  for (const char16_t unit : text.substr(counted)) {
    length += static_cast<size_t>(unit >= 0x80) + static_cast<size_t>(unit >= 0x800);
    surrogates |= (unit & 0xF800) == 0xD800;
  }
  if (surrogates) {
    length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t unit = text[i];
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        length += 4;  // a pair
        ++i;
      } else {
        length += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;  // a lone surrogate becomes U+FFFD, three bytes
      }
    }
  }
  std::string out(length, '\0');
  if (!surrogates) {
#if defined(__x86_64__)
    if (HasAvx512Vbmi2()) {
      BmpToUtf8Avx512(text, out.data());
      return out;
    }
#endif
    BmpToUtf8(text, out.data());
    return out;
  }
  char* o = out.data();
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    char32_t c = *p++;
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (c >> 12));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (c >> 18));
      *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::filesystem::path PathFromWide(std::u16string_view text) {
  return std::filesystem::path(Utf16ToUtf8(text));
}

std::u16string WideFromPath(const std::filesystem::path& path) { return Utf8ToUtf16(path.native()); }

}  // namespace taruvo
