// taruvo-setup: installs the mail program's files from the payload appended
// to this program, into a new folder or over an installed copy.
#include <QApplication>
#include <string>

#include "foundation/ui/ButtonOrderStyle.h"
#include "foundation/ui/DialogProse.h"
#include "foundation/ui/MessageBoxLayout.h"
#include "foundation/ui/QtTranslations.h"
#include "platform/services/UserPrompt.h"
#include "setup/PayloadLocator.h"
#include "setup/SearchRoots.h"
#include "setup/SetupFlow.h"
#include "setup/SetupTexts.h"
#include "setup/ui/CSetupMainDialog.h"
#include "setup/ui/QtSetupWindows.h"
#include "setup/ui/SetupContext.h"
#include "setup/ui/SetupPrompt.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(new taruvo::ButtonOrderStyle);
  // Its messages and its dialogs' texts are broken where a reader expects,
  // as the mail program's are.
  taruvo::LayOutEveryMessageBox(app);
  taruvo::LayOutEveryDialogProse(app);
  (void)taruvo::InstallQtJapaneseTranslations(app);
  taruvo::SetupPayload payload;
  const int code = payload.LocateOwn();
  const std::u16string title =
      taruvo::GetSetupTitle(code == taruvo::kPayloadFound ? payload.Found().header.version : u"");
  // The dialogs' captions are the setup title and their own, nothing more
  // (Qt would add the application's name to each).
  QApplication::setApplicationName(QString());
  QApplication::setApplicationDisplayName(QString());
  taruvo::SetupPrompt prompt(title);
  taruvo::SetCurrentPrompt(&prompt);
  if (const std::optional<std::u16string> message = taruvo::SetupFlow::StartMessage(code)) {
    prompt.Message(*message, taruvo::UserPrompt::Kind::Warning);
    taruvo::SetCurrentPrompt(nullptr);
    return 0;
  }
  taruvo::QtSetupWindows windows(title);
  taruvo::SetupFlow flow(payload.Source(), payload.Found(), windows, prompt);
  taruvo::SetupContext context{flow, prompt, title, taruvo::MachineSearchRoots};
  taruvo::CSetupMainDialog dialog(context, windows, payload.Found().notice);
  dialog.exec();
  taruvo::SetCurrentPrompt(nullptr);
  return 0;
}
