/*
 * Hands a file or a link to the desktop after deciding whether the program may open it at all.
 * Files and links take the same path: judge the target, warn and stop on a refusal, otherwise pass
 * a URL to HandToDesktop, which calls the installed opener or, without one, starts xdg-open. A
 * file is judged by its name, kind, mode and content, a link by its scheme. A failure shows either
 * at once, as a false return, or later, through a closure that can run after the opening call has
 * returned.
 */
#include "foundation/ui/ShellOpen.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>

#include "foundation/text/NumberText.h"
#include "foundation/ui/FileMimeType.h"
#include "foundation/ui/QtText.h"
#include "platform/files/WholeFiles.h"
#include "platform/text/AsciiCase.h"
#include "platform/outcome/Outcome.h"
#include "platform/process/ProgramLaunch.h"
#include "platform/services/UiPost.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

constexpr std::u16string_view kPifMessage =
    u"メールで送られてきた拡張子.pifのファイルはまずウィルスです。"
    u"タルボからは拡張子.pifのファイルを開くことはできないようになっています。";
constexpr std::u16string_view kCannotOpen = u"を開けません(";
constexpr std::u16string_view kAssociationHint =
    u"このファイルにアプリケーションが関連付けられているか確認してください。"
    u"関連付けについてはデスクトップ環境のヘルプをご覧ください。";

// The numbers the failure message shows for these two causes, as the
// shell's own results for them always were.
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;

// Entries here and in the script list are lower case and without the dot, the form LowerExtension
// returns; one written ".EXE" would never match.
constexpr std::array kProgramExtensions = {
    "exe", "com", "scr", "msi", "msp", "cpl", "jar", "jnlp", "appimage", "run",
    "deb", "rpm", "flatpak", "flatpakref", "snap", "lnk", "hta", "so"};
constexpr std::array kScriptExtensions = {
    "sh", "bash", "csh", "tcsh", "ksh", "zsh", "fish", "command", "py", "pyw", "pl", "pm",
    "rb", "php", "js", "jse", "mjs", "vbs", "vbe", "wsf", "wsh", "ps1", "bat", "cmd", "lua",
    "awk", "tcl"};

// Scripts are tested first: the shared MIME database makes most of them
// subclasses of application/x-executable.
constexpr std::array kScriptTypes = {
    "application/x-shellscript", "application/x-csh", "application/x-perl", "text/x-python",
    "text/x-python3", "application/x-ruby", "application/x-php", "application/javascript",
    "text/javascript", "application/ecmascript", "text/x-lua", "application/x-awk",
    "text/vbscript", "text/x-tcl", "application/x-bat", "application/x-powershell"};
constexpr std::array kProgramTypes = {
    "application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
    "application/x-ms-dos-executable", "application/x-msdownload",
    "application/vnd.microsoft.portable-executable", "application/x-msi",
    "application/x-java-archive", "application/x-java-jnlp-file", "application/vnd.appimage",
    "application/x-iso9660-appimage", "application/vnd.debian.binary-package", "application/x-rpm",
    "application/vnd.flatpak", "application/vnd.flatpak.ref", "application/vnd.flatpak.repo",
    "application/vnd.snap", "application/x-ms-shortcut"};
constexpr std::string_view kDesktopType = "application/x-desktop";

// Only the last extension counts: "Setup.EXE" gives "exe" and "a.tar.gz" gives "gz". A name
// without one gives an empty string, which is in neither list.
std::string LowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  return AsciiLowered(ext);
}

// Comparing through string_view compares the characters, not the pointers. Case matters, so the
// item must be lowered beforehand.
template <std::size_t N>
bool Contains(const std::array<const char*, N>& list, std::string_view item) {
  return std::any_of(list.begin(), list.end(), [&](const char* entry) { return item == entry; });
}

ShellRefusal JudgeName(const std::filesystem::path& file) {
  const std::string ext = LowerExtension(file);
  if (ext == "desktop") return ShellRefusal::DesktopEntry;
  if (Contains(kScriptExtensions, ext)) return ShellRefusal::Script;
  if (Contains(kProgramExtensions, ext)) return ShellRefusal::Program;
  return ShellRefusal::None;
}

