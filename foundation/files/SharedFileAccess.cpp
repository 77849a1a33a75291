#include "foundation/files/SharedFileAccess.h"

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/files/CCFile.h"
#include "platform/services/AccessThread.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

bool PromptSharingViolation(const std::filesystem::path& first, const std::filesystem::path& second) {
  // An access runs unattended: nobody is there to answer.
  if (IsAutoPilotThread()) return false;
  return CurrentPrompt().SharingViolation(WideFromPath(first), WideFromPath(second));
}

bool PrepareWritePath(const std::filesystem::path& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (!path.has_parent_path() || path.parent_path() == path.root_path()) return false;
    // The data folder and everything under it is private to its owner.
    return mkdir(path.parent_path().c_str(), 0700) == 0;
  }
  // Links are left alone: making a write through one possible would touch a
  // file outside the place the caller named.
  if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) != 0) return false;
  return chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool DeleteOrTruncateFile(const std::filesystem::path& path) {
  if (unlink(path.c_str()) == 0) return true;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) return false;
  // Emptying goes through no link: a link put here meanwhile is refused.
  constexpr uint32_t kEmpty = CCFile::modeCreate | CCFile::modeWrite | CCFile::modeNoFollow;
  CCFile file;
  if (file.OpenShared(path, kEmpty)) return true;
  return PrepareWritePath(path) && file.OpenShared(path, kEmpty);
}

}  // namespace taruvo
