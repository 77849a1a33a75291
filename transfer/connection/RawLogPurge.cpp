// The expiry of RawLog/.
#include "transfer/connection/RawLogPurge.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>

#include "foundation/text/NumberText.h"
#include "platform/files/OpenedFolder.h"

namespace taruvo {

namespace {

// Decides from the file name alone whether a log has expired, without looking at the file's own
// times. The name is checked character by character, converted from local time to seconds, and
// compared with the given current time. Digits relies on that check, as it does none itself.
int Digits(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

bool ParseRawLogName(std::string_view name, std::time_t& time) {
  // 8 date digits, "_", 4 time digits and 4 characters of extension make 17; the fixed length
  // keeps the indexes below in range.
  if (name.size() != 17 || name[8] != '_') return false;
  for (size_t i = 0; i < 13; ++i) {
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  const std::string_view extension = name.substr(13);
  constexpr std::string_view kExtension = ".log";
  for (size_t i = 0; i < kExtension.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(extension[i])) != kExtension[i]) return false;
  }
  const int year = Digits(name.substr(0, 4)), month = Digits(name.substr(4, 2)), day = Digits(name.substr(6, 2));
  const int hour = Digits(name.substr(9, 2)), minute = Digits(name.substr(11, 2));
  if (!IsValidDateTime(year, month, day, hour, minute, 0) || minute > 59 || year < 1970) return false;
  std::tm local{};
  // For "20240131_0905.log" tm_year is 124, tm_mon 0 and tm_mday 31.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;  // the system decides daylight saving
  const std::time_t converted = std::mktime(&local);
  if (converted == static_cast<std::time_t>(-1) || converted < 0) return false;
  time = converted;
  return true;
}

size_t PurgeRawLogs(const std::filesystem::path& dataFolder, int days, std::time_t now) {
  // O_NOFOLLOW makes the open fail when RawLog is itself a link, and deletions go through this
  // descriptor, so they stay in the opened folder.
  const UniqueFd folder(open((dataFolder / "RawLog").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.IsOpen()) return 0;
  size_t deleted = 0;
  for (const std::string& name : ListFolderNames(folder.Get())) {
    std::time_t stamp = 0;
    if (!ParseRawLogName(name, stamp)) continue;
    // With days = 7 the limit is 604,800 seconds, and a log exactly that old is deleted. A stamp
    // in the future gives a negative age and is kept for any days of 0 or more.
    if (now - stamp < static_cast<std::time_t>(days) * 86'400) continue;
    // unlinkat without AT_REMOVEDIR removes a file or a link itself, never
    // what a link points to, and refuses a folder.
    if (unlinkat(folder.Get(), name.c_str(), 0) == 0) ++deleted;
  }
  return deleted;
}

}  // namespace taruvo
