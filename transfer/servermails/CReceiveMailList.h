// What is left on each account's POP3 server: one item per mail with its
// UIDL, Message-ID, date, size and the flags of reservations and of the
// running access, one sorted list per account, all under one re-entrant lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "transfer/servermails/InServerJournal.h"

namespace taruvo {

class CAccountData;

// Added to the message shown when no generation of INSERVER.DAT can be read.
// The longest INSERVER.DAT read, and so written: a million mails (the most
// one server's list may hold) take about 160 MB at the lengths servers give
// (UIDL and Message-ID of some 40 bytes each), so several accounts at that
// limit fit. The whole file and the copies its load makes are held in
// memory at once, which bounds it from above. A save that would be longer
// is refused and told; the file and journal on disk stay as they were.
inline constexpr uint64_t kMaxInServerFileBytes = uint64_t{1} << 30;
// Told when a save is refused for that.
inline constexpr char16_t kInServerFileTooLargeText[] =
    u"サーバーに残っているメールの一覧 (INSERVER.DAT) が大きすぎるため保存できませんでした。";
// Shown when a dialog's choices could not be saved (they stay in memory).
inline constexpr char16_t kInServerSaveFailureText[] = u"サーバーに残っているメールの一覧 (INSERVER.DAT) を保存できませんでした。";

inline constexpr uint32_t RMI_DOWNLOAD_NOW = 0x0002;
inline constexpr uint32_t RMI_DELETE_NOW = 0x0010;
inline constexpr uint32_t RMI_GONE = 0x0020;
inline constexpr uint32_t RMI_DELETE_BY_RESERVATION = 0x0040;
inline constexpr uint32_t RMI_KEEP = 0x0100;
inline constexpr uint32_t RMI_DELETE_RESERVED = 0x0200;
inline constexpr uint32_t RMI_DOWNLOAD_RESERVED = 0x0800;
inline constexpr uint32_t RMI_WHOLE = 0x4000;
inline constexpr uint32_t RMI_NEW = 0x8000;

// Local time 1980-01-01 00:00:00 as seconds since 1970: "never taken in".
int64_t DefaultTimeSeen();
// Whether the account deletes by age and a mail first seen at timeSeen is
// past its days at `now` (a mail never seen since 2 January 1980 is not).
bool OldEnoughToDelete(const CAccountData& account, int64_t timeSeen, int64_t now);

class CReceiveMailItem {
 public:
  CReceiveMailItem() : TimeSeen(DefaultTimeSeen()) {}
  virtual ~CReceiveMailItem() = default;

  static std::unique_ptr<CReceiveMailItem> Create() { return std::make_unique<CReceiveMailItem>(); }
  // Recomputes the flags of the access from the reservations and the
  // account's delete policy; `now` in seconds since 1970.
  void ApplyAccountPolicy(const CAccountData& account, int64_t now, bool carryOut);

  std::string UIDL;
  std::string MsgID;
  uint32_t Time = 0;  // packed date-time of the Date header
  int64_t TimeSeen;
  uint64_t ID = 0;
  uint32_t Flags = 0;
  int64_t Size = 0;
  uint32_t PurgeMark = 0;  // never stored
};

// UIDL bytes, then Message-ID bytes, then Time.
int CompareReceiveMailItems(const CReceiveMailItem& a, const CReceiveMailItem& b);

class CReceiveMailList {
 public:
  CReceiveMailList(std::filesystem::path dataFolder, uint32_t accountId)
      : AccountID(accountId), m_dataFolder(std::move(dataFolder)) {}
  virtual ~CReceiveMailList() = default;

  CReceiveMailItem* FindItem(const CReceiveMailItem& key, bool includeGone) const;
  // The item with that UIDL (gone ones too); `index` receives the insertion point.
  CReceiveMailItem* FindByUIDL(std::string_view uidl, int* index = nullptr) const;
  CReceiveMailItem* FindItemById(uint64_t id) const;
  // A new item with the next id, not inserted.
  std::unique_ptr<CReceiveMailItem> NewItem();
  void Insert(int index, std::unique_ptr<CReceiveMailItem> item);
  // Removes the marked items and their header files.
  void PurgeMarked();
  // Sorts, and keeps only the first of items with equal UIDLs; LastID follows.
  void Normalize();

  [[nodiscard]] bool LoadItemHeader(const CReceiveMailItem& item, std::vector<std::string>& lines) const;
  [[nodiscard]] bool SaveItemHeader(const CReceiveMailItem& item, const std::vector<std::string>& lines) const;
  std::filesystem::path GetHeaderPath(uint64_t id) const;
  // Deletes header files of ids no item has.
  void CleanUpHeaderFiles() const;

