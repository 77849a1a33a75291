// The mailto: handler's desktop file and the start-up rule.
#include "appcore/instance/DefaultMailer.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "appcore/instance/FolderIdentity.h"
#include "platform/files/DescriptorWrites.h"

namespace taruvo {

// Builds, names and writes the desktop entry for mailto: links, and decides at start-up whether
// that is needed. The name comes from a digest of program and data folder, so the same pair gives
// the same name and a new registration replaces its earlier file. The start-up rule works on plain
// values and leaves acting on the result to its caller.
std::string DesktopFileName(const std::filesystem::path& program, const std::filesystem::path& canonicalDataFolder) {
  return "taruvo-" + RegistrationDigest(program, canonicalDataFolder) + ".desktop";
}

std::string BuildMailtoDesktopEntry(const std::filesystem::path& program,
                                    const std::filesystem::path& canonicalDataFolder) {
  // Two layers of escaping: each path is quoted as an Exec argument here, then the whole line is
  // escaped as a desktop string below. %u stays outside the quotes so that the desktop replaces it
  // with the link.
  const std::string exec =
      QuoteExecArgument(program.native()) + " " + QuoteExecArgument(canonicalDataFolder.native()) + " -S %u";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=タルボ\n"
         "Comment=" + EscapeDesktopString(canonicalDataFolder.native()) + "\n"
         "Exec=" + EscapeDesktopString(exec) + "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=" + std::string(kMailtoSchemeType) + ";\n";
}

bool WriteDesktopFile(const std::filesystem::path& folder, const std::string& name, const std::string& contents) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  const std::filesystem::path target = folder / name;
  const std::filesystem::path work = folder / ("." + name + ".new");
  const int fd = open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  const bool written = WriteAllToDescriptor(fd, contents) && fsync(fd) == 0;
  // close comes first so that the descriptor is released even when writing failed; the rename runs
  // only after everything before it succeeded.
  if (close(fd) != 0 || !written || rename(work.c_str(), target.c_str()) != 0) {
    unlink(work.c_str());
    return false;
  }
  return true;
}

// With setting 1, -N turns asking into doing nothing, not into registering.
StartupMailerStep DefaultMailerStartupStep(int setting, bool noQuestion, bool isDefault) {
  if (isDefault) return StartupMailerStep::kNothing;
  if (setting == 0) return StartupMailerStep::kRegister;
  if (setting == 1 && !noQuestion) return StartupMailerStep::kAsk;
  return StartupMailerStep::kNothing;
}

int SettingAfterStartupDialog(int setting, bool accepted) { return accepted ? setting : 2; }

}  // namespace taruvo
