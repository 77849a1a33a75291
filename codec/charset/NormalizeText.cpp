// Normalisation forms through ICU's unorm2 instances (shared, thread-safe).
#include "codec/charset/NormalizeText.h"

#include <unicode/unorm2.h>

#include <array>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace taruvo {
namespace {

const UNormalizer2* Instance(int form) {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* n = nullptr;
  switch (form) {
    case kNormalizationC: n = unorm2_getNFCInstance(&err); break;
    case kNormalizationD: n = unorm2_getNFDInstance(&err); break;
    case kNormalizationKC: n = unorm2_getNFKCInstance(&err); break;
    case kNormalizationKD: n = unorm2_getNFKDInstance(&err); break;
    default: return nullptr;
  }
  return U_SUCCESS(err) ? n : nullptr;
}

// Ranges of units that NFC keeps as they are wherever they stand: quick
// check yes and combining class 0, so nothing composes with them or moves.
// Latin to the spacing modifiers, CJK punctuation before the tone marks,
// kana without the combining voicing marks, the unified ideographs, the
// full-width and half-width forms. The normaliser's test checks every unit.
constexpr struct {
  char16_t first;
  char16_t last;
} kPlainRanges[] = {
    {0x0000, 0x02FF}, {0x3000, 0x3029}, {0x3041, 0x3096}, {0x309B, 0x30FF}, {0x4E00, 0x9FFF}, {0xFF01, 0xFFEE},
};

// One byte a unit (64 KiB, of which text touches a few lines): a look-up
// and an AND a unit, without shifts.
constexpr std::array<uint8_t, 0x10000> kPlainUnits = [] {
  std::array<uint8_t, 0x10000> plain{};
  for (const auto& range : kPlainRanges) {
    for (uint32_t u = range.first; u <= range.last; ++u) plain[u] = 1;
  }
  return plain;
}();

#if defined(__x86_64__)
// The test of IsPlainText thirty-two units a round, against the ranges
// themselves; false at the first round with a unit outside them. Leaves at
// the units after the last full round.
__attribute__((target("avx512f,avx512bw"))) bool PlainRoundsAvx512(std::u16string_view& text) {
  for (; text.size() >= 32; text.remove_prefix(32)) {
    const __m512i units = _mm512_loadu_si512(text.data());
    __mmask32 plain = 0;
    for (const auto& range : kPlainRanges) {
      const __m512i offsets = _mm512_sub_epi16(units, _mm512_set1_epi16(static_cast<short>(range.first)));
      plain |= _mm512_cmple_epu16_mask(offsets, _mm512_set1_epi16(static_cast<short>(range.last - range.first)));
    }
    if (plain != 0xFFFFFFFF) return false;
  }
  return true;
}

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has;
}
#endif

// Whether text holds only such units (most mail text, Japanese or not):
// then it is in NFC without asking ICU.
bool IsPlainText(std::u16string_view text) {
#if defined(__x86_64__)
  if (HasAvx512() && !PlainRoundsAvx512(text)) return false;
#endif
  uint8_t plain = 1;
  for (const char16_t unit : text) plain &= kPlainUnits[unit];
  return plain != 0;
}

}  // namespace

bool IsNormalizationPlainUnit(char16_t unit) { return kPlainUnits[unit] != 0; }

bool LoadNormalizeString() { return Instance(kNormalizationC) != nullptr; }

bool IsNormalizedText(int form, std::u16string_view text) {
  const UNormalizer2* normalizer = Instance(form);
  if (text.empty() || normalizer == nullptr || text.size() > INT32_MAX / 4) return true;
  if (form == kNormalizationC && IsPlainText(text)) return true;
  const auto* src = reinterpret_cast<const UChar*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  // The quick check's table settles nearly all text (ASCII, kana, kanji) at
  // once; the full check is left for what it cannot settle.
  UErrorCode err = U_ZERO_ERROR;
  if (unorm2_spanQuickCheckYes(normalizer, src, length, &err) == length && U_SUCCESS(err)) return true;
  err = U_ZERO_ERROR;
  return unorm2_isNormalized(normalizer, src, length, &err) && U_SUCCESS(err);
}

std::u16string NormalizeText(int form, std::u16string_view text) {
  if (text.empty()) return {};
  const UNormalizer2* normalizer = Instance(form);
  if (IsNormalizedText(form, text)) return std::u16string(text);
  const auto* src = reinterpret_cast<const UChar*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  std::u16string out(text.size() + text.size() / 2 + 16, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t written = unorm2_normalize(normalizer, src, length, reinterpret_cast<UChar*>(out.data()),
                                     static_cast<int32_t>(out.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<size_t>(written), u'\0');
    err = U_ZERO_ERROR;
    written = unorm2_normalize(normalizer, src, length, reinterpret_cast<UChar*>(out.data()), written, &err);
  }
  if (U_FAILURE(err)) return std::u16string(text);
  out.resize(static_cast<size_t>(written));
  return out;
}

}  // namespace taruvo
