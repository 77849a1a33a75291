// Checking, rebuilding, discarding and compacting a room's Unicode cache,
// and finishing a compaction that a crash cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/outcome/OutcomeFwd.h"
#include "store/services/UnicodeCacheProgress.h"

namespace taruvo {

class CMailArticleData;

// all: every record, else those flagged selected. The caller holds the
// store exclusively (its loader, for the recovery).
class UnicodeCacheMaintenance {
 public:
  explicit UnicodeCacheMaintenance(CMailArticleData& store) : m_store(store) {}

  enum class CacheCheckResult { Done, Cancelled, Unopenable };
  // Reads back the record behind every reference; a broken one loses its
  // reference. A cache file that exists but cannot be opened stops the
  // check with nothing changed (Unopenable). With all, a file without live
  // records is deleted, and compactionUseful says whether the file is
  // longer than liveBytes, the sum of the live records.
  CacheCheckResult CheckUnicodeCache(bool all, UnicodeCacheProgress& progress, bool* compactionUseful = nullptr,
                                     uint64_t* liveBytes = nullptr);
  // Appends a record for every chosen MIME article without one. The
  // failure when the cache or the text log cannot be opened; an article
  // whose record cannot be made is told at once through the current prompt
  // (user-interface thread) and the others go on.
  [[nodiscard]] Outcome RebuildUnicodeCache(bool all, UnicodeCacheProgress& progress);
  // Forgets the records of the chosen articles; deletes the file when no
  // article keeps one. The number of references dropped.
  size_t DiscardUnicodeCache(bool all);
  enum class CacheCompactResult { Done, Cancelled, Failed };
  // Copies every referenced record that reads back whole into a new file
  // (GetCompactedCachePath), synced; a record that does not is dropped
  // (progress.dropped). The index is saved with the new offsets, then the
  // new file is renamed over the cache. On cancel or failure nothing
  // changes and the new file goes, and what failed is kept as a report
  // (TakeReports); a crash at any moment leaves the old pair or the new one
  // (the load finishes an interrupted rename).
  CacheCompactResult CompactUnicodeCache(UnicodeCacheProgress& progress);
  std::filesystem::path GetCompactedCachePath() const;

  // A compacted cache left beside the cache by a crash: renamed into place
  // when the index's references read in it, else removed. Called by the load.
  void RecoverInterruptedCacheCompaction();

 private:
  CMailArticleData& m_store;
};

}  // namespace taruvo
