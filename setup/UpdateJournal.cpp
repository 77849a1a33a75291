// Keeping the old files of an update and writing its list.
#include "setup/UpdateJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/DescriptorWrites.h"
#include "platform/files/OpenedFolder.h"
#include "setup/KeptFiles.h"

namespace taruvo {

namespace {

// Keeps the old files of an update in a subfolder of the work folder, then writes a list saying
// for each name whether a file was there before. An existing "taruvo" gives the line "O taruvo", a
// new one "N taruvo".
std::string JournalText(const std::vector<JournalEntry>& entries) {
  std::string text;
  for (const JournalEntry& entry : entries) text += (entry.hadOld ? "O " : "N ") + entry.name + '\n';
  return text;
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
    // Only ENOENT counts as a new file; on another error an existing file could be listed as new
    // and its old content not kept.
    if (!exists && errno != ENOENT) return false;
    if (exists && !LinkOrCopyFile(target, old.Get(), name)) return false;
    entries.push_back({name, exists});
  }
  // Flushed before the list is created, so the list does not reach the disk ahead of the entries
  // it relies on.
  if (fsync(old.Get()) != 0) return false;
  const UniqueFd journal(openat(work, kUpdateJournalName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  return journal.IsOpen() && WriteAllToDescriptor(journal.Get(), JournalText(entries)) && fsync(journal.Get()) == 0 &&
         fsync(work) == 0;
}

}  // namespace taruvo
