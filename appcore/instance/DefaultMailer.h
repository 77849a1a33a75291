// Making this installation the desktop's mailto: handler: the desktop file
// that names the program and its data folder, and the start-up rule that
// decides whether to register, to ask, or to leave things alone.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/process/DesktopEntry.h"

namespace taruvo {

// The MIME type under which desktops look up the mailto: handler.
inline constexpr char kMailtoSchemeType[] = "x-scheme-handler/mailto";
// Shown when the registration failed.
inline constexpr char16_t kRegistrationFailedMessage[] = u"レジストリを設定できません。";

// "taruvo-<digest>.desktop", the digest of the program and the canonical
// data folder.
std::string DesktopFileName(const std::filesystem::path& program, const std::filesystem::path& canonicalDataFolder);

// The whole desktop file: a hidden application entry for mailto: links whose
// Exec= line is the program, the data folder and "-S %u".
std::string BuildMailtoDesktopEntry(const std::filesystem::path& program,
                                    const std::filesystem::path& canonicalDataFolder);

// Writes the desktop file beside its final name, syncs it and renames it
// into place (a half-written file never shows). False on any failure.
[[nodiscard]] bool WriteDesktopFile(const std::filesystem::path& folder, const std::string& name,
                                    const std::string& contents);

// SetDefaultMailerOnStartup: 0 registers silently, 1 asks (unless -N), 2
// leaves things alone.
enum class StartupMailerStep { kNothing, kRegister, kAsk };
StartupMailerStep DefaultMailerStartupStep(int setting, bool noQuestion, bool isDefault);
// The setting after the dialog of the start-up ended: any end but OK means
// "do not ask again".
int SettingAfterStartupDialog(int setting, bool accepted);

}  // namespace taruvo
