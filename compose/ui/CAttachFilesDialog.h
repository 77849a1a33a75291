// Dialog 369 "添付ファイル": the files one send reservation carries, the
// estimate of what they add to the mail, and whether it is sent split. The
// reservation changes only at OK, after the size was checked, and only when
// it is still in the list and no access holds it.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>

#include "compose/ui/AttachFilesChoice.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace taruvo {

class CSendMailToDoItem;
class CToDoListContainer;
struct AppSettings;

class CAttachFilesDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 369;
  static constexpr int kHelpId = 57670;

  // A listed item (container given): it is named by its id and looked up
  // under the to-do lock at the start and at OK. A send dialog's own item
  // (no container) is edited directly. `upload` is UPLOAD/ of the data folder.
  CAttachFilesDialog(CSendMailToDoItem& item, CToDoListContainer* container, AppSettings& settings,
                     std::filesystem::path upload, QWidget* parent = nullptr);

  const AttachFilesChoice& Choice() const { return m_choice; }
  // The file chooser (tests answer it): one file or several, starting in
  // the folder; an empty list is a cancel.
  std::function<QStringList(bool several, const QString& folder)> pickFiles;
  // ShowShellExecuteError for "開く".
  bool showOpenErrors = true;

  void OnAdd(bool several);
  void OnRemove();
  void OnMove(bool down);
  void OnOpen();

 signals:
  void helpRequested();

 public slots:
  void accept() override;

 private:
  void UpdateControls(bool estimate);
  void AddLine(const std::u16string& path);
  std::vector<int> SelectedLines() const;

  CSendMailToDoItem* m_item;
  CToDoListContainer* m_container;
  uint64_t m_itemId;
  AppSettings& m_settings;
  std::filesystem::path m_upload;
  AttachFilesChoice m_choice;
  QString m_lastFolder;
  QListWidget* m_list;
  QPushButton* m_remove;
  QPushButton* m_up;
  QPushButton* m_down;
  QPushButton* m_open;
  QLabel* m_estimate;
  QCheckBox* m_split;
  QLineEdit* m_size;
  QLabel* m_sizeLabel;
};

}  // namespace taruvo
