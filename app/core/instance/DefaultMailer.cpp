// The mailto: handler's desktop file and the start-up rule.
#include "app/core/instance/DefaultMailer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "app/core/instance/FolderIdentity.h"

namespace taruvo {

namespace {

// Builds the text of a desktop entry for mailto: links, writes it through a temporary file, and
// decides what start-up does about the default mailer. Values pass two layers of escaping in a
// fixed order: QuoteExecArgument for each path on the command line, then EscapeDesktopString for
// the whole line. The functions share no state, so the caller brings folder, name and contents
// together in WriteDesktopFile.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

bool NeedsQuotes(std::string_view argument) {
  // Without quotes an empty argument would vanish from the command line.
  if (argument.empty()) return true;
  for (const char c : argument) {
    // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from counting as
    // control characters.
    if (kReserved.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

std::string QuoteExecArgument(std::string_view argument) {
  const bool quoted = NeedsQuotes(argument);
  std::string out = quoted ? "\"" : "";
  for (const char c : argument) {
    // A single percent sign would start a field code, so it is doubled whether or not the argument
    // is quoted.
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quoted) out += '"';
  return out;
}

std::string EscapeDesktopString(std::string_view value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string DesktopFileName(const std::filesystem::path& program, const std::filesystem::path& canonicalDataFolder) {
  return "taruvo-" + RegistrationDigest(program, canonicalDataFolder) + ".desktop";
}

std::string BuildMailtoDesktopEntry(const std::filesystem::path& program,
                                    const std::filesystem::path& canonicalDataFolder) {
  // The %u is added after the quoting so that it stays a field code. A program /opt/a$b becomes
  // "/opt/a\$b" here and "/opt/a\\$b" once the line is escaped below.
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

std::filesystem::path UserApplicationsFolder() {
  // An unset, empty or relative value falls through to the folder under HOME.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    return std::filesystem::path(data) / "applications";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/") / ".local/share/applications";
}

bool WriteDesktopFile(const std::filesystem::path& folder, const std::string& name, const std::string& contents) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  const std::filesystem::path target = folder / name;
  // The work file lies in the target's folder because rename replaces a file in one step only
  // within a file system.
  const std::filesystem::path work = folder / ("." + name + ".new");
  const int fd = open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  const bool written = WriteAll(fd, contents) && fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even after a failed
  // write.
  if (close(fd) != 0 || !written || rename(work.c_str(), target.c_str()) != 0) {
    unlink(work.c_str());
    return false;
  }
  return true;
}

StartupMailerStep DefaultMailerStartupStep(int setting, bool noQuestion, bool isDefault) {
  if (isDefault) return StartupMailerStep::kNothing;
  if (setting == 0) return StartupMailerStep::kRegister;
  if (setting == 1 && !noQuestion) return StartupMailerStep::kAsk;
  return StartupMailerStep::kNothing;
}

// Declining gives 2, for which DefaultMailerStartupStep does nothing, so the question does not
// return.
int SettingAfterStartupDialog(int setting, bool accepted) { return accepted ? setting : 2; }

}  // namespace taruvo
