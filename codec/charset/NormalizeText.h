// Unicode normalisation of UTF-16 text through ICU.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

// The forms by their numbers of old: 1 NFC (what every caller asks for),
// 2 NFD, 5 NFKC, 6 NFKD.
inline constexpr int kNormalizationC = 1;
inline constexpr int kNormalizationD = 2;
inline constexpr int kNormalizationKC = 5;
inline constexpr int kNormalizationKD = 6;

// True when the normaliser can be used; the program does not start without it.
[[nodiscard]] bool LoadNormalizeString();

// The text in the given form; the text unchanged when the form is unknown or
// normalisation fails.
std::u16string NormalizeText(int form, std::u16string_view text);
// Whether NormalizeText would give the text back unchanged, known without
// copying it (also true when the form is unknown).
bool IsNormalizedText(int form, std::u16string_view text);
// Whether NFC keeps the unit as it is wherever it stands (text of such
// units IsNormalizedText settles for NFC without ICU).
bool IsNormalizationPlainUnit(char16_t unit);

}  // namespace taruvo
