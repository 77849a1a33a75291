// Dialog 103, a new installation: an existing folder, the name of the new
// data folder to make in it, and the folder the program's files go to.
// OK checks the choice and installs; the dialog stays open after a refusal
// or a failed installation.
#pragma once

#include <QDialog>

#include "setup/ui/SetupContext.h"

class QLineEdit;

namespace taruvo {

class QtSetupWindows;

class CNewFolderDialog : public QDialog {
 public:
  CNewFolderDialog(QWidget* owner, SetupContext& context, QtSetupWindows& windows);
  void accept() override;

 private:
  SetupContext& m_context;
  QtSetupWindows& m_windows;
  QLineEdit* m_parent;
  QLineEdit* m_name;
  QLineEdit* m_program;
};

}  // namespace taruvo
