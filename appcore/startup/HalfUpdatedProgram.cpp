// Looking for the installer's list of an update in progress, and undoing it.
#include "appcore/startup/HalfUpdatedProgram.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "foundation/files/InterruptedUpdates.h"
#include "platform/files/OpenedFolder.h"

namespace taruvo {

namespace {

// Only the work folders the installer makes inside the program folder.
bool IsInstallerWorkFolder(std::string_view name) {
  return name.starts_with(kWorkFolderPrefix) && IsWorkFolderName(name);
}

}  // namespace

bool IsHalfUpdated(const std::filesystem::path& programFolder) {
  if (programFolder.empty()) return false;
  std::error_code error;
  // The error_code overloads report failure without throwing. A folder that cannot be opened or
  // read further ends the loop, and the answer is then false.
  for (std::filesystem::directory_iterator entry(programFolder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    struct stat info {};
    // lstat does not follow links, so a symbolic link with the list's name does not count, only a
    // regular file.
    if (IsInstallerWorkFolder(name) && lstat((entry->path() / kUpdateJournalName).c_str(), &info) == 0 &&
        S_ISREG(info.st_mode)) {
      return true;
    }
  }
  return false;
}

HalfUpdate UndoHalfUpdate(const std::filesystem::path& programFolder) {
  if (!IsHalfUpdated(programFolder)) return HalfUpdate::kNone;
  const UniqueFd folder(open(programFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The order matters: the descriptor is used only once it is known to be open. A result of 0 is
  // not enough for kUndone, because the folder is scanned again and a list still present gives
  // kStillHalf.
  if (!folder.IsOpen() || RecoverInterruptedUpdates(folder.Get()) != 0 || IsHalfUpdated(programFolder)) {
    return HalfUpdate::kStillHalf;
  }
  return HalfUpdate::kUndone;
}

}  // namespace taruvo
