// The program's replies read a PC-communication mail's head as the reply
// wants it: the sender and name of a received mail, the recipients without
// names of a sent one, the title in code page 932 and the account; and a
// room names the account whose mail is sorted into it.
#include "app/frames/ProgramReplies.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "store/files/MAILADDATA.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CTArticleData.h"
#include "tests/support/RecordedSendDialogs.h"
#include "tests/support/TestPaths.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {
namespace {

// Each case is written out as a log holding one mail, described by a hand-made record and read
// back through ReadPcHead. The account list stays empty, so the own address can come just from the
// bytes of the mail.
TEST(ProgramReplies, ReadsThePcCommunicationHeadOfReceivedAndSentMail) {
  struct Case {
    const char* name;
    std::string head;
    uint16_t kind;
    std::u16string addresses;
    std::vector<std::u16string> names;
    std::string subject;
  };
  const std::string line1 = std::string("MAIL") + std::string(18, ' ') + "M \r\n";
  // The name starts at column 4 and the address at column 22. The trailing "more" checks that the
  // address ends at the blank: DEF67890 is expected, without the rest of the line.
  const std::string sender = "------\r\nFR  Suzuki Hanako     DEF67890 more\r\n";
  // "    題名：" in code page 932, then the title.
  const std::string received = line1 + sender + "    \x91\xE8\x96\xBC\x81\x46Lunch?\r\n------\r\nbody\r\n";
  // The subject form: the name at column 6, the address at 24, the title at 12.
  const std::string subjectForm = line1 + "------\r\nFR    Kato Ichiro       JKL22222\r\n" +
                                  "      \x91\xE8\x96\xBC\x81\x46Tea?\r\n------\r\nbody\r\n";
  // The kind decides how the head is read. Kind 0 takes one address and one name from the FR line.
  // kSent takes the addresses from the TO: line, where "ABC12345,DEF67890" becomes two full
  // addresses joined by a comma, and expects no names, as the line above TO: holds the user's own.
  const Case cases[] = {
      {"received", received, 0, u"DEF67890@lurabet.invalid", {u"Suzuki Hanako"}, "Lunch?"},
      {"received, subject form", subjectForm, 0, u"JKL22222@lurabet.invalid", {u"Kato Ichiro"}, "Tea?"},
      {"sent to two", "Taro Yamada     \r\nTO:ABC12345,DEF67890\r\nSUB:Hello\r\nbody\r\n", MailKind::kSent,
       u"ABC12345@lurabet.invalid,DEF67890@lurabet.invalid", {}, "Hello"},
      {"sent to one: the name line is the user's", "Taro Yamada     \r\nTO:ABC12345\r\nSUB:Hi\r\n", MailKind::kSent,
       u"ABC12345@lurabet.invalid", {}, "Hi"},
  };
  test::TempDir dir;
  CAccountArray accounts;
  test::RecordedSendDialog dialog;
  ProgramReplies replies(accounts, dialog);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = "My-Account: pcme@pc.invalid\r\n\r\n" + c.head;
    test::WriteFileBytes(dir / "log", bytes);
    CXXFile log(CTArticleData::kTextBlockSize);
    ASSERT_TRUE(log.Open(dir / "log", CFileMode::modeRead));
    // A fresh record and head in each round keep one case's flags, kind or names from reaching the
    // next. The length counts the My-Account header and its blank line as well as the head.
    MAILADDATA record{};
    record.length = static_cast<uint32_t>(bytes.size());
    record.flags = MailFlag::kContent;
    record.kind = c.kind;
    PcReplyHead head;
    ASSERT_TRUE(replies.ReadPcHead(log, record, head));
    EXPECT_EQ(head.addresses, c.addresses);
    EXPECT_EQ(head.names, c.names);
    EXPECT_EQ(head.subject, c.subject);
    EXPECT_EQ(head.ownAddress, u"pcme@pc.invalid");
  }
}

TEST(ProgramReplies, ARoomNamesTheAccountWhoseMailIsSortedIntoIt) {
  CAccountArray accounts;
  auto work = std::make_unique<CAccountData>();
  work->Address = u"work@example.jp";
  work->DefSortDest = u"Work";
  auto home = std::make_unique<CAccountData>();
  home->Address = u"home@example.jp";
  home->Aliases = {u"family@example.jp"};
  // Add takes ownership and leaves the local pointer empty, so the ID is read from what Add
  // returns.
  const uint32_t workId = accounts.Add(std::move(work))->ID;
  const uint32_t homeId = accounts.Add(std::move(home))->ID;
  CRoomInfoArray rooms;
  // AccountForRoom gets just a room id, so the room's name has to come from the registry, here a
  // local array.
  CRoomInfoArray* previous = SetRoomRegistry(&rooms);
  struct Case {
    const char* name;
    uint32_t roomId;
    std::u16string roomName;  // empty: the room is not registered
    uint32_t accountId;       // 0: none
  };
  const Case cases[] = {
      {"the default sort destination, in any case", 3, u"WORK", workId},
      {"a room named by an address", 4, u"home@example.jp", homeId},
      {"a room named by an alias", 5, u"Family@example.jp", homeId},
      {"a room no account sorts into", 6, u"Lists", 0},
      {"a room the registry does not hold", 7, u"", 0},
  };
  test::RecordedSendDialog dialog;
  ProgramReplies replies(accounts, dialog);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rooms stay registered for the later cases, so every case uses its own id; room 7 is skipped
    // here and stays unknown.
    if (!c.roomName.empty()) rooms.GetRoom(c.roomId, true)->name = c.roomName;
    const std::optional<ReplyAccount> account = replies.AccountForRoom(c.roomId);
    ASSERT_EQ(account.has_value(), c.accountId != 0);
    if (account) EXPECT_EQ(account->id, c.accountId);
  }
  SetRoomRegistry(previous);
}

}  // namespace
}  // namespace taruvo
