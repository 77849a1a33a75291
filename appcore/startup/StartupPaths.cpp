// Paths relative to the data folder and the moved-folder rewrite.
#include "appcore/startup/StartupPaths.h"

#include <filesystem>

#include "foundation/files/PathNames.h"

namespace taruvo {

std::u16string MakeAbsolutePath(std::u16string_view folder, std::u16string_view path) {
  if (std::filesystem::path(std::u16string(path)).is_absolute()) return std::u16string(path);
  return CombinePath(folder, path);
}

bool DataFolderMoved(std::u16string_view storedFolder, std::u16string_view currentFolder) {
  if (storedFolder.empty() || currentFolder.empty()) return false;
  // The names are compared as text, without asking the file system, so two spellings of one
  // folder, such as one through a symbolic link, count as a move.
  return WithoutTrailingBackslash(storedFolder) != WithoutTrailingBackslash(currentFolder);
}

int RewriteMovedDataFolder(AppSettings& settings, std::u16string_view oldFolder, std::u16string_view newFolder,
                           const std::function<void(std::u16string_view, std::u16string_view)>& relocate) {
  // Both folders lose a trailing separator so that the prefixes match alike: with "/old/" and
  // "/new", "/old/a.wav" becomes "/new/a.wav".
  const std::u16string from = WithoutTrailingBackslash(oldFolder);
  const std::u16string to = WithoutTrailingBackslash(newFolder);
  int changed = 0;
  for (std::u16string* path : {&settings.WaveFileAPEnd, &settings.WaveFileWindowSwitch,
                               &settings.WaveFileNoMoreArticle, &settings.EditorCommandLine}) {
    if (ReplacePathPrefix(*path, from, to)) ++changed;
  }
  // Called even when no setting changed, and what it rewrites is not in the returned count. The
  // test is needed because calling an empty std::function throws.
  if (relocate) relocate(from, to);
  return changed;
}

}  // namespace taruvo
