// Reading an update's list, putting old files back, and removing work
// folders.
#include "foundation/files/InterruptedUpdates.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/OpenedFolder.h"

namespace taruvo {

namespace {

// Bytes read for a list at most: names are at most 1,040 bytes each.
constexpr size_t kLargestJournal = size_t{1} << 24;
// Deeper trees than this in a work folder are left: a program folder kept
// for an update holds few levels, and each level holds a descriptor open.
constexpr int kDeepestRemoval = 64;

void RemoveEntriesIn(int folder, int depth) {
  for (const std::string& name : ListFolderNames(folder)) {
    if (unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR || depth >= kDeepestRemoval) continue;
    const UniqueFd sub = OpenSubfolder(folder, name.c_str());
    if (sub.IsOpen()) RemoveEntriesIn(sub.Get(), depth + 1);
    (void)unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
}

bool HasJournal(int work) {
  struct stat info {};
  return fstatat(work, kUpdateJournalName, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

bool IsWorkFolderName(std::string_view name) {
  const size_t digits = name.find_last_not_of("0123456789") + 1;
  return digits < name.size() && name.substr(0, digits).ends_with(kWorkFolderPrefix);
}

void RemoveWorkFolder(int parent, const std::string& name) {
  const UniqueFd folder = OpenSubfolder(parent, name.c_str());
  if (!folder.IsOpen()) return;
  RemoveEntriesIn(folder.Get(), 0);
  (void)unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

bool HoldWorkFolder(int work) { return flock(work, LOCK_EX | LOCK_NB) == 0; }

std::vector<JournalEntry> ReadUpdateJournal(int work) {
  std::vector<JournalEntry> entries;
  // Not blocking on the open: a pipe in the list's place would hold the
  // start for good; only a regular file is a list.
  const UniqueFd fd(openat(work, kUpdateJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!fd.IsOpen() || fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return entries;
  std::string text;
  char buffer[65536];
  for (ssize_t got; text.size() < kLargestJournal && (got = read(fd.Get(), buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(got));
  }
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string_view line = std::string_view(text).substr(start, end - start);
    // Only names a payload may hold; anything else in a damaged list is left alone.
    if (line.size() < 3 || (line[0] != 'O' && line[0] != 'N') || line[1] != ' ') continue;
    const std::string_view name = line.substr(2);
    if (name == "." || name == ".." || name.find('/') != std::string_view::npos) continue;
    entries.push_back({std::string(name), line[0] == 'O'});
  }
  return entries;
}

void RestoreOldFiles(int target, int work, const std::vector<JournalEntry>& entries) {
  const UniqueFd old = OpenSubfolder(work, kOldFilesFolder);
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (!entry->hadOld) {
      (void)unlinkat(target, entry->name.c_str(), 0);
    } else if (old.IsOpen()) {
      // Already back when it is no longer in the old folder.
      (void)renameat(old.Get(), entry->name.c_str(), target, entry->name.c_str());
    }
  }
  (void)fsync(target);
}

bool DropJournal(int work) { return unlinkat(work, kUpdateJournalName, 0) == 0 && fsync(work) == 0; }

size_t RecoverInterruptedUpdates(int target) {
  size_t left = 0;
  for (const std::string& name : ListFolderNames(target)) {
    if (!IsWorkFolderName(name)) continue;
    const UniqueFd work = OpenSubfolder(target, name.c_str());
    if (!work.IsOpen()) continue;
    // A running installer's folder: its update is not cut off.
    if (!HoldWorkFolder(work.Get())) {
      if (HasJournal(work.Get())) ++left;
      continue;
    }
    const std::vector<JournalEntry> entries = ReadUpdateJournal(work.Get());
    if (!entries.empty()) RestoreOldFiles(target, work.Get(), entries);
    if (HasJournal(work.Get()) && !DropJournal(work.Get())) {
      ++left;
      continue;
    }
    RemoveWorkFolder(target, name);
  }
  return left;
}

}  // namespace taruvo
