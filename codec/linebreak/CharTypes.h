// The character properties that line breaking and character classes rest on,
// taken from ICU in one place so that a change of ICU shows in one test.
#pragma once

#include <cstdint>

namespace taruvo {

// Bits of CharTypesOf.
enum CharTypeBits : uint32_t {
  kTypeRightToLeft = 0x0001,     // strong right-to-left (Hebrew, Arabic letters)
  kTypeEuropeanNumber = 0x0002,  // a digit of the European number kind, full-width ones included
  kTypeWhiteSpace = 0x0004,      // a blank (space, ideographic space), not tab or line ends
  kTypeNonSpacing = 0x0008,      // a mark drawn over or under its base
  kTypeDiacritic = 0x0010,       // a modifying accent or sound mark
  kTypeVowelMark = 0x0020,       // a dependent vowel sign of an Indic script
  kTypeSymbol = 0x0040,          // a math, currency, modifier or other symbol
  kTypeKatakana = 0x0080,
  kTypeHiragana = 0x0100,        // the prolonged sound mark and the sound marks are both kana
  kTypeHalfWidth = 0x0200,
  kTypeFullWidth = 0x0400,
  kTypeIdeograph = 0x0800,
  kTypeAlpha = 0x1000,           // a letter of any script
};

// The CharTypeBits of one code point; a lone surrogate has the types of its
// unit value.
uint32_t CharTypesOf(char32_t c);
// CharTypesOf of every unit of the Basic Multilingual Plane (0x10000
// entries), for a caller that looks up a whole text.
const uint16_t* BmpCharTypes();

}  // namespace taruvo