// inherits also follows the MIME database's parent types and aliases, so a type derived from a
// listed one is caught without an entry of its own.
template <std::size_t N>
bool InheritsAny(const QMimeType& type, const std::array<const char*, N>& list) {
  return std::any_of(list.begin(), list.end(),
                     [&](const char* name) { return type.inherits(QString::fromLatin1(name)); });
}

ShellRefusal JudgeMimeType(const QMimeType& type) {
  if (!type.isValid()) return ShellRefusal::None;
  if (type.inherits(QString::fromLatin1(kDesktopType.data(), kDesktopType.size()))) {
    return ShellRefusal::DesktopEntry;
  }
  if (InheritsAny(type, kScriptTypes)) return ShellRefusal::Script;
  if (InheritsAny(type, kProgramTypes)) return ShellRefusal::Program;
  return ShellRefusal::None;
}

// The few signatures that must be caught even where the MIME database lacks
// a rule: any interpreter line, ELF and Windows programs.
ShellRefusal JudgeSignature(std::string_view bytes) {
  if (bytes.starts_with("#!")) return ShellRefusal::Script;
  if (bytes.starts_with("\x7F" "ELF") || bytes.starts_with("MZ")) return ShellRefusal::Program;
  return ShellRefusal::None;
}

QByteArray QtBytes(std::string_view bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// At least one character must stand before the extension: "a.pif" matches, while ".pif" alone,
// four characters long, does not. The length test also keeps the subtraction below from wrapping
// on short names.
bool HasPifName(const std::filesystem::path& file) {
  const std::u16string name = WideFromPath(file.filename());
  if (name.size() <= 4) return false;
  return EqualsAsciiNoCase(std::u16string_view(name).substr(name.size() - 4), u".pif");
}

QString QtPath(const std::filesystem::path& file) { return ToQString(WideFromPath(file)); }

// The order of the list decides which reason the user reads. The verdicts are all worked out
// before the call, so an early refusal does not spare the later tests.
ShellRefusal FirstRefusal(std::initializer_list<ShellRefusal> verdicts) {
  for (ShellRefusal verdict : verdicts) {
    if (verdict != ShellRefusal::None) return verdict;
  }
  return ShellRefusal::None;
}

UrlOpener& CurrentOpener() {
  static UrlOpener opener;
  return opener;
}

// xdg-open's exit status 2 means the file is missing; any other failure
// means nothing on the desktop opened it.
int FailureCode(int exitStatus) { return exitStatus == 2 ? kFileNotFound : kNoAssociation; }

// xdg-open by argument vector. It may run the application to its end
// before it exits (desktops without a launcher of their own), so its status
// is awaited off this thread and a failure comes back through UiPost. The
// argument is a URL with a scheme or an absolute path: never an option.
bool LaunchDesktopOpener(const QUrl& url, DesktopFailure failedLater) {
  // A file goes as its plain path, a link in percent-encoded form: a space stays a space in the
  // first and becomes %20 in the second.
  const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
  const Outcome started = LaunchProgram({"xdg-open", target.toStdString()}, [failedLater](int status) {
    if (status == 0 || !failedLater) return;
    (void)PostToUi([failedLater, status] { failedLater(FailureCode(status)); });
  });
  // True says only that the program was started; whether the target opened is known from the exit
  // status later.
  return started.Succeeded();
}

// For the name "a.xyz" and code 31 the text begins "a.xyzを開けません(31)。". Turning showError off
// silences these failures only; the callers show refusals regardless.
void ReportFailure(bool hint, std::u16string_view name, int code, const ShellOpenSettings& settings) {
  if (!settings.showError) return;
  std::u16string text = std::u16string(name) + std::u16string(kCannotOpen) + DecimalText(code) + u")。";
  if (hint) text += kAssociationHint;
  CurrentPrompt().Message(text, UserPrompt::Kind::Error);
}

}  // namespace

