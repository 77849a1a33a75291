// Checking, rebuilding, discarding and compacting a room's Unicode cache.
#include <system_error>
#include <vector>

#include "codec/decode/CUnicodeCache.h"
#include "codec/decode/UnicodeCacheBuilder.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/files/RemoveQuietly.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/KillPoints.h"
#include "store/files/ReleasedLater.h"
#include "store/files/SafeFileWrite.h"
#include "store/files/StoreReport.h"
#include "store/room/CMailArticleData.h"
#include "store/room/UnicodeCacheMaintenance.h"

namespace taruvo {

namespace {

constexpr std::u16string_view kCacheNotCreated = u"Ｕキャッシュの作成に失敗しました。";

bool Chosen(const MAILADDATA& record, bool all) { return all || (record.flags & MailFlag::kSelected) != 0; }

// The message names the file after the text.
Failure CacheFailure(std::u16string_view text, const std::filesystem::path& path = {}) {
  std::u16string message(text);
  if (!path.empty()) message += Utf8ToUtf16(path.string());
  return Failure{{}, std::move(message)};
}

}  // namespace

UnicodeCacheMaintenance::CacheCheckResult UnicodeCacheMaintenance::CheckUnicodeCache(bool all,
                                                                                     UnicodeCacheProgress& progress,
                                                                                     bool* compactionUseful,
                                                                                     uint64_t* liveBytes) {
  if (compactionUseful != nullptr) *compactionUseful = false;
  uint64_t live = 0;
  CXXFile cache(CTArticleData::kTextBlockSize);
  bool opened = false;
  bool missing = false;
  CacheCheckResult result = CacheCheckResult::Done;
  for (MAILADDATA& record : m_store.m_index.records) {
    if (progress.Cancelled()) {
      result = CacheCheckResult::Cancelled;
      break;
    }
    if (!Chosen(record, all)) continue;
    if ((record.kind & MailKind::kMime) == 0) {
      ++progress.notMime;
    } else if (record.cacheOffset == kNoCacheOffset) {
      ++progress.withoutCache;
    } else {
      if (!opened && !missing) {
        opened = m_store.OpenUnicodeCacheForRead(cache);
        // A file that is there but cannot be opened (locked, no permission)
        // says nothing about its records: stop rather than drop them all.
        if (!opened && std::filesystem::exists(m_store.GetUnicodeCachePath())) return CacheCheckResult::Unopenable;
        missing = !opened;
      }
      CUnicodeCache read;
      if (opened && read.Read(cache, record.cacheOffset, true, record.key)) {
        live += read.TotalLength();
      } else {
        ++progress.broken;
        record.cacheOffset = kNoCacheOffset;
        m_store.SetChanged();
      }
    }
    if (++progress.checked % 100 == 0) progress.UpdateCounters();
  }
  progress.UpdateCounters();
  uint64_t fileLength = 0;
  if (opened) {
    fileLength = cache.GetLength();
    cache.Close();
  }
  if (m_store.IsChanged()) m_store.KeepIfFailed(m_store.SaveAndDropEmptyText());
  if (all && result == CacheCheckResult::Done) {
    if (live == 0) {
      // Also a file no article refers to at all: what a re-creation cut
      // short before its index was saved left there is dead space the
      // next re-creation would only append to.
      m_store.DeleteUnicodeCacheFile();
    } else if (compactionUseful != nullptr && fileLength > live) {
      *compactionUseful = true;
    }
  }
  if (liveBytes != nullptr) *liveBytes = live;
  return result;
}

Outcome UnicodeCacheMaintenance::RebuildUnicodeCache(bool all, UnicodeCacheProgress& progress) {
  if (m_store.m_index.records.empty()) return {};
  CXXFile cache(CTArticleData::kTextBlockSize);
  if (!m_store.OpenUnicodeCacheForUpdate(cache)) return CacheFailure(u"Ｕキャッシュファイルを開けません");
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!m_store.OpenTextForRead(log)) return CacheFailure(u"テキストファイルがオープンできません。");
  for (MAILADDATA& record : m_store.m_index.records) {
    if (progress.Cancelled()) break;
    if (!Chosen(record, all) || (record.kind & MailKind::kMime) == 0 || record.cacheOffset != kNoCacheOffset) continue;
    bool built = false;
    uint32_t key = 0;
    const uint64_t at = cache.SeekToEnd();
    try {
      const uint64_t mailOffset = m_store.SeekToMail(log, record) - record.textOffset;
      if (mailOffset <= record.length) {
        built = BuildUnicodeCache(log, record.textOffset, mailOffset, record.length - mailOffset, cache, &key);
      }
    } catch (const CFileException&) {
      built = false;
    }
    if (!built) {
      // Told at once, each failure on its own; the other articles still get theirs.
      TellUser(kCacheNotCreated);
      continue;
    }
    record.cacheOffset = at;
    record.key = key;
    m_store.SetChanged();
    // Until the index is saved below, the records written so far belong to
    // no article.
    StoreKillPoint("cache-record-built");
    if (++progress.created % 10 == 0) progress.UpdateCounters();
  }
  progress.UpdateCounters();
  try {
    cache.Close();
  } catch (const CFileException&) {
    TellUser(kCacheNotCreated);
  }
  if (m_store.IsChanged()) m_store.KeepIfFailed(m_store.SaveAndDropEmptyText());
  return {};
}

