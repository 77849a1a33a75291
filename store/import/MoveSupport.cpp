// What the moves of articles between rooms share.
#include "store/import/MoveSupport.h"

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
#include "store/import/MoveRecovery.h"
#include "store/services/SortedMailServerNotes.h"


namespace taruvo {

void CloseQuietly(CXXFile& file) {
  try {
    // Closing only an open file lets callers pass one that was already closed or never opened.
    if (file.IsOpen()) file.Close();
  } catch (const CFileException&) {
    // Only a failed write-back is reported here; the caller decided already.
  }
}

void ApplySortedOutNotes(const SortedOutNotes& notes) {
  // With no fragment manager installed the ids are skipped, but the server lists below still get
  // their notes.
  if (CFragmentManager* fragments = ImportFragmentManager(); fragments != nullptr) {
    for (const std::string& id : notes.defragIds) fragments->DeleteSetsByMid(id);
  }
  if (!notes.keys.empty()) {
    SortedMailServerNotes& lists = CurrentSortedMailServerNotes();
    for (const SortedMail& key : notes.keys) lists.MailSortedOut(key);
    // One save after the loop covers the whole batch of notes.
    lists.Save();
  }
}

std::string MarkerText(const std::filesystem::path& logBase, unsigned slot) {
  // Slot 0 gets no suffix, so "LOG/L0000012" gives "LOG/L0000012.MVJ" and slot 3 gives
  // "LOG/L0000012_3.MVJ". MarkedJournal compares against this exact text, so both must change
  // together.
  std::filesystem::path journal = logBase;
  if (slot != 0) journal += "_" + std::to_string(slot);
  journal += ".MVJ";
  return journal.generic_string();
}

std::optional<std::filesystem::path> MarkedJournal(std::string_view text) {
  const std::filesystem::path named(text);
  if (named.parent_path() != "LOG" || named.extension() != ".MVJ") return std::nullopt;
  std::string stem = named.stem().string();
  unsigned slot = 0;
  if (const size_t cut = stem.find('_'); cut != std::string::npos) {
    // A slot number as MoveJournalPath writes it: 1 to the last slot,
    // without leading zeros.
    const std::string digits = stem.substr(cut + 1);
    // Two digits at most, and digits only, means stoul below can neither throw nor overflow. "_0"
    // is refused because slot 0 is written without a suffix; "_64" passes here and fails the slot
    // range check.
    if (digits.empty() || digits.size() > 2 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    slot = static_cast<unsigned>(std::stoul(digits));
    if (slot >= MoveRecovery::kMoveJournalSlots) return std::nullopt;
    stem.resize(cut);
  }
  const uint32_t id = ParseRoomFileId(stem);
  // The path is rebuilt from the parsed id and slot and must equal the marker's text character for
  // character, so another spelling of the same journal is refused.
  if (id == 0 || MarkerText(MakeRoomLogBase(id), slot) != text) return std::nullopt;
  return StoreFilePath(named);
}

void RemoveDurably(const std::filesystem::path& path) {
  std::error_code ec;
  // remove returns false both for a missing file and for an error, so the folder is synced only
  // after a real removal; errors are not reported.
  if (std::filesystem::remove(path, ec)) (void)SyncFolder(path.parent_path());
}

void FeedThreads(size_t count, int threads, const std::function<bool(size_t)>& prepare,
                 const std::function<void(size_t)>& each) {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<size_t> waiting;
  bool closed = false;
  const auto work = [&] {
    for (;;) {
      size_t i = 0;
      {
        std::unique_lock lock(mutex);
        // Closing does not discard work: a thread leaves only when the queue is empty as well as
        // closed.
        ready.wait(lock, [&] { return !waiting.empty() || closed; });
        if (waiting.empty()) return;
        i = waiting.front();
        waiting.pop_front();
      }
      // Runs outside the lock so that calls overlap. It must handle its own exceptions, since one
      // that leaves a thread's function ends the process.
      each(i);
    }
  };
  const auto close = [&] {
    {
      const std::lock_guard lock(mutex);
      closed = true;
    }
    ready.notify_all();
  };
  std::vector<std::thread> helpers;
  // The calling thread counts as one: 3 indexes and 8 threads give 2 helpers. Zero is handled
  // apart because 0 - 1 would wrap to a huge size_t.
  const size_t wanted = count == 0 ? 0 : std::min<size_t>(count, static_cast<size_t>(std::max(threads, 1))) - 1;
  for (size_t t = 0; t < wanted; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the rest is done by the threads that did start, and here
    }
  }
  try {
    for (size_t i = 0; i < count; ++i) {
      if (!prepare(i)) continue;
      {
        const std::lock_guard lock(mutex);
        waiting.push_back(i);
      }
      ready.notify_one();
    }
  } catch (...) {
    // What was handed out is finished before the failure goes on.
    close();
    // The helpers use this function's locals by reference, and destroying a joinable std::thread
    // terminates the process, so they are joined before the rethrow.
    for (std::thread& helper : helpers) helper.join();
    throw;
  }
  // Must come before work(): this thread would otherwise wait forever once the queue ran empty.
  close();
  work();
  for (std::thread& helper : helpers) helper.join();
}

void ForEachOnThreads(size_t count, int threads, const std::function<void(size_t)>& each) {
  // Since every index is accepted without preparation, the calling thread queues them all quickly
  // and then joins in.
  FeedThreads(count, threads, [](size_t) { return true; }, each);
}

}  // namespace taruvo
