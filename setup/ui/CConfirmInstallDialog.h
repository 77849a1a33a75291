// Dialog 107: the folders the installation will write, and the choice to
// install there or go back.
#pragma once

#include <QDialog>

#include "setup/StagedInstall.h"

namespace taruvo {

class CConfirmInstallDialog : public QDialog {
 public:
  CConfirmInstallDialog(QWidget* owner, std::u16string_view title, const InstallTarget& target);
};

}  // namespace taruvo
