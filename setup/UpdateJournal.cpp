// Keeping, restoring and recovering the old files of an update.
#include "setup/UpdateJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/files/DescriptorWrites.h"
#include "platform/files/OpenedFolder.h"
#include "setup/ExtractedFiles.h"
#include "setup/KeptFiles.h"

namespace taruvo {

namespace {

// Bytes read for a journal at most: names are at most 1,040 bytes each.
constexpr size_t kLargestJournal = size_t{1} << 24;

std::string JournalText(const std::vector<JournalEntry>& entries) {
  std::string text;
  for (const JournalEntry& entry : entries) text += (entry.hadOld ? "O " : "N ") + entry.name + '\n';
  return text;
}

std::vector<JournalEntry> ReadJournal(int work) {
  std::vector<JournalEntry> entries;
  // Not blocking on the open: a pipe in the list's place would hold the
  // installer for good; only a regular file is a list.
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

}  // namespace

bool SaveOldFiles(int target, int work, const std::vector<std::string>& names, std::vector<JournalEntry>& entries) {
  if (mkdirat(work, kOldFilesFolder, 0700) != 0) return false;
  const UniqueFd old = OpenSubfolder(work, kOldFilesFolder);
  if (!old.IsOpen()) return false;
  entries.clear();
  for (const std::string& name : names) {
    struct stat info {};
    const bool exists = fstatat(target, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists && !LinkOrCopyFile(target, old.Get(), name)) return false;
    entries.push_back({name, exists});
  }
  if (fsync(old.Get()) != 0) return false;
  const UniqueFd journal(openat(work, kUpdateJournalName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  return journal.IsOpen() && WriteAllToDescriptor(journal.Get(), JournalText(entries)) && fsync(journal.Get()) == 0 &&
         fsync(work) == 0;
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

void RecoverInterruptedUpdates(int target) {
  for (const std::string& name : ListFolderNames(target)) {
    if (!IsWorkFolderName(name)) continue;
    const UniqueFd work = OpenSubfolder(target, name.c_str());
    if (!work.IsOpen()) continue;
    const std::vector<JournalEntry> entries = ReadJournal(work.Get());
    if (!entries.empty()) {
      RestoreOldFiles(target, work.Get(), entries);
      (void)DropJournal(work.Get());
    }
    RemoveWorkFolder(target, name);
  }
}

}  // namespace taruvo
