// The stop dialog of a running access.
#include "app/access/CStopAutoPilotDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"

namespace taruvo {

// Asks one question with two accepting buttons and one rejecting button, and turns the answer into
// a StopChoice. Both stop buttons end in Accepted, so the object name of the clicked button sets
// m_force, which AskStopAutoPilot reads only after an accepted run.
CStopAutoPilotDialog::CStopAutoPilotDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("タルボ"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("オートパイロットを中止しますか？")));
  QDialogButtonBox* buttons = MakeButtonRow(
      this, {{QStringLiteral("安全に中止"), QString::fromLatin1(kSafeButton), QDialogButtonBox::AcceptRole},
             {QStringLiteral("強制的に中止"), QString::fromLatin1(kForceButton), QDialogButtonBox::AcceptRole},
             {QStringLiteral("キャンセル"), QString::fromLatin1(kCancelButton), QDialogButtonBox::RejectRole}});
  // Either stop accepts the dialog; which one was clicked is noted first.
  connect(buttons, &QDialogButtonBox::clicked, this,
          [this](QAbstractButton* button) { m_force = button->objectName() == QLatin1String(kForceButton); });
  layout->addWidget(buttons);
}

StopChoice AskStopAutoPilot(QWidget* parent) {
  CStopAutoPilotDialog dialog(parent);
  // Escape and the window's close box end in Rejected too, so they count as kCancel and m_force is
  // not looked at.
  if (dialog.exec() != QDialog::Accepted) return StopChoice::kCancel;
  return dialog.Force() ? StopChoice::kByForce : StopChoice::kSafely;
}

}  // namespace taruvo
