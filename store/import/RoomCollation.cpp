// The re-collation after an import: the receiving room's re-fetched mail is
// compared with what the other rooms hold. A head-only repeat of a mail
// stored elsewhere goes; a whole mail whose head-only copy sits in another
// room takes that copy's marks (and place) and is aimed at that room, and
// the copy is removed once the whole mail is safely stored.
#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/CProgressionDisplay.h"
#include "foundation/containers/StableSort.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/services/UserPrompt.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/StoreReport.h"
#include "store/import/PostImportSort.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RecordChanges.h"
#include "store/room/DuplicateKeys.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/MailDisplaySettings.h"
#include "store/services/MailboxTreeService.h"
#include "store/services/StoreNotices.h"

namespace taruvo {

namespace {

// Sent mail and the predecessor program's forms take no part.
constexpr uint16_t kNotCollatedKinds = MailKind::kSent | 0x4 | 0x8;

bool IsCollatedKind(const MAILADDATA& record) {
  return (record.kind & MailKind::kMime) != 0 && (record.kind & kNotCollatedKinds) == 0;
}


// Every room but the temporary ones and this one, in mailbox-tree order
// (the registry's order while no tree is installed).
std::vector<uint32_t> OtherRooms(CRoomInfoArray& registry, uint32_t self) {
  std::vector<uint32_t> ids;
  const auto take = [&](const CRoomInfo& room) {
    if (room.temporary == 0 && room.id != self) ids.push_back(room.id);
  };
  if (const MailboxTree* tree = CurrentMailboxTree()) {
    registry.ForEachRoomInTree(*tree, take);
  } else {
    for (size_t i = 0; i < registry.size(); ++i) take(registry[i]);
  }
  return ids;
}

CMailArticleData* StoreOf(CDemmandLoadHandle& handle) {
  auto* store = dynamic_cast<CMailArticleData*>(handle.Object());
  return store != nullptr && !store->LoadFailed() ? store : nullptr;
}

}  // namespace

void PostImportSort::CollectKeysForDates(CXXFile& log, std::vector<RECVMAILFINDDATA>& keys,
                                         std::span<const uint32_t> dates) {
  if (dates.empty()) return;
  for (size_t i = 0; i < m_store.m_index.records.size(); ++i) {
    MAILADDATA& record = m_store.m_index.records[i];
    if (!IsCollatedKind(record) || record.date < dates.front() || record.date > dates.back() ||
        !std::binary_search(dates.begin(), dates.end(), record.date)) {
      continue;
    }
    RECVMAILFINDDATA key;
    if (!MakeDuplicateKey(m_store.RoomId(), record, key, log)) continue;
    key.record = i;
    keys.push_back(std::move(key));
  }
}

// One re-collation of the receiving room (see CollateWithOtherRooms): the
// keys of its re-fetched mail, the keys of the same dates in the other
// rooms, the matching of the two, and the removal of the head-only repeats.
class RoomCollation {
 public:
  RoomCollation(CMailArticleData& store, std::vector<MAILAXDATA>& work, std::vector<ReplacingMail>* replacing)
      : m_store(store), m_records(store.m_index.records), m_work(work), m_replacing(replacing) {}

  void Run() {
    m_work.clear();
    CXXFile log(CTArticleData::kTextBlockSize);
    if (!m_store.OpenTextForRead(log)) {
      m_store.KeepReport(StoreReport{Failure{{}, u"テキストファイルがオープンできません。"}});
      return;
    }
    CProgressionDisplay progress(u"アーティクル照合中", -1, 1, true);
    m_work.assign(m_records.size(), MAILAXDATA{});
    CollectOwnKeys(log);
    if (m_mine.empty()) return;
    CollectOtherRoomsKeys();
    IgnoreRepeatedKeys();
    Match();
    DropRepeats(log);
  }

