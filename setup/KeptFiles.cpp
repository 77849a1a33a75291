// Linking, copying and making again the entries an update keeps.
#include "setup/KeptFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files/DescriptorWrites.h"
#include "platform/files/OpenedFolder.h"
#include "setup/ExtractedFiles.h"

namespace taruvo {

namespace {

// Deeper trees are refused rather than followed down: each level holds a
// descriptor open.
constexpr int kDeepestKeptFolder = 32;
// More entries than a program folder holds: a folder shared with other
// things (a ~/bin) is changed file by file instead.
constexpr size_t kMostKeptEntries = 4096;

struct KeepWalk {
  const std::function<bool()>& beforeEach;
  dev_t volume;
  size_t entries = 0;
};

// Copies the regular file name, as long as it was when opened. Not blocking
// on the open and judged by the opened descriptor: a pipe put at the name
// would hold the installer for good, and a device would read without end.
bool CopyFileBytes(int from, int to, const std::string& name) {
  const UniqueFd in(openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!in.IsOpen() || fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const UniqueFd out(openat(to, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 07777));
  if (!out.IsOpen()) return false;
  char buffer[65536];
  for (auto left = static_cast<uint64_t>(info.st_size); left > 0;) {
    const ssize_t got = read(in.Get(), buffer, static_cast<size_t>(std::min<uint64_t>(left, sizeof buffer)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    if (!WriteAllToDescriptor(out.Get(), std::string_view(buffer, static_cast<size_t>(got)))) return false;
    left -= static_cast<uint64_t>(got);
  }
  const timespec times[2] = {info.st_atim, info.st_mtim};
  (void)futimens(out.Get(), times);
  return fsync(out.Get()) == 0;
}

bool MakeLinkAgain(int from, int to, const std::string& name, const struct stat& info) {
  std::vector<char> target(static_cast<size_t>(info.st_size) + 2);
  const ssize_t length = readlinkat(from, name.c_str(), target.data(), target.size());
  if (length < 0 || static_cast<size_t>(length) >= target.size()) return false;
  target[static_cast<size_t>(length)] = '\0';
  return symlinkat(target.data(), to, name.c_str()) == 0;
}

KeepResult KeepEntriesAtDepth(int from, int to, const std::set<std::string>& skip, KeepWalk& walk, int depth);

KeepResult KeepFolder(int from, int to, const std::string& name, const struct stat& info, KeepWalk& walk,
                      int depth) {
  if (info.st_dev != walk.volume || depth >= kDeepestKeptFolder) return KeepResult::TooLarge;
  if (mkdirat(to, name.c_str(), 0700) != 0) return KeepResult::Failed;
  const UniqueFd source = OpenSubfolder(from, name.c_str());
  const UniqueFd copy = OpenSubfolder(to, name.c_str());
  if (!source.IsOpen() || !copy.IsOpen()) return KeepResult::Failed;
  const KeepResult kept = KeepEntriesAtDepth(source.Get(), copy.Get(), {}, walk, depth + 1);
  if (kept != KeepResult::Kept) return kept;
  return fchmod(copy.Get(), info.st_mode & 07777) == 0 && fsync(copy.Get()) == 0 ? KeepResult::Kept
                                                                                  : KeepResult::Failed;
}

KeepResult KeepEntriesAtDepth(int from, int to, const std::set<std::string>& skip, KeepWalk& walk, int depth) {
  for (const std::string& name : ListFolderNames(from)) {
    if (skip.contains(name) || IsWorkFolderName(name)) continue;
    if (++walk.entries > kMostKeptEntries) return KeepResult::TooLarge;
    struct stat info {};
    if ((walk.beforeEach && !walk.beforeEach()) || fstatat(from, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      return KeepResult::Failed;
    }
    if (S_ISDIR(info.st_mode)) {
      const KeepResult kept = KeepFolder(from, to, name, info, walk, depth);
      if (kept != KeepResult::Kept) return kept;
      continue;
    }
    bool kept = true;
    if (S_ISREG(info.st_mode)) {
      kept = LinkOrCopyFile(from, to, name);
    } else if (S_ISLNK(info.st_mode)) {
      kept = MakeLinkAgain(from, to, name, info);
    } else if (S_ISFIFO(info.st_mode)) {
      kept = mkfifoat(to, name.c_str(), info.st_mode & 07777) == 0;
    }
    if (!kept) return KeepResult::Failed;
  }
  return KeepResult::Kept;
}

void MoveBackAtDepth(int old, int current, int depth) {
  for (const std::string& name : ListFolderNames(old)) {
    if (IsWorkFolderName(name)) continue;
    struct stat here {};
    struct stat there {};
    if (fstatat(current, name.c_str(), &here, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) (void)renameat(old, name.c_str(), current, name.c_str());
      continue;
    }
    if (depth + 1 >= kDeepestKeptFolder || !S_ISDIR(here.st_mode) ||
        fstatat(old, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(there.st_mode)) {
      continue;
    }
    const UniqueFd oldSub = OpenSubfolder(old, name.c_str());
    const UniqueFd currentSub = OpenSubfolder(current, name.c_str());
    if (oldSub.IsOpen() && currentSub.IsOpen()) MoveBackAtDepth(oldSub.Get(), currentSub.Get(), depth + 1);
  }
}

}  // namespace

bool LinkOrCopyFile(int from, int to, const std::string& name) {
  if (linkat(from, name.c_str(), to, name.c_str(), 0) == 0) return true;
  // Only a file system without hard links (or a file at its link limit) is
  // answered with a copy.
  return (errno == EPERM || errno == EMLINK || errno == ENOTSUP || errno == EXDEV) && CopyFileBytes(from, to, name);
}

KeepResult KeepOtherEntries(int from, int to, const std::set<std::string>& skip,
                            const std::function<bool()>& beforeEach) {
  struct stat info {};
  if (fstat(from, &info) != 0) return KeepResult::Failed;
  KeepWalk walk{beforeEach, info.st_dev};
  return KeepEntriesAtDepth(from, to, skip, walk, 0);
}

void MoveBackNewEntries(int old, int current) { MoveBackAtDepth(old, current, 0); }

}  // namespace taruvo
