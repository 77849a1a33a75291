// The walk's dialogs of the program itself (start, access, About) and of
// the installer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include "app/access/CStopAutoPilotDialog.h"
#include "app/commands/CAboutDlg.h"
#include "app/frames/CNoMoreArticleDialog.h"
#include "app/frames/WindowChooserDialog.h"
#include "app/instance/CDefaultMailerDialog.h"
#include "app/startup/CIsTimeOKDialog.h"
#include "app/startup/CPasswordInputDialog.h"
#include "foundation/ui/ControlNames.h"
#include "setup/SetupFlow.h"
#include "setup/SetupTexts.h"
#include "setup/StagedInstall.h"
#include "setup/ui/CConfirmInstallDialog.h"
#include "setup/ui/CFolderSearchDialog.h"
#include "setup/ui/CManualFolderDialog.h"
#include "setup/ui/CNewFolderDialog.h"
#include "setup/ui/CSetupMainDialog.h"
#include "setup/ui/CShortcutDialog.h"
#include "setup/ui/CUpdateChoiceDialog.h"
#include "setup/ui/QtSetupWindows.h"
#include "setup/ui/SetupContext.h"
#include "setup/ui/SetupControlIds.h"
#include "tests/app/dialogs/DialogRows.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SetupFixtures.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo::test {

namespace {

// One installer with its dialogs' context, over a home of its own.
struct SetupInputs {
  // The order of the members matters: they are made from top to bottom and destroyed in reverse.
  // The installer is built in the work folder, the flow uses the installer, the windows and the
  // prompt, and the context uses the flow and the prompt.
  ThrowawayHome home;
  TempDir work;
  PackedInstaller installer{work.Path(), SixFiles()};
  ScriptedPrompt prompt;
  QtSetupWindows windows{GetSetupTitle(u"2.10")};
  SetupFlow flow{installer.Source(), installer.Found(), windows, prompt};
  // The function at the end captures `this`, so a SetupInputs must stay where it was made while
  // the context is in use. It returns the throwaway home as the one folder.
  SetupContext context{flow, prompt, GetSetupTitle(u"2.10"),
                       [this] { return std::vector<std::filesystem::path>{home.Path()}; }};
};

// For the setup dialogs whose constructor takes a parent, the context and the windows. The inputs
// are declared first so that they outlive the dialog.
template <typename Dialog>
void LookAtSetupDialog(const DialogLook& look) {
  SetupInputs inputs;
  Dialog dialog(nullptr, inputs.context, inputs.windows);
  ShowAndLook(dialog, look);
}

void LookAtSearch(const DialogLook& look) {
  SetupInputs inputs;
  CFolderSearchDialog dialog(nullptr, inputs.context, inputs.windows);
  // Waits for the search to end before the dialog is shown, so it is seen in its finished state. A
  // failed wait returns at once, without looking.
  ASSERT_TRUE(WaitUntil([&] { return !dialog.Searching(); }));
  ShowAndLook(dialog, look);
}

// ShowProgress is called without yielding its dialog here, so the note is picked out of the
// application's top-level widgets by its object name.
void LookAtInstallNote(const DialogLook& look) {
  SetupInputs inputs;
  inputs.windows.ShowProgress();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* note = qobject_cast<QDialog*>(window);
    // The cast gives null for a widget that is not a dialog; the other tests pass over hidden
    // dialogs and those with another name.
    if (note != nullptr && note->isVisible() && note->objectName() == IdName(setup_ids::kProgressNote)) {
      ShowAndLook(*note, look);
    }
  }
  // Ends what ShowProgress began, although ShowAndLook has already hidden the note.
  inputs.windows.HideProgress();
}

}  // namespace

// As in the other row lists, inputs are made only when a row is opened. Rows that need an
// installer each make a fresh SetupInputs, so no state passes from one to the next.
std::vector<DialogRow> ProgramDialogRows() {
  return {
      {"CAboutDlg",
       [](const DialogLook& look) {
         // The two paths are fixed texts, and the last argument is a function that does nothing.
         Look<CAboutDlg>(look, "/usr/lib/taruvo", "/home/yamada/.local/share/taruvo", false, [] {});
       }},
      {"CDefaultMailerDialog",
       [](const DialogLook& look) {
         // An empty temporary folder that lasts until the dialog is gone.
         TempDir dir;
         Look<CDefaultMailerDialog>(look, "/usr/bin/taruvo", dir.Path());
       }},
      {"CIsTimeOKDialog", [](const DialogLook& look) { Look<CIsTimeOKDialog>(look, [] { return std::time_t{1700000000}; }); }},
      {"CNoMoreArticleDialog",
       [](const DialogLook& look) { Look<CNoMoreArticleDialog>(look, u"このメールボックスには未読のアーティクルはもうありません。"); }},
      {"CPasswordInputDialog", [](const DialogLook& look) { Look<CPasswordInputDialog>(look); }},
      {"CStopAutoPilotDialog", [](const DialogLook& look) { Look<CStopAutoPilotDialog>(look); }},
      {"WindowChooserDialog",
       [](const DialogLook& look) {
         // Past the ninth window: eleven mailboxes open, the last active.
         QMdiArea area;
         area.resize(800, 600);
         area.show();
         for (int i = 1; i <= 11; ++i) {
           // The sub-window takes over the new widget and the area takes over the sub-window, so
           // both are deleted with the area.
           QMdiSubWindow* window = area.addSubWindow(new QWidget);
           window->setWindowTitle(QStringLiteral("mailbox%1@example.com").arg(i));
           window->show();
         }
         // The area is declared in this function and so outlives the dialog that Look makes over
         // it.
         Look<WindowChooserDialog>(look, area, nullptr);
       }},
      {"CSetupMainDialog",
       [](const DialogLook& look) {
         // This constructor takes no parent first and ends with a text, so LookAtSetupDialog does
         // not fit it.
         SetupInputs inputs;
         Look<CSetupMainDialog>(look, inputs.context, inputs.windows, u"");
       }},
      {"CConfirmInstallDialog",
       [](const DialogLook& look) {
         // The title and the target folders are all this dialog is given, so no SetupInputs is
         // needed.
         Look<CConfirmInstallDialog>(look, nullptr, GetSetupTitle(u"2.10"),
                                     InstallTarget{"/home/yamada/.local/opt/taruvo", "/home/yamada/Taruvo"});
       }},
      {"CFolderSearchDialog", LookAtSearch},
      {"CManualFolderDialog", LookAtSetupDialog<CManualFolderDialog>},
      {"CNewFolderDialog", LookAtSetupDialog<CNewFolderDialog>},
      {"CUpdateChoiceDialog", LookAtSetupDialog<CUpdateChoiceDialog>},
      {"CShortcutDialog",
       [](const DialogLook& look) {
         // The function answers true for whichever place it is given and makes no shortcut.
         Look<CShortcutDialog>(look, nullptr, GetSetupTitle(u"2.10"), [](ShortcutPlace) { return true; });
       }},
      {"setup/ui/QtSetupWindows.cpp ShowProgress", LookAtInstallNote},
  };
}

}  // namespace taruvo::test
