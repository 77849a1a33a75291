// Articles changing rooms: one hand-over (ArticleHandOver) per target takes
// them there, and a move then drops them from the source. A target whose
// exclusive lock is refused is never touched, every copied length is
// checked, and a move is journaled (MoveJournal.h) so that a crash at any
// moment leaves each article in exactly one of the two rooms.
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
#include "store/import/ArticleMoves.h"
#include "store/import/ImportServices.h"
#include "store/registry/AutoDeleteRule.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CArticleNumberConverter.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/SortedMailServerNotes.h"

#include "store/import/ArticleAccept.h"
#include "store/import/MoveRecovery.h"
#include "store/import/MoveSupport.h"

namespace taruvo {

namespace {

// The unlock hint of a hand-over: anything of the target may have changed.
constexpr int64_t kEverythingChangedHint = -1;
// The block in which a hand-over reads the source's log and cache. A target
// taking a small share of the source's articles finds them scattered among
// the others': a page, about the size of a mail, is read for each (a 64 KiB
// block read and unscrambled for each cost more than the copying). One
// taking an eighth or more finds several in each large block.
int32_t HandOverReadBlock(size_t articles, size_t sourceArticles) {
  constexpr int32_t kScatteredBlock = 4096;
  return articles * 8 >= sourceArticles ? CTArticleData::kTextBlockSize : kScatteredBlock;
}

// The registry's room of that id, or null.
CRoomInfo* RegistryRoom(uint32_t id) {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  return registry == nullptr ? nullptr : registry->GetRoom(id, false);
}

// A processor's turn in the hand-overs of a batch: held while a target
// copies and sorts its articles, given back while it waits for its disk
// syncs, so that another target copies meanwhile without more of them
// copying at once than the caller allowed threads. Without a semaphore it
// holds nothing.
class ProcessorTurn {
 public:
  explicit ProcessorTurn(std::counting_semaphore<>* processors) : m_processors(processors) {
    if (m_processors != nullptr) m_processors->acquire();
  }
  ~ProcessorTurn() { GiveBack(); }
  ProcessorTurn(const ProcessorTurn&) = delete;
  ProcessorTurn& operator=(const ProcessorTurn&) = delete;
  void GiveBack() {
    if (m_processors != nullptr) m_processors->release();
    m_processors = nullptr;
  }

 private:
  std::counting_semaphore<>* m_processors;
};

}  // namespace

// One copy or move of articles to another room: the source's log and
// cache opened, the target opened and locked, the articles taken there (a
// move journaled first), and for a move the records dropped here. Begin,
// Settle, the leaving and End run on the user-interface thread; Transfer
// touches only the target and reads the source, so the hand-overs of one
// batch may transfer on threads of their own while later ones begin.
class ArticleHandOver {
 public:
  ArticleHandOver(CMailArticleData& source, std::span<MAILADDATA* const> records, uint32_t targetRoom, bool move,
                  std::span<const MAILAXDATA> replaced = {}, bool afterImport = false, unsigned journalSlot = 0)
      : m_source(source),
        m_records(records),
        m_targetRoom(targetRoom),
        m_move(move),
        m_replaced(replaced),
        m_afterImport(afterImport),
        m_journalPath(MoveRecovery(source).MoveJournalPath(journalSlot)) {}

  ~ArticleHandOver() {
    CloseQuietly(m_log);
    CloseQuietly(m_cache);
  }
  ArticleHandOver(const ArticleHandOver&) = delete;
  ArticleHandOver& operator=(const ArticleHandOver&) = delete;

  Outcome Run() {
    if (Begin()) {
      Transfer();
      Settle();
      if (m_taken && m_move) {
        ArticleHandOver* self = this;
        (void)LeaveSourceTogether(m_source, std::span<ArticleHandOver* const>(&self, 1));
      }
    }
    return End();
  }

