// Dialog 109: where the shortcut goes (a desktop icon or a menu item). Its
// one button, and its close box, make the shortcut; it closes only once one
// was made.
#pragma once

#include <QDialog>
#include <functional>

#include "setup/ProgramShortcut.h"

class QRadioButton;

namespace taruvo {

class CShortcutDialog : public QDialog {
 public:
  CShortcutDialog(QWidget* owner, std::u16string_view title, std::function<bool(ShortcutPlace)> makeShortcut);
  void reject() override;

 private:
  void MakeShortcut();

  std::function<bool(ShortcutPlace)> m_makeShortcut;
  QRadioButton* m_desktop;
};

}  // namespace taruvo
