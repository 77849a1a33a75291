// The import from another installation: the source, the items, and the new
// rooms they become.
#include "migrate/CTaruvoLogImporter.h"

#include <system_error>

#include "migrate/ImportRoomName.h"
#include "migrate/OldMailBoxImport.h"
#include "store/files/KillPoints.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"

namespace taruvo {

// Carries an import from its source to finished rooms. OpenSource or AddListedFiles fills m_items,
// Choose sets m_chosen as positions into it, and ImportChosen makes a room for each position,
// gathering rooms and messages in one result. The lock taken by OpenSource is held until Reset or
// the destructor; without it, ImportItem may lock a listed file's folder for that item.
// RebuildImportedCaches is a separate step for the new rooms.
CTaruvoLogImporter::CTaruvoLogImporter(CRoomInfoArray& registry, OldMailBoxImportHost& host,
                                       SourceFolderLockMaker makeLock)
    : m_registry(registry), m_host(host), m_makeLock(std::move(makeLock)), m_opener(OpenDiskFile) {}

CTaruvoLogImporter::~CTaruvoLogImporter() { Reset(); }

// Both lists go together, since m_chosen would otherwise point into an emptied m_items. The folder
// path stays.
void CTaruvoLogImporter::Reset() {
  m_items.clear();
  m_chosen.clear();
  if (m_sourceLock != nullptr) m_sourceLock->Release();
  m_sourceLock.reset();
}

Outcome CTaruvoLogImporter::OpenSource(const std::filesystem::path& folder) {
  // The former source is dropped first, so its items and lock are gone even when the new folder is
  // refused.
  Reset();
  m_sourceFolder = folder;
  std::error_code ec;
  if (!std::filesystem::exists(folder / "ROOMINFO.DAT0", ec)) return Failure{{}, std::u16string(kNotTaruvoFolder)};
  if (m_makeLock) {
    std::unique_ptr<SourceFolderLock> lock = m_makeLock();
    switch (lock->Acquire(folder)) {
      case SourceFolderLock::Result::kLocked:
        // Only a lock that was granted reaches the member; in the other cases SourceLocked() stays
        // false.
        m_sourceLock = std::move(lock);
        break;
      case SourceFolderLock::Result::kRunning:
        return Failure{{}, std::u16string(kSourceRunning)};
      case SourceFolderLock::Result::kFailed:
        return Failure{folder / "EXCL.DAT", std::u16string(kCannotOpenFile)};
    }
  }
  // Filled apart from m_items, which changes only once the listing has succeeded.
  std::vector<CTLIMailBoxItem> items;
  if (Outcome listed = ListTaruvoLogMailboxes(folder, items); !listed) {
    Reset();
    return listed;
  }
  m_items = std::move(items);
  return {};
}

void CTaruvoLogImporter::AddListedFiles(std::span<const std::filesystem::path> files) {
  for (const std::filesystem::path& file : files) {
    // Taken before the push, when size() is the position the new item will get: with two items
    // present, it is 2.
    m_chosen.push_back(m_items.size());
    m_items.push_back(ListedFileItem(file));
  }
}

// Replaces the earlier choice. Positions out of range are dropped here, which lets ImportChosen
// index m_items unchecked; order and repeats are kept, so a position given twice is imported
// twice.
void CTaruvoLogImporter::Choose(std::span<const size_t> positions) {
  m_chosen.clear();
  for (size_t position : positions) {
    if (position < m_items.size()) m_chosen.push_back(position);
  }
}

TaruvoLogImportResult CTaruvoLogImporter::ImportChosen() {
  TaruvoLogImportResult result;
  for (size_t position : m_chosen) ImportItem(m_items[position], result);
  // Saved once, after all items, and only if a room was made. A failure adds a message but leaves
  // the rooms in the result.
  if (!result.rooms.empty() && !m_host.SaveAll()) {
    result.messages.push_back(Failure{{}, u"データを保存できませんでした。"});
  }
  return result;
}

void CTaruvoLogImporter::ImportItem(const CTLIMailBoxItem& item, TaruvoLogImportResult& result) {
  // A listed file from another data folder's LOG is read under that
  // folder's lock, for this item only.
  std::unique_ptr<SourceFolderLock> itemLock;
  if (m_sourceLock == nullptr && m_makeLock) {
    std::error_code ec;
    const std::optional<std::filesystem::path> folder = DataFolderOfListedFile(item.base);
    if (folder && std::filesystem::exists(*folder / "EXCL.DAT", ec)) {
      itemLock = m_makeLock();
      const SourceFolderLock::Result locked = itemLock->Acquire(*folder);
      // A program running on the folder costs this item only; ImportChosen goes on with the next.
      if (locked == SourceFolderLock::Result::kRunning) {
        result.messages.push_back(Failure{item.base, u" " + std::u16string(kSourceRunning)});
        return;
      }
      // Here a failed lock does not stop the import, as it does in OpenSource: the item is read
      // without one, and the reset keeps the Release at the end from being called.
      if (locked == SourceFolderLock::Result::kFailed) itemLock.reset();
    }
  }

  const ImportRoomName name = UniqueRoomName(m_registry, item.name);
  // A text log that cannot be copied still leaves its mailbox, empty.
  CRoomInfo* room = m_registry.FindByName(name.name, true);
  if (room == nullptr) {
    // This mailbox only: the others are still imported.
    result.messages.push_back(
        Failure{{}, name.name + u"\r\nメールボックスを作れないため、このメールボックスの取り込みを中止します。"});
  } else {
    room->name = name.name;
    m_host.AddRoomToTree(*room);
    // The room is known before it has files: a crash while they are copied
    // leaves it empty, never files that no room owns.
    if (!m_registry.Save()) result.messages.push_back(Failure{{}, u"ROOMINFO.DAT ファイルに書き込めません。"});
    StoreKillPoint("taruvo-log-room-registered");
    CopyFiles(item, *room, result);
    result.rooms.push_back(room);
  }
  // Given up only after CopyFiles, so that the lock covers the whole reading of the source.
  if (itemLock != nullptr) itemLock->Release();
}

RoomScanResult RebuildImportedCaches(std::span<CRoomInfo* const> rooms, CacheRebuildProgress& progress,
                                     std::function<void()> completedRun) {
  CacheRebuildOptions options;
  // The copied caches are kept and checked; discarding them would make every record be written
  // anew.
  options.discardFirst = false;
  options.releaseSpace = true;
  options.completedRun = std::move(completedRun);
  return RebuildUnicodeCaches(rooms, options, progress);
}

}  // namespace taruvo
