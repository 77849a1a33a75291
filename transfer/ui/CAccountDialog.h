// Dialog 130 "アカウント": the accounts in their stored order, with their
// check marks (which accounts take part in an access). Adding, deleting,
// editing and moving change the application's accounts at once; there is
// no Cancel of what was done ("閉じる" keeps every change).
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "transfer/AccountListEditor.h"

class QListWidget;
class QPushButton;

namespace taruvo {

class AccountMailsDialogOpener;
class QuorraAdviceAsker;

class CAccountDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 130;
  static constexpr const char* kListName = "accountList";
  static constexpr const char* kAddName = "add";
  static constexpr const char* kDeleteName = "delete";
  static constexpr const char* kPropertiesName = "properties";
  static constexpr const char* kServerMailsName = "serverMails";
  static constexpr const char* kUpName = "up";
  static constexpr const char* kDownName = "down";
  static constexpr const char* kCloseName = "close";
  // The control-center notification kinds it raises: rooms, to-do list.
  static constexpr int kNotifyRooms = 4;
  static constexpr int kNotifyToDo = 6;

  struct Options {
    // The server-mail dialog (dialog 138 over the services' server lists
    // when null; none without server lists).
    AccountMailsDialogOpener* serverMails = nullptr;
    // What that dialog's header command shows a mail's header lines in.
    std::function<void(const std::vector<std::string>& lines)> showServerHeader;
    // After its OK: the open mailboxes drop what they showed of the lists.
    std::function<void()> invalidateDisplay;
    // No keyring keeps passwords: the sheet says so.
    bool passwordsForRunOnly = false;
    // Tells the control center (kinds 4 and 6) after an edit or the
    // server-mail dialog's OK.
    std::function<void(int kind)> notify;
    // Answers the service advice instead of its dialog (tests).
    QuorraAdviceAsker* advice = nullptr;
  };

  CAccountDialog(CAccountArray& accounts, AccountListServices services, Options options, QWidget* parent = nullptr);
  ~CAccountDialog() override;

  // Opens the sheet for a new account, as "追加" does (the first run starts
  // with it when there is no account yet).
  void OnAdd();

 public slots:
  void reject() override;

 signals:
  void helpRequested();

 private:
  void OnDelete();
  void OnProperties();
  void OnServerMails();
  void Move(bool down);
  void UpdateButtons();
  void StoreCheckMarks();
  void SetLine(int row);
  int Selected() const;

  CAccountArray& m_accounts;
  CReceiveMailListsContainer* m_serverLists;
  std::filesystem::path m_dataFolder;
  AccountListEditor m_editor;
  Options m_options;
  std::unique_ptr<AccountMailsDialogOpener> m_ownServerMails;
  QListWidget* m_list;
  QPushButton* m_delete;
  QPushButton* m_properties;
  QPushButton* m_serverMails;
  QPushButton* m_up;
  QPushButton* m_down;
};

}  // namespace taruvo