 private:
  // The keys of this room's re-fetched received mail, sorted, and their dates.
  void CollectOwnKeys(CXXFile& log) {
    for (size_t i = 0; i < m_records.size(); ++i) {
      MAILADDATA& record = m_records[i];
      record.flags &= ~MailFlag::kToBeRemoved;
      if ((record.kind & kNotCollatedKinds) != 0 || (record.flags & MailFlag::kFetchedAsNew) != 0) continue;
      RECVMAILFINDDATA key;
      try {
        if (!MakeDuplicateKey(m_store.RoomId(), record, key, log)) continue;
      } catch (const CFileException&) {
        continue;  // an unreadable article is left as it is
      }
      key.record = i;
      m_dates.push_back(record.date);
      m_mine.push_back(std::move(key));
    }
    StableSort(m_mine, CompareDuplicateKeysWholeFirst);
    std::sort(m_dates.begin(), m_dates.end());
    m_dates.erase(std::unique(m_dates.begin(), m_dates.end()), m_dates.end());
  }

  // The keys of the same dates in every other room that can be locked
  // (its pending mail imported first).
  void CollectOtherRoomsKeys() {
    CRoomInfoArray* registry = CurrentRoomRegistry();
    if (registry == nullptr) return;
    for (const uint32_t roomId : OtherRooms(*registry, m_store.RoomId())) {
      const CRoomInfo* room = registry->GetRoom(roomId, false);
      if (room == nullptr) continue;
      std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*room);
      if (!handle) continue;
      if (handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
        if (CMailArticleData* store = StoreOf(*handle)) CollectKeysOf(*store);
        handle->Unlock(-1);
      }
      // What the other room has for the user (its load, its import) goes
      // with this room's messages.
      if (CMailArticleData* store = StoreOf(*handle)) m_store.KeepReports(store->TakeReports());
      m_store.KeepIfFailed(handle->Release());
    }
  }

  void CollectKeysOf(CMailArticleData& store) {
    (void)store.ImportPending();
    CXXFile otherLog(CTArticleData::kTextBlockSize);
    if (!store.OpenTextForRead(otherLog)) return;
    const size_t before = m_others.size();
    try {
      PostImportSort(store).CollectKeysForDates(otherLog, m_others, m_dates);
    } catch (const CFileException&) {
      m_others.resize(before);  // a room that cannot be read is left out
    }
  }

  // Of keys that occur more than once in the other rooms only the first counts.
  void IgnoreRepeatedKeys() {
    for (RECVMAILFINDDATA& key : m_others) key.flags &= ~RECVMAILFINDDATA::kIgnoredKey;
    StableSort(m_others, CompareDuplicateKeysWholeFirst);
    for (size_t i = 1; i < m_others.size(); ++i) {
      if (CompareDuplicateKeys(m_others[i - 1], m_others[i]) == 0) m_others[i].flags |= RECVMAILFINDDATA::kIgnoredKey;
    }
  }

  // Walks both sorted key lists: a head-only repeat is flagged for removal;
  // a whole mail whose other copy is head-only takes its marks (and place)
  // and is aimed at it.
  void Match() {
    const MailDisplaySettings& settings = CurrentMailDisplaySettings();
    for (size_t a = 0, b = 0; a < m_mine.size() && b < m_others.size();) {
      const int c = CompareDuplicateKeys(m_mine[a], m_others[b]);
      if (c < 0) {
        ++a;
        continue;
      }
      if (c > 0 || (m_others[b].flags & RECVMAILFINDDATA::kIgnoredKey) != 0) {
        ++b;
        continue;
      }
      MAILADDATA& record = m_records[m_mine[a].record];
      const RECVMAILFINDDATA& other = m_others[b];
      if ((record.flags & MailFlag::kContent) == 0) {
        record.flags |= MailFlag::kToBeRemoved;
      } else if ((other.flags & MailFlag::kContent) == 0) {
        m_work[m_mine[a].record] = MAILAXDATA{other.roomId, other.id};
        record.flags =
            RecordChanges::CopyKeptMarks(record.flags, other.flags, settings.flagsToPreserve) | MailFlag::kChanged;
        if (settings.keepPlace) {
          record.timestamp2 = other.time;
          record.number = other.number;
          m_placeChanged = true;
        }
        if (m_replacing != nullptr) {
          m_replacing->push_back(ReplacingMail{m_mine[a].account, m_mine[a].uidl, m_mine[a].messageId, record.date});
        }
      }
      ++a;
      ++b;
    }
  }

