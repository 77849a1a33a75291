// Undoing an update of the program's files that was cut off. Where the
// installer cannot switch the whole program folder at once, it renames the
// new files over the old ones one by one, keeping the old ones in a work
// folder ("$$TEMP$$n/old") beside a list of every name (UPDATE.LST) until
// the last one is in place. A run killed in between leaves old and new
// files mixed; the next start of the installer or of the program itself
// puts the old files back from that list. The installer holds a lock on
// each work folder while it runs, so a start never undoes an update that is
// still going on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

inline constexpr char kUpdateJournalName[] = "UPDATE.LST";
inline constexpr char kOldFilesFolder[] = "old";
inline constexpr std::string_view kWorkFolderPrefix = "$$TEMP$$";

struct JournalEntry {
  std::string name;
  bool hadOld = false;
};

// True for the names of work folders: any name that ends in "$$TEMP$$n"
// ("$$TEMP$$0" inside a program folder, ".taruvo.$$TEMP$$0" beside it).
bool IsWorkFolderName(std::string_view name);

// Removes parent/name with everything in it, sub-folders included; links
// are removed as links, never followed. What cannot be removed stays.
void RemoveWorkFolder(int parent, const std::string& name);

// Takes the lock that marks the opened work folder as in use by a running
// installer (held until the descriptor is closed); false when another
// process holds it.
[[nodiscard]] bool HoldWorkFolder(int work);

// The list in an opened work folder; empty when there is none, or no
// regular file in its place (a pipe there is not waited on).
std::vector<JournalEntry> ReadUpdateJournal(int work);

// Puts the old files back and removes the new names that had none, from the
// last entry to the first. Best effort: what cannot be put back stays.
void RestoreOldFiles(int target, int work, const std::vector<JournalEntry>& entries);

// Removes the list; from then on the update stands. False when it failed.
[[nodiscard]] bool DropJournal(int work);

// Undoes every update into target that was cut off (a work folder with a
// list that no running installer holds), then removes those work folders.
// The number of work folders with a list left as they were (held by a
// running installer, or not all undone).
size_t RecoverInterruptedUpdates(int target);

}  // namespace taruvo
