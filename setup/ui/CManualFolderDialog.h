// Dialog 106: the folder of the installation to update, typed or browsed;
// OK checks that it holds the program and installs there.
#pragma once

#include <QDialog>

#include "setup/ui/SetupContext.h"

class QLineEdit;

namespace taruvo {

class QtSetupWindows;

class CManualFolderDialog : public QDialog {
 public:
  CManualFolderDialog(QWidget* owner, SetupContext& context, QtSetupWindows& windows);
  void accept() override;

 private:
  SetupContext& m_context;
  QtSetupWindows& m_windows;
  QLineEdit* m_folder;
};

}  // namespace taruvo
