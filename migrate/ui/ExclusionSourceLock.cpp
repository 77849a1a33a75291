// Locking another data folder.
#include "migrate/ui/ExclusionSourceLock.h"

namespace taruvo {

// Translates the exclusion file's answer for another folder: owner means locked, held means
// running, and a failure leaves the switch to return failed.
SourceFolderLock::Result ExclusionSourceLock::Acquire(const std::filesystem::path& folder) {
  switch (m_file.Acquire(folder, 1)) {
    case ExclusionFile::Result::kOwner:
      return Result::kLocked;
    case ExclusionFile::Result::kHeld:
      return Result::kRunning;
    case ExclusionFile::Result::kFailed:
      break;
  }
  return Result::kFailed;
}

}  // namespace taruvo
