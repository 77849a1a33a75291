// Replacing a file so that a crash or a full disk at any moment leaves either
// the old file or the new one, never a torn one: the new bytes go to a
// sibling, which is synced and renamed over the file, and then the folder is
// synced.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// The sibling a replacement is written to first: the name with ".tmp" added.
std::filesystem::path ReplacementSibling(const std::filesystem::path& path);

// Writes bytes to path through the sibling. False when any step failed; the
// old file is then as it was and the sibling is gone. Kill points:
// "replace-write", "replace-sync", "replace-rename", "replace-folder-sync".
// A process killed before the rename leaves the sibling behind, with the
// old file whole beside it.
[[nodiscard]] bool ReplaceFileSafely(const std::filesystem::path& path, std::string_view bytes);

// Whether an entry's name is that of a sibling of ReplacementSibling.
bool IsReplacementSiblingName(std::string_view name);
// Removes the entry `name` of the opened folder when it is such a sibling,
// a regular file (never through a link) and no replacement is writing it
// now (one holds its share lock until its rename); true when it was removed.
bool RemoveAbandonedSibling(int folder, const std::string& name);

// Writes bytes to a new file at path (replacing one left there), synced, and
// syncs its folder. False when any step failed; the file is then removed.
[[nodiscard]] bool WriteSyncedFile(const std::filesystem::path& path, std::string_view bytes);

// One file of WriteSyncedFiles.
struct NewFileBytes {
  std::filesystem::path path;
  std::string_view bytes;
};
// WriteSyncedFile for several files made durable together: all are written
// and their write-back started before the first is synced, so that one
// commit of the file system's journal can serve them all (and whatever else
// was handed to the disk just before), and each folder is synced once.
// False when any step failed; every file is then removed.
[[nodiscard]] bool WriteSyncedFiles(std::span<const NewFileBytes> files);

// Syncs each folder named, once however often it is named; false when one
// could not be synced.
[[nodiscard]] bool SyncFolders(std::span<const std::filesystem::path> folders);

// While one lives on a thread, ReplaceFileSafely on that thread leaves the
// folder sync after its rename to the holder, whose owner makes it (with
// SyncFolders) before anything relies on the new file surviving a crash:
// several replacements in one folder then share one sync.
class HeldFolderSyncs {
 public:
  HeldFolderSyncs();
  ~HeldFolderSyncs();
  HeldFolderSyncs(const HeldFolderSyncs&) = delete;
  HeldFolderSyncs& operator=(const HeldFolderSyncs&) = delete;

  // The folders owed a sync, each once.
  const std::vector<std::filesystem::path>& Folders() const { return m_folders; }
  // The holder of this thread, or null.
  static HeldFolderSyncs* Current();
  void Hold(const std::filesystem::path& folder);

 private:
  HeldFolderSyncs* m_outer;
  std::vector<std::filesystem::path> m_folders;
};

// Renames source over target and syncs the folder; false when the rename
// failed (both left as they were) or the folder could not be synced.
[[nodiscard]] bool RenameDurably(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace taruvo