  // Opens the source's files and the target, and locks the target; false
  // when there is nothing to hand over or the target cannot be had.
  bool Begin() {
    if (m_records.empty() || m_targetRoom == m_source.RoomId() || m_source.LoadFailed()) return false;
    if (Outcome opened = OpenSource(); !opened) {
      m_failure = opened.Error();
      return false;
    }
    m_handle = OpenTarget();
    m_target = m_handle == nullptr ? nullptr : dynamic_cast<CMailArticleData*>(m_handle->Object());
    // A target that another user holds is never written: the articles stay
    // where they are.
    m_locked = m_target != nullptr && m_handle->Lock(CDemmandLoadHandle::LockMode::Exclusive);
    return m_locked;
  }
  // The target takes the articles (after Begin answered true). Given
  // processors, the copy waits for a turn there and gives it back when the
  // move's disk syncs begin.
  void Transfer(std::counting_semaphore<>* processors = nullptr) {
    ProcessorTurn turn(processors);
    m_taken = HandOver(*m_target, turn);
  }
  // Unlocks the target and takes back what it has to say. The notes for
  // the server lists and fragment sets are applied, or, given collected,
  // added there to be applied together with those of other hand-overs.
  void Settle(SortedOutNotes* collected = nullptr) {
    m_handle->Unlock(kEverythingChangedHint);
    TakeTargetReports(*m_target, m_taken);
    // The source's save may rewrite status lines in its log: no handle of
    // this hand-over may hold the log open against it.
    CloseQuietly(m_log);
    CloseQuietly(m_cache);
    if (!m_taken) return;
    if (collected == nullptr) {
      ApplySortedOutNotes(m_notes);
      return;
    }
    collected->defragIds.insert(collected->defragIds.end(), m_notes.defragIds.begin(), m_notes.defragIds.end());
    collected->keys.insert(collected->keys.end(), m_notes.keys.begin(), m_notes.keys.end());
  }
  size_t ArticleCount() const { return m_records.size(); }
  // Releases the target; the hand-over's outcome.
  Outcome End() {
    if (m_handle != nullptr) m_source.KeepIfFailed(m_handle->Release());
    m_handle.reset();
    if (m_taken) return {};
    return m_failure ? std::move(*m_failure) : Failure{};
  }
  bool Taken() const { return m_taken; }

  // Until the index without them is saved, the journals tell the next load
  // that the targets hold them. The targets' folders are synced first, then
  // the records of every hand-over given leave the source in one save; then
  // their journals and markers go, with one sync of the folder for each kind.
  // False when a folder could not be synced or the source could not be
  // saved (the journals then stay for the next load).
  static bool LeaveSourceTogether(CMailArticleData& source, std::span<ArticleHandOver* const> handOvers,
                                  int threads = 1) {
    std::vector<std::filesystem::path> folders;
    for (const ArticleHandOver* handOver : handOvers) {
      folders.insert(folders.end(), handOver->m_heldFolders.begin(), handOver->m_heldFolders.end());
    }
    // The targets' indexes are in place; they must survive a crash before
    // the source's index no longer lists the articles.
    if (!SyncFolders(folders)) {
      source.KeepReport(StoreReport{Failure{{}, std::u16string(StoreResourceText(StoreText::kCannotOpenFile)) +
                                                    u"\r\n" + WideFromPath(folders.front())}});
      return false;
    }
    for (const ArticleHandOver* handOver : handOvers) {
      for (MAILADDATA* record : handOver->m_records) record->flags |= MailFlag::kToBeRemoved;
    }
    source.RemoveDeletedRecords(true, nullptr, false, true);
    source.SetChanged();
    if (const Outcome saved = source.Unload(); !saved) {
      source.KeepIfFailed(saved);
      return false;
    }
    StoreKillPoint("move-source-saved");
    RemoveAll(handOvers, &ArticleHandOver::m_journalPath, threads, true);
    StoreKillPoint("move-journal-removed");
    // A marker whose journal is gone is dropped by its room's next load, so
    // its removal need not reach the disk before the move counts as done.
    RemoveAll(handOvers, &ArticleHandOver::m_markerPath, threads, false);
    return true;
  }

 private:
  // Removes that file of each hand-over, on up to `threads` threads (a
  // removal waits for the disk to release the file's blocks), then, when
  // durably, syncs each folder once.
  static void RemoveAll(std::span<ArticleHandOver* const> handOvers, std::filesystem::path ArticleHandOver::*file,
                        int threads, bool durably) {
    std::vector<char> removed(handOvers.size(), 0);
    ForEachOnThreads(handOvers.size(), threads, [&](size_t i) {
      const std::filesystem::path& path = handOvers[i]->*file;
      std::error_code ec;
      removed[i] = !path.empty() && std::filesystem::remove(path, ec) ? 1 : 0;
    });
    if (!durably) return;
    std::vector<std::filesystem::path> folders;
    for (size_t i = 0; i < handOvers.size(); ++i) {
      if (removed[i] != 0) folders.push_back((handOvers[i]->*file).parent_path());
    }
    (void)SyncFolders(folders);
  }

  Outcome OpenSource() {
    m_cacheOpen = m_source.OpenUnicodeCacheForRead(m_cache);
    if (!m_source.OpenTextForRead(m_log)) return Failure{{}, u"テキストファイルをオープンできません。"};
    return {};
  }

  std::unique_ptr<CDemmandLoadHandle> OpenTarget() const {
    const CRoomInfo* room = RegistryRoom(m_targetRoom);
    return room == nullptr ? nullptr : OpenRoomIndex(*room);
  }

