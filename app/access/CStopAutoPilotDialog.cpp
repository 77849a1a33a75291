// The stop dialog of a running access.
#include "app/access/CStopAutoPilotDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace taruvo {

CStopAutoPilotDialog::CStopAutoPilotDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("タルボ"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("オートパイロットを中止しますか？")));
  auto* buttons = new QDialogButtonBox;
  QPushButton* safely = buttons->addButton(QStringLiteral("安全に中止"), QDialogButtonBox::AcceptRole);
  safely->setObjectName(QString::fromLatin1(kSafeButton));
  safely->setDefault(true);
  QPushButton* byForce = buttons->addButton(QStringLiteral("強制的に中止"), QDialogButtonBox::AcceptRole);
  byForce->setObjectName(QString::fromLatin1(kForceButton));
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)
      ->setObjectName(QString::fromLatin1(kCancelButton));
  connect(safely, &QPushButton::clicked, this, [this] {
    m_force = false;
    accept();
  });
  connect(byForce, &QPushButton::clicked, this, [this] {
    m_force = true;
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

StopChoice AskStopAutoPilot(QWidget* parent) {
  CStopAutoPilotDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return StopChoice::kCancel;
  return dialog.Force() ? StopChoice::kByForce : StopChoice::kSafely;
}

}  // namespace taruvo
