// A one-line edit that keeps its caret and selection when it gets the focus
// from the keyboard (Tab, a mnemonic), instead of selecting all its text.
#pragma once

#include <QLineEdit>

namespace taruvo {

class CNoSelEdit : public QLineEdit {
 public:
  explicit CNoSelEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace taruvo
