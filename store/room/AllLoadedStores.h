// Changes that concern every mailbox at once: clearing the new marks, and
// the two walks over the stores that are loaded now (recounting the marks,
// dropping the cached display information). Stores that are not loaded
// are recounted when they are next loaded. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace taruvo {

// Makes seconds (since 1970) the clear-new time, sets the count of new
// articles of every room of the mailbox tree to 0 (without a tree, of every
// room but the temporary ones) (the caller tells the control center that the new
// marks changed), asks the idle pass to recount the loaded stores
// (TakeRecountRequest) and, with restartBrowsing, asks the browse mode of
// new articles to start again from the list of mailboxes
// (TakeBrowseRestartRequest).
void ClearNewMarks(int64_t seconds, bool restartBrowsing);
// Set by ClearNewMarks; the idle pass takes it (clearing it) and then runs
// RecountAllLoadedMarks once.
[[nodiscard]] bool TakeRecountRequest();
[[nodiscard]] bool TakeBrowseRestartRequest();

// Every loaded store that can be locked exclusively now recounts its marks
// and publishes them; a store locked by someone else is passed over. Each
// is unlocked with hint -3. The number of stores recounted.
size_t RecountAllLoadedMarks();
// The same walk, dropping every record's cached display information.
size_t InvalidateAllDisplayInfo();

}  // namespace taruvo
