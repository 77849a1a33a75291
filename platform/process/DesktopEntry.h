// Writing freedesktop desktop entries (menu items, desktop icons, the
// mailto: handler): an Exec= argument quoted by the Desktop Entry rules, a
// value escaped for the file, and the user's applications folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace taruvo {

// One argument of an Exec= line by the Desktop Entry rules: quoted in whole
// when it holds a reserved character (or is empty), with '"', '`', '$' and
// '\' escaped inside the quotes; '%' is always doubled (it would start a
// field code). The result still needs EscapeDesktopString for the file.
std::string QuoteExecArgument(std::string_view argument);

// A string value as a desktop file stores it: '\' as "\\", newline, tab and
// carriage return as "\n", "\t", "\r".
std::string EscapeDesktopString(std::string_view value);

// $XDG_DATA_HOME/applications, or ~/.local/share/applications.
std::filesystem::path UserApplicationsFolder();

}  // namespace taruvo
