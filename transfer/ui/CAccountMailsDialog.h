// Dialog 138 "サーバー側にある受信メール": the mails one account has left
// on its server, a month at a time, where the user reserves downloading,
// reserves or forbids deletion, or leaves deletion to the account's rules.
// Changes reach the server-mail lists only on OK.
#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "transfer/servermails/MailsDialogLayout.h"
#include "transfer/ui/AccountMailsDialogOpener.h"
#include "transfer/servermails/ServerMailRows.h"
#include "transfer/ui/ServerMailListModel.h"

class QComboBox;
class QLabel;
class QMenu;
class QTableView;

namespace taruvo {

class CAccountArray;
class CAccountData;
class CReceiveMailListsContainer;
class ServerMailListModel;

class CAccountMailsDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 138;
  static constexpr int kHelpId = 57670;
  static constexpr const char* kFilterName = "1329";
  static constexpr const char* kListName = "1047";
  static constexpr const char* kCountsName = "1271";
  // The popup menu's commands.
  static constexpr int kDownloadOff = 33102, kDownloadOn = 33101, kDeleteAuto = 33105, kDeleteNever = 33104,
                       kDeleteOn = 33103, kShowHeader = 33016;

  struct Services {
    CReceiveMailListsContainer* lists = nullptr;
    std::filesystem::path dataFolder;  // MAILSDLG.DAT
    // Shows a mail's stored header lines (the header viewer).
    std::function<void(const std::vector<std::string>& lines)> showHeader;
    // After OK changed the lists: the open mailboxes drop what they showed.
    std::function<void()> invalidateDisplay;
    // When the dialog opened, seconds since 1970 (now when 0): the age rule
    // of "×自動-期限" uses it while the dialog is open.
    int64_t openedAt = 0;
  };

  CAccountMailsDialog(const CAccountData& account, Services services, QWidget* parent = nullptr);
  ~CAccountMailsDialog() override;

  // The popup menu with its entries enabled and checked for the selection.
  QMenu& PreparedMenu();
  // Runs a popup menu command on the selected rows.
  void RunMenuCommand(int command);
  // Shows the rows of a filter entry (its index in the filter box).
  void ShowMonth(int entry);

 public slots:
  void accept() override;
  void reject() override;

 signals:
  void helpRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ServerMailListModel::RowTexts FillRow(const CAMDItem& row) const;
  // A server mail's stored header lines; false when it or they are gone.
  bool LoadStoredHeader(uint64_t id, std::vector<std::string>& lines) const;
  void RefreshCounts();
  void RecordLayout();
  void OpenMenuAt(const QPoint& global);

  const CAccountData& m_account;
  Services m_services;
  CAMDItemArray m_rows;
  std::vector<MonthFilterEntry> m_entries;
  uint64_t m_shownSize = 0;
  MailsDialogLayout m_layout;
  bool m_placed = false;
  QComboBox* m_filter = nullptr;
  QTableView* m_list = nullptr;
  std::vector<int> m_countedSelection;  // the rows the counts line counted last
  QLabel* m_counts = nullptr;
  ServerMailListModel* m_model = nullptr;
  QMenu* m_menu = nullptr;
};

// The account list's way to the dialog: the account by id, then the dialog.
class AccountMailsDialogService final : public AccountMailsDialogOpener {
 public:
  AccountMailsDialogService(const CAccountArray& accounts, CAccountMailsDialog::Services services)
      : m_accounts(accounts), m_services(std::move(services)) {}
  bool OpenAccountMails(uint32_t accountId, QWidget* parent) override;

 private:
  const CAccountArray& m_accounts;
  CAccountMailsDialog::Services m_services;
};

}  // namespace taruvo
