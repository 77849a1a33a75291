// After an import of the incoming queue: the receiving room re-collated
// with the other rooms, the sorter run over it, the recount, and the removal
// of the head-only copies that whole mails replaced.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"
#include "store/files/StoreReport.h"
#include "store/room/DuplicateKeys.h"

namespace taruvo {

class CMailArticleData;
class CXXFile;

// The mails of the receiving room's records that replace a head-only copy
// in another room: what their server items need to learn.
struct ReplacingMail {
  std::u16string account;
  std::string uidl;
  std::string messageId;
  uint32_t date = 0;
};

class PostImportSort {
 public:
  // store: the receiving room's store (or, for CollectKeysForDates, another
  // room's), held exclusively by the caller.
  explicit PostImportSort(CMailArticleData& store) : m_store(store) {}

  // Re-collates the receiving room with the other rooms, runs the sorter,
  // recounts and removes the replaced copies. The sorter's result; 0 when
  // the store is not the receiving room or it holds no records.
  int SortAfterImport();
  // Sizes work to the record count (every entry none) and compares the
  // receiving room's re-fetched mail (not flagged 0x400000, not sent) with
  // the articles of the same dates in every other room that can be locked:
  // a head-only record whose mail another room holds goes (with its work
  // entry); a whole record whose mail another room holds only as its head
  // takes that copy's kept marks (and, with keepPlace, its time and
  // number) and its work entry names the copy. replacing receives the
  // mails of those whole records.
  void CollateWithOtherRooms(std::vector<MAILAXDATA>& work, std::vector<ReplacingMail>* replacing = nullptr);
  // Appends to keys the duplicate keys of the store's received MIME
  // articles whose packed date is in dates (sorted), read from log.
  void CollectKeysForDates(CXXFile& log, std::vector<RECVMAILFINDDATA>& keys, std::span<const uint32_t> dates);
  // Removes from their rooms the articles the work list names (room, id).
  // What those rooms had for the user.
  [[nodiscard]] static std::vector<StoreReport> RemoveReplacedArticles(std::span<const MAILAXDATA> work);
  // Removes the articles with the ids (ascending) from the room, each step
  // under the room's exclusive lock; a room that cannot be opened or locked
  // keeps them. What the room had for the user (its load, its save).
  [[nodiscard]] static std::vector<StoreReport> RemoveArticlesFromRoom(uint32_t roomId, std::span<const uint32_t> ids);
  // The whole mails are stored: their server items lose "new" and the
  // download reservation and gain "whole mail received" (a seen time still
  // at its default becomes now), and the lists are saved; the failure of
  // that save.
  [[nodiscard]] static Outcome NoteWholeMailsStored(std::span<const ReplacingMail> mails);

 private:
  CMailArticleData& m_store;
};

}  // namespace taruvo