  // The target takes the articles; a move writes its journal once the
  // target's texts are synced and before its index is saved.
  bool HandOver(CMailArticleData& target, ProcessorTurn& turn) {
    // A room without an index on disk would rebuild one from its log after
    // a crash, and list articles the source still holds: it gets an empty
    // index before anything is appended.
    if (m_move && !target.LoadFailed() && !std::filesystem::exists(StoreFilePath(target.KeyPath()))) {
      target.SetChanged();
      if (const Outcome saved = target.Unload(); !saved) {
        m_failure = saved.Error();
        return false;
      }
      StoreKillPoint("move-target-index-made");
    }
    std::vector<MAILACCDATA> incoming;
    incoming.reserve(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
      // An article that replaces one of the target's (a whole mail for its
      // head-only copy) takes that article's place there.
      const bool replaces = i < m_replaced.size() && m_replaced[i].roomId == m_targetRoom &&
                            m_replaced[i].articleId != 0;
      incoming.push_back(MAILACCDATA{*m_records[i], replaces ? m_targetRoom : 0, replaces ? m_replaced[i].articleId : 0});
    }
    CArticleNumberConverter converter;
    std::function<bool(MoveJournal&)> writeJournal;
    if (m_move) {
      writeJournal = [this, &target, &turn](MoveJournal& journal) {
        turn.GiveBack();
        return WriteJournal(journal, target);
      };
    }
    // A move's journal decides until the source lets go of the articles, so
    // the target's new index need not survive a crash before then: its
    // folder is synced with the other targets' when the source is saved.
    std::optional<HeldFolderSyncs> held;
    if (m_move) held.emplace();
    const bool taken = ArticleAccept(target).AcceptArticles(incoming, m_log, m_afterImport, converter,
                                             m_cacheOpen ? &m_cache : nullptr, writeJournal, &m_notes) != 0;
    if (held) m_heldFolders = held->Folders();
    // A journal whose articles the target then failed to list is withdrawn
    // at once: the target has cut its texts back, and a journal left for the
    // next load could otherwise cut back what the target takes later.
    if (!taken && !m_markerPath.empty()) {
      RemoveDurably(m_markerPath);
      RemoveDurably(m_journalPath);
      m_markerPath.clear();
    }
    return taken;
  }

  // The journal in the source and the marker in the target that names it,
  // synced together (with the target's texts, whose write-back has started)
  // before the target's index may list the articles.
  bool WriteJournal(MoveJournal& journal, CMailArticleData& target) {
    for (const MAILADDATA* record : m_records) journal.sources.push_back(MoveJournal::Of(*record));
    const std::string journalText = MoveJournalText(journal);
    const std::string markerText = MarkerText(m_source.LogBase(), JournalSlot());
    const std::filesystem::path markerPath = MoveRecovery(target).MoveIntoMarkerPath();
    const NewFileBytes files[] = {{m_journalPath, journalText}, {markerPath, markerText}};
    if (!WriteSyncedFiles(files)) {
      m_failure = Failure{{}, std::u16string(StoreResourceText(StoreText::kCannotOpenFile)) + u"\r\n" +
                                  WideFromPath(m_journalPath) + u"\r\n" + WideFromPath(markerPath)};
      return false;
    }
    m_markerPath = markerPath;
    StoreKillPoint("move-journal-written");
    return true;
  }

  // The slot of this hand-over's journal, from its name.
  unsigned JournalSlot() const {
    for (unsigned slot = 1; slot < MoveRecovery::kMoveJournalSlots; ++slot) {
      if (m_journalPath == MoveRecovery(m_source).MoveJournalPath(slot)) return slot;
    }
    return 0;
  }

  // The target's own messages (its load, its refusal) come back with the
  // hand-over: the first failure is the hand-over's, the rest are kept here.
  void TakeTargetReports(CMailArticleData& target, bool taken) {
    for (StoreReport& report : target.TakeReports()) {
      if (!m_failure && !taken && report.kind == UserPrompt::Kind::Error) {
        m_failure = std::move(report.failure);
      } else {
        m_source.KeepReport(std::move(report));
      }
    }
  }

