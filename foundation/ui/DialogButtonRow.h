// The OK / Cancel / Help row at the foot of a dialog, and the one help
// policy of every dialog: Help emits the dialog's helpRequested signal and
// is enabled only while something listens to it, so a button that would do
// nothing is never offered.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QString>

#include <initializer_list>

namespace taruvo {

// Connects a help button to the dialog's help signal under the policy
// above; the listener is looked for whenever the dialog is shown.
void ConnectHelpButton(QDialog* dialog, QPushButton* help, const QMetaMethod& helpSignal);

template <typename Dialog>
void ConnectHelpButton(Dialog* dialog, QPushButton* help, void (Dialog::*helpSignal)()) {
  QObject::connect(help, &QPushButton::clicked, dialog, helpSignal);
  ConnectHelpButton(static_cast<QDialog*>(dialog), help, QMetaMethod::fromSignal(helpSignal));
}

// One button of a row made by MakeButtonRow: its text, its objectName and
// its role in the row.
struct RowButton {
  QString text;
  QString name;
  QDialogButtonBox::ButtonRole role;
};

// A row of the buttons in that order, made inside the dialog with the first
// as the dialog's default; the row's accepted and rejected end the dialog
// through its own accept and reject. The caller places the row and finds a
// button by its name (Button).
QDialogButtonBox* MakeButtonRow(QDialog* dialog, std::initializer_list<RowButton> buttons);
// The button of the row with that objectName; null when it has none.
QPushButton* Button(const QDialogButtonBox* row, const QString& name);

// A row of one button that ends the dialog, its default: "OK" (id 1)
// accepts, "閉じる" (id 2) rejects. The caller places the row.
QDialogButtonBox* MakeOkRow(QDialog* dialog);
QDialogButtonBox* MakeCloseRow(QDialog* dialog);

class DialogButtonRow : public QDialogButtonBox {
 public:
  static constexpr int kOkId = 1;
  static constexpr int kCancelId = 2;

  // "OK" (the default button) accepts the dialog and "キャンセル" rejects
  // it, named by their ids; the caller places the row in its layout.
  explicit DialogButtonRow(QDialog* dialog);
  // The same with "ヘルプ", named helpId, connected to helpSignal.
  template <typename Dialog>
  DialogButtonRow(Dialog* dialog, int helpId, void (Dialog::*helpSignal)()) : DialogButtonRow(dialog) {
    m_help = AddHelpButton(helpId);
    ConnectHelpButton(dialog, m_help, helpSignal);
  }

  QPushButton* Ok() const { return m_ok; }
  QPushButton* Cancel() const { return m_cancel; }
  // Null in a row without help.
  QPushButton* Help() const { return m_help; }

 private:
  QPushButton* AddHelpButton(int helpId);

  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_help = nullptr;
};

}  // namespace taruvo