  // The flagged repeats leave the room (and their work entries the list).
  void DropRepeats(CXXFile& log) {
    size_t kept = 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
      if ((m_records[i].flags & MailFlag::kToBeRemoved) == 0) m_work[kept++] = m_work[i];
    }
    if (kept < m_records.size()) {
      m_work.resize(kept);
      m_store.RemoveDeletedRecords(false, &log, false, false);
    }
    if (m_placeChanged) m_store.ResortRecords();
    m_store.SetChanged();
  }

  CMailArticleData& m_store;
  std::vector<MAILADDATA>& m_records;
  std::vector<MAILAXDATA>& m_work;
  std::vector<ReplacingMail>* m_replacing;
  std::vector<RECVMAILFINDDATA> m_mine;
  std::vector<uint32_t> m_dates;
  std::vector<RECVMAILFINDDATA> m_others;
  bool m_placeChanged = false;
};

void PostImportSort::CollateWithOtherRooms(std::vector<MAILAXDATA>& work, std::vector<ReplacingMail>* replacing) {
  RoomCollation(m_store, work, replacing).Run();
}

std::vector<StoreReport> PostImportSort::RemoveReplacedArticles(std::span<const MAILAXDATA> work) {
  std::vector<StoreReport> reports;
  std::vector<MAILAXDATA> targets;
  for (const MAILAXDATA& entry : work) {
    if (entry.roomId != 0 && entry.articleId != 0) targets.push_back(entry);
  }
  std::sort(targets.begin(), targets.end(),
            [](const MAILAXDATA& a, const MAILAXDATA& b) { return CompareMoveTargets(a, b) < 0; });
  for (size_t first = 0; first < targets.size();) {
    std::vector<uint32_t> ids;
    size_t end = first;
    for (; end < targets.size() && targets[end].roomId == targets[first].roomId; ++end) {
      ids.push_back(targets[end].articleId);
    }
    for (StoreReport& report : RemoveArticlesFromRoom(targets[first].roomId, ids)) reports.push_back(std::move(report));
    first = end;
  }
  return reports;
}

std::vector<StoreReport> PostImportSort::RemoveArticlesFromRoom(uint32_t roomId, std::span<const uint32_t> ids) {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  const CRoomInfo* room = registry != nullptr ? registry->GetRoom(roomId, false) : nullptr;
  if (room == nullptr) return {};
  std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*room);
  if (!handle) return {};
  bool flagged = false;
  if (handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
    if (CMailArticleData* store = StoreOf(*handle)) {
      (void)store->ImportPending();
      std::vector<uint32_t> list(ids.begin(), ids.end());
      RecordChanges(*store).MarkRecordsInIdList(list, MailFlag::kToBeRemoved);
      flagged = true;
    }
    handle->Unlock(0);
  }
  if (flagged) {
    CurrentStoreNotices().ArticlesRemoving(roomId);
    if (handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
      if (CMailArticleData* store = StoreOf(*handle)) store->RemoveDeletedRecords(true, nullptr, true, true);
      handle->Unlock(-1);
    }
  }
  std::vector<StoreReport> reports;
  if (CMailArticleData* store = StoreOf(*handle)) reports = store->TakeReports();
  if (const Outcome released = handle->Release(); !released) reports.push_back(StoreReport{released.Error()});
  return reports;
}

}  // namespace taruvo
