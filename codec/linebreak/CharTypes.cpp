// Maps ICU properties onto the few character types line breaking needs.
#include "codec/linebreak/CharTypes.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <vector>

namespace taruvo {

namespace {

uint32_t MaskOf(int8_t category) { return U_MASK(category); }

constexpr uint32_t kMarkCategories = U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ME_MASK;
constexpr uint32_t kSymbolCategories = U_GC_SM_MASK | U_GC_SC_MASK | U_GC_SK_MASK | U_GC_SO_MASK;

uint32_t DirectionTypes(UChar32 c) {
  switch (u_charDirection(c)) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
      return kTypeRightToLeft;
    case U_EUROPEAN_NUMBER:
      return kTypeEuropeanNumber;
    case U_WHITE_SPACE_NEUTRAL:
      return kTypeWhiteSpace;
    default:
      return 0;
  }
}

// Kana by script. Marks shared by both syllabaries (the prolonged sound mark,
// the voiced sound marks) count as both; punctuation shared with Chinese
// (。「」・) counts as neither.
uint32_t KanaTypes(UChar32 c, uint32_t category) {
  UErrorCode error = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &error);
  if (U_FAILURE(error)) return 0;
  if (script == USCRIPT_KATAKANA) return kTypeKatakana;
  if (script == USCRIPT_HIRAGANA) return kTypeHiragana;
  if ((category & U_GC_P_MASK) != 0) return 0;
  if (uscript_hasScript(c, USCRIPT_KATAKANA) && uscript_hasScript(c, USCRIPT_HIRAGANA)) {
    return kTypeKatakana | kTypeHiragana;
  }
  return 0;
}

uint32_t WidthTypes(UChar32 c) {
  switch (u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_WIDE:
    case U_EA_FULLWIDTH:
      return kTypeFullWidth;
    case U_EA_HALFWIDTH:
    case U_EA_NARROW:
      return kTypeHalfWidth;
    default:
      return 0;
  }
}

bool IsIdeograph(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_IDEOGRAPHIC)) return true;
  UErrorCode error = U_ZERO_ERROR;
  return uscript_getScript(c, &error) == USCRIPT_HAN && U_SUCCESS(error);
}

// The types of one code point straight from ICU.
uint32_t ComputeTypes(char32_t code) {
  const UChar32 c = static_cast<UChar32>(code);
  const uint32_t category = MaskOf(u_charType(c));
  uint32_t types = DirectionTypes(c) | KanaTypes(c, category) | WidthTypes(c);
  if ((category & (U_GC_MN_MASK | U_GC_ME_MASK)) != 0) types |= kTypeNonSpacing;
  // Only marks, modifier symbols and modifier letters count as diacritics: the
  // property also lists punctuation such as the middle dot, which must stay a
  // character of its own.
  if (u_hasBinaryProperty(c, UCHAR_DIACRITIC) &&
      (category & (kMarkCategories | U_GC_SK_MASK | U_GC_LM_MASK)) != 0) {
    types |= kTypeDiacritic;
  }
  if ((category & U_GC_MC_MASK) != 0 ||
      u_getIntPropertyValue(c, UCHAR_INDIC_SYLLABIC_CATEGORY) == U_INSC_VOWEL_DEPENDENT) {
    types |= kTypeVowelMark;
  }
  if ((category & kSymbolCategories) != 0) types |= kTypeSymbol;
  if (IsIdeograph(c)) types |= kTypeIdeograph;
  if ((category & U_GC_L_MASK) != 0) types |= kTypeAlpha;
  return types;
}

// Display text runs to millions of units: the Basic Multilingual Plane is
// looked up once and kept.
static_assert(kTypeAlpha <= 0x8000, "the types of a character fit in 16 bits");
const std::vector<uint16_t>& BmpTypes() {
  static const std::vector<uint16_t> table = [] {
    std::vector<uint16_t> types(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c) types[c] = static_cast<uint16_t>(ComputeTypes(c));
    return types;
  }();
  return table;
}

}  // namespace

uint32_t CharTypesOf(char32_t code) {
  return code < 0x10000 ? BmpTypes()[code] : ComputeTypes(code);
}

const uint16_t* BmpCharTypes() { return BmpTypes().data(); }

}  // namespace taruvo
