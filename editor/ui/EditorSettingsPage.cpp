// What the editor settings pages share.
#include "editor/ui/EditorSettingsPage.h"

#include <QCheckBox>
#include <QLineEdit>

#include "platform/services/UserPrompt.h"

namespace taruvo {

// The object name is the id in decimal, as MakePageControl sets it, so both must format ids alike.
QCheckBox* EditorSettingsPage::Check(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

QLineEdit* EditorSettingsPage::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

bool EditorSettingsPage::ReadNumber(const QLineEdit* edit, int32_t& value) {
  bool ok = false;
  const int number = edit->text().trimmed().toInt(&ok);
  // Assigned only on success, because toInt returns 0 for empty or malformed text and that would
  // overwrite the caller's value.
  if (ok) value = number;
  return ok;
}

void EditorSettingsPage::Refuse(const std::u16string& message, int control) {
  CurrentPrompt().Message(message, UserPrompt::Kind::Warning);
  if (QWidget* widget = findChild<QWidget*>(QString::number(control))) widget->setFocus();
}

}  // namespace taruvo
