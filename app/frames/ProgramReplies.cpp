// Replies in the running program: accounts by address, and the store's
// preparation run with the send dialog.
#include "app/frames/ProgramReplies.h"

#include "platform/services/ProcessService.h"
#include "platform/services/UserPrompt.h"
#include "store/files/StoreReport.h"
#include "store/room/CMailArticleData.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/PcCommMailHead.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {

namespace {

// Answers the questions reply preparation asks about accounts and mail heads, and runs reply
// commands on a store. Run passes this object to the store's Reply as its services, together with
// the send dialog, so the other methods serve as callbacks during that call. A missing account is
// given as an empty optional. The mail windows reach the one installed object through
// CurrentProgramReplies.
ReplyAccount ReplyAccountOf(const CAccountData& account) {
  return ReplyAccount{account.ID, account.Handle, account.Address, account.Aliases};
}

ProcessService<ProgramReplies> g_programReplies;

}  // namespace

bool ProgramReplies::HasAccounts() { return !m_accounts.Accounts.empty(); }

std::optional<ReplyAccount> ProgramReplies::AccountForRoom(uint32_t roomId) {
  CRoomInfoArray* rooms = CurrentRoomRegistry();
  const CRoomInfo* room = rooms != nullptr ? rooms->GetRoom(roomId, false) : nullptr;
  // A missing registry and an unknown room both end here as no account.
  if (room == nullptr) return std::nullopt;
  const CAccountData* account = m_accounts.FindForRoom(room->name);
  if (account == nullptr) return std::nullopt;
  return ReplyAccountOf(*account);
}

std::optional<ReplyAccount> ProgramReplies::AccountByAddress(std::u16string_view address) {
  const CAccountData* account = m_accounts.FindByAddress(address, true);
  if (account == nullptr) return std::nullopt;
  return ReplyAccountOf(*account);
}

std::optional<ReplyAccount> ProgramReplies::FirstAccount() {
  // Calling front on an empty list would be undefined.
  if (m_accounts.Accounts.empty()) return std::nullopt;
  return ReplyAccountOf(*m_accounts.Accounts.front());
}

bool ProgramReplies::ReadPcHead(CXXFile& log, MAILADDATA& record, PcReplyHead& head) {
  PcCommHead parsed;
  // Parsing goes into a local, so a failure leaves the caller's head untouched.
  if (!ParsePcCommMailHeader(log, record, PcCommHeadMode::ReplyTarget, parsed)) return false;
  head.addresses = parsed.address;
  head.names.clear();
  // The name belongs to the one sender; a sent mail's list of recipients
  // has no names, and its name line is the user's own.
  if ((record.kind & MailKind::kSent) == 0 && parsed.address.find(u',') == std::u16string::npos) {
    // For two recipients joined by a comma the names stay empty while the addresses are filled, so
    // users of the head must accept addresses without names.
    head.names.push_back(parsed.name);
  }
  head.subject = parsed.title;
  head.ownAddress = parsed.returnAddress;
  return true;
}

void ProgramReplies::Run(CMailArticleData& store, std::span<MAILADDATA* const> records, uint32_t selectedTextId,
                         std::u16string_view selectedText, uint32_t command) {
  (void)store.Reply(records, selectedTextId, selectedText, command, *this, m_dialog);
  // Reply's result is dropped; problems reach the user through the reports, taken once it has
  // returned and shown one by one.
  for (const StoreReport& report : store.TakeReports()) ShowFailure(report.failure, report.kind);
}

ProgramReplies* CurrentProgramReplies() { return g_programReplies.Find(); }
void SetProgramReplies(ProgramReplies* replies) { (void)g_programReplies.Install(replies); }

}  // namespace taruvo