size_t UnicodeCacheMaintenance::DiscardUnicodeCache(bool all) {
  size_t dropped = 0;
  size_t without = 0;
  for (MAILADDATA& record : m_store.m_index.records) {
    if (record.cacheOffset == kNoCacheOffset) ++without;
    if (!Chosen(record, all) || record.cacheOffset == kNoCacheOffset) continue;
    record.cacheOffset = kNoCacheOffset;
    ++dropped;
  }
  if (dropped > 0) {
    m_store.SetChanged();
    m_store.KeepIfFailed(m_store.SaveAndDropEmptyText());
  }
  if (dropped + without == m_store.m_index.records.size()) m_store.DeleteUnicodeCacheFile();
  return dropped;
}

namespace {

// Copies count bytes from the cache's position to the end of out.
bool CopyRecord(CXXFile& cache, CXXFile& out, uint64_t count, UnicodeCacheProgress& progress) {
  std::vector<char> buffer(32768);
  while (count > 0) {
    const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(count, buffer.size()));
    if (cache.Read(buffer.data(), piece) != piece) return false;
    out.Write(buffer.data(), piece);
    count -= piece;
    progress.AddProgress(piece);
  }
  return true;
}

}  // namespace

UnicodeCacheMaintenance::CacheCompactResult UnicodeCacheMaintenance::CompactUnicodeCache(
    UnicodeCacheProgress& progress) {
  // A store that may not write would leave the index behind the new file.
  if (m_store.LoadFailed()) return CacheCompactResult::Failed;
  const std::filesystem::path path = m_store.GetUnicodeCachePath();
  const std::filesystem::path temp = GetCompactedCachePath();
  CXXFile out(CTArticleData::kTextBlockSize);
  if (!out.Open(temp, CFileMode::modeCreate | CFileMode::modeWrite | CFileMode::shareExclusive, true)) {
    m_store.KeepReport(StoreReport{CacheFailure(u"一時ファイルを作れません。\r\n", temp)});
    return CacheCompactResult::Failed;
  }
  CXXFile cache(CTArticleData::kTextBlockSize);
  auto fail = [&](std::u16string_view text, const std::filesystem::path& about) {
    if (!text.empty()) m_store.KeepReport(StoreReport{CacheFailure(text, about)});
    try {
      out.Close();
    } catch (const CFileException&) {
    }
    RemoveQuietly(temp);
    return text.empty() ? CacheCompactResult::Cancelled : CacheCompactResult::Failed;
  };
  if (!m_store.OpenUnicodeCacheForRead(cache)) return fail(u"Ｕキャッシュファイルを開けません。\r\n", path);

  std::vector<uint64_t> offsets(m_store.m_index.records.size(), kNoCacheOffset);
  uint32_t dropped = 0;
  try {
    for (size_t i = 0; i < m_store.m_index.records.size(); ++i) {
      if (progress.Cancelled()) return fail({}, {});
      const MAILADDATA& record = m_store.m_index.records[i];
      if (record.cacheOffset == kNoCacheOffset) continue;
      // Only a record that reads back whole is worth copying; its length
      // is then known to lie inside the file.
      CUnicodeCache read;
      if (!read.Read(cache, record.cacheOffset, true, record.key)) {
        ++dropped;
        continue;
      }
      offsets[i] = out.SeekToEnd();
      cache.Seek(static_cast<int64_t>(record.cacheOffset), SeekOrigin::Begin);
      if (!CopyRecord(cache, out, read.TotalLength(), progress)) {
        return fail(u"Ｕキャッシュファイルを読み取れません。\r\n", path);
      }
    }
    if (!out.Flush()) return fail(u"一時ファイルに書き込めません。\r\n", temp);
    out.Close();
  } catch (const CFileException&) {
    return fail(u"一時ファイルに書き込めません。\r\n", temp);
  }
  cache.Close();
  StoreKillPoint("cache-compact-synced");
  // The index takes the new offsets before the rename: a crash between the
  // two leaves the synced new file beside an index that reads in it, and
  // the next load finishes the rename (RecoverInterruptedCacheCompaction).
  // Until the index is saved the old file and offsets stay as they were.
  std::vector<uint64_t> previous(m_store.m_index.records.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    previous[i] = m_store.m_index.records[i].cacheOffset;
    m_store.m_index.records[i].cacheOffset = offsets[i];
  }
  auto restore = [&] {
    for (size_t i = 0; i < previous.size(); ++i) m_store.m_index.records[i].cacheOffset = previous[i];
  };
  m_store.SetChanged();
  if (const Outcome saved = m_store.SaveAndDropEmptyText(); !saved) {
    restore();
    RemoveQuietly(temp);
    m_store.KeepReport(StoreReport{saved.Error()});
    m_store.KeepReport(
        StoreReport{CacheFailure(u"インデックスファイルに書き込めません。\r\n", StoreFilePath(m_store.KeyPath()))});
    return CacheCompactResult::Failed;
  }
  // The old file is replaced by the rename, never deleted first.
  if (!RenameDurably(temp, path) && std::filesystem::exists(temp)) {
    restore();
    m_store.SetChanged();
    m_store.KeepIfFailed(m_store.SaveAndDropEmptyText());
    RemoveQuietly(temp);
    m_store.KeepReport(StoreReport{CacheFailure(u"一時ファイルをリネームできません。\r\n", temp)});
    return CacheCompactResult::Failed;
  }
  progress.dropped += dropped;
  return CacheCompactResult::Done;
}

