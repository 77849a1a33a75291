// The mail window's dialogs for the commands on the selected articles.
#include "app/frames/MailWindowCommandHost.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "app/core/access/AccessControl.h"
#include "foundation/ui/QtText.h"
#include "platform/ProcessService.h"
#include "platform/VolumeSpace.h"
#include "store/import/DuplicateProgress.h"
#include "ui/articles/CMoveArticlesDialog.h"
#include "ui/articles/CSelectMarkedArticleDialog.h"

namespace taruvo {
namespace {

ProcessService<AccessControl> g_accessControl;

// The duplicate detection's progress window: modeless, with the main
// window kept from input while it shows.
class DuplicateProgressWindow final : public DuplicateProgress {
 public:
  DuplicateProgressWindow(QWidget* parent, const std::u16string& roomName)
      : m_dialog(QStringLiteral("重複メールを検出中 ") + ToQString(roomName), QStringLiteral("キャンセル"), 0, 100,
                 parent) {
    m_dialog.setObjectName("2004");
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(0);
    m_dialog.show();
  }
  void StartPhase(int phase, size_t range) override {
    m_dialog.setLabelText(m_dialog.labelText().section(QLatin1Char('\n'), 0, 0) +
                          QStringLiteral("\n%1 / 2").arg(phase));
    m_dialog.setMaximum(static_cast<int>(std::min<size_t>(range, 1u << 30)));
    m_dialog.setValue(0);
  }
  bool Step(size_t position) override {
    m_dialog.setValue(static_cast<int>(std::min<size_t>(position, static_cast<size_t>(m_dialog.maximum()))));
    QApplication::processEvents();
    return m_dialog.wasCanceled();
  }

 private:
  QProgressDialog m_dialog;
};

}  // namespace

void MailWindowCommandHost::InstallAccessControl(AccessControl* control) { (void)g_accessControl.Install(control); }

bool MailWindowCommandHost::AccessRunning() {
  AccessControl* control = g_accessControl.Find();
  return control != nullptr && control->Running();
}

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
    default: return Answer::Cancel;
  }
}

bool MailWindowCommandHost::ChooseMarked(SelectMarkedChoice& choice) {
  CSelectMarkedArticleDialog dialog(m_parent);
  dialog.SetChoice(choice);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice = dialog.Choice();
  return true;
}

std::unique_ptr<DuplicateProgress> MailWindowCommandHost::ShowDuplicateProgress(const std::u16string& roomName) {
  return std::make_unique<DuplicateProgressWindow>(m_parent, roomName);
}

bool MailWindowCommandHost::ConfirmDeleteDuplicates(size_t count) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("タルボ"),
                  QStringLiteral("%1 個の重複したメールが見つかり、選択されました。削除しますか？").arg(count),
                  QMessageBox::Yes | QMessageBox::No, m_parent);
  box.setDefaultButton(QMessageBox::No);
  return count > 0 && box.exec() == QMessageBox::Yes;
}

}  // namespace taruvo
