// The common shape of the editor settings pages: a widget whose controls
// carry their dialog ids as object names, filled from the page's fields and
// read back into them; leaving the page (or OK) checks them first.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace taruvo {

class EditorSettingsPage : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  // Fields to controls (false) or controls to fields (true).
  virtual void DoDataExchange(bool save) = 0;
  // Before the page is left or the sheet takes OK: reads the controls and
  // checks them; false (the reason shown, the control focused) keeps the page.
  virtual bool OnKillActive() {
    DoDataExchange(true);
    return true;
  }

 protected:
  // A check box or edit with its id; null when the page has no such control.
  QCheckBox* Check(int id) const;
  QLineEdit* Edit(int id) const;
  // Reads a whole number from an edit; false when it holds none.
  static bool ReadNumber(const QLineEdit* edit, int32_t& value);
  // Shows a refusal and focuses its control.
  void Refuse(const std::u16string& message, int control);
};

// Makes a control of the pages' kind with its id as object name.
template <class Control>
Control* MakePageControl(QWidget* parent, int id) {
  auto* control = new Control(parent);
  control->setObjectName(QString::number(id));
  return control;
}

}  // namespace taruvo
