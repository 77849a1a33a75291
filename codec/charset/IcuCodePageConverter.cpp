// Which ICU converter stands for which Windows code page, and the streaming
// conversion through it.
#include "codec/charset/IcuCodePageConverter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace taruvo {
namespace {

struct IcuName {
  int codePage;
  const char* name;
};

// Pages that ICU lacks are absent. The Mac Chinese and Korean pages are read
// with the table they extend (Big5, GB2312, EUC-KR), which decodes their
// common characters correctly.
constexpr IcuName kIcuNames[] = {
    {37, "ibm-37"},       {437, "ibm-437"},     {500, "ibm-500"},     {708, "ASMO-708"},
    {720, "ibm-720"},     {737, "ibm-737"},     {775, "ibm-775"},     {850, "ibm-850"},
    {852, "ibm-852"},     {855, "ibm-855"},     {857, "ibm-857"},     {858, "ibm-858"},
    {860, "ibm-860"},     {861, "ibm-861"},     {862, "ibm-862"},     {863, "ibm-863"},
    {864, "ibm-864"},     {865, "ibm-865"},     {866, "ibm-866"},     {869, "ibm-869"},
    {870, "ibm-870"},     {874, "windows-874"}, {875, "ibm-875"},     {936, "windows-936"},
    {949, "windows-949"}, {950, "windows-950"}, {1026, "ibm-1026"},   {1047, "ibm-1047"},
    {1140, "ibm-1140"},   {1141, "ibm-1141"},   {1142, "ibm-1142"},   {1143, "ibm-1143"},
    {1144, "ibm-1144"},   {1145, "ibm-1145"},   {1146, "ibm-1146"},   {1147, "ibm-1147"},
    {1148, "ibm-1148"},   {1149, "ibm-1149"},   {1250, "windows-1250"}, {1251, "windows-1251"},
    {1252, "windows-1252"}, {1253, "windows-1253"}, {1254, "windows-1254"}, {1255, "windows-1255"},
    {1256, "windows-1256"}, {1257, "windows-1257"}, {1258, "windows-1258"}, {10000, "macintosh"},
    {10002, "windows-950"}, {10003, "EUC-KR"},  {10006, "x-mac-greek"}, {10007, "x-mac-cyrillic"},
    {10008, "GB2312"},    {10029, "x-mac-centraleurroman"}, {10081, "x-mac-turkish"},
    {20127, "US-ASCII"},  {20273, "ibm-273"},   {20277, "ibm-277"},   {20278, "ibm-278"},
    {20280, "ibm-280"},   {20284, "ibm-284"},   {20285, "ibm-285"},   {20290, "ibm-290"},
    {20297, "ibm-297"},   {20420, "ibm-420"},   {20424, "ibm-424"},   {20838, "ibm-838"},
    {20866, "KOI8-R"},    {20871, "ibm-871"},   {20932, "EUC-JP"},    {20936, "GB2312"},
    {20949, "EUC-KR"},    {21025, "ibm-1025"},  {21866, "KOI8-U"},    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"},
    {28605, "ISO-8859-15"}, {38598, "ISO-8859-8"}, {50225, "ISO-2022-KR"}, {50227, "ISO-2022-CN"},
    {50229, "ISO-2022-CN-EXT"}, {51949, "EUC-KR"}, {51950, "EUC-TW"}, {52936, "HZ"},
    {54936, "GB18030"},   {57002, "x-iscii-de"}, {57003, "x-iscii-be"}, {57004, "x-iscii-ta"},
    {57005, "x-iscii-te"}, {57006, "x-iscii-as"}, {57007, "x-iscii-or"}, {57008, "x-iscii-ka"},
    {57009, "x-iscii-ma"}, {57010, "x-iscii-gu"}, {57011, "x-iscii-pa"}, {65000, "UTF-7"},
    {65001, "UTF-8"},
};

// Every invalid or unmappable sequence becomes one U+FFFD, whatever
// substitute the code page itself defines (some single-byte tables use U+001A).
void ToUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;
  *err = U_ZERO_ERROR;
  const UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

// One character of well-formed UTF-8 at p (eight bytes of ASCII at once)
// written at o; false, with nothing taken, when p holds none (or only the
// start of one). The three-byte form (kana, kanji) is tested before the
// two-byte one, since Japanese text is mostly those.
[[gnu::always_inline]] inline bool TakeWellFormed(const unsigned char*& p, const unsigned char* end, char16_t*& o) {
  const auto continuation = [](unsigned c) { return (c & 0xC0) == 0x80; };
  const unsigned b = *p;
  if (b < 0x80) {
    uint64_t word = 0;
    if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0)) {
      for (int k = 0; k < 8; ++k) o[k] = p[k];
      p += 8;
      o += 8;
    } else {
      *o++ = static_cast<char16_t>(b);
      ++p;
    }
  } else if (b >= 0xE0 && b < 0xF0 && end - p >= 3 && continuation(p[1]) && continuation(p[2]) &&
             (b != 0xE0 || p[1] >= 0xA0) && (b != 0xED || p[1] < 0xA0)) {
    *o++ = static_cast<char16_t>((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
    p += 3;
  } else if (b >= 0xC2 && b < 0xE0 && end - p >= 2 && continuation(p[1])) {
    *o++ = static_cast<char16_t>((b & 0x1F) << 6 | (p[1] & 0x3F));
    p += 2;
  } else if (b >= 0xF0 && b < 0xF5 && end - p >= 4 && continuation(p[1]) && continuation(p[2]) &&
             continuation(p[3]) && (b != 0xF0 || p[1] >= 0x90) && (b != 0xF4 || p[1] < 0x90)) {
    const uint32_t c = ((b & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F)) - 0x10000;
    *o++ = static_cast<char16_t>(0xD800 + (c >> 10));
    *o++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    p += 4;
  } else {
    return false;
  }
  return true;
}

#if defined(__x86_64__)
#define TARUVO_AVX512_VBMI __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi")))

// The bytes at offset, offset + 3 … offset + 45 of bytes.
TARUVO_AVX512_VBMI __m128i EveryThirdByte(__m512i bytes, int offset) {
  const __m128i step = _mm_setr_epi8(0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45);
  const __m128i at = _mm_add_epi8(step, _mm_set1_epi8(static_cast<char>(offset)));
  return _mm512_castsi512_si128(_mm512_permutexvar_epi8(_mm512_castsi128_si512(at), bytes));
}

// Up to sixteen three-byte characters in a row at p, which has at least 48
// bytes, each character's bytes gathered into lanes of their own; writes
// the units of those before the first that is not one (well-formed) and
// returns how many.
TARUVO_AVX512_VBMI size_t TakeThreeByteRun(const unsigned char* p, char16_t* o) {
  const __m512i bytes = _mm512_maskz_loadu_epi8((__mmask64{1} << 48) - 1, p);
  const __m128i lead = EveryThirdByte(bytes, 0);
  const __m128i second = EveryThirdByte(bytes, 1);
  const __m128i third = EveryThirdByte(bytes, 2);
  const __m128i top2 = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i top4 = _mm_set1_epi8(static_cast<char>(0xF0));
  __mmask16 sound = _mm_cmpeq_epi8_mask(_mm_and_si128(lead, top4), _mm_set1_epi8(static_cast<char>(0xE0)));
  sound &= _mm_cmpeq_epi8_mask(_mm_and_si128(second, top2), _mm_set1_epi8(static_cast<char>(0x80)));
  sound &= _mm_cmpeq_epi8_mask(_mm_and_si128(third, top2), _mm_set1_epi8(static_cast<char>(0x80)));
  // Neither an overlong form (E0 below A0) nor a surrogate (ED from A0 on).
  const __mmask16 lowSecond = _mm_cmplt_epu8_mask(second, _mm_set1_epi8(static_cast<char>(0xA0)));
  sound &= ~(_mm_cmpeq_epi8_mask(lead, _mm_set1_epi8(static_cast<char>(0xE0))) & lowSecond);
  sound &= ~(_mm_cmpeq_epi8_mask(lead, _mm_set1_epi8(static_cast<char>(0xED))) & ~lowSecond);
  const auto count = static_cast<unsigned>(std::countr_one(static_cast<unsigned>(sound)));
  if (count == 0) return 0;
  const __m256i low6 = _mm256_set1_epi16(0x3F);
  const __m256i units = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi16(_mm256_cvtepu8_epi16(lead), 12),
                      _mm256_slli_epi16(_mm256_and_si256(_mm256_cvtepu8_epi16(second), low6), 6)),
      _mm256_and_si256(_mm256_cvtepu8_epi16(third), low6));
  _mm256_mask_storeu_epi16(o, static_cast<__mmask16>((1U << count) - 1), units);
  return count;
}

