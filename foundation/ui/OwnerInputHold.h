// Keeps the window that a modeless progress dialog belongs to from input
// while the dialog lives, so that only the dialog (its abort button) takes
// input while events run; the window gets its input back when the hold
// ends. A window that was disabled already is left as it is.
#pragma once

#include <QPointer>
#include <QWidget>

namespace taruvo {

class OwnerInputHold {
 public:
  OwnerInputHold() = default;
  OwnerInputHold(const OwnerInputHold&) = delete;
  OwnerInputHold& operator=(const OwnerInputHold&) = delete;
  ~OwnerInputHold() {
    if (m_window) m_window->setEnabled(true);
  }

  // owner: any widget of the window (null: nothing is held).
  void Hold(QWidget* owner, QWidget* dialog) {
    QWidget* window = owner != nullptr ? owner->window() : nullptr;
    if (window == nullptr || !window->isEnabled()) return;
    m_window = window;
    m_window->setEnabled(false);
    dialog->setEnabled(true);
  }

 private:
  QPointer<QWidget> m_window;
};

}  // namespace taruvo
