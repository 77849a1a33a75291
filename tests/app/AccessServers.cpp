// The servers of the whole-program access test and its check afterwards.
//   serve WORK DATA MAILS: a private Dovecot whose "joe" holds MAILS corpus
//     mails, behind a loopback relay that passes the server's bytes on in
//     small steps (so that an access lasts long enough to be seen); writes
//     DATA/ACCOUNT.DAT with the account that reaches it (its password in the
//     file's older scrambled form, which the program takes in), then
//     WORK/ready, and relays until WORK/stop appears.
//   serve-tls WORK MAILS: the same server behind the same relay, but to its
//     TLS port and without ACCOUNT.DAT (the test adds the account in the
//     program); WORK/authority names the test authority's certificate.
//   check-account DATA PORT: ACCOUNT.DAT holds the one account the test
//     typed (TLS on, the relay's port), without its password.
//   check DATA MAILS: the rooms hold MAILS articles (the receiving room and
//     wherever the sort moved them), the server
//     list MAILS items none of which is new any more (so each mail was taken
//     in once and none comes again), and NEW/ holds no mail.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "foundation/CTripleFile.h"
#include "foundation/PasswordScramble.h"
#include "platform/SecretStore.h"
#include "platform/WideText.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/support/DovecotServer.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPaths.h"
#include "tests/transfer/DovecotFixture.h"
#include "transfer/CAccountArray.h"
#include "transfer/CAccountData.h"
#include "transfer/CReceiveMailList.h"

namespace {

namespace fs = std::filesystem;
using namespace taruvo;

int Listen(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) return -1;
  return fd;
}

int Connect(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One connection: the client's bytes go on at once, the server's in steps
// of 2 KiB with a pause between them.
void RelayOne(int client, uint16_t serverPort) {
  const int server = Connect(serverPort);
  if (server < 0) {
    ::close(client);
    return;
  }
  char buffer[2048];
  for (;;) {
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (::poll(fds, 2, 60000) <= 0) break;
    bool done = false;
    for (int i = 0; i < 2 && !done; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        done = true;
        break;
      }
      if (i == 1) std::this_thread::sleep_for(std::chrono::milliseconds(15));
      const int to = i == 0 ? server : client;
      for (ssize_t sent = 0; sent < got;) {
        const ssize_t n = ::send(to, buffer + sent, static_cast<size_t>(got - sent), MSG_NOSIGNAL);
        if (n <= 0) {
          done = true;
          break;
        }
        sent += n;
      }
    }
    if (done) break;
  }
  ::close(server);
  ::close(client);
}

bool WriteAccountFile(const fs::path& data, uint16_t port) {
  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  account->Title = u"Dovecot";
  account->Address = u"joe@example.org";
  account->RecvServer = u"127.0.0.1";
  account->RecvPort = port;
  account->Account = u"joe";
  account->AllowPlainPassword = 1;
  account->TimeOut = 30;
  accounts.Add(std::move(account));
  std::u16string text = AccountFileText(accounts);
  // The older files' form: eight characters of salt, then the password.
  const std::u16string password = ScramblePassword(u"saltsalt" + Utf8ToUtf16(test::kDovecotPassword));
  const size_t at = text.find(u"PasswordU=");
  if (at == std::u16string::npos) return false;
  text.insert(at + 10, password);
  fs::create_directories(data);
  CTripleFile file;
  if (!file.Open(data / "ACCOUNT.DAT", CFileMode::modeCreate | CFileMode::modeWrite | CFileMode::typeText, u"")) {
    return false;
  }
  WriteSettingsString(file, text);
  return file.Commit();
}

