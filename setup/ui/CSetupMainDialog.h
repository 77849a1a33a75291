// Dialog 101, the installer's first window: a new installation, an update
// of an installed copy, or the end. A notice the payload carries is shown
// as the dialog opens.
#pragma once

#include <QDialog>
#include <string>

#include "setup/ui/SetupContext.h"

namespace taruvo {

class QtSetupWindows;

class CSetupMainDialog : public QDialog {
 public:
  CSetupMainDialog(SetupContext& context, QtSetupWindows& windows, std::u16string notice);

  void NewInstall();
  void Update();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  SetupContext& m_context;
  QtSetupWindows& m_windows;
  std::u16string m_notice;
  bool m_noticeShown = false;
};

}  // namespace taruvo
