// Stored articles and the lists of mails left on the servers: finding an
// article's server item, and reserving or cancelling the download of its
// remaining content (the server-content mark and the chosen-articles
// command), and listing the chosen articles' items for the user.
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/services/UserPrompt.h"
#include "store/files/MarkCodes.h"
#include "store/files/StoreReport.h"
#include "store/files/StoreTexts.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ServerItemStored.h"
#include "store/room/ServerMailItems.h"
#include "store/services/MailDownloadDialog.h"
#include "store/services/ServerMailLookup.h"
#include "store/services/StoreNotices.h"

namespace taruvo {

namespace {

constexpr std::u16string_view kCannotOpenText = u"テキストファイルをオープンできません。";

// A received MIME article whose content is still on the server.
bool HeadOnlyReceived(const MAILADDATA& record) {
  // Both bits are masked and compared with kMime alone, so a sent MIME mail fails the test
  // although its kMime bit is set.
  return (record.kind & (MailKind::kMime | MailKind::kSent)) == MailKind::kMime &&
         (record.flags & MailFlag::kContent) == 0;
}

void Apply(bool reserve, MAILADDATA& record, const ServerMailItemRef& item) {
  ServerMailItems::SetServerDownload(reserve, record, item);
}

// Reads the article's internal lines and the header fields in mask; false
// when the log cannot be read there.
bool ReadServerKey(const MAILADDATA& record, CXXFile& log, uint32_t mask, INTERNAL_HEADER& internal,
                   CMailHeaderInfo& info) {
  // The end is a position in the log, not a size: a textOffset of 1000 and a length of 500 give
  // 1500. Both readers below are bounded by it.
  const uint64_t end = record.textOffset + record.length;
  HeaderLines lines;
  try {
    log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
    // The internal lines stand before the mail's own header, so they are read first and leave the
    // log where the header block begins.
    ReadInternalHeaderLines(log, end, internal);
    ReadHeaderBlock(log, end, lines);
  } catch (const CFileException&) {
    // The callers take false as "no item for this article" and go on, so one unreadable place in
    // the log does not end their loops.
    return false;
  }
  (void)info.Parse(lines, mask, -1);
  // True says that the lines were read, not that the wanted fields were found, since the result of
  // Parse is dropped.
  return true;
}

}  // namespace

std::optional<ServerMailItemRef> ServerMailItems::FindServerItem(ServerMailSession& lists, MAILADDATA& record,
                                                                 CXXFile& log) {
  // These tests need only the record and the lists, so the log is read just for articles that may
  // have an item.
  if (!HeadOnlyReceived(record) || !lists.MayHold(record.date, record.key)) return std::nullopt;
  INTERNAL_HEADER internal;
  CMailHeaderInfo info;
  if (!ReadServerKey(record, log, HeaderFieldMask::kMessageId, internal, info)) return std::nullopt;
  // The account and UIDL come from the internal lines, the Message-ID from the mail's header; the
  // item is sought with all three and the date.
  return lists.FindItem(internal.account, internal.uidl, info.messageId, record.date);
}

void ServerMailItems::ShowServerMailList(std::span<MAILADDATA* const> records) {
  // Declared outside the block below, so the rows outlive the log and the session that fill them.
  std::vector<MDDITEM> rows;
  {
    CXXFile log(CTArticleData::kTextBlockSize);
    if (!m_store.OpenTextForRead(log)) {
      m_store.KeepReport(StoreReport{Failure{{}, std::u16string(kCannotOpenText)}});
      return;
    }
    std::unique_ptr<ServerMailSession> lists = CurrentServerMailLookup().OpenSession();
    for (MAILADDATA* record : records) {
      // Without a session no row is made, but the dialog is still shown, with an empty list.
      if (!lists) break;
      // kContent is not tested here, so mails received whole are listed too. FindServerItem would
      // refuse those, which is why the lookup is spelled out in this loop.
      if (record == nullptr || (record->kind & (MailKind::kMime | MailKind::kSent)) != MailKind::kMime) continue;
      INTERNAL_HEADER internal;
      CMailHeaderInfo info;
      // One read of the header gives both the Message-ID for the lookup and the texts of the row.
      constexpr uint32_t kRowFields =
          HeaderFieldMask::kSubject | HeaderFieldMask::kFrom | HeaderFieldMask::kReplyTo | HeaderFieldMask::kMessageId;
      if (!ReadServerKey(*record, log, kRowFields, internal, info)) continue;
      const std::optional<ServerMailItemRef> item =
          lists->FindItem(internal.account, internal.uidl, info.messageId, record->date);
      if (!item) continue;
      MDDITEM row;
      row.accountId = item->accountId;
      row.itemId = item->id;
      row.dateText = PackedDateTimeToShortText(record->date);
      if (!info.from.empty()) row.senderText = info.from.front().displayName;
      row.subjectText = info.subject;
      row.contentReceived = (record->flags & MailFlag::kContent) != 0 ? 1 : 0;
      // The flag is turned into 0 or 1 while the session is open, so the row keeps no pointer to
      // the item's flags. An item without flags counts as not gone.
      row.gone = item->flags != nullptr && (*item->flags & ServerMailLookup::kGone) != 0 ? 1 : 0;
      rows.push_back(std::move(row));
    }
  }
  // The lists' lock and the log are released before the dialog is modal.
  CurrentMailDownloadDialog().ShowItems(std::move(rows));
  // Reached after the dialog returns, also when it had no rows; only a log that cannot be opened
  // skips these two steps.
  m_store.InvalidateDisplayInfo();
  CurrentStoreNotices().ToDoChanged();
}

void ServerMailItems::SetServerDownload(bool reserve, MAILADDATA& record, const ServerMailItemRef& item) {
  // An item may come without flags; the record's cached state is then still updated.
  if (item.flags != nullptr) {
    *item.flags = reserve ? *item.flags | ServerMailLookup::kDownloadReserved
                          : *item.flags & ~ServerMailLookup::kDownloadReserved;
  }
  // The cached state is rebuilt from reserve alone, whatever it was before: with only 0x20000 set
  // among these three bits, a record ends with 0xC0000 when reserving and 0x80000 when cancelling.
  record.flags &= ~MailFlag::kServerState1;
  record.flags |= MailFlag::kDisplayStateValid;
  record.flags = reserve ? record.flags | MailFlag::kDownloadReserved : record.flags & ~MailFlag::kDownloadReserved;
}

void ServerMailItems::SyncServerMailList(std::span<MAILADDATA* const> records, ServerDownloadMode mode) {
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!m_store.OpenTextForRead(log)) {
    m_store.KeepReport(StoreReport{Failure{{}, std::u16string(kCannotOpenText)}});
    return;
  }
  // The session lives only as long as this block, so the lists' lock is released before the notice
  // below is sent.
  if (std::unique_ptr<ServerMailSession> lists = CurrentServerMailLookup().OpenSession()) {
    for (MAILADDATA* record : records) {
      if (record == nullptr) continue;
      // FindServerItem gives nothing for sent mails and for mails whose content is here, so a
      // mixed selection can be passed in.
      const std::optional<ServerMailItemRef> item = FindServerItem(*lists, *record, log);
      if (!item) continue;
      switch (mode) {
        case ServerDownloadMode::Cancel:
          Apply(false, *record, *item);
          break;
        case ServerDownloadMode::Reserve:
          Apply(true, *record, *item);
          break;
        // Each record is turned by its own item: of two records, one reserved and one not, the
        // reservations swap. SetMark below instead gives one state to the whole selection.
        case ServerDownloadMode::Toggle:
          Apply((*item->flags & ServerMailLookup::kDownloadReserved) == 0, *record, *item);
          break;
      }
    }
  }
  // Sent even when no session was opened or no record had an item.
  CurrentStoreNotices().ToDoChanged();
}

