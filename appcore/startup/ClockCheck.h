// The clock check at the very start: a clock outside these years is taken
// for one that was never set, and ends start-up before anything is read or
// written.
#pragma once

#include <ctime>
#include <string>

namespace taruvo {

inline constexpr int kFirstUsableYear = 1996;
inline constexpr int kLastUsableYear = 2035;

// Message 10377.
inline constexpr char16_t kClockWrongMessage[] = u"パソコンの時計の日付を修正してから再起動してください。";

// Whether the local year of now lies within the usable years; false too when
// the time cannot be converted to local time.
[[nodiscard]] bool IsClockUsable(std::time_t now);

// "2026年12月14日 09時05分": the current local time as the first-run clock
// dialog shows it. Empty when the time cannot be converted.
std::u16string ClockDialogText(std::time_t now);

}  // namespace taruvo
