// The journal beside INSERVER.DAT: an item added during a fetch costs one
// synced record here instead of a rewrite of the whole file, so receiving
// many mails stays linear. A full save takes the records in and removes the
// journal; loading replays it over the file.
#pragma once

#include <cstdint>
#include <filesystem>

namespace taruvo {

class CReceiveMailItem;
class CReceiveMailLists;

class InServerJournal {
 public:
  explicit InServerJournal(std::filesystem::path path) : m_path(std::move(path)) {}
  ~InServerJournal();
  InServerJournal(const InServerJournal&) = delete;
  InServerJournal& operator=(const InServerJournal&) = delete;

  // Appends the account's new item and, unless sync is Later, syncs it.
  // False when it could not be written whole; a full save then has to take
  // its place.
  enum class Sync { Now, Later };
  [[nodiscard]] bool Append(uint32_t accountId, const CReceiveMailItem& item, Sync sync = Sync::Now);
  // Syncs the records appended with Sync::Later (at once for many items).
  // False when the sync failed.
  [[nodiscard]] bool SyncAppended();
  // Inserts every recorded item whose UIDL its list does not hold yet (the
  // file may already hold them when a crash came between a full save and
  // the removal). Reading stops at the first record that does not check
  // out: the tail of an interrupted append.
  void Replay(CReceiveMailLists& lists);
  // Whether the journal holds anything a full save has not taken in.
  bool Pending() const { return m_pending; }
  // Removes the journal once a full save holds what it recorded. False when
  // it stays.
  [[nodiscard]] bool Discard();
  const std::filesystem::path& Path() const { return m_path; }

 private:
  bool Open();

  std::filesystem::path m_path;
  int m_fd = -1;
  uint64_t m_soundLength = 0;  // replayed records; later appends follow them
  bool m_pending = false;
  bool m_unsynced = false;  // records appended that SyncAppended has not synced
};

}  // namespace taruvo
