// The shortcut that starts the installed program on its data folder: a
// freedesktop desktop entry on the desktop or in the applications menu,
// named "タルボ", or "タルボ(2)" ... "タルボ(999)" beside earlier ones.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

enum class ShortcutPlace { Desktop, Menu };

// The user's desktop folder: XDG_DESKTOP_DIR of the user-dirs file, else
// ~/Desktop; nothing when it does not exist as a folder (or is the home
// folder itself, where the desktop is turned off).
std::optional<std::filesystem::path> DesktopFolder();

// The desktop entry: its Exec= line starts the program on the data folder,
// which is also its working folder (Path=).
std::string BuildShortcutEntry(std::u16string_view name, const std::filesystem::path& program,
                               const std::filesystem::path& dataFolder, const std::filesystem::path& icon);

// Makes the shortcut of the program in programFolder for dataFolder under
// the first free name, created new (never over a file or through a link);
// a desktop icon is made executable, as desktops ask. Nothing on success
// (made, when given, gets the file), else the message to show.
std::optional<std::u16string> CreateProgramShortcut(ShortcutPlace place, const std::filesystem::path& programFolder,
                                                    const std::filesystem::path& dataFolder,
                                                    std::filesystem::path* made = nullptr);

}  // namespace taruvo