  uint32_t AccountID;
  std::vector<std::unique_ptr<CReceiveMailItem>> Items;  // ascending by UIDL
  uint64_t LastID = 0;

 private:
  std::filesystem::path m_dataFolder;
};

class CReceiveMailLists {
 public:
  explicit CReceiveMailLists(std::filesystem::path dataFolder)
      : m_dataFolder(std::move(dataFolder)), m_journal(m_dataFolder / "INSERVER.JNL") {}
  virtual ~CReceiveMailLists() = default;

  // INSERVER.DAT of the data folder, then the items its journal added since.
  // Load appends what it reads. False when the file is there but could not
  // be read (the user has been told); a missing file is no failure.
  bool Load();
  // The whole file, safely; the journal goes once the file holds it. A file
  // longer than maxFileBytes is not written (the user is told): the file and
  // the journal on disk stay as they were.
  [[nodiscard]] bool Save();
  // After one item was inserted: one synced record in the journal instead of
  // the whole file (a full save when the journal cannot take it). With
  // InServerJournal::Sync::Later the record is synced by SyncAddedItems,
  // once for many items.
  [[nodiscard]] bool SaveAddedItem(uint32_t accountId, const CReceiveMailItem& item,
                                   InServerJournal::Sync sync = InServerJournal::Sync::Now);
  // Makes the items saved with Sync::Later durable (a full save when the
  // journal cannot be synced).
  [[nodiscard]] bool SyncAddedItems();
  // A full save when the journal holds records (at the end of an account).
  [[nodiscard]] bool FoldJournal();
  CReceiveMailList* GetList(uint32_t accountId, bool create);
  void RemoveList(uint32_t accountId);
  const std::filesystem::path& DataFolder() const { return m_dataFolder; }

  std::vector<std::unique_ptr<CReceiveMailList>> Lists;
  // The longest file Load reads and Save writes (tests lower it).
  uint64_t maxFileBytes = kMaxInServerFileBytes;

 private:
  std::filesystem::path m_dataFolder;
  InServerJournal m_journal;
};

// INSERVER.DAT's text (the container's body) and back; Save and Load use
// them, fuzzing and tests call them directly.
std::string InServerFileText(const CReceiveMailLists& lists);
void ParseInServerText(std::string_view text, CReceiveMailLists& lists);
// One item's lines ("Item:" to "/"), and back from "AccountID=" + those lines
// (false when the text does not start so).
std::string InServerItemText(const CReceiveMailItem& item);
[[nodiscard]] bool ParseInServerItem(std::string_view text, uint32_t& accountId, CReceiveMailItem& item);

// The lists and the lock that guards them.
class CReceiveMailListsContainer {
 public:
  explicit CReceiveMailListsContainer(std::filesystem::path dataFolder) : Lists(std::move(dataFolder)) {}
  CReceiveMailLists Lists;

 private:
  friend class CReceiveMailListsHandle;
  std::mutex m_mutex;
  std::mutex m_guard;
  bool m_owned = false;
  std::thread::id m_owner;
};

// The lock, re-entrant per thread: only a thread's outermost handle takes and
// releases it.
class CReceiveMailListsHandle {
 public:
  explicit CReceiveMailListsHandle(CReceiveMailListsContainer& container) : m_container(container) {}
  virtual ~CReceiveMailListsHandle();
  CReceiveMailListsHandle(const CReceiveMailListsHandle&) = delete;
  CReceiveMailListsHandle& operator=(const CReceiveMailListsHandle&) = delete;

  CReceiveMailLists& Lock();

 private:
  CReceiveMailListsContainer& m_container;
  bool m_locked = false;
};

// Which stored mails are still on a server: (packed date, CRC-32 of the
// Message-ID) of every item not gone.
class CRMLCache {
 public:
  void Build(const CReceiveMailLists& lists);
  bool Contains(uint32_t time, uint32_t crc) const;

 private:
  std::vector<std::pair<uint32_t, uint32_t>> m_items;
  uint32_t m_minTime = 0xFFFFFFFFu;
  uint32_t m_maxTime = 0;
};

std::filesystem::path GetServerHeaderFolder(const std::filesystem::path& dataFolder, uint32_t accountId);
void RemoveServerHeaderFolder(const std::filesystem::path& dataFolder, uint32_t accountId);
// Drops lists of accounts that no longer exist, and header files and
// folders nothing refers to.
void CleanUpServerHeaderFiles(CReceiveMailLists& lists, const std::function<bool(uint32_t)>& accountExists);

}  // namespace taruvo
