// The record that makes replacing the program's files all or nothing. Before
// the first file is replaced, a work folder holds the old files (linked or
// copied into its "old" folder) and a list of every name, each marked as
// having had an old file or not. Until the list is removed again, the
// update can be undone: by the installer when a step fails, and by the next
// run of the installer when this one was killed midway.
#pragma once

#include <string>
#include <vector>

namespace taruvo {

inline constexpr char kUpdateJournalName[] = "UPDATE.LST";
inline constexpr char kOldFilesFolder[] = "old";

struct JournalEntry {
  std::string name;
  bool hadOld = false;
};

// Keeps the old file of every name that exists in target (a hard link, or a
// copy where the file system has none) in work/old and writes the list to
// work; both are synced. False when any of it failed.
[[nodiscard]] bool SaveOldFiles(int target, int work, const std::vector<std::string>& names,
                                std::vector<JournalEntry>& entries);

// Puts the old files back and removes the new names that had none, from the
// last entry to the first. Best effort: what cannot be put back stays.
void RestoreOldFiles(int target, int work, const std::vector<JournalEntry>& entries);

// Removes the list; from then on the update stands. False when it failed.
[[nodiscard]] bool DropJournal(int work);

// Undoes every update into target that was cut off (a work folder with a
// list), then removes all work folders left in target.
void RecoverInterruptedUpdates(int target);

}  // namespace taruvo
