// Dialog 102: how to find the installation to update, by the automatic
// search over the local volumes or by naming its folder.
#pragma once

#include <QDialog>

#include "setup/ui/SetupContext.h"

class QRadioButton;

namespace taruvo {

class QtSetupWindows;

class CUpdateChoiceDialog : public QDialog {
 public:
  CUpdateChoiceDialog(QWidget* owner, SetupContext& context, QtSetupWindows& windows);
  void accept() override;

 private:
  SetupContext& m_context;
  QtSetupWindows& m_windows;
  QRadioButton* m_automatic;
};

}  // namespace taruvo
