// The desktop side of the default mail program: registering this program
// and data folder as the mailto: handler and asking whether it is one, both
// through xdg-mime (run with an argument vector, never through a shell).
#pragma once

#include <filesystem>

namespace taruvo {

// True when the desktop's mailto: handler is this program's desktop file
// for the data folder.
[[nodiscard]] bool IsDefaultMailer(const std::filesystem::path& program, const std::filesystem::path& dataFolder);

// Writes the desktop file under the user's applications folder and makes it
// the mailto: handler. False when either step failed.
[[nodiscard]] bool RegisterDefaultMailer(const std::filesystem::path& program, const std::filesystem::path& dataFolder);

}  // namespace taruvo
