// The folding tables of the string searchers: which units count as blanks,
// how width and case fold, and which kana take the voiced and semi-voiced
// sound marks. Built once on first use; safe from any thread afterwards.
#pragma once

#include <array>
#include <cstdint>

namespace taruvo {

// A table of one UTF-16 unit per UTF-16 unit (65,536 entries).
using SearchMap = std::array<char16_t, 0x10000>;

inline constexpr char16_t kVoicedSoundMark = u'\u309B';
inline constexpr char16_t kSemiVoicedSoundMark = u'\u309C';

// The 26 blanks skipped when blanks are ignored: U+0009-U+000D, U+0020,
// U+0085, U+00A0, U+1680, U+180E, U+2000-U+200A, U+2028, U+2029, U+202F,
// U+205F and U+3000.
bool IsSearchWhiteSpace(char16_t unit);

// Full-width ASCII (but U+FF02, U+FF07, U+FF3C, U+FF40) to ASCII, U+3000 to
// a space, the curly quotes U+2018, U+2019, U+201D and U+FFE5 to their ASCII
// forms, half-width katakana and punctuation to full width, and the
// half-width sound marks to U+309B and U+309C. Every other unit to itself.
const SearchMap& WidthFoldTable();

// Every unit of the Basic Multilingual Plane with a simple lower-case form
// to that form (ICU's character database), every other unit to itself.
const SearchMap& CaseFoldTable();

// The voiced kana of an unvoiced one (か → が), or 0 when it takes no
// voiced sound mark; and back (が → か).
char16_t VoicedKanaOf(char16_t plain);
char16_t UnvoicedKanaOf(char16_t voiced);
// The same for the semi-voiced sound mark (は → ぱ, ぱ → は).
char16_t SemiVoicedKanaOf(char16_t plain);
char16_t UnSemiVoicedKanaOf(char16_t semiVoiced);

}  // namespace taruvo
