// The control center's new mail in the program: which account the send
// dialog is opened for.
#include "app/mailboxes/ProgramControlCenterServices.h"

#include <gtest/gtest.h>

#include "store/registry/CRoomInfo.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {
namespace {

// Sends new-mail requests for several rooms through the services and records the account id that
// reaches the opener callback. A room leads to an account by its sorting destination or by its
// address, and id 0 is expected when neither fits or no room is given.
TEST(ProgramControlCenterServicesTest, ANewMailComesFromTheAccountSortingIntoTheMailbox) {
  CAccountArray accounts;
  for (uint32_t id : {1u, 2u}) {
    auto account = std::make_unique<CAccountData>();
    account->ID = id;
    account->Address = id == 1 ? u"me@example.jp" : u"work@example.jp";
    // Account 1 has no destination, so only its address can lead to it; account 2 is found through
    // 仕事.
    account->DefSortDest = id == 2 ? u"仕事" : u"";
    accounts.Accounts.push_back(std::move(account));
  }
  std::vector<uint32_t> opened;
  ProgramControlCenterServices services([](const std::vector<uint32_t>&) {}, accounts,
                                        [&](uint32_t id) { opened.push_back(id); });
  struct Case {
    const char* name;
    std::optional<std::u16string> room;
    uint32_t account;
  };
  const Case cases[] = {
      {"the mailbox an account sorts into", u"仕事", 2},
      {"a mailbox named by an account's address", u"me@example.jp", 1},
      {"a mailbox no account sorts into", u"趣味", 0},
      {"no single mailbox chosen", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    CRoomInfo room;
    if (c.room) room.name = *c.room;
    services.NewSendReservation(c.room ? &room : nullptr);
    // Comparing the whole vector also fails on a missing or second call, which is why opened is
    // emptied before each case.
    EXPECT_EQ(opened, std::vector<uint32_t>{c.account});
  }
  opened.clear();
  services.NewSendDialog();
  EXPECT_EQ(opened, std::vector<uint32_t>{0}) << "the application's own new mail";
}

}  // namespace
}  // namespace taruvo
