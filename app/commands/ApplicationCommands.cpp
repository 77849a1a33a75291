// The application's commands without a window of their own.
#include "app/commands/ApplicationCommands.h"

#include <memory>

#include "app/commands/CAboutDlg.h"
#include "appcore/CommandIds.h"
#include "codec/textfile/CharsetChoice.h"
#include "foundation/ProgramVersion.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

void SaveOrTellNotSaved(const std::function<bool()>& save) {
  if (save && !save()) CurrentPrompt().Message(kDataNotSavedMessage, UserPrompt::Kind::Error);
}

namespace {

// The project's pages live under one address; the reserved ".example"
// domain stands for it until the project has a site of its own.
constexpr char kProjectSite[] = "https://taruvo.example/";

void OpenPage(const ApplicationCommandHooks& hooks, const QString& address) {
  ShellOpenSettings settings;
  settings.showError = !hooks.showOpenErrors || hooks.showOpenErrors();
  (void)OpenLinkWithShell(FromQString(address), settings);
}

}  // namespace

QString FaqPageAddress() { return QString::fromLatin1(kProjectSite) + QStringLiteral("faq/"); }

QString DownloadPageAddress() {
  return QString::fromLatin1(kProjectSite) + QStringLiteral("download/?ver=") +
         QString::fromLatin1(kProgramVersionText.data(), static_cast<int>(kProgramVersionText.size()));
}

void AddApplicationCommands(CommandTable& table, ApplicationCommandHooks given) {
  auto hooks = std::make_shared<const ApplicationCommandHooks>(std::move(given));
  const auto idle = [hooks](CommandState& s) { s.enabled = !hooks->accessRunning || !hooks->accessRunning(); };
  table.On(kCmdAbout, [hooks] {
    CAboutDlg about(hooks->programFolder, hooks->dataFolder,
                    hooks->keepsUserMessageId && hooks->keepsUserMessageId(),
                    [hooks] { OpenPage(*hooks, DownloadPageAddress()); }, hooks->parent ? hooks->parent() : nullptr);
    about.exec();
  });
  // A text file from another system rewritten in the charset the user
  // confirms; the file dialog starts in the data folder.
  table.On(kCmdConvertTextFile, [hooks] { (void)ConvertTextFileCommand(hooks->dataFolder, CurrentPrompt()); }, idle);
  table.On(kCmdReserveNewMail, [hooks] {
    if (hooks->newSendDialog) hooks->newSendDialog();
  });
  table.On(kCmdFaqPage, [hooks] { OpenPage(*hooks, FaqPageAddress()); });
  table.On(kCmdDownloadPage, [hooks] { OpenPage(*hooks, DownloadPageAddress()); });
  table.On(
      kCmdSaveEverything,
      [hooks] {
        if (hooks->saveWorkspace) hooks->saveWorkspace();
        if (hooks->saveChildWindows) hooks->saveChildWindows();
        if (hooks->saveFrameState) hooks->saveFrameState();
        SaveOrTellNotSaved(hooks->saveAll);
      },
      idle);
}

}  // namespace taruvo