void CMailArticleData::SetMark(uint32_t code, MAILADDATA* record, std::span<MAILADDATA* const> records) {
  if (code != MarkCode::kContent) {
    CTArticleData::SetMark(code, record, records);
    return;
  }
  // The marked record must itself qualify; otherwise nothing happens to the rest of the selection
  // either.
  if (record == nullptr || !HeadOnlyReceived(*record)) return;
  CXXFile log(kTextBlockSize);
  if (!OpenTextForRead(log)) {
    KeepReport(StoreReport{Failure{{}, std::u16string(kCannotOpenText)}});
    return;
  }
  std::unique_ptr<ServerMailSession> lists = CurrentServerMailLookup().OpenSession();
  if (!lists) return;
  const std::optional<ServerMailItemRef> item = ServerMailItems::FindServerItem(*lists, *record, log);
  if (!item) return;
  // The marked record decides for all. If it is not reserved while another chosen one is, both end
  // up reserved, where a toggle for each would have cancelled the second.
  const bool reserve = (*item->flags & ServerMailLookup::kDownloadReserved) == 0;
  Apply(reserve, *record, *item);
  for (MAILADDATA* other : records) {
    // The marked record is usually part of the selection and has been dealt with above.
    if (other == nullptr || other == record || (other->flags & MailFlag::kContent) != 0) continue;
    if (const std::optional<ServerMailItemRef> found = ServerMailItems::FindServerItem(*lists, *other, log)) {
      Apply(reserve, *other, *found);
    }
  }
  // Unlike SyncServerMailList, this command saves the lists at once, while the session is still
  // open.
  if (!lists->Save()) {
    // The reservation holds in memory; the next save of the lists writes it.
    KeepReport(StoreReport{Failure{{}, std::u16string(StoreResourceText(StoreText::kCannotOpenFile))}});
  }
  // The session is closed by hand because it would otherwise hold the lists' lock until the
  // function ends, during the notice too.
  lists.reset();
  CurrentStoreNotices().ToDoChanged();
}

}  // namespace taruvo
