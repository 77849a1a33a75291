// Reserving a download or a deletion for mails chosen in a mailbox.
#include "transfer/servermails/MailDownloadReservation.h"

#include "codec/header/CMailHeaderInfo.h"
#include "foundation/text/NumberText.h"
#include "platform/services/TextMeasurer.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/servermails/ServerMailRows.h"

namespace taruvo {

namespace {

// The failures listed by name; the rest are only counted.
constexpr int kListedFailures = 3;

// Searches by ids on each call, so a row that outlived its item gives null instead of a stale
// pointer.
CReceiveMailItem* FindRowItem(CReceiveMailLists& lists, const MDDITEM& row) {
  CReceiveMailList* list = lists.GetList(row.accountId, false);
  return list == nullptr ? nullptr : list->FindItemById(row.itemId);
}

}  // namespace

// The result points into rows, which must stay alive and unresized while the result is used.
MailDownloadRows SplitMailDownloadRows(const std::vector<MDDITEM>& rows) {
  MailDownloadRows split;
  for (const MDDITEM& row : rows) {
    split.all.push_back(&row);
    if (row.gone == 0) split.readable.push_back(&row);
  }
  return split;
}

std::optional<int64_t> ServerItemSize(CReceiveMailLists& lists, const MDDITEM& row) {
  const CReceiveMailItem* item = FindRowItem(lists, row);
  if (item == nullptr) return std::nullopt;
  return item->Size;
}

// The parse result is ignored, so the texts hold whatever could be read; without a From entry the
// sender stays empty.
ServerMailHeaderTexts HeaderTextsOf(const std::vector<std::string>& lines) {
  ServerMailHeaderTexts texts;
  CMailHeaderInfo info;
  (void)info.Parse(lines, HeaderFieldMask::kSubject | HeaderFieldMask::kFrom, -1);
  texts.subject = info.subject;
  if (!info.from.empty()) {
    const ADDRESS_NAME& from = info.from.front();
    texts.sender = from.displayName.empty() ? from.address : from.displayName;
  }
  return texts;
}

std::u16string DownloadRowSizeText(const std::optional<int64_t>& size) {
  if (!size) return u"×サーバーから削除済";
  // A negative size counts as 0, since the cast to unsigned would make it huge. Sizes round up: 1
  // byte shows 1, 1024 shows 1 and 1025 shows 2.
  return DecimalText(static_cast<int64_t>(KbRoundedUp(*size > 0 ? static_cast<uint64_t>(*size) : 0)));
}

std::u16string ReserveServerMails(CReceiveMailLists& lists, const std::vector<const MDDITEM*>& chosen,
                                  MailDownloadAction action) {
  int failures = 0;
  std::u16string lines;
  for (const MDDITEM* row : chosen) {
    CReceiveMailItem* item = FindRowItem(lists, *row);
    // An item still listed but flagged as gone fails just like one that is no longer listed, and
    // its flags stay untouched.
    if (item != nullptr && (item->Flags & RMI_GONE) == 0) {
      item->Flags = ApplyServerMailChoice(
          item->Flags, action == MailDownloadAction::Read ? ServerMailChoice::DownloadOn : ServerMailChoice::DeleteOn);
      continue;
    }
    // The increment comes first, so every failure is counted while only the first three add a
    // line. Five failures give three lines and a closing count of 5 - 3 = 2.
    if (++failures <= kListedFailures) {
      // The texts come from the row, because the item itself may no longer exist.
      lines += row->dateText + u" " + std::u16string(LeftByCells(row->senderText, 20)) + u" " +
               std::u16string(LeftByCells(row->subjectText, 40)) + u"\r\n";
    }
  }
  if (failures == 0) return {};
  std::u16string message = u"以下のメールはサーバーから削除されたため予約できません。\r\n" + lines;
  if (failures > kListedFailures) message += u"他" + DecimalText(failures - kListedFailures) + u"通";
  return message;
}

}  // namespace taruvo
