// Start-up steps of the instance registry and the default mail program.
#include "app/startup/ProgramStart.h"

#include "app/instance/CDefaultMailerDialog.h"
#include "app/instance/DefaultMailer.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

void ShowStartMessage(const InstanceRegistry::Start& start) {
  if (!start.message.empty()) CurrentPrompt().Message(start.message, UserPrompt::Kind::Warning);
}

StartupMailerStep OfferDefaultMailerAtStartup(AppContext& context, bool noQuestion,
                                              const std::filesystem::path& program) {
  AppSettings& settings = context.Settings();
  const std::filesystem::path& dataFolder = context.DataFolder();
  // Asking the desktop costs a process start: skip it when nothing would be done.
  if (DefaultMailerStartupStep(settings.SetDefaultMailerOnStartup, noQuestion, false) == StartupMailerStep::kNothing) {
    return StartupMailerStep::kNothing;
  }
  const StartupMailerStep step = DefaultMailerStartupStep(settings.SetDefaultMailerOnStartup, noQuestion,
                                                          IsDefaultMailer(program, dataFolder));
  switch (step) {
    case StartupMailerStep::kNothing: break;
    case StartupMailerStep::kRegister:
      // Registering without asking says nothing either way: a desktop that
      // refuses it would otherwise greet every start with an error; the
      // next start simply tries again.
      (void)RegisterDefaultMailer(program, dataFolder);
      break;
    case StartupMailerStep::kAsk: {
      CDefaultMailerDialog dialog(program, dataFolder);
      const bool accepted = dialog.exec() == QDialog::Accepted;
      const int after = SettingAfterStartupDialog(settings.SetDefaultMailerOnStartup, accepted);
      if (after != settings.SetDefaultMailerOnStartup) {
        settings.SetDefaultMailerOnStartup = after;
        (void)context.SaveSettingsNow();
      }
      break;
    }
  }
  return step;
}

InstanceRequestHooks OwnerRequestHooks(const AppSettings& settings, SendDialogOpener& sendDialogs,
                                       AccessStarter& accesses, std::function<bool()> accessBusy) {
  return {std::move(accessBusy),
          [&settings, &sendDialogs](const std::u16string& text) {
            (void)OpenMailtoRequest(text, settings.URLDecodeAlwaysUI != 0, sendDialogs);
          },
          [&accesses](const AccessRequest& request) { accesses.StartAccess(request); }};
}

}  // namespace taruvo
