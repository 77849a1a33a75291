// The program's command line: the data folder, a mailto: request, an access
// with its options, and the switch that keeps the default-mailer question
// away. Options are GNU-style ("-A", "-S", "-N"), since Linux paths begin
// with "/".
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace taruvo {

// One line of the deferred message per invalid option; the whole argument
// and "\r\n" follow it.
inline constexpr char16_t kInvalidOptionLine[] = u"コマンドラインオプションが不正です - ";

// The six options of an access, each after its default and letter.
struct AccessOptions {
  bool timer = false;          // T: a timer-style access
  bool receive = true;         // M: receive mail
  bool reservations = true;    // R: carry out send reservations
  bool clearNewMarks = true;   // C: clear the new marks
  bool hangUp = true;          // U: hang up the dial-up line at the end
  bool quitAfter = false;      // Q: quit the program after the access

  friend bool operator==(const AccessOptions&, const AccessOptions&) = default;
};

struct CommandLineOptions {
  std::filesystem::path dataFolder;  // absolute
  bool folderGiven = false;          // a bare argument named it
  bool mailtoMode = false;
  std::u16string mailtoText;         // the URL after "mailto:", blanks trimmed
  bool accessRequested = false;
  bool accessPending = false;        // cleared when the access is started
  AccessOptions access;
  bool noDefaultMailerQuestion = false;  // -N
  bool showHelp = false;             // --help: print the usage and end
  bool showVersion = false;          // --version: print the version and end
  std::u16string deferredMessage;    // shown once the main window exists
};

// Reads the arguments after the program's own name; currentFolder (absolute)
// is the data folder unless a bare argument names another (the last one
// wins; a relative one is taken from currentFolder).
//   -A[CMRUTQ]   an access; C, M, R, U turn their option off, T and Q on
//   -S URL       a mailto: request; URL and every argument after it (joined
//                by blanks) form the URL, which may also follow -S directly
//   -N           no default-mailer question
//   -X           accepted and ignored
//   --           every later argument is a folder, even one beginning "-"
//   --help, --version   print and end, without starting (the caller's)
// A bare argument beginning "mailto:" (in any case) is a mailto: request,
// like -S with that one argument, not a folder. Letters are read in either
// case. Anything else beginning with "-" adds a line to deferredMessage. An
// empty argument ends the parsing.
CommandLineOptions ParseCommandLine(std::span<const std::string> arguments,
                                    const std::filesystem::path& currentFolder);

// What --help prints: the usage, one option a line.
std::string CommandLineUsage(std::string_view programName);
// What --version prints: the program's name and version.
std::string CommandLineVersion();

}  // namespace taruvo
