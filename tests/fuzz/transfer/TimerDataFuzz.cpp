// TIMER.DAT from another installation: any text reads without a crash, the
// due minutes stay within one day in ascending order, and the text written
// from what was read reads back to the same schedule.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/Cp932.h"
#include "transfer/CTimerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = taruvo::Cp932ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  taruvo::CTimerData timer;
  timer.ReadText(text);
  timer.Expand();
  const auto& due = timer.DueMinutes();
  for (size_t i = 0; i < due.size(); ++i) {
    if (due[i] >= 1440 || (i > 0 && due[i] <= due[i - 1])) std::abort();
  }
  taruvo::CTimerData again;
  again.ReadText(timer.FormatText());
  again.Expand();
  if (again.FormatText() != timer.FormatText() || again.DueMinutes() != due) std::abort();
  for (int minute = 0; minute < 1440; minute += 97) (void)timer.IsDue(minute / 60, minute % 60);
  (void)taruvo::ParseTimeOfDay(text);
  return 0;
}
