// The rows of the server-mails dialog of one account: copies of the
// account's items on its server (the gone ones left out), the months they
// fall in, the texts the list shows, and writing the user's choices back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dates/PackedDateTime.h"

namespace taruvo {

class CAccountData;
class CReceiveMailList;

// One row: a copy of a server item's fields; Flags is what the dialog edits.
struct CAMDItem {
  virtual ~CAMDItem() = default;
  uint64_t ID = 0;
  uint32_t Flags = 0;
  PackedDateTime Time = 0;
  uint64_t Size = 0;
  int64_t TimeSeen = 0;
  std::u16string UIDL;
};

// Which months hold rows: slot 0 before 1980, one slot a month of
// 1980..2079, the last slot 2080 and later.
class CAMDYMData {
 public:
  static constexpr int kFirstYear = 1980;
  static constexpr int kLastYear = 2080;
  static constexpr int kSlotCount = (kLastYear - kFirstYear) * 12 + 2;

  virtual ~CAMDYMData() = default;
  // The slot of a packed date: a month 0 counts as January, months above 12
  // as December.
  static int SlotOf(PackedDateTime date);
  void Mark(PackedDateTime date) { m_marks[static_cast<size_t>(SlotOf(date))] = 1; }
  bool Marked(int slot) const { return m_marks[static_cast<size_t>(slot)] != 0; }

  std::u16string beforeLabel;  // "1979年以前"
  std::u16string afterLabel;   // "2080年以降"
  CAMDYMData();

 private:
  std::array<uint32_t, kSlotCount> m_marks{};
};

// The rows ascending by date, then id, with their months and total size.
struct CAMDItemArray {
  std::vector<std::unique_ptr<CAMDItem>> rows;
  CAMDYMData months;
  uint64_t totalSize = 0;
};

// The rows of a list (none for a missing list). The caller holds the lists' lock.
void BuildServerMailRows(const CReceiveMailList* list, CAMDItemArray& rows);

// One entry of the month filter and the slot its rows fall in.
struct MonthFilterEntry {
  std::u16string label;
  int slot = 0;
};
// The before-label, "%d年%d月" for every marked month, the after-label.
std::vector<MonthFilterEntry> MonthFilterEntries(const CAMDYMData& months);

// Column texts of a row.
std::u16string ServerMailStateText(uint32_t flags);
std::u16string ServerMailDownloadText(uint32_t flags);
// `openedAt`: when the dialog opened, seconds since 1970.
std::u16string ServerMailDeleteText(const CAMDItem& row, const CAccountData& account, int64_t openedAt);
// Whole kilobytes, rounded up.
inline uint64_t KbRoundedUp(uint64_t size) { return size / 1024 + (size % 1024 != 0 ? 1 : 0); }
// (size + 1023) / 1024, empty for 0.
std::u16string SizeKbText(uint64_t size);

// What the popup menu's reservation entries do to a row's flags.
enum class ServerMailChoice { DownloadOff, DownloadOn, DeleteAuto, DeleteNever, DeleteOn };
uint32_t ApplyServerMailChoice(uint32_t flags, ServerMailChoice choice);
// The state a row's flags show for the download and delete entries.
int DownloadState(uint32_t flags);  // 1 reserved, 0 not
int DeleteState(uint32_t flags);    // 2 delete, 1 never, 0 automatic

// The counts line.
struct ServerMailCounts {
  int selected = 0;
  uint64_t selectedSize = 0;
  int shown = 0;
  uint64_t shownSize = 0;
  int all = 0;
  uint64_t allSize = 0;
};
std::u16string ServerMailCountsText(const ServerMailCounts& counts);

// Copies the rows' user bits (never delete, delete reserved, download
// reserved) into the items of the same id; every other bit of an item stays
// as it is now, so what an access changed since the dialog opened survives.
// Returns how many items were found.
int WriteBackUserBits(CReceiveMailList& list, const CAMDItemArray& rows);
inline constexpr uint32_t kServerMailUserBits = 0x0100 | 0x0200 | 0x0800;

}  // namespace taruvo
