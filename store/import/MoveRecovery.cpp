// A move a crash cut short: the journal of the giving room and the move-in
// marker of the taking room, read at the next load, and each article left in
// exactly one of the two rooms.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>
#include <functional>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <vector>

#include "codec/decode/CUnicodeCache.h"
#include "codec/fragment/CFragmentManager.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/CProgressionDisplay.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "foundation/files/FileBlocks.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FolderSync.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/FileCutBack.h"
#include "store/files/JournalText.h"
#include "store/files/KillPoints.h"
#include "store/files/MoveJournal.h"
#include "store/files/ReleasedLater.h"
#include "store/files/RoomFacts.h"
#include "store/files/RoomFiles.h"
#include "store/files/SafeFileWrite.h"
#include "store/files/StoreReport.h"
#include "store/files/StoreTexts.h"
#include "store/files/TextLogHead.h"
#include "store/import/ImportServices.h"
#include "store/registry/AutoDeleteRule.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CArticleNumberConverter.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "store/services/SortedMailServerNotes.h"

#include "store/import/MoveRecovery.h"
#include "store/import/MoveSupport.h"

namespace taruvo {

void CMailArticleData::RecoverDependentFiles() {
  UnicodeCacheMaintenance(*this).RecoverInterruptedCacheCompaction();
  MoveRecovery recovery(*this);
  recovery.SettleMoveInto();
  recovery.RecoverInterruptedMove();
}

std::filesystem::path MoveRecovery::MoveJournalPath(unsigned slot) const {
  std::filesystem::path path = StoreFilePath(m_store.LogBase());
  if (slot != 0) path += "_" + std::to_string(slot);
  path += ".MVJ";
  return path;
}

std::filesystem::path MoveRecovery::MoveIntoMarkerPath() const {
  std::filesystem::path path = StoreFilePath(m_store.LogBase());
  path += ".MVI";
  return path;
}

void MoveRecovery::RecoverInterruptedMove() {
  // Each slot's journal is a move of its own (MoveSortedArticlesToEach).
  for (unsigned slot = 0; slot < kMoveJournalSlots && !m_store.LoadFailed(); ++slot) RecoverInterruptedMove(slot);
}

void MoveRecovery::RecoverInterruptedMove(unsigned slot) {
  const std::filesystem::path path = MoveJournalPath(slot);
  std::string text;
  if (!ReadJournalFile(path, text)) return;
  std::error_code ec;
  // The journal is written whole and synced before the target's index is
  // saved; one that does not read was never acted on.
  const std::optional<MoveJournal> journal = ParseMoveJournal(text);
  if (journal) {
    CMailArticleData target;
    // A journal the target's load marked committed is final: the target may
    // have changed since. Otherwise the target has not been loaded since the
    // crash (its load settles the move first), so its saved index tells.
    bool committed = journal->committed;
    if (!committed) {
      committed = target.ReadSavedIndex(journal->targetKey, StoreText::kIndexFile) && !journal->taken.empty();
      for (const MoveJournal::Place& place : journal->taken) {
        const MAILADDATA* record = committed ? target.FindRecordById(place.id) : nullptr;
        committed = record != nullptr && MoveJournal::Matches(place, *record);
      }
    }
    if (committed) {
      bool removed = false;
      for (const MoveJournal::Place& place : journal->sources) {
        MAILADDATA* record = m_store.FindRecordById(place.id);
        if (record != nullptr && MoveJournal::Matches(place, *record)) {
          record->flags |= MailFlag::kToBeRemoved;
          removed = true;
        }
      }
      if (removed) {
        m_store.RemoveDeletedRecords(true, nullptr, false, true);
        m_store.SetChanged();
        // The journal stays until the source's index no longer lists them.
        if (const Outcome saved = m_store.Unload(); !saved) {
          m_store.KeepIfFailed(saved);
          return;
        }
      }
    } else {
      MoveRecovery(target).CutBackUntakenMove(*journal);
    }
    std::filesystem::path marker = StoreFilePath(journal->targetKey);
    marker.replace_extension(".MVI");
    std::string named;
    std::filesystem::remove(path, ec);
    (void)SyncFolder(path.parent_path());
    if (ReadJournalFile(marker, named) && MarkedJournal(named) == path) RemoveDurably(marker);
    return;
  }
  std::filesystem::remove(path, ec);
  (void)SyncFolder(path.parent_path());
}

void MoveRecovery::CutBackUntakenMove(const MoveJournal& journal) {
  // The target never listed them: what was appended there is dead space,
  // cut off unless the log or cache grew since.
  if (FileLengthOrZero(m_store.GetTextFilePath()) == journal.logAfter) {
    CutFileBack(m_store.GetTextFilePath(), journal.logBefore);
  }
  if (FileLengthOrZero(m_store.GetUnicodeCachePath()) == journal.cacheAfter) {
    CutFileBack(m_store.GetUnicodeCachePath(), journal.cacheBefore);
  }
}

void MoveRecovery::SettleMoveInto() {
  const std::filesystem::path marker = MoveIntoMarkerPath();
  std::string named;
  if (!ReadJournalFile(marker, named)) return;
  const std::optional<std::filesystem::path> journalPath = MarkedJournal(named);
  std::string text;
  std::optional<MoveJournal> journal;
  if (journalPath && ReadJournalFile(*journalPath, text)) journal = ParseMoveJournal(text);
  if (journal && !journal->committed && journal->targetKey == m_store.KeyPath().generic_string() &&
      !m_store.LoadFailed()) {
    bool committed = !journal->taken.empty();
    for (const MoveJournal::Place& place : journal->taken) {
      const MAILADDATA* record = committed ? m_store.FindRecordById(place.id) : nullptr;
      committed = record != nullptr && MoveJournal::Matches(place, *record);
    }
    if (committed) {
      journal->committed = true;
      // Without the mark the source could not tell once this room changed:
      // the marker stays, and the next load tries again.
      if (!ReplaceFileSafely(*journalPath, MoveJournalText(*journal))) return;
      StoreKillPoint("move-committed-by-target");
    } else {
      CutBackUntakenMove(*journal);
      RemoveDurably(*journalPath);
    }
  }
  RemoveDurably(marker);
}

}  // namespace taruvo
