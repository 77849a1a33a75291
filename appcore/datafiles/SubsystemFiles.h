// The global data objects as start-up and SaveAll see them: each loads its
// file at start-up and writes it when everything is saved. A file no part of
// the run owns is UnownedFiles'.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

class CAccountArray;
class CCyclicTextLog;
class CReceiveMailListsContainer;
class CRoomInfoArray;
class CSelectorData;
class CMailSortList;
class CStringSearcherList;
class CTimerData;
class SecretStore;

class SubsystemFiles {
 public:
  virtual ~SubsystemFiles() = default;
  // The file in the data folder ("ACCOUNT.DAT").
  virtual std::string_view FileName() const = 0;
  // Reads the file; missing or damaged files are the object's own concern
  // (defaults, the other generation): start-up never stops for them.
  virtual void Load() = 0;
  // Writes the file; false when it could not be written.
  [[nodiscard]] virtual bool Save() = 0;
  // Rewrites the paths it keeps after the data folder moved.
  virtual void RelocatePaths(std::u16string_view /*oldFolder*/, std::u16string_view /*newFolder*/) {}
};

// One line per call, "load TIMER.DAT", "save TIMER.DAT", of the files no
// part of the run owns (UnownedFiles).
using SubsystemCallLog = std::vector<std::string>;

// ROOMINFO.DAT through the room registry.
class RoomRegistryFiles final : public SubsystemFiles {
 public:
  explicit RoomRegistryFiles(CRoomInfoArray& rooms) : m_rooms(rooms) {}
  std::string_view FileName() const override { return "ROOMINFO.DAT"; }
  void Load() override;
  bool Save() override;

 private:
  CRoomInfoArray& m_rooms;
};

// SELECTOR.DAT (and SELECTOR.BAK) through the mailbox tree.
class SelectorFiles final : public SubsystemFiles {
 public:
  SelectorFiles(CSelectorData& tree, std::filesystem::path dataFolder)
      : m_tree(tree), m_dataFolder(std::move(dataFolder)) {}
  std::string_view FileName() const override { return "SELECTOR.DAT"; }
  void Load() override;
  bool Save() override;

 private:
  CSelectorData& m_tree;
  std::filesystem::path m_dataFolder;
};

// ERRORLOG.TXT through the error log.
class ErrorLogFiles final : public SubsystemFiles {
 public:
  ErrorLogFiles(CCyclicTextLog& log, std::filesystem::path dataFolder)
      : m_log(log), m_path(std::move(dataFolder) / "ERRORLOG.TXT") {}
  std::string_view FileName() const override { return "ERRORLOG.TXT"; }
  void Load() override;
  bool Save() override;

 private:
  CCyclicTextLog& m_log;
  std::filesystem::path m_path;
};

// SSC.DAB through the searchers of the last string search.
class SearcherListFiles final : public SubsystemFiles {
 public:
  SearcherListFiles(std::unique_ptr<CStringSearcherList>& list, std::filesystem::path dataFolder)
      : m_list(list), m_dataFolder(std::move(dataFolder)) {}
  std::string_view FileName() const override { return "SSC.DAB"; }
  void Load() override;
  bool Save() override;

 private:
  std::unique_ptr<CStringSearcherList>& m_list;
  std::filesystem::path m_dataFolder;
};

// MLFILTER.DAB through the sorting rules; the list object stays the same
// across loads (the installed sorter holds it).
class MailSortListFiles final : public SubsystemFiles {
 public:
  MailSortListFiles(CMailSortList& list, std::filesystem::path dataFolder)
      : m_list(list), m_dataFolder(std::move(dataFolder)) {}
  std::string_view FileName() const override { return "MLFILTER.DAB"; }
  void Load() override;
  bool Save() override;

 private:
  CMailSortList& m_list;
  std::filesystem::path m_dataFolder;
};

// TIMER.DAT through the timer-access schedule.
class TimerDataFiles final : public SubsystemFiles {
 public:
  TimerDataFiles(CTimerData& data, std::filesystem::path dataFolder)
      : m_data(data), m_dataFolder(std::move(dataFolder)) {}
  std::string_view FileName() const override { return "TIMER.DAT"; }
  void Load() override;
  bool Save() override;

 private:
  CTimerData& m_data;
  std::filesystem::path m_dataFolder;
};

// ACCOUNT.DAT through the account list; passwords through the secret store.
// A file that cannot be read is kept aside before anything is written over it.
class AccountFiles final : public SubsystemFiles {
 public:
  AccountFiles(CAccountArray& accounts, SecretStore& secrets, std::filesystem::path dataFolder)
      : m_accounts(accounts), m_secrets(secrets), m_dataFolder(std::move(dataFolder)) {}
  std::string_view FileName() const override { return "ACCOUNT.DAT"; }
  void Load() override;
  bool Save() override;

 private:
  CAccountArray& m_accounts;
  SecretStore& m_secrets;
  std::filesystem::path m_dataFolder;
};

// INSERVER.DAT (and its journal) through the server-mail lists, under their
// lock. A file that cannot be read is kept aside as ACCOUNT.DAT is.
class ServerMailListsFiles final : public SubsystemFiles {
 public:
  explicit ServerMailListsFiles(CReceiveMailListsContainer& lists) : m_lists(lists) {}
  std::string_view FileName() const override { return "INSERVER.DAT"; }
  void Load() override;
  bool Save() override;

 private:
  CReceiveMailListsContainer& m_lists;
};

}  // namespace taruvo
