// Receiving from a real Dovecot on 127.0.0.1, plain and over TLS, with
// USER/PASS and APOP, leaving mail on the server and deleting it: every
// spooled mail must equal the server's copy byte for byte.
#include <gtest/gtest.h>

#include <map>

#include "foundation/Md5.h"
#include "platform/WideText.h"
#include "tests/support/DovecotServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPaths.h"
#include "transfer/AccessContext.h"
#include "transfer/CAccountData.h"
#include "transfer/CMSC.h"
#include "transfer/CRawLog.h"
#include "transfer/CReceiveMailList.h"
#include "transfer/Pop3Client.h"

namespace taruvo {
namespace {

constexpr char kPassword[] = "Corpus-Pa55word";

std::map<std::string, std::string> CorpusMails() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::MailCorpusDir())) {
    if (entry.is_regular_file() && entry.path().extension() == ".eml") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::map<std::string, std::string> mails;
  int number = 0;
  for (const auto& path : paths) {
    char name[32];
    std::snprintf(name, sizeof name, "corpus%04d", ++number);
    mails[name] = test::ReadFileBytes(path);
  }
  return mails;
}

// UIDL -> body of every complete spool file of the given extension.
std::map<std::string, std::string> SpooledMails(const std::filesystem::path& folder, const std::string& extension) {
  std::map<std::string, std::string> mails;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != extension) continue;
    const std::string bytes = test::ReadFileBytes(entry.path());
    EXPECT_TRUE(bytes.starts_with("Type: Received-")) << entry.path();
    const size_t uidlAt = bytes.find("\r\nPOP3-UIDL: ") + 13;
    const std::string uidl = bytes.substr(uidlAt, bytes.find("\r\n", uidlAt) - uidlAt);
    const size_t body = bytes.find("\r\n\r\n", uidlAt) + 4;
    EXPECT_TRUE(mails.emplace(uidl, bytes.substr(body)).second) << "doubled: " << uidl;
  }
  return mails;
}

class Pop3Dovecot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_dir / "ca");
    m_certificates.emplace(m_dir / "ca");
    m_trust.emplace(m_certificates->AuthorityFile());
    m_serverCertificate = m_certificates->Issue("dovecot", "IP:127.0.0.1,DNS:localhost");
    m_mails = CorpusMails();
    ASSERT_GT(m_mails.size(), 50u);
  }

  // A server whose "joe" holds the whole corpus.
  std::unique_ptr<test::DovecotServer> StartServer(const std::string& name, bool apop) {
    std::filesystem::create_directories(m_dir / name);
    auto server = std::make_unique<test::DovecotServer>(m_dir / name, std::vector<test::DovecotServer::User>{{"joe", kPassword}},
                                                        m_serverCertificate.chain, m_serverCertificate.key, apop);
    for (const auto& [uidl, bytes] : m_mails) server->AddMail("joe", uidl, bytes);
    EXPECT_TRUE(server->Start());
    test::DovecotServer* raw = server.get();
    m_log = [raw] { return raw->Log(); };
    return server;
  }

  CAccountData Account(uint16_t port, bool tls) {
    CAccountData account;
    account.ID = 1;
    account.Address = u"joe@example.org";
    account.RecvServer = u"127.0.0.1";
    account.RecvPort = port;
    account.Account = u"joe";
    account.Password = Utf8ToUtf16(kPassword);
    account.POPSSL = tls ? 1 : 0;
    account.AllowPlainPassword = 1;
    account.TimeOut = 10;
    return account;
  }

  // One access with a fresh access object, the lists reloaded from disk.
  std::u16string Access(const std::filesystem::path& data, const CAccountData& account,
                        const std::function<void(CReceiveMailLists&)>& beforeAccess = {}) {
    std::filesystem::create_directories(data);
    CReceiveMailListsContainer lists(data);
    {
      CReceiveMailListsHandle handle(lists);
      handle.Lock().Load();
      if (beforeAccess) beforeAccess(handle.Lock());
    }
    RecordedAccessReport report;
    AccessContext access(report, lists, data);
    SetRawLog(std::make_unique<CRawLog>(data / "RawLog" / "access.log", false));
    auto connection = CreateMSC(account.POPSSL != 0, 10000, 10000, 10000);
    access.connection = connection.get();
    ReceiveAccountMails(access, *connection, account, true);
    connection.reset();
    SetRawLog(nullptr);
    m_progress = report.ProgressText();
    if (!report.ErrorText().empty()) ADD_FAILURE() << "server log:\n" << m_log();
    return report.ErrorText();
  }

  std::vector<std::unique_ptr<CReceiveMailItem>> StoredItems(const std::filesystem::path& data) {
    CReceiveMailLists lists(data);
    lists.Load();
    CReceiveMailList* list = lists.GetList(1, false);
    if (list == nullptr) return {};
    return std::move(list->Items);
  }

  void ExpectSpoolEqualsServer(const std::filesystem::path& data) {
    const auto whole = SpooledMails(data / "NEW", ".ne$");
    ASSERT_EQ(whole.size(), m_mails.size());
    for (const auto& [uidl, bytes] : m_mails) {
      SCOPED_TRACE(uidl);
      ASSERT_EQ(whole.count(uidl), 1u);
      EXPECT_TRUE(whole.at(uidl) == test::WithCrLfLines(bytes)) << "differs from the server's copy";
    }
    const auto headers = SpooledMails(data / "NEW", ".tt$");
    EXPECT_EQ(headers.size(), m_mails.size());
  }

  // No file under the data folder holds the password or an APOP digest of it.
  void ExpectNoSecrets(const std::filesystem::path& data, const std::string& stamp) {
    std::vector<std::string> secrets = {kPassword};
    if (!stamp.empty()) {
      Md5Context context;
      MD5Init(context);
      const std::string input = stamp + kPassword;
      MD5Update(context, input.data(), static_cast<uint32_t>(input.size()));
      secrets.push_back(MD5HexDigest(context));
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = test::ReadFileBytes(entry.path());
      for (const std::string& secret : secrets) EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
    }
  }

  test::TempDir m_dir;
  std::optional<test::TestCertificates> m_certificates;
  std::optional<test::TrustScope> m_trust;
  test::TestCertificates::Server m_serverCertificate;
  std::map<std::string, std::string> m_mails;
  std::u16string m_progress;
  std::function<std::string()> m_log = [] { return std::string(); };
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

}  // namespace
}  // namespace taruvo
