// The server-mails dialogs' core: rows and their months, the list's texts,
// the popup's choices, writing back only the user's bits, MAILSDLG.DAT, and
// reserving chosen mails with the failures listed.
#include "transfer/servermails/ServerMailRows.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tests/support/TestPaths.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/servermails/MailDownloadReservation.h"
#include "transfer/servermails/MailsDialogLayout.h"

namespace taruvo {
namespace {

// Builds server mails in memory and checks what the dialogs' plain functions make of them, without
// opening a window. Mails go from a CReceiveMailList into rows, choices change the rows' flag
// bits, and a separate step carries those bits back to the list. Row order matters to the cases,
// since they address rows by position after the sort. The last two cases cover the layout text
// with its file, and reservations that find their mails by account and item id instead of through
// rows.
CReceiveMailItem& AddServerItem(CReceiveMailList& list, uint64_t id, PackedDateTime time, uint32_t flags,
                                int64_t size = 0) {
  auto item = std::make_unique<CReceiveMailItem>();
  item->ID = id;
  item->UIDL = "u" + std::to_string(id);
  item->Time = time;
  item->Flags = flags;
  item->Size = size;
  list.Items.push_back(std::move(item));
  return *list.Items.back();
}

// Gives seconds since the epoch for a local midnight. std::tm counts years from 1900 and months
// from 0, so 2024, 6, 20 is stored as 124, 5, 20.
int64_t LocalMidnight(int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  // A negative value makes mktime work out daylight saving for that date itself; a fixed 0 could
  // shift a summer result by an hour.
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

TEST(ServerMailRows, RowsLeaveOutGoneMailsAndSortByDateThenId) {
  CReceiveMailList list("/nowhere", 1);
  // Ids 5 and 2 share a date and go in with the higher id first, so a sort by date alone that kept
  // insertion order would fail the tie check below.
  AddServerItem(list, 5, PackDateTime(2024, 3, 2, 10, 0), RMI_NEW, 100);
  AddServerItem(list, 2, PackDateTime(2024, 3, 2, 10, 0), 0, 2048);
  AddServerItem(list, 9, PackDateTime(2023, 1, 1, 0, 0), RMI_GONE, 1 << 20);
  AddServerItem(list, 1, PackDateTime(2024, 1, 5, 9, 0), RMI_WHOLE, 1);
  CAMDItemArray rows;
  BuildServerMailRows(&list, rows);
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_EQ(rows.rows[0]->ID, 1u);
  EXPECT_EQ(rows.rows[1]->ID, 2u) << "equal dates go by id";
  EXPECT_EQ(rows.rows[2]->ID, 5u);
  EXPECT_EQ(rows.rows[1]->UIDL, u"u2");
  // 100 + 2048 + 1 = 2149. The gone mail holds 1 << 20 bytes, so counting it by mistake could not
  // go unnoticed.
  EXPECT_EQ(rows.totalSize, 2149u) << "the gone mail's size is not counted";
  // The same rows object is used again on purpose: a null list has to empty what the earlier build
  // left, months included.
  BuildServerMailRows(nullptr, rows);
  EXPECT_TRUE(rows.rows.empty());
  EXPECT_TRUE(MonthFilterEntries(rows.months).empty()) << "no mails: no filter entries";
}

TEST(ServerMailRows, FilterEntriesRunFromBefore1980ToTheNewestMonth) {
  struct Case {
    const char* name;
    std::vector<PackedDateTime> dates;
    std::vector<std::u16string> labels;
  };
  const Case cases[] = {
      {"three months", {PackDateTime(2024, 3, 1, 0, 0), PackDateTime(2023, 12, 31, 23, 59), PackDateTime(2024, 1, 9, 1, 1)},
       {u"2023年12月", u"2024年1月", u"2024年3月"}},
      {"before 1980 and no year",
       {PackDateTime(1979, 12, 31, 23, 0), 0, PackDateTime(1980, 1, 1, 0, 0)},
       {u"1979年以前", u"1980年1月"}},
      {"month 0 counts as January, 13 as December",
       {PackDateTime(2001, 0, 3, 0, 0), PackDateTime(2001, 13, 3, 0, 0)},
       {u"2001年1月", u"2001年12月"}},
  };
  for (const Case& c : cases) {
    CAMDYMData months;
    // Dates are marked out of order, and the labels must still come out ascending and once each.
    // In the second case 1979 and the zero date share the single entry for everything before 1980.
    for (PackedDateTime date : c.dates) months.Mark(date);
    std::vector<std::u16string> labels;
    for (const MonthFilterEntry& entry : MonthFilterEntries(months)) labels.push_back(entry.label);
    EXPECT_EQ(labels, c.labels) << c.name;
  }
  EXPECT_EQ(CAMDYMData().afterLabel, u"2080年以降");
}

TEST(ServerMailRows, ColumnTexts) {
  // The new bit outranks the whole bit: a mail carrying both still reads as not received.
  EXPECT_EQ(ServerMailStateText(RMI_NEW | RMI_WHOLE), u"未受信");
  EXPECT_EQ(ServerMailStateText(RMI_WHOLE), u"◆内容受信済");
  EXPECT_EQ(ServerMailStateText(0), u"◇タイトル受信済");
  EXPECT_EQ(ServerMailDownloadText(RMI_DOWNLOAD_RESERVED | RMI_NEW), u"↓ダウンロード予約");
  EXPECT_EQ(ServerMailDownloadText(RMI_NEW), u"＊");
  EXPECT_EQ(ServerMailDownloadText(RMI_WHOLE), u"");
  EXPECT_EQ(SizeKbText(0), u"");
  EXPECT_EQ(SizeKbText(1), u"1");
  // Bytes are rounded up to whole KB, so 1 and 1024 both give 1 while 1025 gives 2. Zero gives an
  // empty text instead of a 0.
  EXPECT_EQ(SizeKbText(1024), u"1");
  EXPECT_EQ(SizeKbText(1025), u"2");
  // The values are pairs of mail count and bytes for the selection, the month and the total. 1025
  // bytes show as 2KB by the same rounding up, but here zero bytes are written out as 0KB.
  ServerMailCounts counts{2, 1025, 3, 4096, 10, 0};
  EXPECT_EQ(ServerMailCountsText(counts), u"選択 2通 2KB  月総数 3通 4KB  累計総数 10通 0KB");
}

TEST(ServerMailRows, DeleteTextFollowsTheFirstRuleThatApplies) {
  // A fixed opening time is passed in instead of the clock, so the ages below stay exact on
  // whatever day the test runs.
  const int64_t opened = LocalMidnight(2024, 6, 20);
  const int64_t day = 86400;
  struct Case {
    const char* name;
    uint32_t flags;
    int64_t seen;
    int32_t afterRead, byAge;
    std::u16string text;
  };
  // The cases follow the order of precedence: never delete, reserved, received whole, then age.
  // The first sets both the keep and the delete bit and is 30 days old, so each later rule would
  // have given another text.
  const Case cases[] = {
      {"never delete wins", RMI_KEEP | RMI_DELETE_RESERVED, opened - 30 * day, 1, 1, u"○しない"},
      {"reserved", RMI_DELETE_RESERVED, opened, 1, 1, u"×する"},
      {"received whole, whatever its age", RMI_WHOLE, opened - day, 1, 1, u"×自動-受信済"},
      {"new mails are not received", RMI_WHOLE | RMI_NEW, opened - day, 1, 0, u"○自動"},
      {"15 days with 14", 0, opened - 15 * day, 0, 1, u"×自動-期限"},
      {"13 days with 14", 0, opened - 13 * day, 0, 1, u"○自動"},
      {"past its days but the rule is off", 0, opened - 15 * day, 0, 0, u"○自動"},
      {"never really seen", 0, LocalMidnight(1980, 1, 1), 0, 1, u"○自動"},
  };
  for (const Case& c : cases) {
    CAccountData account = CAccountData::NewAccount();
    account.DeleteAfterRead = c.afterRead;
    account.DeleteDuration = c.byAge;
    // With 14 days in every case, the 15 and 13 day cases fall on either side of the limit. A seen
    // time of 1980-01-01 is far past it, yet counts as no real date and must not trigger deletion.
    account.Duration = 14;
    CAMDItem row;
    row.Flags = c.flags;
    row.TimeSeen = c.seen;
    EXPECT_EQ(ServerMailDeleteText(row, account, opened), c.text) << c.name;
  }
}

TEST(ServerMailRows, MenuChoicesSetTheReservationBits) {
  struct Case {
    ServerMailChoice choice;
    uint32_t before, after;
  };
  // Keep and delete reserved exclude each other, so setting one clears the other, and DeleteAuto
  // clears both. The download bit and the received state have to pass through the delete choices
  // untouched.
  const Case cases[] = {
      {ServerMailChoice::DownloadOn, RMI_NEW, RMI_NEW | RMI_DOWNLOAD_RESERVED},
      {ServerMailChoice::DownloadOff, RMI_DOWNLOAD_RESERVED | RMI_KEEP, RMI_KEEP},
      {ServerMailChoice::DeleteOn, RMI_KEEP | RMI_WHOLE, RMI_DELETE_RESERVED | RMI_WHOLE},
      {ServerMailChoice::DeleteNever, RMI_DELETE_RESERVED, RMI_KEEP},
      {ServerMailChoice::DeleteAuto, RMI_KEEP | RMI_DELETE_RESERVED | RMI_DOWNLOAD_RESERVED, RMI_DOWNLOAD_RESERVED},
  };
  // The cases have no names, so a failure prints the flags it started from.
  for (const Case& c : cases) EXPECT_EQ(ApplyServerMailChoice(c.before, c.choice), c.after) << c.before;
  EXPECT_EQ(DeleteState(RMI_KEEP), 1);
  EXPECT_EQ(DeleteState(RMI_DELETE_RESERVED), 2);
  EXPECT_EQ(DeleteState(0), 0);
}

TEST(ServerMailRows, WritingBackKeepsWhatTheAccessChangedMeanwhile) {
  CReceiveMailList list("/nowhere", 1);
  AddServerItem(list, 1, 0, RMI_NEW);
  AddServerItem(list, 2, 0, RMI_WHOLE | RMI_KEEP);
  AddServerItem(list, 3, 0, 0);
  CAMDItemArray rows;
  BuildServerMailRows(&list, rows);
  // This changes the rows' own flags only; the list keeps its values until the write back.
  for (auto& row : rows.rows) row->Flags = ApplyServerMailChoice(row->Flags, ServerMailChoice::DeleteOn);
  // Position 0 is mail 1 because all three dates are zero and ties sort by id.
  rows.rows[0]->Flags |= RMI_DOWNLOAD_RESERVED;
  // While the dialog was open an access took mail 1 in whole and dropped mail 3.
  list.Items[0]->Flags = RMI_WHOLE;
  list.Items.pop_back();
  // Two of the three edited rows still have a mail in the list. The row of mail 3 finds none and
  // is passed over without an error.
  EXPECT_EQ(WriteBackUserBits(list, rows), 2);
  // The row still carries RMI_NEW from when it was built. Copying its flags whole would turn the
  // received mail new again, so only the reservation bits may cross over.
  EXPECT_EQ(list.Items[0]->Flags, RMI_WHOLE | RMI_DELETE_RESERVED | RMI_DOWNLOAD_RESERVED)
      << "the access's change of the new bit survives";
  EXPECT_EQ(list.Items[1]->Flags, RMI_WHOLE | RMI_DELETE_RESERVED);
}

TEST(MailsDialogLayoutFile, ReadsOnlyCompleteLinesAndRoundTrips) {
  struct Case {
    const char* name;
    std::u16string text;
    bool rect, widths;
  };
  // Each line is judged alone: a short or unreadable one leaves its own flag false without
  // spoiling the other. Eight widths are the minimum, so seven are refused, while the nine in the
  // third case are accepted.
  const Case cases[] = {
      {"both", u"RectWindow=1 2 300 400\nWidths1=1 2 3 4 5 6 7 8\n", true, true},
      {"too few numbers", u"RectWindow=1 2 300\nWidths1=1 2 3 4 5 6 7\n", false, false},
      {"other lines and CR LF", u"Foo=1\r\nWidths1=10 20 30 40 50 60 70 80 90\r\n", false, true},
      {"a number past int", u"RectWindow=1 2 3 99999999999\n", false, false},
      {"not numbers", u"RectWindow=a b c d\nWidths1=\n", false, false},
  };
  for (const Case& c : cases) {
    MailsDialogLayout layout;
    ReadMailsDialogLayoutText(c.text, layout);
    EXPECT_EQ(layout.hasRect, c.rect) << c.name;
    EXPECT_EQ(layout.hasWidths, c.widths) << c.name;
  }
  test::TempDir dir;
  MailsDialogLayout layout;
  // The negative first value checks that the sign survives writing and reading.
  layout.rect = {-10, 20, 800, 600};
  layout.widths = {1, 2, 3, 4, 5, 6, 7, 8};
  layout.hasRect = layout.hasWidths = true;
  EXPECT_EQ(MailsDialogLayoutText(layout), u"RectWindow=-10 20 800 600\nWidths1=1 2 3 4 5 6 7 8\n");
  ASSERT_TRUE(SaveMailsDialogLayout(dir.Path(), layout));
  MailsDialogLayout read;
  LoadMailsDialogLayout(dir.Path(), read);
  EXPECT_TRUE(read.hasRect && read.hasWidths);
  EXPECT_EQ(read.rect, layout.rect);
  EXPECT_EQ(read.widths, layout.widths);
  MailsDialogLayout missing;
  // Nothing created this directory. Loading from it must leave both flags false, which is how a
  // caller tells that no layout was stored.
  LoadMailsDialogLayout(dir / "none", missing);
  EXPECT_FALSE(missing.hasRect || missing.hasWidths);
}

TEST(MailDownloadReservation, ReservesWhatIsStillListedAndNamesThreeFailures) {
  CReceiveMailLists lists("/nowhere");
  CReceiveMailList& list = *lists.GetList(7, true);
  AddServerItem(list, 1, 0, RMI_KEEP, 3000);
  AddServerItem(list, 2, 0, RMI_GONE);
  // Of the five rows only the first can be reserved: item 2 is marked gone, items 3 and 5 are not
  // in the list, and the fourth row is moved to an account without one.
  std::vector<MDDITEM> rows(5);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].accountId = 7;
    rows[i].itemId = i + 1;
    // Adding i to the character gives the digits 1 to 5, hence dates 06/01 to 06/05 that identify
    // each row in the message.
    rows[i].dateText = u"06/0" + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u" 10:20";
    rows[i].senderText = u"送信者" + std::u16string(1, static_cast<char16_t>(u'A' + i));
    rows[i].subjectText = u"件名";
  }
  rows[2].senderText = u"とても長い名前の送信者さんです";  // 30 cells
  rows[3].accountId = 99;                                  // an account without a list
  rows[4].gone = 1;
  const MailDownloadRows split = SplitMailDownloadRows(rows);
  EXPECT_EQ(split.all.size(), 5u);
  EXPECT_EQ(split.readable.size(), 4u) << "the row known to be gone cannot be read again";
  // 3000 bytes round up to 3 KB. A row whose account has no list gets the removed text instead of
  // a size.
  EXPECT_EQ(DownloadRowSizeText(ServerItemSize(lists, rows[0])), u"3");
  EXPECT_EQ(DownloadRowSizeText(ServerItemSize(lists, rows[3])), u"×サーバーから削除済");

