// The mail window's dialogs for the commands on the selected articles.
#include "app/frames/MailWindowCommandHost.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "appcore/access/AccessControl.h"
#include "foundation/ui/QtText.h"
#include "platform/services/ProcessService.h"
#include "platform/files/VolumeSpace.h"
#include "ui/articles/CDetectDupDialog.h"
#include "ui/articles/CMoveArticlesDialog.h"
#include "ui/articles/CSelectMarkedArticleDialog.h"

namespace taruvo {
namespace {

// Answers article commands by running modal dialogs over the parent window and by asking the
// access control. The access control is held once for the process, not per host, so one
// installation serves them all. Each use looks it up again and copes with its absence.
ProcessService<AccessControl> g_accessControl;

}  // namespace

void MailWindowCommandHost::InstallAccessControl(AccessControl* control) { (void)g_accessControl.Install(control); }

bool MailWindowCommandHost::AccessRunning() {
  AccessControl* control = g_accessControl.Find();
  return control != nullptr && control->Running();
}

// The void pointer still destroys the object as a CTimerDisabler, so the hold lasts until the last
// copy is released. Null means no access control is installed and nothing is held.
std::shared_ptr<void> MailWindowCommandHost::HoldTimerAccess() {
  AccessControl* control = g_accessControl.Find();
  if (control == nullptr) return nullptr;
  return std::make_shared<AccessControl::CTimerDisabler>(*control);
}

std::optional<uint64_t> MailWindowCommandHost::FreeBytes(const std::filesystem::path& folder) {
  return VolumeFreeBytes(folder);
}

std::optional<size_t> MailWindowCommandHost::ChooseMoveTarget(const std::vector<std::u16string>& names) {
  CMoveArticlesDialog dialog(names, m_parent);
  // Leaving the dialog without accepting gives no value, which keeps it distinct from index 0.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.GetTarget();
}

ArticleCommandHost::Answer MailWindowCommandHost::YesNoCancel(std::u16string_view text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("タルボ"), ToQString(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
  box.button(QMessageBox::Yes)->setObjectName("6");
  box.button(QMessageBox::No)->setObjectName("7");
  box.button(QMessageBox::Cancel)->setObjectName("2");
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Anything but Yes or No counts as Cancel, including closing the box with Escape.
    default: return Answer::Cancel;
  }
}

// The choice goes both ways: it fills the dialog first and is replaced only on acceptance, so
// cancelling leaves the caller's value untouched.
bool MailWindowCommandHost::ChooseMarked(SelectMarkedChoice& choice) {
  CSelectMarkedArticleDialog dialog(m_parent);
  dialog.SetChoice(choice);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice = dialog.Choice();
  return true;
}

std::unique_ptr<DuplicateDialog> MailWindowCommandHost::ShowDuplicateDialog(const std::u16string& roomName) {
  return std::make_unique<CDetectDupDialog>(roomName, m_parent);
}

}  // namespace taruvo
