// Removing large files whose freed blocks are released after the caller's
// last disk sync. On a file system that discards freed blocks, removing a
// large file makes the next commit wait for the device; a batch of moves
// that empties its source would otherwise hold up its own remaining syncs
// with that wait.
#pragma once

#include <filesystem>
#include <vector>

namespace taruvo {

// While one lives on a thread, RemoveReleasedLater on that thread takes
// the name away at once (a crash finds the file gone, as with a plain
// removal) but keeps the file open; when the outermost one ends, the kept
// files are closed on a thread of their own, which frees their blocks.
class ReleaseRemovedFilesLater {
 public:
  ReleaseRemovedFilesLater();
  ~ReleaseRemovedFilesLater();
  ReleaseRemovedFilesLater(const ReleaseRemovedFilesLater&) = delete;
  ReleaseRemovedFilesLater& operator=(const ReleaseRemovedFilesLater&) = delete;

 private:
  bool m_outermost;
  std::vector<int> m_kept;
};

// Removes the file (a link is removed, never followed); true when a file
// was removed. Without a ReleaseRemovedFilesLater on this thread, or when
// the file cannot be kept open, it is removed at once.
bool RemoveReleasedLater(const std::filesystem::path& path);

}  // namespace taruvo