// Without a data folder, no ACCOUNT.DAT is written and the relay leads to
// the server's TLS port: the test adds the account through the program's
// own pages and trusts the authority named in WORK/authority.
int Serve(const fs::path& work, const fs::path& data, size_t mails) {
  const bool tls = data.empty();
  fs::create_directories(work / "ca");
  fs::create_directories(work / "server");
  test::TestCertificates certificates(work / "ca");
  const auto leaf = certificates.Issue("dovecot", "IP:127.0.0.1");
  test::DovecotServer server(work / "server", {{"joe", test::kDovecotPassword}}, leaf.chain, leaf.key);
  for (const auto& [uidl, bytes] : test::CorpusMails(mails)) server.AddMail("joe", uidl, bytes);
  if (!server.Start()) return 2;
  const uint16_t port = test::FreeLoopbackPort();
  const int listener = Listen(port);
  if (listener < 0 || (!tls && !WriteAccountFile(data, port))) return 3;
  if (tls) test::WriteFileBytes(work / "authority", certificates.AuthorityFile().string());
  test::WriteFileBytes(work / "ready", std::to_string(port));
  const uint16_t serverPort = tls ? server.TlsPort() : server.PlainPort();
  while (!fs::exists(work / "stop")) {
    pollfd fd{listener, POLLIN, 0};
    if (::poll(&fd, 1, 200) <= 0) continue;
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) std::thread(RelayOne, client, serverPort).detach();
  }
  ::close(listener);
  return 0;
}

int Check(const fs::path& data, size_t mails) {
  if (!SetDataFolder(data)) return 2;
  CRoomInfoArray rooms;
  (void)rooms.Load();
  SetRoomRegistry(&rooms);
  int failures = 0;
  std::set<std::string> titles;
  size_t records = 0;
  // The sort after the import may have moved mail on: every room counts.
  for (size_t room = 0; room < rooms.size(); ++room) {
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(rooms[room]);
    auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
    if (store != nullptr) {
      records += store->GetRecordCount();
      for (size_t i = 0; i < store->GetRecordCount(); ++i) {
        titles.insert(Utf16ToUtf8(store->GetTitleText(*store->GetRecord(i), nullptr)));
      }
    }
    if (handle) (void)handle->Release();
  }
  SetRoomRegistry(nullptr);
  std::printf("rooms: %zu articles, %zu different titles\n", records, titles.size());
  if (records != mails) ++failures;
  CReceiveMailLists lists(data);
  lists.Load();
  size_t items = 0;
  for (const auto& list : lists.Lists) {
    for (const auto& item : list->Items) {
      ++items;
      if ((item->Flags & RMI_NEW) != 0) {
        std::printf("still new on the server list: %s\n", item->UIDL.c_str());
        ++failures;
      }
    }
  }
  std::printf("server list: %zu items\n", items);
  if (items != mails) ++failures;
  std::error_code error;
  for (fs::directory_iterator it(data / "NEW", error), end; !error && it != end; it.increment(error)) {
    std::printf("left in NEW: %s\n", it->path().filename().c_str());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}

// The account the test typed is in ACCOUNT.DAT, without its password (no
// keyring ran: the password lived in memory for that run only).
int CheckAccount(const fs::path& data, uint16_t port) {
  CAccountArray accounts;
  MemorySecretStore noKeyring;
  if (!accounts.Load(data, noKeyring) || accounts.Accounts.size() != 1) {
    std::printf("ACCOUNT.DAT: %zu accounts\n", accounts.Accounts.size());
    return 1;
  }
  const CAccountData& account = *accounts.Accounts[0];
  std::printf("ACCOUNT.DAT: id %u, %s, %s:%d, TLS %d/%d, password %s\n", account.ID,
              Utf16ToUtf8(account.Address).c_str(), Utf16ToUtf8(account.RecvServer).c_str(), account.RecvPort,
              account.POPSSL, account.SMTPSSL, account.Password.empty() ? "not in the file" : "IN THE FILE");
  const bool typed = account.Address == u"joe@example.org" && account.RecvServer == u"127.0.0.1" &&
                     account.RecvPort == port && account.Account == u"joe" && account.POPSSL == 1;
  return typed && account.Password.empty() && account.AllowPlainPassword == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "serve" && argc == 5) return Serve(argv[2], argv[3], std::stoul(argv[4]));
  if (mode == "serve-tls" && argc == 4) return Serve(argv[2], {}, std::stoul(argv[3]));
  if (mode == "check" && argc == 4) return Check(argv[2], std::stoul(argv[3]));
  if (mode == "check-account" && argc == 4) return CheckAccount(argv[2], static_cast<uint16_t>(std::stoul(argv[3])));
  std::fprintf(stderr, "usage: %s serve WORK DATA MAILS | serve-tls WORK MAILS | check DATA MAILS | check-account DATA PORT\n", argv[0]);
  return 64;
}
