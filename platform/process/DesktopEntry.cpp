// Quoting and escaping for desktop entries.
#include "platform/process/DesktopEntry.h"

#include <cstdlib>

namespace taruvo {

namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

bool NeedsQuotes(std::string_view argument) {
  if (argument.empty()) return true;
  for (const char c : argument) {
    // Unsigned, because a UTF-8 byte from 0x80 up could be negative as a plain char and pass for a
    // control character.
    if (kReserved.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

// a b$5% becomes "a b\$5%%": the blank calls for quotes, the dollar gets its backslash, the
// percent sign is doubled. A percent sign alone brings no quotes, so 50% becomes 50%%.
std::string QuoteExecArgument(std::string_view argument) {
  const bool quoted = NeedsQuotes(argument);
  std::string out = quoted ? "\"" : "";
  for (const char c : argument) {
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

// Run on a QuoteExecArgument result, it doubles that function's backslashes too: \$ is stored as
// \\$.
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

std::filesystem::path UserApplicationsFolder() {
  // A relative XDG_DATA_HOME is ignored, as if unset.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    return std::filesystem::path(data) / "applications";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/") / ".local/share/applications";
}

}  // namespace taruvo
