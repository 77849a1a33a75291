// Dialog 105: the automatic search for installed copies. The search runs on
// this thread in short slices between the dialog's events, so the dialog
// stays responsive and Cancel stops it; each folder found joins a sorted list
// as it is found, from which the user picks the installation to update.
#pragma once

#include <QDialog>
#include <QTimer>
#include <set>
#include <string>

#include "setup/FolderSearch.h"
#include "setup/ui/SetupContext.h"

class QAbstractButton;
class QLabel;
class QListWidget;

namespace taruvo {

class QtSetupWindows;

class CFolderSearchDialog : public QDialog {
 public:
  CFolderSearchDialog(QWidget* owner, SetupContext& context, QtSetupWindows& windows);
  ~CFolderSearchDialog() override;
  void accept() override;
  void reject() override;

  bool Searching() const { return m_timer.isActive(); }

 private:
  void SearchSlice();
  void ListNewFinds();
  void SearchEnded();

  SetupContext& m_context;
  QtSetupWindows& m_windows;
  FolderSearch m_search;
  std::set<std::string> m_listed;
  QTimer m_timer;
  QLabel* m_status;
  QListWidget* m_list;
  QAbstractButton* m_ok;
};

}  // namespace taruvo