std::filesystem::path UnicodeCacheMaintenance::GetCompactedCachePath() const {
  std::filesystem::path temp = m_store.GetUnicodeCachePath();
  temp += ".$$$";
  return temp;
}

void UnicodeCacheMaintenance::RecoverInterruptedCacheCompaction() {
  const std::filesystem::path temp = GetCompactedCachePath();
  std::error_code ec;
  if (!std::filesystem::exists(temp, ec)) return;
  // The index was saved with the new offsets only after the new file was
  // synced, so when every reference reads back in the new file the index
  // is the new one (or its offsets are the same in both): finish the rename.
  // Otherwise the crash came before the index was saved.
  bool matches = false;
  CXXFile compacted(CTArticleData::kTextBlockSize);
  if (!m_store.LoadFailed() && compacted.Open(temp, CFileMode::modeRead | CFileMode::shareDenyWrite, true)) {
    matches = true;
    try {
      for (const MAILADDATA& record : m_store.m_index.records) {
        if (record.cacheOffset == kNoCacheOffset) continue;
        CUnicodeCache read;
        if (!read.Read(compacted, record.cacheOffset, true, record.key)) {
          matches = false;
          break;
        }
      }
      compacted.Close();
    } catch (const CFileException&) {
      matches = false;
    }
  }
  if (!matches || !RenameDurably(temp, m_store.GetUnicodeCachePath())) RemoveQuietly(temp);
}

}  // namespace taruvo
