// Parsing of the program's arguments into CommandLineOptions.
#include "appcore/instance/CommandLine.h"

#include "foundation/ProgramVersion.h"
#include "foundation/text/TextCompare.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Turns the argument list into one options structure in a single pass from left to right. Each
// argument is tested as a mailto: link, then as a folder, then as an option, and the order of
// these tests decides what an ambiguous argument means. Bad options do not stop the pass: their
// texts collect in deferredMessage for the caller to show later. Both ways of giving a link end in
// the same reader, which checks the scheme and trims the rest.
constexpr std::string_view kMailtoScheme = "mailto:";

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000'; }

// The result is a view into the caller's text, so that text must outlive it.
std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

void AddInvalidOption(CommandLineOptions& options, std::string_view argument) {
  options.deferredMessage += kInvalidOptionLine;
  options.deferredMessage += Utf8ToUtf16(argument);
  options.deferredMessage += u"\r\n";
}

// The caller has matched "-A", so substr(2) is in range and is empty for a bare "-A", which
// requests an access with the defaults. "-AmQ" turns receive off and quitAfter on. An unknown
// letter adds a message, but the access stays requested.
void ReadAccessLetters(CommandLineOptions& options, std::string_view argument) {
  options.accessRequested = true;
  options.accessPending = true;
  for (const char letter : argument.substr(2)) {
    switch (Upper(letter)) {
      case 'C': options.access.clearNewMarks = false; break;
      case 'M': options.access.receive = false; break;
      case 'R': options.access.reservations = false; break;
      case 'U': options.access.hangUp = false; break;
      case 'T': options.access.timer = true; break;
      case 'Q': options.access.quitAfter = true; break;
      default: AddInvalidOption(options, argument); break;
    }
  }
}

// The length is tested first so that the seven bytes compared all lie inside url.
bool StartsWithMailto(std::string_view url) {
  return url.size() >= kMailtoScheme.size() &&
         CompareBytesNoCase(url, kMailtoScheme, kMailtoScheme.size()) == 0;
}

// url is everything that followed -S. A bare "mailto:" is ignored.
void ReadMailtoUrl(CommandLineOptions& options, std::string_view url, std::string_view shownAs) {
  if (!StartsWithMailto(url)) {
    AddInvalidOption(options, shownAs);
    return;
  }
  // Converted before trimming because the ideographic space U+3000 is a single unit in UTF-16 but
  // three bytes in UTF-8.
  const std::u16string wide = Utf8ToUtf16(url.substr(kMailtoScheme.size()));
  const std::u16string_view text = TrimBlanks(wide);
  if (text.empty()) return;
  options.mailtoMode = true;
  // Copied, since text points into the local string above.
  options.mailtoText = std::u16string(text);
}

// No blank is added while the text is still empty, so "-S" followed by "mailto:a?subject=x" and
// "y" gives "mailto:a?subject=x y" without a leading blank.
std::string JoinFrom(std::span<const std::string> arguments, size_t first, std::string start) {
  for (size_t i = first; i < arguments.size(); ++i) {
    if (!start.empty()) start += ' ';
    start += arguments[i];
  }
  return start;
}

}  // namespace

CommandLineOptions ParseCommandLine(std::span<const std::string> arguments,
                                    const std::filesystem::path& currentFolder) {
  CommandLineOptions options;
  options.dataFolder = currentFolder;
  bool onlyFolders = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument.empty()) break;
    // After "--" this test is skipped, so a folder whose name begins with "mailto:" can still be
    // given.
    if (!onlyFolders && StartsWithMailto(argument)) {
      // What a desktop hands a mailto: handler that was given no -S.
      ReadMailtoUrl(options, argument, argument);
      continue;
    }
    if (onlyFolders || argument.front() != '-') {
      // The path operator drops currentFolder when the argument is absolute; otherwise the
      // argument is appended to it.
      options.dataFolder = currentFolder / std::filesystem::path(argument);
      options.folderGiven = true;
      continue;
    }
    // The long options must be matched before the switch, where a second '-' would be taken as an
    // invalid option.
    if (argument == "--") {
      onlyFolders = true;
      continue;
    }
    if (argument == "--help") {
      options.showHelp = true;
      continue;
    }
    if (argument == "--version") {
      options.showVersion = true;
      continue;
    }
    // A lone "-" has no second character; '\0' sends it to the default case instead of reading
    // past its end.
    switch (argument.size() < 2 ? '\0' : Upper(argument[1])) {
      case 'A': ReadAccessLetters(options, argument); break;
      case 'S': {
        // The URL is the rest of the line, as a link handed over by the
        // desktop may hold blanks; nothing after it is read as an option.
        const std::string url = JoinFrom(arguments, i + 1, std::string(argument.substr(2)));
        ReadMailtoUrl(options, url, JoinFrom(arguments, i + 1, std::string(argument)));
        return options;
      }
      case 'N': options.noDefaultMailerQuestion = true; break;
      case 'X': break;
      default: AddInvalidOption(options, argument); break;
    }
  }
  return options;
}

// The text is UTF-8. Keep its list in step with the switch in ParseCommandLine; -X is accepted
// there but not listed here.
std::string CommandLineUsage(std::string_view programName) {
  std::string usage = "使い方: ";
  usage += programName;
  usage += " [オプション] [データフォルダ]\n"
           "データフォルダを省略すると ~/TaruvoData を使います。\n"
           "\n"
           "  -A[CMRUTQ]     起動後にアクセスします (C 新規マークをクリアしない, M 受信しない,\n"
           "                 R 予約を実行しない, U 回線を切断しない, T タイマーアクセス,\n"
           "                 Q アクセス後に終了)\n"
           "  -S URL         mailto: URL の送信ダイアログを開きます (以降の引数はすべて URL)\n"
           "  mailto:...     -S と同じです\n"
           "  -N             既定のメーラーの確認をしません\n"
           "  --             以降の引数はすべてデータフォルダです\n"
           "  --help         この使い方を表示して終了します\n"
           "  --version      バージョンを表示して終了します\n";
  return usage;
}

std::string CommandLineVersion() {
  std::string version = "taruvo ";
  version += kProgramVersionText;
  version += kProgramVersionSuffix;
  version += '\n';
  return version;
}

}  // namespace taruvo
