// Building the server-mails dialog's rows and the texts of its list.
#include "transfer/servermails/ServerMailRows.h"

#include <algorithm>

#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {

namespace {

// Turns one account's server items into editable rows and merges the edits back.
// BuildServerMailRows copies the items, marking each row's month slot and adding its size to the
// total as it goes; MonthFilterEntries then turns the marked slots into labelled filter entries.
// Choices change only flag values, which the text and state functions read, so the list itself
// stays untouched until WriteBackUserBits matches rows to items by ID.
constexpr int kAfterSlot = CAMDYMData::kSlotCount - 1;

std::u16string YearLabel(int year, std::u16string_view suffix) {
  return DecimalText(year) + std::u16string(suffix);
}

}  // namespace

CAMDYMData::CAMDYMData()
    : beforeLabel(YearLabel(kFirstYear - 1, u"年以前")), afterLabel(YearLabel(kLastYear, u"年以降")) {}

int CAMDYMData::SlotOf(PackedDateTime date) {
  const int year = PackedYear(date);
  if (year < kFirstYear) return 0;
  // The last year is itself open-ended, so the month slots run from 1 to 1200 and this one is
  // 1201.
  if (year >= kLastYear) return kAfterSlot;
  const int month = std::clamp(PackedMonth(date), 1, 12);
  // March 1981 gives 1 * 12 + 3 = 15.
  return (year - kFirstYear) * 12 + month;
}

void BuildServerMailRows(const CReceiveMailList* list, CAMDItemArray& rows) {
  // Cleared before the null check, so a missing list leaves an empty result instead of the rows of
  // an earlier call.
  rows.rows.clear();
  rows.months = CAMDYMData();
  rows.totalSize = 0;
  if (list == nullptr) return;
  for (const auto& item : list->Items) {
    if ((item->Flags & RMI_GONE) != 0) continue;
    auto row = std::make_unique<CAMDItem>();
    row->ID = item->ID;
    row->Flags = item->Flags;
    row->Time = item->Time;
    // A negative size cast to unsigned would become huge and spoil the total, so it counts as 0.
    row->Size = item->Size > 0 ? static_cast<uint64_t>(item->Size) : 0;
    row->TimeSeen = item->TimeSeen;
    row->UIDL = Cp932ToUtf16(item->UIDL);
    rows.months.Mark(row->Time);
    rows.totalSize += row->Size;
    rows.rows.push_back(std::move(row));
  }
  std::stable_sort(rows.rows.begin(), rows.rows.end(), [](const auto& a, const auto& b) {
    return a->Time != b->Time ? a->Time < b->Time : a->ID < b->ID;
  });
}

std::vector<MonthFilterEntry> MonthFilterEntries(const CAMDYMData& months) {
  std::vector<MonthFilterEntry> entries;
  if (months.Marked(0)) entries.push_back({months.beforeLabel, 0});
  for (int slot = 1; slot < kAfterSlot; ++slot) {
    if (!months.Marked(slot)) continue;
    // Inverse of SlotOf: slot 15 gives 1980 + 14 / 12 = 1981 and month 14 % 12 + 1 = 3.
    const int year = CAMDYMData::kFirstYear + (slot - 1) / 12;
    const int month = (slot - 1) % 12 + 1;
    entries.push_back({DecimalText(year) + u"年" + DecimalText(month) + u"月", slot});
  }
  if (months.Marked(kAfterSlot)) entries.push_back({months.afterLabel, kAfterSlot});
  return entries;
}

std::u16string ServerMailStateText(uint32_t flags) {
  if ((flags & RMI_NEW) != 0) return u"未受信";
  if ((flags & RMI_WHOLE) != 0) return u"◆内容受信済";
  return u"◇タイトル受信済";
}

std::u16string ServerMailDownloadText(uint32_t flags) {
  if ((flags & RMI_DOWNLOAD_RESERVED) != 0) return u"↓ダウンロード予約";
  if ((flags & RMI_NEW) != 0) return u"＊";
  return {};
}

std::u16string ServerMailDeleteText(const CAMDItem& row, const CAccountData& account, int64_t openedAt) {
  // The user's own choice is tested before the account's automatic rules, and keep before delete,
  // the same order as in DeleteState.
  if ((row.Flags & RMI_KEEP) != 0) return u"○しない";
  if ((row.Flags & RMI_DELETE_RESERVED) != 0) return u"×する";
  if (account.DeleteAfterRead != 0 && (row.Flags & RMI_NEW) == 0 && (row.Flags & RMI_WHOLE) != 0) {
    return u"×自動-受信済";
  }
  if (OldEnoughToDelete(account, row.TimeSeen, openedAt)) return u"×自動-期限";
  return u"○自動";
}

std::u16string SizeKbText(uint64_t size) {
  if (size == 0) return {};
  return DecimalText(static_cast<int64_t>(KbRoundedUp(size)));
}

uint32_t ApplyServerMailChoice(uint32_t flags, ServerMailChoice choice) {
  switch (choice) {
    case ServerMailChoice::DownloadOff:
      return flags & ~RMI_DOWNLOAD_RESERVED;
    case ServerMailChoice::DownloadOn:
      return flags | RMI_DOWNLOAD_RESERVED;
    case ServerMailChoice::DeleteAuto:
      // The three delete choices leave at most one of the keep and delete bits set.
      return flags & ~(RMI_KEEP | RMI_DELETE_RESERVED);
    case ServerMailChoice::DeleteNever:
      return (flags & ~RMI_DELETE_RESERVED) | RMI_KEEP;
    case ServerMailChoice::DeleteOn:
      return (flags & ~RMI_KEEP) | RMI_DELETE_RESERVED;
  }
  return flags;
}

int DownloadState(uint32_t flags) { return (flags & RMI_DOWNLOAD_RESERVED) != 0 ? 1 : 0; }

int DeleteState(uint32_t flags) {
  if ((flags & RMI_KEEP) != 0) return 1;
  if ((flags & RMI_DELETE_RESERVED) != 0) return 2;
  return 0;
}

std::u16string ServerMailCountsText(const ServerMailCounts& counts) {
  // Unlike SizeKbText, a size of 0 is written as 0 here, not left blank.
  const auto kb = [](uint64_t size) { return DecimalText(static_cast<int64_t>(KbRoundedUp(size))); };
  return u"選択 " + DecimalText(counts.selected) + u"通 " + kb(counts.selectedSize) + u"KB  月総数 " +
         DecimalText(counts.shown) + u"通 " + kb(counts.shownSize) + u"KB  累計総数 " + DecimalText(counts.all) +
         u"通 " + kb(counts.allSize) + u"KB";
}

int WriteBackUserBits(CReceiveMailList& list, const CAMDItemArray& rows) {
  int found = 0;
  for (const auto& row : rows.rows) {
    CReceiveMailItem* item = list.FindItemById(row->ID);
    // An item no longer in the list is skipped and not counted.
    if (item == nullptr) continue;
    // With the mask 0x0B00, item flags 0x0104 and row flags 0x0201 give 0x0004 | 0x0200 = 0x0204.
    item->Flags = (item->Flags & ~kServerMailUserBits) | (row->Flags & kServerMailUserBits);
    ++found;
  }
  return found;
}

}  // namespace taruvo
