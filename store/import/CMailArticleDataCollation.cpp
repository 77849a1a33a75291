// The re-collation after an import: the receiving room's re-fetched mail is
// compared with what the other rooms hold. A head-only repeat of a mail
// stored elsewhere goes; a whole mail whose head-only copy sits in another
// room takes that copy's marks (and place) and is aimed at that room, and
// the copy is removed once the whole mail is safely stored.
#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/CProgressionDisplay.h"
#include "foundation/CXXFile.h"
#include "platform/FileErrors.h"
#include "platform/UserPrompt.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/room/CMailArticleData.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/room/DuplicateKeys.h"
#include "store/services/MailDisplaySettings.h"
#include "store/services/MailboxTreeService.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/StoreNotices.h"

namespace taruvo {

namespace {

// Sent mail and the predecessor program's forms take no part.
constexpr uint16_t kNotCollatedKinds = MailKind::kSent | 0x4 | 0x8;

bool IsCollatedKind(const MAILADDATA& record) {
  return (record.kind & MailKind::kMime) != 0 && (record.kind & kNotCollatedKinds) == 0;
}

// This order has to agree with CompareDuplicateKeys, because the merge in CollateWithOtherRooms
// steps through both sorted lists with that comparison. Among equal keys it puts a whole mail
// ahead of head-only copies.
bool KeyLess(const RECVMAILFINDDATA& a, const RECVMAILFINDDATA& b) { return CompareDuplicateKeysWholeFirst(a, b) < 0; }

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

// Appends to keys and leaves what earlier rooms put there. dates must be sorted ascending, since
// its ends serve as bounds before the binary search. A CFileException leaves the keys gathered so
// far in the list, and the caller cuts them off.
void CMailArticleData::CollectKeysForDates(CXXFile& log, std::vector<RECVMAILFINDDATA>& keys,
                                           std::span<const uint32_t> dates) {
  if (dates.empty()) return;
  for (size_t i = 0; i < m_index.records.size(); ++i) {
    MAILADDATA& record = m_index.records[i];
    if (!IsCollatedKind(record) || record.date < dates.front() || record.date > dates.back() ||
        !std::binary_search(dates.begin(), dates.end(), record.date)) {
      continue;
    }
    RECVMAILFINDDATA key;
    if (!MakeDuplicateKey(RoomId(), record, key, log)) continue;
    key.record = i;
    keys.push_back(std::move(key));
  }
}

// Merges two sorted key lists, this room's and the other rooms', and acts where keys are equal.
// work starts with a default entry per record, and a record that replaces an article elsewhere
// gets that article's room and id. work stays empty when the text log cannot be opened.
void CMailArticleData::CollateWithOtherRooms(std::vector<MAILAXDATA>& work, std::vector<ReplacingMail>* replacing) {
  work.clear();
  CXXFile log(kTextBlockSize);
  if (!OpenTextForRead(log)) {
    CurrentPrompt().Message(u"テキストファイルがオープンできません。", UserPrompt::Kind::Error);
    return;
  }
  CProgressionDisplay progress(u"アーティクル照合中", -1, 1, true);
  std::vector<MAILADDATA>& records = m_index.records;
  work.assign(records.size(), MAILAXDATA{});

  std::vector<RECVMAILFINDDATA> mine;
  std::vector<uint32_t> dates;
  for (size_t i = 0; i < records.size(); ++i) {
    MAILADDATA& record = records[i];
    // Old removal marks are cleared even on records skipped below, because RemoveDeletedRecords
    // would otherwise take them along with those marked here.
    record.flags &= ~MailFlag::kToBeRemoved;
    if ((record.kind & kNotCollatedKinds) != 0 || (record.flags & MailFlag::kFetchedAsNew) != 0) continue;
    RECVMAILFINDDATA key;
    try {
      if (!MakeDuplicateKey(RoomId(), record, key, log)) continue;
    } catch (const CFileException&) {
      continue;  // an unreadable article is left as it is
    }
    key.record = i;
    dates.push_back(record.date);
    mine.push_back(std::move(key));
  }
  if (mine.empty()) return;
  std::stable_sort(mine.begin(), mine.end(), KeyLess);
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());

  std::vector<RECVMAILFINDDATA> others;
  if (CRoomInfoArray* registry = CurrentRoomRegistry()) {
    for (const uint32_t roomId : OtherRooms(*registry, RoomId())) {
      const CRoomInfo* room = registry->GetRoom(roomId, false);
      if (room == nullptr) continue;
      std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*room);
      if (!handle) continue;
      if (handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
        if (CMailArticleData* store = StoreOf(*handle)) {
          (void)store->ImportPending();
          CXXFile otherLog(kTextBlockSize);
          if (store->OpenTextForRead(otherLog)) {
            const size_t before = others.size();
            try {
              store->CollectKeysForDates(otherLog, others, dates);
            } catch (const CFileException&) {
              others.resize(before);  // a room that cannot be read is left out
            }
          }
        }
        handle->Unlock(-1);
      }
      (void)handle->Release();
    }
  }