// Up to thirty-two ASCII bytes in a row at p, which has at least 32 bytes;
// writes their units and returns how many.
TARUVO_AVX512_VBMI size_t TakeAsciiRun(const unsigned char* p, char16_t* o) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const auto count = static_cast<unsigned>(_tzcnt_u32(static_cast<uint32_t>(_mm256_movemask_epi8(bytes))));
  _mm512_mask_storeu_epi16(o, static_cast<__mmask32>((uint64_t{1} << count) - 1), _mm512_cvtepu8_epi16(bytes));
  return count;
}

// AppendWellFormedUtf8's walk with runs of ASCII and of three-byte
// characters taken at once while 48 bytes are left.
TARUVO_AVX512_VBMI void TakeWellFormedAvx512(const unsigned char*& p, const unsigned char* end, char16_t*& o) {
  while (p < end) {
    if (end - p >= 48) {
      if (*p < 0x80) {
        const size_t count = TakeAsciiRun(p, o);
        p += count;
        o += count;
        continue;
      }
      if (*p >= 0xE0 && *p < 0xF0) {
        const size_t count = TakeThreeByteRun(p, o);
        p += 3 * count;
        o += count;
        if (count != 0) continue;
      }
    }
    if (!TakeWellFormed(p, end, o)) return;
  }
}
#undef TARUVO_AVX512_VBMI

