// The value forms of SETTING.DAT lines: numbers, lists, placements, colours.
// Numbers go through from_chars/to_chars, so no locale changes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings/AppSettings.h"

namespace taruvo {

// Up to max whitespace-separated signed decimal integers from the start,
// stopping at the first text that is not one (as a scanf of "%d %d ...").
// Values beyond 32 bits saturate.
std::vector<int32_t> ScanIntegers(std::u16string_view text, size_t max);

// A leading 64-bit decimal (blanks and a sign allowed); nothing when no
// digits come first or the number does not fit.
std::optional<int64_t> ScanInt64(std::u16string_view text);

// A leading decimal fraction (blanks and a sign allowed, "3", "1.5", "2e0");
// 0.0 when none comes first.
double ScanDecimal(std::u16string_view text);
// Six digits after the point, with '.' whatever the locale ("%f").
std::u16string FormatDecimal(double value);

std::u16string FormatSigned(int64_t n);

// TAB-separated entries: two TABs in a row give an empty entry; the text
// after the last TAB counts only when not empty.
std::vector<std::u16string> ParseTabList(std::u16string_view text);
// Each entry followed by one TAB.
std::u16string FormatTabList(const std::vector<std::u16string>& entries);

// "2 left top right bottom maximized": counts when at least six numbers are
// read; the first is ignored.
void ParsePlacement(std::u16string_view text, SettingsPlacement& placement);
std::u16string FormatPlacement(const SettingsPlacement& placement);

// Exactly five comma-separated numbers, else not valid.
ComposePlacement ParseComposePlacement(std::u16string_view text);
// Empty when not valid, so that reading it back stays not valid.
std::u16string FormatComposePlacement(const ComposePlacement& placement);

std::u16string FormatColorQuad(ColorRef a, ColorRef b, ColorRef c, ColorRef d);

}  // namespace taruvo
