// Receiving from a real Dovecot on 127.0.0.1, plain and over TLS, with
// USER/PASS and APOP, leaving mail on the server and deleting it: every
// spooled mail must equal the server's copy byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>

#include "foundation/digests/Md5.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/LateAnsweringRelay.h"
#include "tests/support/OtherLimit.h"

namespace taruvo {
namespace {

class Pop3Dovecot : public test::DovecotFixture {
 protected:
  void ExpectSpoolEqualsServer(const std::filesystem::path& data) {
    const auto whole = test::SpooledMails(data / "NEW", ".ne$");
    ASSERT_EQ(whole.size(), m_mails.size());
    for (const auto& [uidl, bytes] : m_mails) {
      SCOPED_TRACE(uidl);
      ASSERT_EQ(whole.count(uidl), 1u);
      EXPECT_TRUE(whole.at(uidl) == test::WithCrLfLines(bytes)) << "differs from the server's copy";
    }
    const auto headers = test::SpooledMails(data / "NEW", ".tt$");
    EXPECT_EQ(headers.size(), m_mails.size());
  }

  // No file under the data folder holds the password or an APOP digest of it.
  void ExpectNoSecrets(const std::filesystem::path& data, const std::string& stamp) {
    std::vector<std::string> secrets = {test::kDovecotPassword};
    if (!stamp.empty()) {
      Md5Context context;
      MD5Init(context);
      const std::string input = stamp + test::kDovecotPassword;
      MD5Update(context, input.data(), static_cast<uint32_t>(input.size()));
      secrets.push_back(MD5HexDigest(context));
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = test::ReadFileBytes(entry.path());
      for (const std::string& secret : secrets) EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
    }
  }
};

TEST_F(Pop3Dovecot, PlainUserPassLeavesMailOnTheServer) {
  auto server = StartServer("plain", false);
  const auto data = m_dir / "data-plain";
  EXPECT_EQ(Utf16ToUtf8(Access(data, Account(server->PlainPort(), false))), "");
  ExpectSpoolEqualsServer(data);
  const auto items = StoredItems(data);
  ASSERT_EQ(items.size(), m_mails.size());
  for (const auto& item : items) {
    EXPECT_EQ(m_mails.count(item->UIDL), 1u);
    EXPECT_EQ(item->Flags, RMI_NEW);
    // The listed size leaves out the line end the server adds to a last line without one.
    const std::string& mail = m_mails.at(item->UIDL);
    const size_t added = mail.ends_with("\n") ? 0 : 2;
    EXPECT_EQ(item->Size, static_cast<int64_t>(test::WithCrLfLines(mail).size() - added));
  }
  EXPECT_EQ(server->MailNames("joe").size(), m_mails.size());
  const std::string log = test::ReadFileBytes(data / "RawLog" / "access.log");
  EXPECT_NE(log.find("*user joe\r\n +OK\r\n###LOG DISABLED\r\n +OK"), std::string::npos);
  ExpectNoSecrets(data, "");
}

// Dovecot names each mail by its Maildir file name: UIDLs longer than 70
// bytes, of 8-bit bytes (UTF-8) and of punctuation are taken byte for byte,
// and every such mail is fetched and listed.
TEST_F(Pop3Dovecot, UidlsOfAnyLengthAndBytesAreTakenAsTheServerGivesThem) {
  const std::string mail = m_mails.begin()->second;
  m_mails = {{"1700000000.M1P1." + std::string(90, 'l') + ".host", mail},
             {"1700000001.M2P2.\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB.host", mail},
             {"1700000002.M3P3.a~b\"c<d>", mail}};
  auto server = StartServer("uidls", false);
  const auto data = m_dir / "data-uidls";
  EXPECT_EQ(Utf16ToUtf8(Access(data, Account(server->PlainPort(), false))), "");
  ExpectSpoolEqualsServer(data);
  std::set<std::string> listed;
  for (const auto& item : StoredItems(data)) listed.insert(item->UIDL);
  std::set<std::string> names;
  for (const auto& [name, bytes] : m_mails) names.insert(name);
  EXPECT_EQ(listed, names);
}

// A TLS connect waits as long as the system lets it: a server that answers
// only the connect's second try, long after the connect time-out, is reached.
TEST_F(Pop3Dovecot, ATlsConnectOutlastsTheConnectTimeOut) {
  auto server = StartServer("late", false);
  test::LateAnsweringRelay relay(server->TlsPort());
  const uint64_t dropped = test::ListenOverflows();
  auto connection = CreateMSC(true, 1, test::kOtherLimitMs, test::kOtherLimitMs);
  auto connected = std::async(std::launch::async, [&] { return connection->Connect(u"127.0.0.1", relay.Port(), false); });
  // Once the first try was dropped, the next comes a second later: far past 1 ms.
  while (test::ListenOverflows() == dropped &&
         connected.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
  }
  relay.Open();
  ASSERT_TRUE(connected.get()) << Utf16ToUtf8(connection->GetErrorText());
  EXPECT_NE(connection->GetCipherDescription(), u"");
  std::string greeting;
  ASSERT_TRUE(connection->ReceiveString(greeting));
  EXPECT_TRUE(greeting.starts_with("+OK")) << greeting;
}

TEST_F(Pop3Dovecot, TlsApopDeletesOnlyAfterTheMailWasTakenIn) {
  auto server = StartServer("tls", true);
  const auto data = m_dir / "data-tls";
  CAccountData account = Account(server->TlsPort(), true);
  account.DeleteAfterRead = 1;
  EXPECT_EQ(Utf16ToUtf8(Access(data, account)), "");
  EXPECT_NE(Utf16ToUtf8(m_progress).find("接続しました(TLSv1."), std::string::npos);
  ExpectSpoolEqualsServer(data);
  const std::string log = test::ReadFileBytes(data / "RawLog" / "access.log");
  EXPECT_NE(log.find("*apop joe [hidden]\r\n +OK"), std::string::npos);
  const size_t stampAt = log.find(" +OK");
  const std::string greeting = log.substr(stampAt, log.find("\r\n", stampAt) - stampAt);
  const std::string stamp = greeting.substr(greeting.find('<'), greeting.find('>') - greeting.find('<') + 1);
  EXPECT_EQ(server->MailNames("joe").size(), m_mails.size());

  // The mailboxes took every mail in whole: the policy now deletes them.
  std::filesystem::remove_all(data / "NEW");
  EXPECT_EQ(Utf16ToUtf8(Access(data, account, [&](CReceiveMailLists& lists) {
              for (auto& item : lists.GetList(1, false)->Items) {
                item->Flags = (item->Flags & ~RMI_NEW) | RMI_WHOLE;
                item->ApplyAccountPolicy(account, 2000000000, true);
              }
            })),
            "");
  EXPECT_TRUE(server->MailNames("joe").empty());
  for (const auto& item : StoredItems(data)) EXPECT_EQ(item->Flags & RMI_GONE, RMI_GONE);
  EXPECT_FALSE(std::filesystem::exists(data / "NEW") && !std::filesystem::is_empty(data / "NEW"));

  // The next listing no longer holds them: the list empties.
  EXPECT_EQ(Utf16ToUtf8(Access(data, account)), "");
  EXPECT_TRUE(StoredItems(data).empty());
  ExpectNoSecrets(data, stamp);
}

// A few mails are enough to see when the server lets go of them.
class Pop3DovecotDelete : public Pop3Dovecot {
 protected:
  size_t CorpusLimit() const override { return 6; }
};

TEST_F(Pop3DovecotDelete, DeletedMailsLeaveTheServerOnlyWithQuit) {
  auto server = StartServer("dele", false);
  const auto data = m_dir / "data-dele";
  CAccountData account = Account(server->PlainPort(), false);
  account.DeleteAfterRead = 1;
  ASSERT_EQ(Utf16ToUtf8(Access(data, account)), "");
  ASSERT_EQ(test::DovecotFixture::ImportSpool(data).size(), m_mails.size());
  const auto deleteAll = [&](CReceiveMailLists& lists) {
    for (auto& item : lists.GetList(1, false)->Items) item->ApplyAccountPolicy(account, 2000000000, true);
  };

  // Cut off after the second DELE, before QUIT: the server undoes them all
  // and the list marks nothing gone.
  int deleted = 0;
  Access(data, account, deleteAll, [&](std::u16string_view text, CMSC& connection) {
    if (text == u"." && ++deleted == 2) connection.Abort();
  });
  EXPECT_EQ(deleted, 2);
  EXPECT_NE(Utf16ToUtf8(m_progress).find("メール削除中.."), std::string::npos);
  EXPECT_EQ(server->MailNames("joe").size(), m_mails.size());
  for (const auto& item : StoredItems(data)) EXPECT_EQ(item->Flags & RMI_GONE, 0u) << item->UIDL;
  EXPECT_EQ(Utf16ToUtf8(m_progress).find("削除しました"), std::string::npos);

  // The same access carried through: QUIT's "+OK", then the mails are gone.
  EXPECT_EQ(Utf16ToUtf8(Access(data, account, deleteAll)), "");
  EXPECT_TRUE(server->MailNames("joe").empty());
  const auto items = StoredItems(data);
  ASSERT_EQ(items.size(), m_mails.size());
  for (const auto& item : items) EXPECT_EQ(item->Flags & RMI_GONE, RMI_GONE) << item->UIDL;
  const std::string log = test::ReadFileBytes(data / "RawLog" / "access.log");
  EXPECT_LT(log.rfind("*dele "), log.rfind("*quit\r\n +OK"));
}

}  // namespace
}  // namespace taruvo
