// The shared button row and its help policy.
#include "foundation/ui/DialogButtonRow.h"

#include <QEvent>

#include "foundation/ui/ControlNames.h"

namespace taruvo {

namespace {

// QObject answers whether a signal has listeners only to the object itself;
// the help policy asks on the dialog's behalf through this accessor.
struct SignalListeners : QObject {
  static bool Any(const QObject* object, const QMetaMethod& signal) {
    return (object->*&SignalListeners::isSignalConnected)(signal);
  }
};

// Enables the help button as the dialog is shown, when something listens.
class HelpButtonPolicy : public QObject {
 public:
  HelpButtonPolicy(QDialog* dialog, QPushButton* help, const QMetaMethod& signal)
      : QObject(dialog), m_help(help), m_signal(signal) {
    Update(dialog);
    dialog->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) Update(watched);
    return false;
  }

 private:
  void Update(const QObject* dialog) { m_help->setEnabled(SignalListeners::Any(dialog, m_signal)); }

  QPushButton* m_help;
  QMetaMethod m_signal;
};

}  // namespace

void ConnectHelpButton(QDialog* dialog, QPushButton* help, const QMetaMethod& helpSignal) {
  new HelpButtonPolicy(dialog, help, helpSignal);
}

// Made inside the dialog: a button made default before it belongs to a
// dialog is not the dialog's default, and the dialog then makes the first
// other button after the focus its default (Return pressed "履歴全削除"
// in the search dialog instead of OK).
DialogButtonRow::DialogButtonRow(QDialog* dialog) : QDialogButtonBox(dialog) {
  m_ok = addButton(QStringLiteral("OK"), AcceptRole);
  m_ok->setObjectName(IdName(kOkId));
  m_ok->setDefault(true);
  m_cancel = addButton(QStringLiteral("キャンセル"), RejectRole);
  m_cancel->setObjectName(IdName(kCancelId));
  // Through the dialog's own accept and reject, so a dialog that checks its
  // input before closing keeps doing so.
  connect(this, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  connect(this, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

QDialogButtonBox* MakeButtonRow(QDialog* dialog, std::initializer_list<RowButton> buttons) {
  auto* row = new QDialogButtonBox(dialog);
  bool first = true;
  for (const RowButton& button : buttons) {
    QPushButton* added = row->addButton(button.text, button.role);
    added->setObjectName(button.name);
    added->setDefault(first);
    first = false;
  }
  QObject::connect(row, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(row, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return row;
}

QPushButton* Button(const QDialogButtonBox* row, const QString& name) {
  for (QAbstractButton* button : row->buttons()) {
    if (button->objectName() == name) return qobject_cast<QPushButton*>(button);
  }
  return nullptr;
}

QDialogButtonBox* MakeOkRow(QDialog* dialog) {
  return MakeButtonRow(dialog, {{QStringLiteral("OK"), IdName(DialogButtonRow::kOkId), QDialogButtonBox::AcceptRole}});
}

QDialogButtonBox* MakeCloseRow(QDialog* dialog) {
  return MakeButtonRow(dialog,
                       {{QStringLiteral("閉じる"), IdName(DialogButtonRow::kCancelId), QDialogButtonBox::RejectRole}});
}

QPushButton* DialogButtonRow::AddHelpButton(int helpId) {
  QPushButton* help = addButton(QStringLiteral("ヘルプ"), HelpRole);
  help->setObjectName(IdName(helpId));
  return help;
}

}  // namespace taruvo
