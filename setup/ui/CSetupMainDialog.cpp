/*
 * Opens one of two dialogs, for a new installation or for an update, and runs it modally on top of
 * this one. An accepted result closes this dialog too, so a finished installation ends the whole
 * chain, while a cancelled one returns here for another choice. It has no owner, so
 * PrepareSetupDialog centres it on the primary screen's work area.
 */
#include "setup/ui/CSetupMainDialog.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QTimer>

#include "foundation/ui/ControlNames.h"
#include "platform/services/UserPrompt.h"
#include "setup/SetupTexts.h"
#include "setup/ui/CNewFolderDialog.h"
#include "setup/ui/CUpdateChoiceDialog.h"
#include "setup/ui/SetupControlIds.h"
#include "setup/ui/SetupDialogSupport.h"

namespace taruvo {

CSetupMainDialog::CSetupMainDialog(SetupContext& context, QtSetupWindows& windows, std::u16string notice)
    : m_context(context), m_windows(windows), m_notice(std::move(notice)) {
  setObjectName(IdName(setup_ids::kMainDialog));
  auto* layout = new QGridLayout(this);
  QAbstractButton* create = AddSetupButton(this, u"新規(&N)", setup_ids::kNewInstall);
  QAbstractButton* update = AddSetupButton(this, u"バージョンアップ(&U)", setup_ids::kUpdate);
  QAbstractButton* quit = AddSetupButton(this, u"終了", setup_ids::kCancel);
  layout->addWidget(create, 0, 0);
  layout->addWidget(AddSetupLabel(this, u"新しいフォルダに$APP$をインストールします。"), 0, 1);
  layout->addWidget(update, 1, 0);
  layout->addWidget(
      AddSetupLabel(this, u"すでにインストールされている$APP$をバージョンアップする場合はこれを選びます。"), 1, 1);
  layout->addWidget(quit, 2, 0);
  connect(create, &QAbstractButton::clicked, this, [this] { NewInstall(); });
  connect(update, &QAbstractButton::clicked, this, [this] { Update(); });
  connect(quit, &QAbstractButton::clicked, this, &QDialog::reject);
  PrepareSetupDialog(*this, m_context.title, u"");
}

void CSetupMainDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_notice.empty() || m_noticeShown) return;
  // Set before the message is queued, not when it is shown: another show event arriving in between
  // then finds the flag and queues no second message.
  m_noticeShown = true;
  // After the window is up, so the notice shows over it.
  QTimer::singleShot(0, this, [this] { m_context.prompt.Message(m_notice, UserPrompt::Kind::Warning); });
}

void CSetupMainDialog::NewInstall() {
  CNewFolderDialog dialog(this, m_context, m_windows);
  if (dialog.exec() == QDialog::Accepted) accept();
}

void CSetupMainDialog::Update() {
  // Declining leads back to the main dialog before any update dialog has been made; a new
  // installation asks no such question.
  if (!m_context.prompt.OkCancel(kMsgStopRunningProgram)) return;
  CUpdateChoiceDialog dialog(this, m_context, m_windows);
  if (dialog.exec() == QDialog::Accepted) accept();
}

}  // namespace taruvo
