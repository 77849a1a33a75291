/*
 * Shows the installer's questions as modal dialogs that live for one call, and the progress note
 * as a modeless dialog kept between ShowProgress and HideProgress. They take m_owner as parent, so
 * SetOwner has to come before the calls that open them; the QPointer turns null when that window
 * is destroyed.
 */
#include "setup/ui/QtSetupWindows.h"

#include <QApplication>
#include <QDialog>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "platform/text/WideText.h"
#include "setup/ui/CConfirmInstallDialog.h"
#include "setup/ui/CShortcutDialog.h"
#include "setup/ui/SetupControlIds.h"
#include "setup/ui/SetupDialogSupport.h"

namespace taruvo {

QtSetupWindows::~QtSetupWindows() { HideProgress(); }

bool QtSetupWindows::ConfirmInstall(const InstallTarget& target) {
  CConfirmInstallDialog dialog(m_owner, m_title, target);
  return dialog.exec() == QDialog::Accepted;
}

void QtSetupWindows::ShowProgress() {
  // Removes a note still up from an earlier call, so there is at most one.
  HideProgress();
  m_progress = new QDialog(m_owner);
  m_progress->setObjectName(IdName(setup_ids::kProgressNote));
  auto* layout = new QVBoxLayout(m_progress);
  layout->addWidget(AddSetupLabel(m_progress, u"インストールしています...\n\nしばらくお待ち下さい。", setup_ids::kProgressText));
  PrepareSetupDialog(*m_progress, m_title, u"");
  m_progress->show();
  // The installation runs on this thread: the note is drawn before it starts.
  m_progress->repaint();
  // Handles paint and window events but holds clicks and keys back, so no button is pressed from
  // inside this call.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtSetupWindows::HideProgress() {
  // Deleting null does nothing, so this may be called with no note up, or twice.
  delete m_progress;
  m_progress = nullptr;
}

void QtSetupWindows::ChooseShortcut(const std::function<bool(ShortcutPlace)>& makeShortcut) {
  CShortcutDialog dialog(m_owner, m_title, makeShortcut);
  dialog.exec();
}

void QtSetupWindows::OpenReleaseNotes(const std::filesystem::path& file) {
  (void)HandToDesktop(QUrl::fromLocalFile(ToQString(WideFromPath(file))));
}

}  // namespace taruvo
