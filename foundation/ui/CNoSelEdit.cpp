#include "foundation/ui/CNoSelEdit.h"

#include <QFocusEvent>

namespace taruvo {

void CNoSelEdit::focusInEvent(QFocusEvent* event) {
  // QLineEdit selects everything on keyboard focus; put back what was there.
  const int cursor = cursorPosition();
  const int selectionStart = this->selectionStart();
  const int selectionLength = static_cast<int>(selectedText().size());
  QLineEdit::focusInEvent(event);
  if (selectionStart >= 0 && selectionLength > 0) {
    // Keep the caret at the end where it was.
    if (cursor == selectionStart) {
      setSelection(selectionStart + selectionLength, -selectionLength);
    } else {
      setSelection(selectionStart, selectionLength);
    }
  } else {
    deselect();
    setCursorPosition(cursor);
  }
}

}  // namespace taruvo
