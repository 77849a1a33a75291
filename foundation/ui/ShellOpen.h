// Hands a file or a link to the desktop (xdg-open through QDesktopServices,
// never a shell). One gate decides what may be handed over: files that would
// run code when opened (programs, anything marked executable, scripts,
// .desktop files, AppImages, Windows programs, judged by name and by content)
// are refused with a message, and only http, https, ftp and mailto links open.
#pragma once

#include <QUrl>
#include <filesystem>
#include <functional>
#include <string_view>

namespace taruvo {

enum class ShellRefusal {
  None,          // may be opened
  PifFile,       // a .pif name (its own, long-standing message)
  Program,       // an executable, a library, a package, a Windows program, or marked executable
  Script,        // a shell or other script
  DesktopEntry,  // a .desktop file, which names a command to run
  NotAFile,      // a device, pipe or socket
  Link,          // a link whose scheme is not http, https, ftp or mailto
};

// The gate for a file; reads at most the file's first bytes. A folder may be
// opened (in the file manager). A missing file is not refused here (opening
// it then fails with "not found").
ShellRefusal JudgeFileForShell(const std::filesystem::path& file);
// The gate for a link.
ShellRefusal JudgeLinkForShell(const QUrl& url);

// The message shown for a refusal of `name` (a file name or a link).
std::u16string RefusalMessage(ShellRefusal refusal, std::u16string_view name);

struct ShellOpenSettings {
  // ShowShellExecuteError: report a failed opening to the user.
  bool showError = true;
};

// The settings as the program applied them last (SETTING.DAT's values), for
// the windows that open pages of their own and are handed no settings.
const ShellOpenSettings& CurrentShellOpenSettings();
void SetShellOpenSettings(const ShellOpenSettings& settings);

enum class ShellOpenResult { Opened, Refused, Failed };

// Opens a file with the desktop's application for its type. A refusal is
// always reported (through CurrentPrompt()); a failure only when the settings
// say so, with the association hint sentence when `hint` is set. The
// messages name the file by `shownName` where one is given (an attachment's
// own name, not the work folder it was written to), else by its path.
ShellOpenResult OpenFileWithShell(bool hint, std::u16string_view file, const ShellOpenSettings& settings,
                                  std::u16string_view shownName = {});
// Opens a link (a web page, a mail address) with the desktop's handler.
ShellOpenResult OpenLinkWithShell(std::u16string_view link, const ShellOpenSettings& settings);

// What finally hands a URL to the desktop; xdg-open (started without a
// shell) unless replaced (tests record instead of starting applications).
// Returns the previous opener; an empty function restores the default.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener SetUrlOpener(UrlOpener opener);
// Called on the user-interface thread when the desktop's opener, once
// started, ends in failure; with the number the failure message shows (2:
// no such file, 31: nothing opens it).
using DesktopFailure = std::function<void(int code)>;
// Hands a URL to the installed opener with no gate of its own: the caller
// has judged the URL already. False when the desktop refused it at once;
// a refusal that comes later (xdg-open exits non-zero) goes to failedLater.
bool HandToDesktop(const QUrl& url, DesktopFailure failedLater = {});

}  // namespace taruvo
