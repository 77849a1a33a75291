// Expiry of the communication logs: RawLog/ keeps one file per access,
// named by its local start time ("20240131_0905.log"); start-up deletes
// those older than the kept number of days.
#pragma once

#include <ctime>
#include <filesystem>
#include <string_view>

namespace taruvo {

// Accepts exactly eight digits, "_", four digits and ".log" (without regard
// to case) naming a valid local date and time (minute 0-59); time gets its
// seconds since 1970. Any other name gives false and leaves time alone.
[[nodiscard]] bool ParseRawLogName(std::string_view name, std::time_t& time);

// Deletes every RawLog/ file of the data folder whose name ParseRawLogName
// accepts and whose time lies days × 86400 seconds or more before now.
// Other files, folders and links are left alone; a failed delete is
// ignored. Returns the number deleted.
size_t PurgeRawLogs(const std::filesystem::path& dataFolder, int days, std::time_t now);

}  // namespace taruvo