ShellRefusal JudgeFileForShell(const std::filesystem::path& file) {
  if (HasPifName(file)) return ShellRefusal::PifFile;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  // Only the name is left to judge by here, so a missing setup.exe is refused as a program rather
  // than reported as not found.
  if (ec || status.type() == std::filesystem::file_type::not_found) return JudgeName(file);
  // This must come before the mode test: directories normally carry execute bits, which there mean
  // permission to enter, and would be refused as programs.
  if (status.type() == std::filesystem::file_type::directory) return ShellRefusal::None;
  // Devices are refused without being opened.
  if (status.type() != std::filesystem::file_type::regular) return ShellRefusal::NotAFile;
  // The content and the mode come from one non-blocking open, so that a pipe
  // put at the path after the check above neither hangs this thread nor is
  // judged as the file that was there.
  const std::optional<RegularFileHead> head = ReadRegularFileHead(file, kMimeHeadBytes, true);
  // These tests must directly follow the read, as another library call may change errno. They
  // repeat the answers given above for a folder, a special file and a missing file, in case the
  // path changed in between.
  if (!head && errno == EISDIR) return ShellRefusal::None;
  if (!head && errno == EINVAL) return ShellRefusal::NotAFile;
  if (!head && errno == ENOENT) return JudgeName(file);
  using std::filesystem::perms;
  // When the head could not be read for another reason, such as denied access, the mode from the
  // earlier status stands in. The mask drops bits that are not permissions, such as the file type.
  const perms mode = head ? static_cast<perms>(head->mode) & perms::mask : status.permissions();
  // One execute bit for anyone is enough: a photo.jpg with mode 0755 is refused, with 0644 it goes
  // on to the tests below.
  if ((mode & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none) {
    return ShellRefusal::Program;
  }
  // A link's target is judged by its own name too: the desktop may go by either.
  const std::filesystem::path target = std::filesystem::canonical(file, ec);
  const QMimeDatabase mimes;
  const std::string_view bytes = head ? std::string_view(head->bytes) : std::string_view();
  // Names come before content, so a script called run.sh is refused for its name, while a
  // report.pdf that starts with "#!" passes both name tests and is caught by its signature.
  return FirstRefusal({
      JudgeName(file),
      ec ? ShellRefusal::None : JudgeName(target),
      HasPifName(target) ? ShellRefusal::PifFile : ShellRefusal::None,
      JudgeSignature(bytes),
      JudgeMimeType(mimes.mimeTypeForFile(QtPath(file), QMimeDatabase::MatchExtension)),
      head ? JudgeMimeType(mimes.mimeTypeForData(QtBytes(bytes))) : ShellRefusal::None,
  });
}

// This is a list of what is allowed, so file links, unknown schemes and text without a scheme are
// all refused.
ShellRefusal JudgeLinkForShell(const QUrl& url) {
  if (!url.isValid()) return ShellRefusal::Link;
  const QString scheme = url.scheme().toLower();
  const bool allowed = scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"mailto";
  return allowed ? ShellRefusal::None : ShellRefusal::Link;
}

std::u16string RefusalMessage(ShellRefusal refusal, std::u16string_view name) {
  const std::u16string quoted = u"「" + std::u16string(name) + u"」";
  const std::u16string_view blocked = u"のため、タルボからは開けないようになっています。";
  switch (refusal) {
    case ShellRefusal::None:
      return {};
    case ShellRefusal::PifFile:
      return std::u16string(kPifMessage);
    case ShellRefusal::Program:
      return quoted + u"は実行できるプログラム" + std::u16string(blocked) +
             u"メールで送られてきたプログラムはウィルスのおそれがあります。";
    case ShellRefusal::Script:
      return quoted + u"はスクリプト" + std::u16string(blocked) +
             u"メールで送られてきたスクリプトはウィルスのおそれがあります。";
    case ShellRefusal::DesktopEntry:
      return quoted + u"はコマンドを起動するデスクトップ・ファイル(.desktop)" + std::u16string(blocked);
    case ShellRefusal::NotAFile:
      return quoted + u"は通常のファイルではないため、タルボからは開けないようになっています。";
    case ShellRefusal::Link:
      return quoted + u"はタルボからは開けないリンクです。開けるのは http、https、ftp、mailto のリンクだけです。";
  }
  // Reached only by a value outside the enumeration. Without a default case the compiler can warn
  // when a new refusal has no text.
  return {};
}

ShellOpenResult OpenFileWithShell(bool hint, std::u16string_view file, const ShellOpenSettings& settings,
                                  std::u16string_view shownName) {
  const std::filesystem::path path = PathFromWide(file);
  const std::u16string name(shownName.empty() ? file : shownName);
  if (const ShellRefusal refusal = JudgeFileForShell(path); refusal != ShellRefusal::None) {
    CurrentPrompt().Message(RefusalMessage(refusal, name), UserPrompt::Kind::Warning);
    return ShellOpenResult::Refused;
  }
  std::error_code ec;
  // A missing file whose name raised no refusal ends here. An error while looking also yields
  // false and is reported the same way.
  if (!std::filesystem::exists(path, ec)) {
    ReportFailure(hint, name, kFileNotFound, settings);
    return ShellOpenResult::Failed;
  }
  // LaunchDesktopOpener relies on this being absolute: a relative name such as "-v.txt" would
  // reach xdg-open looking like an option.
  const QUrl url = QUrl::fromLocalFile(QtPath(std::filesystem::absolute(path, ec)));
  // Everything is captured by value, with the name as an owned string, because the closure may run
  // after the caller's string views are gone.
  const DesktopFailure failedLater = [hint, name, settings](int code) { ReportFailure(hint, name, code, settings); };
  if (!HandToDesktop(url, failedLater)) {
    ReportFailure(hint, name, kNoAssociation, settings);
    return ShellOpenResult::Failed;
  }
  return ShellOpenResult::Opened;
}

ShellOpenResult OpenLinkWithShell(std::u16string_view link, const ShellOpenSettings& settings) {
  // Tolerant parsing corrects small errors such as a stray space instead of rejecting the link.
  // The scheme is then judged on the same QUrl that is handed over.
  const QUrl url(ToQString(link), QUrl::TolerantMode);
  if (const ShellRefusal refusal = JudgeLinkForShell(url); refusal != ShellRefusal::None) {
    CurrentPrompt().Message(RefusalMessage(refusal, link), UserPrompt::Kind::Warning);
    return ShellOpenResult::Refused;
  }
  const std::u16string name(link);
  const DesktopFailure failedLater = [name, settings](int code) { ReportFailure(false, name, code, settings); };
  if (!HandToDesktop(url, failedLater)) {
    ReportFailure(false, link, kNoAssociation, settings);
    return ShellOpenResult::Failed;
  }
  return ShellOpenResult::Opened;
}

namespace {

ShellOpenSettings& InstalledShellOpenSettings() {
  static ShellOpenSettings settings;
  return settings;
}

}  // namespace

// Returns a reference to the one shared object, so a later SetShellOpenSettings changes what its
// holder sees; copy it to keep a fixed state.
const ShellOpenSettings& CurrentShellOpenSettings() { return InstalledShellOpenSettings(); }

void SetShellOpenSettings(const ShellOpenSettings& settings) { InstalledShellOpenSettings() = settings; }

// An installed opener replaces xdg-open entirely: its return value is the whole answer, and
// failedLater is dropped unused.
bool HandToDesktop(const QUrl& url, DesktopFailure failedLater) {
  const UrlOpener& opener = CurrentOpener();
  return opener ? opener(url) : LaunchDesktopOpener(url, std::move(failedLater));
}

// Returns the replaced opener so that the caller can put it back. Setting an empty one brings
// xdg-open back.
UrlOpener SetUrlOpener(UrlOpener opener) {
  UrlOpener previous = std::move(CurrentOpener());
  CurrentOpener() = std::move(opener);
  return previous;
}

}  // namespace taruvo
