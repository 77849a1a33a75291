// Desktop entries for the installed program.
#include "setup/ProgramShortcut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <string_view>

#include "platform/files/DescriptorWrites.h"
#include "platform/files/WholeFiles.h"
#include "platform/process/DesktopEntry.h"
#include "platform/text/WideText.h"
#include "setup/FolderChecks.h"
#include "setup/FolderSearch.h"
#include "setup/SetupTexts.h"

namespace taruvo {

namespace {

// Writes a desktop entry that starts the installed program on its data folder.
// CreateProgramShortcut first settles the target folder, either the desktop or the applications
// menu, and then tries numbered names until a file can be created. The entry text is rebuilt for
// each attempt because it contains the name. Exclusive creation decides whether a name is really
// free, and the existence test before it only saves work. Nothing is kept between calls, so the
// environment and the user-dirs file are read again each time the desktop is asked for.
constexpr int kLastShortcutNumber = 999;
constexpr std::string_view kIconFile = "taruvo.svg";

// The user-dirs file is a few lines; anything longer is no such file.
constexpr uint64_t kMaxUserDirsBytes = 1 << 20;

// XDG_DESKTOP_DIR="$HOME/Desktop" from the user-dirs file; empty when absent.
std::filesystem::path DesktopFromUserDirs(const std::filesystem::path& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts. The XDG base directory rules tell programs to ignore
  // relative ones.
  const std::filesystem::path file =
      (config != nullptr && config[0] == '/' ? std::filesystem::path(config) : home / ".config") / "user-dirs.dirs";
  // Read only as a regular file, without waiting: a pipe at the name would
  // hold the installer's window.
  std::string text;
  if (!ReadRegularFileWhole(file, text, kMaxUserDirsBytes, true)) return {};
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
  for (std::string_view rest = text; !rest.empty();) {
    // On a last line without a newline find returns npos, and min turns that into the length of
    // what is left. The cap two lines below likewise stops remove_prefix from going past the end.
    const size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
    const std::string value(line.substr(kKey.size(), line.size() - kKey.size() - 1));
    // A plain text replacement: with /home/u as home, "$HOME/Desktop" becomes "/home/u/Desktop".
    // Values that start neither this way nor with '/' are passed over and the scan goes on.
    if (value.starts_with("$HOME")) return home.string() + value.substr(5);
    if (value.starts_with('/')) return value;
  }
  return {};
}

// The creation error is deliberately not looked at, since IsFolder afterwards settles whether
// there is a folder to use.
std::optional<std::filesystem::path> MenuFolder() {
  const std::filesystem::path folder = UserApplicationsFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return IsFolder(folder) ? std::optional(folder) : std::nullopt;
}

std::u16string ShortcutName(int number) {
  if (number == 1) return std::u16string(kSetupAppName);
  // The digits are plain ASCII, so copying them char by char into UTF-16 is exact. Number 2 gives
  // the name followed by "(2)".
  const std::string digits = std::to_string(number);
  return std::u16string(kSetupAppName) + u"(" + std::u16string(digits.begin(), digits.end()) + u")";
}

bool WriteNewFile(const std::filesystem::path& path, std::string_view text, mode_t mode) {
  // O_EXCL makes this fail when anything holds the name, even a dangling link, so an existing file
  // is never overwritten.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The mode asked for, whatever the umask took away from it.
  const bool written = WriteAllToDescriptor(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  // close runs first in the condition, so the descriptor is released on both paths. A half-written
  // entry is removed so that no broken shortcut stays behind.
  if (close(fd) != 0 || !written) {
    unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> DesktopFolder() {
  const std::filesystem::path home = HomeFolder();
  if (home.empty()) return std::nullopt;
  std::filesystem::path folder = DesktopFromUserDirs(home);
  if (folder.empty()) folder = home / "Desktop";
  std::error_code error;
  // equivalent compares the folders themselves, not their spelling, so "$HOME/" or a link to the
  // home folder is recognised as well. If the comparison fails it yields false and the folder is
  // kept.
  if (!IsFolder(folder) || std::filesystem::equivalent(folder, home, error)) return std::nullopt;
  return folder;
}

std::string BuildShortcutEntry(std::u16string_view name, const std::filesystem::path& program,
                               const std::filesystem::path& dataFolder, const std::filesystem::path& icon) {
  // Two layers, in this order: each path is quoted as an Exec argument, then the whole line is
  // escaped as a desktop entry string below. A reader undoes them in reverse, so swapping them
  // would garble paths with special characters.
  const std::string exec = QuoteExecArgument(program.native()) + " " + QuoteExecArgument(dataFolder.native());
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + EscapeDesktopString(Utf16ToUtf8(name)) + "\n"
         "Comment=" + EscapeDesktopString(dataFolder.native()) + "\n"
         "Exec=" + EscapeDesktopString(exec) + "\n"
         "Path=" + EscapeDesktopString(dataFolder.native()) + "\n"
         "Icon=" + EscapeDesktopString(icon.empty() ? std::string("taruvo") : icon.native()) + "\n"
         "Terminal=false\n"
         "Categories=Network;Email;\n";
}

std::optional<std::u16string> CreateProgramShortcut(ShortcutPlace place, const std::filesystem::path& programFolder,
                                                    const std::filesystem::path& dataFolder,
                                                    std::filesystem::path* made) {
  const std::optional<std::filesystem::path> folder = place == ShortcutPlace::Desktop ? DesktopFolder() : MenuFolder();
  if (!folder) return std::u16string(kMsgNoShortcutFolder);
  const std::filesystem::path iconPath = programFolder / kIconFile;
  // Without the icon file the path stays empty, and BuildShortcutEntry then writes the bare icon
  // name "taruvo" for the desktop to look up in its theme.
  const std::filesystem::path icon = ExistsAsAnything(iconPath) ? iconPath : std::filesystem::path();
  const mode_t mode = place == ShortcutPlace::Desktop ? 0755 : 0644;
  for (int number = 1; number <= kLastShortcutNumber; ++number) {
    const std::u16string name = ShortcutName(number);
    const std::filesystem::path file = *folder / (Utf16ToUtf8(name) + ".desktop");
    if (ExistsAsAnything(file)) continue;
    const std::string entry = BuildShortcutEntry(name, programFolder / std::string(kProgramFileName), dataFolder, icon);
    // Another program may have taken the name since the test above, so a failure moves on to the
    // next number. A folder that refuses every write ends in the message after the last one.
    if (!WriteNewFile(file, entry, mode)) continue;
    if (made != nullptr) *made = file;
    return std::nullopt;
  }
  return std::u16string(kMsgCannotMakeShortcut);
}

}  // namespace taruvo
