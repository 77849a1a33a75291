// The mail windows' new-mail, reply, reply-to-all and forward commands in
// the running program: the accounts as reply preparation asks for them,
// and the command run on a window's store with the send dialog.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "store/room/ReplyPreparation.h"

namespace taruvo {

class CAccountArray;
class CMailArticleData;

class ProgramReplies final : public ReplyServices {
 public:
  ProgramReplies(CAccountArray& accounts, SendDialog& dialog) : m_accounts(accounts), m_dialog(dialog) {}

  bool HasAccounts() override;
  // The account whose default sort destination is the room's name, else
  // the one whose address or alias the name is (CAccountArray::FindForRoom);
  // none for a room the registry does not hold.
  std::optional<ReplyAccount> AccountForRoom(uint32_t roomId) override;
  std::optional<ReplyAccount> AccountByAddress(std::u16string_view address) override;
  std::optional<ReplyAccount> FirstAccount() override;
  // The head of a PC-communication mail, as its reply goes: the sender (a
  // gateway mail's Reply-To first) with its name, the title and the account.
  bool ReadPcHead(CXXFile& log, MAILADDATA& record, PcReplyHead& head) override;
  // The send dialog gives the recipients the Rid'o Zed list's names when it
  // is preset (FillRecipientNames), so nothing is filled here.
  void FillNames(std::vector<ADDRESS_NAME>&) override {}

  // Runs the command on the store (which the caller holds locked) for the
  // records; the store's notices are shown.
  // The send dialog the replies open (the nested-mail windows use it too).
  SendDialog& Dialog() { return m_dialog; }

  void Run(CMailArticleData& store, std::span<MAILADDATA* const> records, uint32_t selectedTextId,
           std::u16string_view selectedText, uint32_t command);

 private:
  CAccountArray& m_accounts;
  SendDialog& m_dialog;
};

// The program's replies for the mail windows; null until start-up sets it.
ProgramReplies* CurrentProgramReplies();
void SetProgramReplies(ProgramReplies* replies);

}  // namespace taruvo