  for (RECVMAILFINDDATA& key : others) key.flags &= ~RECVMAILFINDDATA::kIgnoredKey;
  // The stable sort keeps the order of OtherRooms among keys that compare equal, so the earlier
  // room supplies the match. The loop below then ignores the repeats: of three equal keys the
  // second and third are flagged, since each is compared with its neighbour.
  std::stable_sort(others.begin(), others.end(), KeyLess);
  for (size_t i = 1; i < others.size(); ++i) {
    if (CompareDuplicateKeys(others[i - 1], others[i]) == 0) others[i].flags |= RECVMAILFINDDATA::kIgnoredKey;
  }

  const MailDisplaySettings& settings = CurrentMailDisplaySettings();
  bool placeChanged = false;
  // A match advances both lists, so an article elsewhere is matched to one record here. With two
  // equal keys here and two there, the first pair matches. The second key there is ignored and
  // passed, and the second record here then meets a larger key or the end of the list and is left
  // alone.
  for (size_t a = 0, b = 0; a < mine.size() && b < others.size();) {
    const int c = CompareDuplicateKeys(mine[a], others[b]);
    if (c < 0) {
      ++a;
      continue;
    }
    if (c > 0 || (others[b].flags & RECVMAILFINDDATA::kIgnoredKey) != 0) {
      ++b;
      continue;
    }
    MAILADDATA& record = records[mine[a].record];
    const RECVMAILFINDDATA& other = others[b];
    // A head-only record goes whether the other room's copy is whole or not. When both copies are
    // whole neither branch runs, and both stay.
    if ((record.flags & MailFlag::kContent) == 0) {
      record.flags |= MailFlag::kToBeRemoved;
    } else if ((other.flags & MailFlag::kContent) == 0) {
      work[mine[a].record] = MAILAXDATA{other.roomId, other.id};
      record.flags = CopyKeptMarks(record.flags, other.flags, settings.flagsToPreserve) | MailFlag::kChanged;
      if (settings.keepPlace) {
        // The record takes over the time and number of the head-only copy. Resorting waits until
        // after the loop, because mine[a].record is an index into records.
        record.timestamp2 = other.time;
        record.number = other.number;
        placeChanged = true;
      }
      if (replacing != nullptr) {
        replacing->push_back(ReplacingMail{mine[a].account, mine[a].uidl, mine[a].messageId, record.date});
      }
    }
    ++a;
    ++b;
  }

  // work is compacted while the marks can still be read, before RemoveDeletedRecords drops the
  // records. With three records and the second marked, work[2] moves to work[1] and kept ends at
  // 2, so the entries match the records that survive.
  size_t kept = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if ((records[i].flags & MailFlag::kToBeRemoved) == 0) work[kept++] = work[i];
  }
  if (kept < records.size()) {
    work.resize(kept);
    RemoveDeletedRecords(false, &log, false, false);
  }
  if (placeChanged) ResortRecords();
  SetChanged();
}

// Entries with a zero room or article id name no replacement and are skipped. Sorting brings the
// articles of one room together so that it is opened once: (7,12), (0,0), (5,3), (7,4) become one
// call for room 5 with article 3 and one for room 7 with articles 4 and 12.
void CMailArticleData::RemoveReplacedArticles(std::span<const MAILAXDATA> work) {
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
    RemoveArticlesFromRoom(targets[first].roomId, ids);
    first = end;
  }
}

// Takes the lock twice: the articles are marked under the first, ArticlesRemoving is announced
// with the lock released, and the second removes what is marked. If the second lock is refused,
// the marks stay and nothing is removed. A room that is unknown or cannot be opened is passed over
// without a message.
void CMailArticleData::RemoveArticlesFromRoom(uint32_t roomId, std::span<const uint32_t> ids) {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  const CRoomInfo* room = registry != nullptr ? registry->GetRoom(roomId, false) : nullptr;
  if (room == nullptr) return;
  std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*room);
  if (!handle) return;
  bool flagged = false;
  if (handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
    if (CMailArticleData* store = StoreOf(*handle)) {
      (void)store->ImportPending();
      std::vector<uint32_t> list(ids.begin(), ids.end());
      // Marking has to follow ImportPending, because an import into the receiving room can clear
      // kToBeRemoved on the stored records (RemoveImportDuplicates).
      store->MarkRecordsInIdList(list, MailFlag::kToBeRemoved);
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
  (void)handle->Release();
}

}  // namespace taruvo
