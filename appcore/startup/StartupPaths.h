// Paths relative to the data folder, and the rewrite of stored paths after
// the data folder was moved to another place.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/settings/AppSettings.h"

namespace taruvo {

// An absolute path is returned unchanged; any other (a bare name or a
// relative path such as "sub/x") is joined to the folder, so it stays inside
// it.
[[nodiscard]] std::u16string MakeAbsolutePath(std::u16string_view folder, std::u16string_view path);

// Whether the stored data folder (UserDirectory) names another folder than
// the current one: both non-empty and different, a trailing '/' aside.
[[nodiscard]] bool DataFolderMoved(std::u16string_view storedFolder, std::u16string_view currentFolder);

// Rewrites every stored path of the settings that begins with the old folder
// (followed by '/' or the whole path) to begin with the new one: the sounds
// WaveFileAPEnd, WaveFileWindowSwitch, WaveFileNoMoreArticle and the
// EditorCommandLine. Paths of the subsystems that keep their own (default
// folders, to-do items) go through relocate, called once with both folders.
// Returns how many settings changed.
int RewriteMovedDataFolder(AppSettings& settings, std::u16string_view oldFolder, std::u16string_view newFolder,
                           const std::function<void(std::u16string_view, std::u16string_view)>& relocate = {});

}  // namespace taruvo