  CMailArticleData& m_source;
  const std::span<MAILADDATA* const> m_records;
  const uint32_t m_targetRoom;
  const bool m_move;
  const std::span<const MAILAXDATA> m_replaced;
  const bool m_afterImport;
  std::filesystem::path m_journalPath;
  std::filesystem::path m_markerPath;
  // The folders whose sync after the target's index save waits for the
  // source's save (a move only).
  std::vector<std::filesystem::path> m_heldFolders;
  CXXFile m_log{HandOverReadBlock(m_records.size(), m_source.GetRecordCount())};
  CXXFile m_cache{HandOverReadBlock(m_records.size(), m_source.GetRecordCount())};
  bool m_cacheOpen = false;
  std::unique_ptr<CDemmandLoadHandle> m_handle;
  CMailArticleData* m_target = nullptr;
  bool m_locked = false;
  bool m_taken = false;
  SortedOutNotes m_notes;
  // What went wrong on the target's side; none when it was refused silently.
  std::optional<Failure> m_failure;
};

void ArticleMoves::MoveSortedArticlesToEach(std::span<SortedMove> moves, bool afterImport, int threads) {
  // A hand-over spends about half its time waiting for its disk syncs, and
  // the journals' and markers' removals nearly all of theirs: they run on
  // twice as many threads as the caller's, while no more targets than the
  // caller's threads copy at once (the processors' turns).
  const int handOverThreads = std::max(threads, 1) * 2;
  // The sorted store, once emptied, loses its log and cache; freeing their
  // blocks would make the journals' removal wait for the disk's discard.
  const ReleaseRemovedFilesLater releaseAfterTheSyncs;
  std::counting_semaphore<> processors(std::max(threads, 1));
  bool sourceSaved = true;
  for (size_t first = 0; first < moves.size(); first += MoveRecovery::kMoveJournalSlots) {
    const size_t count = std::min<size_t>(moves.size() - first, MoveRecovery::kMoveJournalSlots);
    if (!sourceSaved) {
      for (size_t k = 0; k < count; ++k) moves[first + k].outcome = Failure{};
      continue;
    }
    // The records are found again for each batch: the last one's save
    // moved them in memory.
    std::vector<std::vector<MAILADDATA*>> records(count);
    std::vector<std::vector<MAILAXDATA>> replaced(count);
    std::vector<std::unique_ptr<ArticleHandOver>> handOvers(count);
    std::vector<size_t> largestFirst;
    for (size_t k = 0; k < count; ++k) {
      SortedMove& move = moves[first + k];
      move.tried = true;
      for (size_t i = 0; i < move.ids.size(); ++i) {
        MAILADDATA* record = m_source.FindRecordById(move.ids[i]);
        if (record == nullptr) continue;
        records[k].push_back(record);
        replaced[k].push_back(i < move.replaced.size() ? move.replaced[i] : MAILAXDATA{});
      }
      if (records[k].empty()) continue;
      handOvers[k] = std::make_unique<ArticleHandOver>(m_source, records[k], move.targetRoom, true, replaced[k],
                                                       afterImport, static_cast<unsigned>(k));
      largestFirst.push_back(k);
    }
    // The targets' texts are appended and synced, and their journals and
    // indexes written, side by side: each waits for its own disk syncs. The
    // largest start first, so that none of them is left to run alone at
    // the end. Each target is opened and locked here, and transfers as soon
    // as it is, while the next ones are opened.
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [&](size_t a, size_t b) { return records[a].size() > records[b].size(); });
    std::vector<char> begun(count, 0);
    FeedThreads(
        largestFirst.size(), handOverThreads,
        [&](size_t i) {
          const size_t k = largestFirst[i];
          begun[k] = handOvers[k]->Begin() ? 1 : 0;
          return begun[k] != 0;
        },
        [&](size_t i) { handOvers[largestFirst[i]]->Transfer(&processors); });
    std::vector<ArticleHandOver*> taken;
    // The server lists are saved once for the whole batch.
    SortedOutNotes notes;
    for (size_t k = 0; k < count; ++k) {
      if (begun[k] == 0) continue;
      handOvers[k]->Settle(&notes);
      if (handOvers[k]->Taken()) taken.push_back(handOvers[k].get());
    }
    ApplySortedOutNotes(notes);
    if (!taken.empty()) sourceSaved = ArticleHandOver::LeaveSourceTogether(m_source, taken, handOverThreads);
    for (size_t k = 0; k < count; ++k) {
      if (handOvers[k] != nullptr) moves[first + k].outcome = handOvers[k]->End();
    }
  }
}

Outcome ArticleMoves::CopyArticlesTo(std::span<MAILADDATA* const> records, uint32_t targetRoom) {
  return ArticleHandOver(m_source, records, targetRoom, false).Run();
}

Outcome ArticleMoves::MoveArticlesTo(std::span<MAILADDATA* const> records, uint32_t targetRoom) {
  return ArticleHandOver(m_source, records, targetRoom, true).Run();
}

Outcome ArticleMoves::MoveSortedArticlesTo(std::span<MAILADDATA* const> records,
                                           std::span<const MAILAXDATA> replaced, uint32_t targetRoom,
                                           bool afterImport) {
  return ArticleHandOver(m_source, records, targetRoom, true, replaced, afterImport).Run();
}

}  // namespace taruvo
