// The guard that keeps outputs off the program's own data.
#include "ui/output/OutputTarget.h"

#include <sys/stat.h>

#include <system_error>

namespace taruvo {
namespace {

namespace fs = std::filesystem;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether a regular file of the data folder (its own files, or anything
// under LOG/) is the file with the identity.
bool IsProgramFile(const struct stat& target, const fs::path& dataFolder) {
  std::error_code ec;
  const auto matches = [&target](const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && SameFile(info, target);
  };
  for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (matches(it->path())) return true;
  }
  ec.clear();
  for (fs::recursive_directory_iterator it(dataFolder / "LOG", ec), end; !ec && it != end; it.increment(ec)) {
    if (matches(it->path())) return true;
  }
  return false;
}

// Whether folder (resolved) is the data folder's LOG/ or lies under it.
bool IsUnderLogFolder(const fs::path& folder, const fs::path& dataFolder) {
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(folder, ec);
  if (ec) return true;
  const fs::path data = fs::weakly_canonical(dataFolder, ec);
  if (ec) return true;
  const fs::path log = data / "LOG";
  const auto [end, _] = std::mismatch(log.begin(), log.end(), resolved.begin(), resolved.end());
  return end == log.end();
}

}  // namespace

std::optional<std::u16string> CheckOutputTarget(const fs::path& target, const fs::path& dataFolder) {
  if (target.empty() || !target.has_filename()) return std::u16string(kCannotOutputThere);
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || IsProgramFile(info, dataFolder)) return std::u16string(kCannotOutputThere);
    return std::nullopt;
  }
  // A link to nothing is refused: where it leads may be made any time.
  if (::lstat(target.c_str(), &info) == 0) return std::u16string(kCannotOutputThere);
  // A new file: anywhere but among the mailboxes' files, where one named
  // like a mailbox's file would become part of that mailbox once it is made.
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(target, ec);
  if (ec || IsUnderLogFolder(resolved.parent_path(), dataFolder)) return std::u16string(kCannotOutputThere);
  return std::nullopt;
}

std::optional<std::u16string> CheckOutputFolder(const fs::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::u16string(kCannotOutputThere);
  return std::nullopt;
}

}  // namespace taruvo
