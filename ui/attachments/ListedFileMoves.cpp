// Renaming and trashing listed files (see ListedFileMoves.h).
#include "ui/attachments/ListedFileMoves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "foundation/ui/QtText.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Nothing when path names a file or a folder itself; else why it may not be
// moved. Checked with lstat, so a link is seen as the link.
std::optional<Failure> ListedFileRefusal(const std::filesystem::path& path, const char16_t* cannot) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return Failure{path, cannot};
  if (S_ISLNK(info.st_mode)) return Failure{path, kListedFileIsLink};
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return Failure{path, cannot};
  return std::nullopt;
}

}  // namespace

Outcome RenameListedFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::optional<Failure> refused = ListedFileRefusal(from, kCannotRenameListedFile)) return *refused;
  // rename(2) acts on the entry itself (a link that appeared meanwhile is
  // renamed, not followed); RENAME_NOREPLACE keeps whatever is at to.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno == EEXIST) return Failure{to, kListedFileNameTaken};
  return Failure{from, kCannotRenameListedFile};
}

Outcome MoveListedFileToTrash(const std::filesystem::path& path) {
  if (std::optional<Failure> refused = ListedFileRefusal(path, kCannotTrashListedFile)) return *refused;
  if (!QFile::moveToTrash(ToQString(WideFromPath(path)))) return Failure{path, kCannotTrashListedFile};
  return {};
}

}  // namespace taruvo
