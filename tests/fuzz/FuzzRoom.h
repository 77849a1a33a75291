// A small room made by the store's own code, for the targets whose readers
// take a data folder's files: in the data folder set now, `articles` short
// mails under room `id`, with their index.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "store/files/RoomFiles.h"
#include "store/files/StoreTexts.h"
#include "store/room/CMailArticleData.h"

namespace taruvo::fuzz {

inline std::filesystem::path RoomKey(uint32_t id) { return MakeRoomLogBase(id).generic_string() + ".IDX"; }

inline void MakeFuzzRoom(uint32_t id, int articles) {
  CMailArticleData store;
  (void)store.Load(RoomKey(id), StoreText::kIndexFile);
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!log.Open(store.GetTextFilePath(), CFileMode::modeCreate | CFileMode::modeReadWrite, true)) return;
  for (int n = 1; n <= articles; ++n) {
    MAILADDATA record;
    record.id = static_cast<uint32_t>(n);
    record.date = 1700000000;
    record.timestamp = record.timestamp2 = 1700000000 + n;
    record.number = static_cast<uint32_t>(n);
    record.flags = MailFlag::kContent | MailFlag::kDeletable | MailFlag::kNeverNew;
    record.kind = MailKind::kMime;
    const std::string internal = "My-Account: me@example.com\r\n\r\n";
    record.internalHeaderLength = static_cast<uint16_t>(internal.size());
    store.AppendArticle(log, record, internal + "Subject: s" + std::to_string(n) + "\r\n\r\nbody\r\n");
    store.Index().records.push_back(record);
    store.Index().order.push_back(static_cast<uint32_t>(n - 1));
  }
  log.Close();
  store.SetChanged();
  store.RecountMarks();
  (void)store.SaveAndDropEmptyText();
}

}  // namespace taruvo::fuzz
