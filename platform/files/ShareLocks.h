// Windows share modes between opens of this program, kept as advisory
// open-file-description locks on a few reserved bytes far past any real file
// size, so the data bytes themselves are never locked.
#pragma once

namespace taruvo {

enum class ShareLockResult { Taken, Conflict, Failed };

// Takes the locks that record one open of the descriptor: what it does
// (reads, writes) and what it refuses to share (deny bits of FileHandle).
// Conflict: another open holds the file in a way this one may not meet, or
// refuses what this one does; nothing stays locked then. Failed: a system
// error (errno is set). A file system without such locks counts as Taken.
ShareLockResult TakeShareLocks(int fd, bool reads, bool writes, unsigned deny);

}  // namespace taruvo
