// A test fixture around a private Dovecot whose user "joe" holds corpus
// mails: the account that reaches it, one access at a time with the lists
// reloaded from disk, and readers of what an access left in NEW/.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/text/WideText.h"
#include "tests/support/DovecotServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPaths.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/connection/CRawLog.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/pop3/Pop3Client.h"
#include "tests/support/transfer/RecordingAccessReport.h"

namespace taruvo::test {

inline constexpr char kDovecotPassword[] = "Corpus-Pa55word";

// Corpus mails named "corpus0001", ... (the names the server gives as UIDLs).
inline std::map<std::string, std::string> CorpusMails(size_t limit = SIZE_MAX) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(MailCorpusDir())) {
    if (entry.is_regular_file() && entry.path().extension() == ".eml") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::map<std::string, std::string> mails;
  int number = 0;
  for (const auto& path : paths) {
    if (mails.size() == limit) break;
    char name[32];
    std::snprintf(name, sizeof name, "corpus%04d", ++number);
    mails[name] = ReadFileBytes(path);
  }
  return mails;
}

// UIDL -> body of every complete spool file of the given extension.
inline std::map<std::string, std::string> SpooledMails(const std::filesystem::path& folder,
                                                       const std::string& extension) {
  std::map<std::string, std::string> mails;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() != extension) continue;
    const std::string bytes = ReadFileBytes(it->path());
    if (!bytes.starts_with("T")) continue;  // unfinished: the import leaves it alone
    EXPECT_TRUE(bytes.starts_with("Type: Received-")) << it->path();
    const size_t uidlAt = bytes.find("\r\nPOP3-UIDL: ") + 13;
    const std::string uidl = bytes.substr(uidlAt, bytes.find("\r\n", uidlAt) - uidlAt);
    const size_t body = bytes.find("\r\n\r\n", uidlAt) + 4;
    EXPECT_TRUE(mails.emplace(uidl, bytes.substr(body)).second) << "doubled: " << uidl;
  }
  return mails;
}

// The recorded report, with a look at every progress text as it comes.
class WatchedAccessReport final : public AccessReport {
 public:
  std::function<void(std::u16string_view)> onProgress;
  test::RecordingAccessReport recorded;

  void ReportError(std::u16string_view label, std::u16string_view text) override { recorded.ReportError(label, text); }
  void ReportProgress(std::u16string_view text) override {
    recorded.ReportProgress(text);
    if (onProgress) onProgress(text);
  }
  void SetProgress(int kind, int64_t value) override { recorded.SetProgress(kind, value); }
  void SetNewMail() override { recorded.SetNewMail(); }
  void SetHangUpCheck(bool on) override { recorded.SetHangUpCheck(on); }
};

class DovecotFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_dir / "ca");
    m_certificates.emplace(m_dir / "ca");
    m_trust.emplace(m_certificates->AuthorityFile());
    m_serverCertificate = m_certificates->Issue("dovecot", "IP:127.0.0.1,DNS:localhost");
    m_mails = CorpusMails(CorpusLimit());
    ASSERT_FALSE(m_mails.empty());
  }
  virtual size_t CorpusLimit() const { return SIZE_MAX; }

  // A server whose "joe" (and each further user) holds the mails.
  std::unique_ptr<DovecotServer> StartServer(const std::string& name, bool apop,
                                             const std::vector<std::string>& moreUsers = {}) {
    std::filesystem::create_directories(m_dir / name);
    std::vector<DovecotServer::User> users = {{"joe", kDovecotPassword}};
    for (const std::string& user : moreUsers) users.push_back({user, kDovecotPassword});
    auto server = std::make_unique<DovecotServer>(m_dir / name, users, m_serverCertificate.chain,
                                                  m_serverCertificate.key, apop);
    for (const auto& user : users) {
      for (const auto& [uidl, bytes] : m_mails) server->AddMail(user.name, uidl, bytes);
    }
    EXPECT_TRUE(server->Start());
    DovecotServer* raw = server.get();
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
    account.Password = Utf8ToUtf16(kDovecotPassword);
    account.POPSSL = tls ? 1 : 0;
    account.AllowPlainPassword = 1;
    account.TimeOut = 10;
    return account;
  }

  // One access with a fresh access object, the lists reloaded from disk.
  // `watch` sees every progress text with the connection (to abort it).
  std::u16string Access(const std::filesystem::path& data, const CAccountData& account,
                        const std::function<void(CReceiveMailLists&)>& beforeAccess = {},
                        const std::function<void(std::u16string_view, CMSC&)>& watch = {}) {
    std::filesystem::create_directories(data);
    CReceiveMailListsContainer lists(data);
    {
      CReceiveMailListsHandle handle(lists);
      handle.Lock().Load();
      if (beforeAccess) beforeAccess(handle.Lock());
    }
    WatchedAccessReport report;
    AccessContext access(report, lists, data);
    SetRawLog(std::make_unique<CRawLog>(data / "RawLog" / "access.log", false));
    auto connection = CreateMSC(account.POPSSL != 0, 10000, 10000, 10000);
    access.connection = connection.get();
    if (watch) report.onProgress = [&](std::u16string_view text) { watch(text, *connection); };
    ReceiveAccountMails(access, *connection, account, true);
    connection.reset();
    SetRawLog(nullptr);
    m_progress = report.recorded.ProgressText();
    if (!watch && !report.recorded.ErrorText().empty()) ADD_FAILURE() << "server log:\n" << m_log();
    return report.recorded.ErrorText();
  }

  static std::vector<std::unique_ptr<CReceiveMailItem>> StoredItems(const std::filesystem::path& data) {
    CReceiveMailLists lists(data);
    lists.Load();
    CReceiveMailList* list = lists.GetList(1, false);
    if (list == nullptr) return {};
    return std::move(list->Items);
  }

  // What the mail store does after an access: every complete whole mail
  // is taken into a mailbox (its item loses RMI_NEW and becomes RMI_WHOLE)
  // and leaves NEW/ with its header copy. The UIDLs taken in.
  static std::vector<std::string> ImportSpool(const std::filesystem::path& data) {
    const auto whole = SpooledMails(data / "NEW", ".ne$");
    CReceiveMailLists lists(data);
    lists.Load();
    CReceiveMailList* list = lists.GetList(1, true);
    std::vector<std::string> taken;
    for (const auto& [uidl, body] : whole) {
      CReceiveMailItem* item = list->FindByUIDL(uidl);
      EXPECT_NE(item, nullptr) << "a finished mail without its item: " << uidl;
      if (item == nullptr) continue;
      item->Flags = (item->Flags & ~RMI_NEW) | RMI_WHOLE;
      item->TimeSeen = 1700000000;
      taken.push_back(uidl);
    }
    EXPECT_TRUE(lists.Save());
    std::error_code error;
    for (std::filesystem::directory_iterator it(data / "NEW", error), end; !error && it != end; it.increment(error)) {
      if (ReadFileBytes(it->path()).starts_with("T")) std::filesystem::remove(it->path());
    }
    return taken;
  }

  TempDir m_dir;
  std::optional<TestCertificates> m_certificates;
  std::optional<TrustScope> m_trust;
  TestCertificates::Server m_serverCertificate;
  std::map<std::string, std::string> m_mails;
  std::u16string m_progress;
  std::function<std::string()> m_log = [] { return std::string(); };
};

}  // namespace taruvo::test