  // These are pointers into rows, so that vector must neither grow nor go away while they are in
  // use.
  std::vector<const MDDITEM*> chosen(split.all.begin(), split.all.end());
  const std::u16string message = ReserveServerMails(lists, chosen, MailDownloadAction::Delete);
  EXPECT_EQ(list.Items[0]->Flags, RMI_DELETE_RESERVED) << "deleting lifts never-delete";
  EXPECT_EQ(list.Items[1]->Flags, RMI_GONE) << "a gone mail is not reserved";
  // Four of the five fail; three are named and the fourth is only counted in the last line. The
  // long sender is cut from 30 cells to 20, which is ten full width characters.
  EXPECT_EQ(message,
            u"以下のメールはサーバーから削除されたため予約できません。\r\n"
            u"06/02 10:20 送信者B 件名\r\n"
            u"06/03 10:20 とても長い名前の送信 件名\r\n"
            u"06/04 10:20 送信者D 件名\r\n"
            u"他1通");
  // An empty message means that nothing failed. Reserving the download adds its bit beside the
  // delete reservation made above instead of replacing it.
  EXPECT_EQ(ReserveServerMails(lists, {&rows[0]}, MailDownloadAction::Read), u"");
  EXPECT_EQ(list.Items[0]->Flags, RMI_DELETE_RESERVED | RMI_DOWNLOAD_RESERVED);
}

}  // namespace
}  // namespace taruvo