bool HasAvx512Vbmi() {
  static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                          __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi");
  return has;
}
#endif

// Appends the UTF-16 of the longest start of bytes that is whole,
// well-formed UTF-8, and returns its length; ICU converts the rest from
// there (a character boundary, so it reads it as it would have in the
// whole), and its substitutions stay the only ones. Mail text is nearly always well-formed, and going
// through ICU cost a quarter of decoding a UTF-8 mail for display.
size_t AppendWellFormedUtf8(std::string_view bytes, std::u16string& out) {
  const size_t start = out.size();
  out.resize(start + bytes.size());  // never more units than bytes
  char16_t* o = out.data() + start;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
#if defined(__x86_64__)
  if (HasAvx512Vbmi()) {
    TakeWellFormedAvx512(p, end, o);
  } else {
    while (p < end && TakeWellFormed(p, end, o)) {
    }
  }
#else
  while (p < end && TakeWellFormed(p, end, o)) {
  }
#endif
  out.resize(static_cast<size_t>(o - out.data()));
  return static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(bytes.data()));
}

}  // namespace

const char* IcuConverterName(int codePage) {
  const auto it = std::find_if(std::begin(kIcuNames), std::end(kIcuNames),
                               [codePage](const IcuName& n) { return n.codePage == codePage; });
  return it != std::end(kIcuNames) ? it->name : nullptr;
}

IcuCodePageConverter::IcuCodePageConverter(int codePage) {
  m_name = IcuConverterName(codePage);
  if (m_name == nullptr) return;
  // UTF-8 is ICU's own algorithm and always opens; its converter is opened
  // only when text that is not whole, well-formed UTF-8 comes (opening and
  // closing one for every header word and text part cost more than the
  // conversion of most of them).
  m_utf8 = codePage == 65001;
  if (!m_utf8) (void)Open();
}

IcuCodePageConverter::~IcuCodePageConverter() {
  if (m_converter != nullptr) ucnv_close(m_converter);
}

bool IcuCodePageConverter::Open() {
  if (m_converter != nullptr) return true;
  if (m_name == nullptr) return false;
  UErrorCode err = U_ZERO_ERROR;
  m_converter = ucnv_open(m_name, &err);
  if (U_FAILURE(err)) {
    m_converter = nullptr;
    m_name = nullptr;
    return false;
  }
  ucnv_setToUCallBack(m_converter, ToUnicodeReplacement, nullptr, nullptr, nullptr, &err);
  return true;
}

void IcuCodePageConverter::Convert(std::string_view bytes, bool last, std::u16string& out) {
  if (m_name == nullptr) return;
  if (m_utf8 && !m_mayHoldBytes) {
    bytes.remove_prefix(AppendWellFormedUtf8(bytes, out));
    if (bytes.empty()) {
      if (last && m_converter != nullptr) ucnv_resetToUnicode(m_converter);
      return;
    }
  }
  if (!Open()) return;
  const char* source = bytes.data();
  const char* const sourceEnd = bytes.data() + bytes.size();
  std::array<UChar, 8192> chunk;
  UErrorCode err = U_ZERO_ERROR;
  do {
    err = U_ZERO_ERROR;
    UChar* target = chunk.data();
    ucnv_toUnicode(m_converter, &target, chunk.data() + chunk.size(), &source, sourceEnd, nullptr, last, &err);
    out.append(reinterpret_cast<const char16_t*>(chunk.data()), static_cast<size_t>(target - chunk.data()));
  } while (err == U_BUFFER_OVERFLOW_ERROR);
  if (last) ucnv_resetToUnicode(m_converter);
  m_mayHoldBytes = !last;
}

}  // namespace taruvo
