// The timer-access schedule (TIMER.DAT): whether timer accesses run, what
// they do and for which accounts, and when: once, at listed times, or at an
// interval, expanded into the sorted minutes of the day that are due.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

inline constexpr uint16_t kInvalidTimeOfDay = 65535;

// "7:05", "07:5", "23:59" → hour × 60 + minute; any other text (the empty
// one too) gives kInvalidTimeOfDay.
uint16_t ParseTimeOfDay(std::u16string_view text);
// The entries of a list of times, split at spaces and tabs.
std::vector<std::u16string_view> SplitTimeList(std::u16string_view text);

class CTimerData {
 public:
  int32_t TimerAccess = 0;
  int32_t Mail = 1;
  int32_t ToDo = 1;
  int32_t ClearNew = 0;
  int32_t AccountFlag = 0;  // 1: the accounts listed in Account
  std::vector<std::u16string> Account;
  int32_t Type = 2;  // 0 once at Time, 1 at the TimeList times, 2 every TimeInterval minutes, -1 none
  std::u16string Time = u"0:00";
  std::u16string TimeList = u"0:00";
  std::u16string TimeFrom = u"0:00";
  std::u16string TimeTo;
  std::u16string TimeInterval = u"30";

  // Reads TIMER.DAT of the data folder and expands it; a missing or
  // unreadable file leaves the schedule as it is. False when not read.
  bool Load(const std::filesystem::path& dataFolder);
  // Writes every field; false when the file could not be written.
  [[nodiscard]] bool Save(const std::filesystem::path& dataFolder) const;
  // The file's text, and reading it back (unknown lines are ignored, a
  // damaged number reads as 0, a later line overrides an earlier one).
  std::u16string FormatText() const;
  void ReadText(std::u16string_view text);

  // Rebuilds the due minutes from Type and the times.
  void Expand();
  // Whether hour:minute is due; never while TimerAccess is 0 or for an
  // hour above 23 or a minute above 59.
  bool IsDue(int hour, int minute) const;
  const std::vector<uint16_t>& DueMinutes() const { return m_due; }

 private:
  std::vector<uint16_t> m_due;  // ascending, 0-1439
};

}  // namespace taruvo
