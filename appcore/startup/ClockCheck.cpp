// The start-up clock check and the clock dialog's time text.
#include "appcore/startup/ClockCheck.h"

#include <cstdio>

#include "platform/text/WideText.h"

namespace taruvo {

bool IsClockUsable(std::time_t now) {
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return false;
  // tm_year counts from 1900, so 126 stands for 2026.
  const int year = local.tm_year + 1900;
  // Both ends are usable: 1996 and 2035 pass, 1995 and 2036 fail.
  return year >= kFirstUsableYear && year <= kLastUsableYear;
}

std::u16string ClockDialogText(std::time_t now) {
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  // In UTF-8 each kanji takes three bytes, so a four-digit year needs at most 28 bytes plus the
  // terminator.
  char text[64];
  std::snprintf(text, sizeof text, "%04d年%d月%d日 %02d時%02d分", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
  return Utf8ToUtf16(text);
}

}  // namespace taruvo
