// Reading a room back as the program left it on disk, for the targets that
// let the store write rooms: a fresh store over the saved files, each
// article's bytes, and the check that the index agrees with the log.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/files/CXXFile.h"
#include "store/files/StatusLine.h"
#include "store/files/StoreTexts.h"
#include "store/files/TextLogRebuild.h"
#include "store/room/CMailArticleData.h"
#include "tests/fuzz/FuzzRoom.h"

namespace taruvo::fuzz {

// The room as the next run of the program would open it.
inline std::unique_ptr<CMailArticleData> LoadRoomAgain(uint32_t id) {
  auto store = std::make_unique<CMailArticleData>();
  (void)store->Load(RoomKey(id), StoreText::kIndexFile);
  return store;
}

// The stored bytes of the article (its internal lines and mail), as far as
// the log holds them.
inline std::string StoredArticle(CXXFile& log, const MAILADDATA& record) {
  std::string bytes(record.length, '\0');
  log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
  bytes.resize(log.Read(bytes.data(), record.length));
  return bytes;
}

// How strictly ReadRoomArticles holds a room to its log.
enum class RoomCheck {
  // Every article lies inside the log, and the log's own status lines (as
  // a rebuild of the index reads them) give the same place and length.
  kStatusLines,
  // Articles that run past the log's end are passed over (a damaged room).
  kInsideLog,
};

// Every article of the store by id, read from its log; false when the ids
// do not ascend or the room fails the check.
inline bool ReadRoomArticles(CMailArticleData& store, std::map<uint32_t, std::string>& articles,
                             RoomCheck check = RoomCheck::kStatusLines) {
  articles.clear();
  if (!store.AreIdsAscending()) return false;
  if (store.GetRecordCount() == 0) return true;
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!store.OpenTextForRead(log)) return false;
  const uint64_t size = log.GetLength();
  for (size_t i = 0; i < store.GetRecordCount(); ++i) {
    const MAILADDATA& record = *store.GetRecord(i);
    if (record.textOffset + record.length > size) {
      if (check == RoomCheck::kStatusLines) return false;
      continue;
    }
    articles[record.id] = StoredArticle(log, record);
  }
  if (check != RoomCheck::kStatusLines) return true;
  TextLogRebuildHooks hooks;
  hooks.decode = [](MAILADDATA& record, std::string_view line) { return DecodeMailStatusLine(record, line); };
  const auto rebuilt = RebuildRecordsFromText(log, kMailStatusLineLength, hooks);
  if (!rebuilt) return false;
  std::map<uint32_t, const MAILADDATA*> byId;
  for (const MAILADDATA& record : *rebuilt) byId[record.id] = &record;
  for (size_t i = 0; i < store.GetRecordCount(); ++i) {
    const MAILADDATA& record = *store.GetRecord(i);
    const auto found = byId.find(record.id);
    if (found == byId.end() || found->second->textOffset != record.textOffset ||
        found->second->length != record.length) {
      return false;
    }
  }
  return true;
}

}  // namespace taruvo::fuzz
