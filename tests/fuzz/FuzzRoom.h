// A small room made by the store's own code, for the targets whose readers
// take a data folder's files: in the data folder set now, room `id` with
// its index, holding `articles` short mails or the articles given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "store/files/RoomFiles.h"
#include "store/files/StoreTexts.h"
#include "store/room/CMailArticleData.h"

namespace taruvo::fuzz {

inline std::filesystem::path RoomKey(uint32_t id) { return MakeRoomLogBase(id).generic_string() + ".IDX"; }

// One article of a room made for a target: its record's fields as given
// (id, text offset and length are set as it is appended) and its bytes, the
// internal lines included.
struct FuzzArticle {
  MAILADDATA record;
  std::string bytes;
};

// In the data folder set now, room `id` holding the articles in order,
// with its index.
inline void MakeFuzzRoomOf(uint32_t id, std::vector<FuzzArticle> articles) {
  CMailArticleData store;
  (void)store.Load(RoomKey(id), StoreText::kIndexFile);
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!log.Open(store.GetTextFilePath(), CFileMode::modeCreate | CFileMode::modeReadWrite, true)) return;
  uint32_t next = 1;
  for (FuzzArticle& article : articles) {
    article.record.id = next++;
    store.AppendArticle(log, article.record, article.bytes);
    store.Index().records.push_back(article.record);
    store.Index().order.push_back(static_cast<uint32_t>(store.Index().order.size()));
  }
  log.Close();
  store.SetChanged();
  store.RecountMarks();
  (void)store.SaveAndDropEmptyText();
}

inline void MakeFuzzRoom(uint32_t id, int articles) {
  std::vector<FuzzArticle> made;
  for (int n = 1; n <= articles; ++n) {
    FuzzArticle article;
    MAILADDATA& record = article.record;
    record.date = 1700000000;
    record.timestamp = record.timestamp2 = 1700000000 + n;
    record.number = static_cast<uint32_t>(n);
    record.flags = MailFlag::kContent | MailFlag::kDeletable | MailFlag::kNeverNew;
    record.kind = MailKind::kMime;
    const std::string internal = "My-Account: me@example.com\r\n\r\n";
    record.internalHeaderLength = static_cast<uint16_t>(internal.size());
    article.bytes = internal + "Subject: s" + std::to_string(n) + "\r\n\r\nbody\r\n";
    made.push_back(std::move(article));
  }
  MakeFuzzRoomOf(id, std::move(made));
}

}  // namespace taruvo::fuzz
