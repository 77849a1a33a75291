// Looking for the installer's list of an update in progress.
#include "appcore/startup/HalfUpdatedProgram.h"

#include <sys/stat.h>

#include <string>
#include <system_error>

namespace taruvo {

namespace {

constexpr std::string_view kWorkFolderPrefix = "$$TEMP$$";
constexpr char kUpdateList[] = "UPDATE.LST";

bool IsInstallerWorkFolder(std::string_view name) {
  if (!name.starts_with(kWorkFolderPrefix) || name.size() == kWorkFolderPrefix.size()) return false;
  return name.find_first_not_of("0123456789", kWorkFolderPrefix.size()) == std::string_view::npos;
}

}  // namespace

bool IsHalfUpdated(const std::filesystem::path& programFolder) {
  if (programFolder.empty()) return false;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(programFolder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    struct stat info {};
    if (IsInstallerWorkFolder(name) && lstat((entry->path() / kUpdateList).c_str(), &info) == 0 &&
        S_ISREG(info.st_mode)) {
      return true;
    }
  }
  return false;
}

}  // namespace taruvo
