// The server-mail list side of a POP3 dialogue.
#include "transfer/pop3/Pop3Matching.h"

#include <algorithm>
#include <cstdio>

#include "codec/header/CMailHeaderInfo.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/text/NumberText.h"
#include "platform/text/WideText.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {
namespace {

// Matches the mails a server listed with the account's stored list, in three passes over the same
// CUIDLArray. MatchServerList runs first and turns stored flags into working flags;
// ResolveReusedUidls then settles the items left with Reused set, which needs their Size filled
// in; MarkDeletedGone records the deletions that went through. Each pass works under the lists
// lock and finds stored items by UIDL. Flags and Reused carry the decisions from one pass to the
// next.
constexpr uint32_t kCopied = UIDL_DELETE_NOW | UIDL_NEW | UIDL_WHOLE;

// Reads the subject from the item's header file, so it must run before PurgeMarked deletes that
// file. When the header cannot be read or has no subject, the UIDL takes its place.
std::u16string VanishedLine(const CReceiveMailList& list, const CReceiveMailItem& item) {
  char date[64];
  std::snprintf(date, sizeof date, "%04d/%02d/%02d %02d:%02d ", PackedYear(item.Time), PackedMonth(item.Time),
                PackedDay(item.Time), PackedHour(item.Time), PackedMinute(item.Time));
  std::vector<std::string> header;
  std::u16string subject;
  if (list.LoadItemHeader(item, header)) {
    CMailHeaderInfo info;
    info.Parse(header, HeaderFieldMask::kSubject, -1);
    subject = info.subject;
  }
  if (subject.empty()) subject = ReplyText(item.UIDL);
  return Utf8ToUtf16(date) + subject;
}

}  // namespace


void MatchServerList(AccessContext& access, const CAccountData& account, CUIDLArray& items) {
  // Declared outside the locked block so that the lines can be reported after the handle is
  // destroyed.
  std::vector<std::u16string> vanished;
  {
    CReceiveMailListsHandle handle(access.serverLists);
    CReceiveMailLists& lists = handle.Lock();
    CReceiveMailList& list = *lists.GetList(account.ID, true);
    const bool listsMailNotGone = std::any_of(list.Items.begin(), list.Items.end(),
                                              [](const auto& server) { return (server->Flags & RMI_GONE) == 0; });
    if (items.empty() && listsMailNotGone) {
      // A server that lists nothing for a moment would otherwise make every
      // mail on it new again at the next access: the list is kept as it is.
      // (Mails this program deleted are gone already and purge as usual.)
      access.ReportErrorUnlessStopped(kEmptyServerListingText);
      return;
    }
    // Mark and sweep: each stored item starts out marked, a match in the next loop clears the
    // mark, and PurgeMarked drops what is still marked.
    for (const auto& server : list.Items) server->PurgeMark = 1;
    for (const auto& item : items) {
      CReceiveMailItem* server = list.FindByUIDL(item->UIDL);
      if (server == nullptr) {
        if (access.receiveNewMail) item->Flags |= UIDL_NEW | UIDL_FETCH_AS_NEW;
        continue;
      }
      server->PurgeMark = 0;
      // The reservation is tested first: a mail that is both reserved and new gets
      // UIDL_DOWNLOAD_NOW and not UIDL_FETCH_AS_NEW.
      if (access.runReservations && (server->Flags & RMI_DOWNLOAD_NOW) != 0) {
        item->Flags |= UIDL_DOWNLOAD_NOW;
      } else if (access.receiveNewMail && (server->Flags & RMI_NEW) != 0) {
        item->Flags |= UIDL_FETCH_AS_NEW;
      }
      // The UIDL_ and RMI_ constants share their bit values, so masking is enough: stored flags
      // 0x8810 give 0x8010, without the reservation bit 0x0800.
      item->Flags |= server->Flags & kCopied;
      if ((server->Flags & RMI_GONE) != 0) {
        // Deleted earlier, yet listed again: decided once LIST gives the size.
        item->Reused = true;
        // Holds back the deletion just copied, because the UIDL may now name another mail.
        // ResolveReusedUidls restores it when the sizes agree.
        item->Flags &= ~UIDL_DELETE_NOW;
      }
    }
    size_t fresh = 0;
    size_t unread = 0;
    for (const auto& item : items) {
      if ((item->Flags & UIDL_NEW) != 0) ++fresh;
      if ((item->Flags & UIDL_WHOLE) == 0) ++unread;
    }
    access.ReportProgress(u"取得しました（新着" + DecimalText(static_cast<long long>(fresh)) + u"通 未読" +
                          DecimalText(static_cast<long long>(unread)) + u"通 総数" +
                          DecimalText(static_cast<long long>(items.size())) + u"通）。\r\n");
    for (const auto& server : list.Items) {
      if (server->PurgeMark == 0 || !access.runReservations) continue;
      if ((server->Flags & RMI_DOWNLOAD_NOW) != 0) {
        vanished.push_back(VanishedLine(list, *server));
        server->Flags &= ~RMI_DOWNLOAD_RESERVED;
      } else if ((server->Flags & RMI_DOWNLOAD_RESERVED) != 0) {
        // Reserved, but not flagged for download in this access: clearing the mark keeps the item,
        // its reservation and its header file through the purge.
        server->Flags |= RMI_GONE;
        server->PurgeMark = 0;
      }
    }
    list.PurgeMarked();
    [[maybe_unused]] bool saved = lists.Save();
  }
  if (vanished.empty()) return;
  access.ReportErrorUnlessStopped(u"サーバー側から消えているため以下のメールの受信ができません。\r\n");
  for (const std::u16string& line : vanished) access.ReportErrorUnlessStopped(line + u"\r\n");
}

void ResolveReusedUidls(AccessContext& access, const CAccountData& account, CUIDLArray& items) {
  CReceiveMailListsHandle handle(access.serverLists);
  CReceiveMailLists& lists = handle.Lock();
  CReceiveMailList& list = *lists.GetList(account.ID, true);
  bool changed = false;
  for (const auto& item : items) {
    if (!item->Reused) continue;
    item->Reused = false;
    CReceiveMailItem* server = list.FindByUIDL(item->UIDL);
    if (server == nullptr) continue;
    if (server->Size == item->Size) {
      // Restores the deletion MatchServerList held back.
      item->Flags |= server->Flags & UIDL_DELETE_NOW;  // the same mail, still there
      continue;
    }
    // Another mail under an old name: forget the old item so the new one is listed afresh.
    server->PurgeMark = 1;
    changed = true;
    // Assigned rather than or-ed: bits copied from the old mail, such as UIDL_WHOLE, must not
    // describe the new one.
    item->Flags = access.receiveNewMail ? (UIDL_NEW | UIDL_FETCH_AS_NEW) : 0;
  }
  if (!changed) return;
  list.PurgeMarked();
  [[maybe_unused]] bool saved = lists.Save();
}

// Marks the items instead of removing them, so that a later MatchServerList recognises a UIDL the
// server still lists.
void MarkDeletedGone(AccessContext& access, const CAccountData& account, const CUIDLArray& items) {
  CReceiveMailListsHandle handle(access.serverLists);
  CReceiveMailLists& lists = handle.Lock();
  CReceiveMailList& list = *lists.GetList(account.ID, true);
  for (const auto& item : items) {
    if ((item->Flags & UIDL_DELETE_NOW) == 0) continue;
    if (CReceiveMailItem* server = list.FindByUIDL(item->UIDL)) server->Flags |= RMI_GONE;
  }
  [[maybe_unused]] bool saved = lists.Save();
}

}  // namespace taruvo
