// Moving a demand-loaded object between memory and its file under the data
// folder: the file is exactly the archive image of the object's Serialize.
// Objects that offer a backup keep the previous file as a ".OLD" generation
// and are offered it when the file is missing or empty.
//
// Saving never truncates the file it replaces: the image is written to a
// sibling, synced and renamed over the file (SafeFileWrite.h), so a failed
// save returns false and leaves the old file as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/outcome/OutcomeFwd.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

class CObject;
struct StoreReport;

enum class StoreMode { Load, Save };

// The first line (the text of a StoreText id), then "\r\nファイル名: " and
// the path, then "\r\n内容: " and the label's text unless labelId is 0.
std::u16string FormatStoreError(uint32_t firstLineId, const std::filesystem::path& file, uint32_t labelId);

// The ".OLD" name of a file name: its last extension replaced (or ".OLD"
// appended when the last component has no dot).
std::filesystem::path BackupFileName(const std::filesystem::path& fileName);

// The full path to read or write for a key path, for objects that offer a
// backup. Load: the main file when it holds bytes; otherwise, when the
// backup holds bytes, the backup if the user says yes (asked through prompt;
// else, or without a prompt, empty); a main file that is empty without a usable backup gives empty
// and the warning in report; a missing main file without a backup gives the
// main path. Save: the main path (the backup is made when the save replaces
// the file).
std::filesystem::path ResolveStoreFileName(const std::filesystem::path& keyPath, StoreMode mode, uint32_t labelId,
                                           UserPrompt* prompt, std::optional<StoreReport>& report);

// Loads the object from, or saves it to, the data folder's file keyPath.
// Load: false without a message when the file is missing or cannot be
// opened; a damaged image (or one larger than the memory left) puts message
// 10115 in report (unless quiet) and the CArchiveException is raised again
// to the caller. Save: false when the
// file cannot be written (the message in report; the old file is
// unchanged). With offersBackup a save that replaces a file with bytes
// first keeps it as the ".OLD" generation, and a load may ask through
// prompt (when given) whether to read that generation.
[[nodiscard]] bool LoadSaveStoreObject(const std::filesystem::path& keyPath, StoreMode mode, CObject& object,
                                       uint32_t labelId, bool offersBackup, bool quiet,
                                       std::optional<StoreReport>& report, UserPrompt* prompt);

// Loads an object from a file of another folder (imports, maintenance).
// False when the file cannot be opened (no message in damage) or is
// damaged or larger than the memory left (damage: the path and
// " ファイルが破損しています。"); never raises.
// The progress text names label, or the file name when label is empty.
[[nodiscard]] bool LoadObjectFromFile(const std::filesystem::path& folder, const std::filesystem::path& fileName,
                                      CObject& object, std::optional<Failure>& damage,
                                      std::u16string_view label = {});

}  // namespace taruvo
