// Dialog 141 "メールダウンロード": for mails chosen in a mailbox whose
// items are still on the server lists, reserve reading the whole mail
// again or deleting it from the server at the next access.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "store/services/MailDownloadDialog.h"
#include "transfer/servermails/MailDownloadReservation.h"

class QRadioButton;
class QTreeWidget;

namespace taruvo {

class CReceiveMailListsContainer;

class CMailDownloadDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 141;
  static constexpr int kHelpId = 57670;
  static constexpr const char* kReadName = "1082";
  static constexpr const char* kDeleteName = "1083";
  static constexpr const char* kListName = "1047";

  CMailDownloadDialog(CReceiveMailListsContainer& lists, QWidget* parent = nullptr);
  ~CMailDownloadDialog() override;

  // Keeps pointers to the rows (the caller keeps them alive while the
  // dialog runs) and fills the list. Called before the dialog runs.
  void SetItems(const std::vector<MDDITEM>& rows);

 public slots:
  void accept() override;

 signals:
  void helpRequested();

 private:
  void FillList();

  CReceiveMailListsContainer& m_lists;
  MailDownloadRows m_rows;
  std::vector<const MDDITEM*> m_listed;
  QRadioButton* m_read = nullptr;
  QRadioButton* m_delete = nullptr;
  QTreeWidget* m_list = nullptr;
};

// The store's download dialog service over the program's server lists.
class MailDownloadDialogService final : public MailDownloadDialog {
 public:
  MailDownloadDialogService(CReceiveMailListsContainer& lists, std::function<QWidget*()> parent)
      : m_lists(lists), m_parent(std::move(parent)) {}
  void ShowItems(std::vector<MDDITEM> rows) override;

 private:
  CReceiveMailListsContainer& m_lists;
  std::function<QWidget*()> m_parent;
};

}  // namespace taruvo
