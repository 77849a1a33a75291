// Recovery points: at each normal exit a dated copy of the data folder's
// settings files (the .DAT and .DAB files and their generations, not the
// mail logs) in RecoverPoints/YYYYMMDD, and pruning of older copies, so a
// damaged settings file can be replaced by hand from an earlier day.
#pragma once

#include <ctime>
#include <filesystem>
#include <string_view>

namespace taruvo {

inline constexpr char kRecoverPointsFolder[] = "RecoverPoints";

// Whether a file name of the data folder is a settings file: its text from
// the first dot on, cut to four characters, is ".DAT" or ".DAB" in any case.
bool IsSettingsFileName(std::string_view name);

// Creates destination (0700, an existing folder is fine) and copies every
// regular settings file of the data folder into it, replacing older copies;
// a file longer than kMaxGenerationFileBytes is no settings file the
// program could read and is left out.
// Symbolic links are neither copied nor followed; each copy is no more
// readable than its original (and at most 0600). Failures are passed over.
void CopySettingsFiles(const std::filesystem::path& dataFolder, const std::filesystem::path& destination);

// now is the exit's time (tests inject it); local dates come from the C
// library's zone. With enabled, copies into today's folder and keeps today's
// plus `generations` (clamped to 1-10) older points; without, deletes every
// older point. Today's point is never deleted, and a folder dated after
// today is left alone while recovery points are enabled.
void WriteRecoveryPoint(const std::filesystem::path& dataFolder, bool enabled, int generations, std::time_t now);

}  // namespace taruvo
