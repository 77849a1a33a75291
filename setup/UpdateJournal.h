// The record that makes replacing the program's files all or nothing. Before
// the first file is replaced, a work folder holds the old files (linked or
// copied into its "old" folder) and a list of every name, each marked as
// having had an old file or not. Until the list is removed again, the
// update can be undone: by the installer when a step fails, and by the next
// start of the installer or of the program when this one was killed midway
// (foundation/files/InterruptedUpdates.h).
#pragma once

#include <string>
#include <vector>

#include "foundation/files/InterruptedUpdates.h"

namespace taruvo {

// Keeps the old file of every name that exists in target (a hard link, or a
// copy where the file system has none) in work/old and writes the list to
// work; both are synced. False when any of it failed.
[[nodiscard]] bool SaveOldFiles(int target, int work, const std::vector<std::string>& names,
                                std::vector<JournalEntry>& entries);

}  // namespace taruvo
