// The servers of the whole-program access test and its check afterwards.
//   serve WORK DATA MAILS: a private Dovecot whose "joe" holds MAILS corpus
//     mails, behind a loopback relay that passes the server's bytes on in
//     small steps (so that an access lasts long enough to be seen), and,
//     where Postfix can run, a private Postfix (SMTP over TLS, SASL through
//     Dovecot) that takes five reservations made in DATA's to-do list; writes
//     DATA/ACCOUNT.DAT with the account that reaches them (its password in
//     the file's older scrambled form, which the program takes in), a
//     toolbar holding only the access button, WORK/ca (the test authority to
//     trust), then WORK/ready, and relays until WORK/stop appears; then
//     writes WORK/delivered (how many mails Postfix delivered).
//   serve-tls WORK MAILS: the same Dovecot behind the same relay, but to its
//     TLS port, without Postfix and without writing a data folder (the test
//     adds the account in the program); WORK/ca-file, WORK/ready as above.
//   serve-reply WORK DATA: the same Dovecot (with nothing to receive) and
//     Postfix, which takes the one reply the test makes, to the answered
//     mail's sender; ACCOUNT.DAT as for serve but for me@example.com (sender
//     name 山田 太郎, the address the answered mail came to), the toolbar as
//     for serve, EDITKEY.DAB with Ctrl+Enter bound to the compose window's
//     reserve command.
//   serve-reply-refused WORK DATA: as serve-reply, but the Postfix first
//     reached (through a loopback relay that passes TLS bytes on) does not
//     know the answered mail's sender and refuses the reply; once WORK/fix
//     appears a Postfix that knows the address takes its place behind the
//     same relay port, and WORK/fixed tells that it is up.
//   serve-new-mails WORK DATA: as serve-reply, for two new mails the test
//     writes to the same recipient; after WORK/stop, both delivered mails.
//   serve-old-account WORK DATA: the same Dovecot and relay holding one
//     corpus mail, no Postfix; ACCOUNT.DAT as for serve but as a file of an
//     older version writes it, without the AllowPlainPassword key.
//   check-given-up DATA: TODOLIST.DAT holds one reservation, given up.
//   serve-loop WORK DATA MAILS: the same Dovecot and relay holding MAILS
//     mails of the end-to-end tests (tests/support/mailloop/LoopMails.h), each also
//     written to WORK/mails/UIDL for the check; ACCOUNT.DAT and the toolbar
//     as for serve; no Postfix.
//   serve-loop-send WORK DATA MAILS: as serve-loop, and a Postfix that takes
//     replies to the made mails' senders, reached in plain SMTP through a
//     relay that holds the mail text of a session that starts while
//     WORK/hold-smtp exists (writing WORK/smtp-held), EDITKEY.DAB as for
//     serve-reply; after WORK/stop, the delivered mails as for serve-reply.
//   check-reply DATA WORK LINE: Postfix delivered the reply once, with the
//     answered mail's Message-ID as In-Reply-To, its References followed by
//     that Message-ID, the subject "Re: " and the Japanese subject, and an
//     ISO-2022-JP body holding the quote and LINE; TODOLIST.DAT marks it
//     sent. (Where Postfix cannot run, nothing was sent and it says so.)
//   check-new-mails DATA WORK LINE...: Postfix delivered two mails, each
//     LINE held by one of them, and TODOLIST.DAT marks both sent.
//   check-next-access DATA COUNT: TODOLIST.DAT holds COUNT reservations,
//     each for the next access.
//   set-reservation-message DATA 0|1: SETTING.DAT asks the run kind of a
//     reservation (1) or not (0).
//   check-account DATA PORT: ACCOUNT.DAT holds the one account the test
//     typed (TLS on, the relay's port), without its password.
//   check-reserved DATA COUNT: COUNT items of the server list are reserved
//     for download (the server-mails dialog marked them).
//   check-cleared DATA SINCE: SETTING.DAT's clear-new time is not earlier
//     than SINCE (seconds since 1970): the access cleared the new marks and
//     the time was kept.
//   check DATA MAILS WORK KEYRING: the rooms hold MAILS articles (the
//     receiving room and wherever the sort moved them), the server list
//     MAILS items none of which is new any more (so each mail was taken in
//     once and none comes again), NEW/ holds no mail, every reservation was
//     delivered once and is marked sent in TODOLIST.DAT, and with KEYRING
//     "keyring" the password has left ACCOUNT.DAT for the keyring.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "appcore/CommandIds.h"
#include "appcore/settings/CToolBarCustomizeData.h"
#include "appcore/settings/SettingsFile.h"
#include "compose/reserve/ReservationStep.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/upload/UploadNames.h"
#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditCommandCodes.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/PasswordScramble.h"
#include "platform/text/AsciiCase.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/SecretStore.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoLoad.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/DovecotServer.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PostfixServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPaths.h"
#include "tests/support/mailloop/LoopMails.h"
#include "tests/support/mailloop/SentReplyCheck.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"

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

// Where "data" ends a client line of an SMTP session (case aside): the
// offset just after it, or npos.
size_t SmtpDataCommandEnd(const std::string& sent) {
  for (size_t line = 0; line < sent.size();) {
    const size_t end = sent.find("\r\n", line);
    if (end == std::string::npos) return std::string::npos;
    if (end - line == 4 && AsciiLowered(sent.substr(line, 4)) == "data") return end + 2;
    line = end + 2;
  }
  return std::string::npos;
}

bool SendAll(int to, const char* bytes, size_t size) {
  for (size_t sent = 0; sent < size;) {
    const ssize_t n = ::send(to, bytes + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// One SMTP connection passed on as it comes. When WORK/hold-smtp exists as
// the client starts its mail text (after "data"), the text is held back
// from the server, WORK/smtp-held is written and hold-smtp taken away: the
// test kills the program then, the server never gets the text's end and
// keeps nothing, and the next session passes.
void RelaySmtp(int client, uint16_t serverPort, fs::path work) {
  const int server = Connect(serverPort);
  if (server < 0) {
    ::close(client);
    return;
  }
  std::string sent;  // the client's bytes until its "data"
  bool holding = false;
  size_t held = 0;
  char buffer[4096];
  for (bool done = false; !done;) {
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (::poll(fds, 2, 60000) <= 0) break;
    for (int i = 0; i < 2 && !done; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        done = true;
        break;
      }
      size_t pass = static_cast<size_t>(got);
      if (i == 0 && holding) {
        held += pass;
        pass = 0;
      } else if (i == 0 && fs::exists(work / "hold-smtp")) {
        const size_t before = sent.size();
        sent.append(buffer, pass);
        if (const size_t end = SmtpDataCommandEnd(sent); end != std::string::npos) {
          holding = true;
          fs::remove(work / "hold-smtp");
          held = sent.size() - end;
          pass = end - before;
        }
      }
      if (!SendAll(i == 0 ? server : client, buffer, pass)) done = true;
      if (holding && held > 0 && !fs::exists(work / "smtp-held")) test::WriteFileBytes(work / "smtp-held", "held");
    }
  }
  ::close(server);
  ::close(client);
}

// Where the account sends its reservations; port 0 when it sends none.
struct SendingServer {
  uint16_t port = 0;
  bool tls = true;  // TLS from the first byte, else plain SMTP (CRAM-MD5)
};

// The account's own address and sender name: the access test's, or the
// reply test's (the address the answered mail came to).
struct AccountOwner {
  std::u16string address = u"joe@example.org";
  std::u16string handle;
};

bool WriteAccountFile(const fs::path& data, uint16_t port, SendingServer sending, const AccountOwner& owner = {},
                      bool allowPlainPassword = true) {
  CAccountArray accounts;
  auto account = std::make_unique<CAccountData>();
  account->Title = u"Dovecot";
  account->Address = owner.address;
  account->Handle = owner.handle;
  account->RecvServer = u"127.0.0.1";
  account->RecvPort = port;
  account->Account = u"joe";
  // Left 0, the key is not written at all, as in the files of older versions.
  account->AllowPlainPassword = allowPlainPassword ? 1 : 0;
  account->TimeOut = 30;
  if (sending.port != 0) {
    account->SendServer = u"127.0.0.1";
    account->SendPort = sending.port;
    account->SMTPSSL = sending.tls ? 1 : 0;
    account->SMTPAUTH = 1;
  }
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

constexpr size_t kReservations = 5;
constexpr char kRecipient[] = "amy@example.test";
// The subjects of the reservations start so.
constexpr char kReservationTitle[] = "予約メール ";
// The kind of a record the program keeps of a mail it sent.
constexpr uint32_t kSentMailKind = 0x10000000;

class NoKindQuestion final : public ReservationKindChooser {
 public:
  std::optional<uint32_t> ChooseKind(uint32_t, bool) override { return std::nullopt; }
};

// Reservations as the program makes them: a named draft in UPLOAD/, tried
// through the builder, reserved into TODOLIST.DAT for the first account.
bool WriteReservations(const fs::path& data) {
  fs::create_directories(data / "UPLOAD");
  ToDoEnvironment env;
  env.dataFolder = data;
  env.accountAddress = [](uint32_t) { return std::u16string(u"joe@example.org"); };
  const ToDoEnvironment* previous = SetToDoEnvironment(&env);
  CToDoListContainer container;
  ToDoListSaves saves(data);
  NoKindQuestion chooser;
  std::vector<std::unique_ptr<CToDoItem>> items;
  bool ok = true;
  for (size_t n = 1; n <= kReservations && ok; ++n) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = 1;
    {
      CToDoListHandle handle(container);
      ok = static_cast<bool>(MakeUploadFileName(LockToDoList(handle), *item));
    }
    const std::u16string number = Utf8ToUtf16(std::to_string(n));
    const std::u16string subject = Utf8ToUtf16(kReservationTitle) + number;
    const std::u16string draft =
        u"To: amy@example.test\r\nSubject: " + subject + u"\r\n\r\n予約した本文 " + number + u" です。\r\n";
    test::WriteFileBytes(item->fullPath, "\xEF\xBB\xBF" + Utf16ToUtf8(draft));
    std::u16string error;
    ok = ok && item->TestBuild(draft, error);
    if (!error.empty()) std::fprintf(stderr, "draft %zu: %s\n", n, Utf16ToUtf8(error).c_str());
    item->SetTitleFromSubject(subject);
    // Each is reserved on its own, so that each gets its own draft name.
    items.clear();
    items.push_back(std::move(item));
    ok = ok && ReserveNewToDoItems(items, true, ReservationServices{container, saves, chooser, false, {}, {}});
  }
  SetToDoEnvironment(previous);
  return ok;
}

// A toolbar with the access button alone, so that the test can press it
// without knowing the other buttons' places.
bool WriteAccessToolBar(const fs::path& data) {
  CToolBarCustomizeData layout;
  layout.SetEntries({CToolBarCustomizeData::FindButton(kCmdAccess)});
  return SaveToolBars(data, layout);
}

// The reply test's recipient: the sender of the corpus mail it answers.
constexpr char kReplyRecipient[] = "raasdnil@gmail.com";

// What a run serves: the access test's (mails to receive, reservations to
// send), the TLS account test's (no data folder; nothing is written into
// one, nothing is sent, the relay leads to Dovecot's TLS port), the reply
// test's (nothing to receive; the reply the user makes goes to its
// recipient, and EDITKEY.DAB binds Ctrl+Enter to the reserve command), or
// the new-mail test's (as the reply test's, with two mails), or the
// end-to-end tests' (their mails to receive, kept for the check), or
// theirs with a Postfix that takes replies to the made mails through a
// relay that can hold a session's mail text (RelaySmtp), and Ctrl+Enter
// bound as for the reply test.
enum class ServeKind { Access, Tls, Reply, ReplyRefused, NewMails, OldAccount, Loop, LoopSend };

bool WriteReserveKey(const fs::path& data) {
  auto keys = CTediKeyCustomizeList::MakeDefault();
  keys->m_bindings.push_back(
      std::make_unique<CTediKeyCustomizeData>(kKeyCtrl, 0x0D, std::vector<uint16_t>{editcmd::kReserve}));
  return SaveEditKeyMap(data, *keys);
}

// The mails Postfix delivered to any of the addresses, in delivery order,
// once at least `expected` are there and its queue holds nothing more (so a
// second copy would be seen), or after 30 seconds.
std::vector<std::string> DeliveredToAny(const test::PostfixServer& postfix, const std::vector<std::string>& addresses,
                                        size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<std::string> mails;
  for (;;) {
    mails.clear();
    for (const std::string& address : addresses) {
      for (std::string& mail : postfix.WaitForMails(address, 0, 0)) mails.push_back(std::move(mail));
    }
    if ((mails.size() >= expected && postfix.QueueEmpty()) || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return mails;
}

int Serve(ServeKind kind, const fs::path& work, const fs::path& data, size_t mails) {
  const bool tls = kind == ServeKind::Tls;
  const bool loop = kind == ServeKind::Loop || kind == ServeKind::LoopSend;
  fs::create_directories(work / "ca");
  fs::create_directories(work / "server");
  test::TestCertificates certificates(work / "ca");
  const auto leaf = certificates.Issue("dovecot", "IP:127.0.0.1");
  const bool sending = !tls && kind != ServeKind::Loop && kind != ServeKind::OldAccount &&
                       test::PostfixServer::WhyUnavailable().empty();
  test::DovecotServer server(work / "server", {{"joe", test::kDovecotPassword}}, leaf.chain, leaf.key, false, sending);
  if (loop) {
    fs::create_directories(work / "mails");
    for (const auto& [uidl, bytes] : test::LoopMails(mails)) {
      server.AddMail("joe", uidl, bytes);
      test::WriteFileBytes(work / "mails" / uidl, bytes);
    }
  } else {
    for (const auto& [uidl, bytes] : test::CorpusMails(mails)) server.AddMail("joe", uidl, bytes);
  }
  if (!server.Start()) return 2;
  const bool reply = kind == ServeKind::Reply || kind == ServeKind::ReplyRefused || kind == ServeKind::NewMails;
  const std::vector<std::string> recipients = kind == ServeKind::LoopSend ? test::LoopSenders(mails)
                                              : reply ? std::vector<std::string>{kReplyRecipient}
                                                      : std::vector<std::string>{kRecipient};
  // The first Postfix of the refusing run knows only another address of the
  // same domain, so that it refuses the reply's recipient as unknown.
  const std::vector<std::string> known =
      kind == ServeKind::ReplyRefused ? std::vector<std::string>{"someone-else@gmail.com"} : recipients;
  std::atomic<uint16_t> postfixTlsPort{0};
  std::unique_ptr<test::PostfixServer> postfix;
  SendingServer smtp;
  int smtpListener = -1;
  if (sending) {
    fs::create_directories(work / "postfix");
    postfix = std::make_unique<test::PostfixServer>(work / "postfix", known, server.AuthPort(), leaf.chain,
                                                    leaf.key);
    if (!postfix->Start()) return 2;
    smtp.port = postfix->TlsPlainPort();
    postfixTlsPort = postfix->TlsPlainPort();
    if (kind == ServeKind::ReplyRefused) {
      // The program keeps the relay's port while the Postfix behind it changes.
      smtp.port = test::FreeLoopbackPort();
      smtpListener = Listen(smtp.port);
      if (smtpListener < 0) return 3;
    }
    if (kind == ServeKind::LoopSend) {
      // Plain SMTP through the relay, which can see where the mail text starts.
      smtp = SendingServer{test::FreeLoopbackPort(), false};
      smtpListener = Listen(smtp.port);
      if (smtpListener < 0) return 3;
    }
  }
  const uint16_t port = test::FreeLoopbackPort();
  const int listener = Listen(port);
  const AccountOwner owner = reply ? AccountOwner{u"me@example.com", u"山田 太郎"} : AccountOwner{};
  const bool plainAllowed = kind != ServeKind::OldAccount;
  if (listener < 0 || (!tls && (!WriteAccountFile(data, port, smtp, owner, plainAllowed) || !WriteAccessToolBar(data)))) {
    return 3;
  }
  if (kind == ServeKind::Access && sending && !WriteReservations(data)) return 3;
  if ((reply || kind == ServeKind::LoopSend) && !WriteReserveKey(data)) return 3;
  const size_t expected = kind == ServeKind::Access ? kReservations : kind == ServeKind::NewMails ? 2 : 1;
  test::WriteFileBytes(work / "ca-file", certificates.AuthorityFile().string());
  test::WriteFileBytes(work / "reservations", std::to_string(sending && kind == ServeKind::Access ? kReservations : 0));
  test::WriteFileBytes(work / "sending", sending ? "1" : "0");
  test::WriteFileBytes(work / "ready", std::to_string(port));
  const uint16_t serverPort = tls ? server.TlsPort() : server.PlainPort();
  while (!fs::exists(work / "stop")) {
    if (kind == ServeKind::ReplyRefused && postfix && fs::exists(work / "fix") && !fs::exists(work / "fixed")) {
      postfix.reset();
      fs::create_directories(work / "postfix-fixed");
      postfix = std::make_unique<test::PostfixServer>(work / "postfix-fixed", recipients, server.AuthPort(), leaf.chain,
                                                      leaf.key);
      if (!postfix->Start()) return 2;
      postfixTlsPort = postfix->TlsPlainPort();
      test::WriteFileBytes(work / "fixed", "1");
    }
    pollfd fds[2] = {{listener, POLLIN, 0}, {smtpListener, POLLIN, 0}};
    if (::poll(fds, smtpListener < 0 ? 1 : 2, 200) <= 0) continue;
    if ((fds[0].revents & POLLIN) != 0) {
      const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) std::thread(RelayOne, client, serverPort).detach();
    }
    if (smtpListener >= 0 && (fds[1].revents & POLLIN) != 0) {
      const int client = ::accept4(smtpListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0 && kind == ServeKind::ReplyRefused) {
        std::thread(RelayOne, client, postfixTlsPort.load()).detach();
      } else if (client >= 0) {
        std::thread(RelaySmtp, client, postfix->PlainPort(), work).detach();
      }
    }
  }
  ::close(listener);
  if (smtpListener >= 0) ::close(smtpListener);
  // Postfix delivers after it has answered the program: wait for the mails.
  const std::vector<std::string> delivered =
      !postfix                          ? std::vector<std::string>{}
      : kind == ServeKind::LoopSend     ? DeliveredToAny(*postfix, recipients, expected)
                                        : postfix->WaitForMails(recipients.front(), expected, 30000);
  test::WriteFileBytes(work / "delivered", std::to_string(delivered.size()));
  for (size_t i = 0; i < delivered.size(); ++i) {
    test::WriteFileBytes(work / ("delivered-" + std::to_string(i + 1) + ".eml"), test::WithoutDeliveryLines(delivered[i]));
  }
  return 0;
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

size_t NumberInFile(const fs::path& file) {
  try {
    return std::stoul(test::ReadFileBytes(file));
  } catch (const std::exception&) {
    return SIZE_MAX;
  }
}

// Every reservation went out once and is marked sent; the password of the
// older file was taken into the keyring and left ACCOUNT.DAT.
int CheckSending(const fs::path& data, const fs::path& work, bool keyring) {
  int failures = 0;
  const size_t reservations = NumberInFile(work / "reservations");
  const size_t delivered = NumberInFile(work / "delivered");
  std::printf("reservations: %zu made, %zu delivered\n", reservations, delivered);
  if (delivered != reservations) ++failures;
  CToDoList list;
  (void)LoadToDoList(list, data);
  size_t sent = 0;
  for (size_t i = 0; i < list.Size(); ++i) sent += list.At(i)->Stat == CToDoItem::kSent ? 1 : 0;
  std::printf("to-do list: %zu items, %zu sent\n", list.Size(), sent);
  if (list.Size() != reservations || sent != reservations) ++failures;
  if (keyring) {
    CTripleFile file;
    bool read = file.Open(data / "ACCOUNT.DAT", CFileMode::modeRead | CFileMode::typeText, u"");
    bool passwordLeft = !read;
    for (std::u16string line; read && ReadSettingsLine(file, line);) {
      if (line.starts_with(u"PasswordU=") && line.size() > 10) passwordLeft = true;
    }
    if (passwordLeft) {
      std::printf("the password is still in ACCOUNT.DAT\n");
      ++failures;
    }
  }
  return failures;
}

int Check(const fs::path& data, size_t mails, size_t reservations) {
  if (!SetDataFolder(data)) return 2;
  CRoomInfoArray rooms;
  (void)rooms.Load();
  SetRoomRegistry(&rooms);
  int failures = 0;
  std::set<std::string> titles;
  size_t records = 0;
  size_t sentCopies = 0;
  // The sort after the import may have moved mail on, and the program keeps
  // a copy of each mail it sent: every room counts.
  for (size_t room = 0; room < rooms.size(); ++room) {
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(rooms[room]);
    auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
    if (store != nullptr) {
      for (size_t i = 0; i < store->GetRecordCount(); ++i) {
        MAILADDATA& record = *store->GetRecord(i);
        const std::string title = Utf16ToUtf8(store->GetTitleText(record, nullptr));
        if ((CMailArticleData::GetRecordKindFlags(record) & kSentMailKind) != 0) {
          if (!title.starts_with(kReservationTitle)) std::printf("a sent copy titled %s\n", title.c_str());
          ++sentCopies;
        } else {
          ++records;
          titles.insert(title);
        }
      }
    }
    if (handle) (void)handle->Release();
  }
  SetRoomRegistry(nullptr);
  std::printf("rooms: %zu received articles, %zu different titles, %zu copies of sent mail\n", records,
              titles.size(), sentCopies);
  if (records != mails || sentCopies != reservations) ++failures;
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

// The reply the program sent: delivered once, threaded under the answered
// mail, its subject "Re: " and the Japanese subject, from the account, its
// body in ISO-2022-JP holding the quote and the typed line; TODOLIST.DAT
// marks it sent.
int CheckSentReply(const fs::path& data, const fs::path& work, const std::string& typed) {
  if (test::ReadFileBytes(work / "sending") != "1") {
    std::printf("Postfix cannot run here: nothing was sent, nothing to check\n");
    return 0;
  }
  const size_t delivered = NumberInFile(work / "delivered");
  if (delivered != 1) {
    std::printf("delivered %zu mails, not one\n", delivered);
    return 1;
  }
  const test::ExpectedReply expected{"<jp1@example.com>",
                                     {"<jp0@example.com>", "<jp1@example.com>"},
                                     u"Re: まみむめも",
                                     "me@example.com",
                                     "iso-2022-jp",
                                     {u"> すみません。", Utf8ToUtf16(typed)}};
  if (test::CheckDeliveredReply(test::ReadFileBytes(work / "delivered-1.eml"), expected) != 0) return 1;
  if (test::CheckToDoAllSent(data, 1) != 0) {
    std::printf("TODOLIST.DAT does not hold the reply marked sent\n");
    return 1;
  }
  std::printf("the reply went out once and is marked sent\n");
  return 0;
}

// The two new mails went out once each, with the lines typed into them,
// and are marked sent.
int CheckNewMails(const fs::path& data, const fs::path& work, const std::vector<std::string>& typed) {
  constexpr size_t kNewMails = 2;
  if (test::ReadFileBytes(work / "sending") != "1") {
    std::printf("Postfix cannot run here: nothing was sent, nothing to check\n");
    return 0;
  }
  const size_t delivered = NumberInFile(work / "delivered");
  if (delivered != kNewMails) {
    std::printf("delivered %zu mails, not %zu\n", delivered, kNewMails);
    return 1;
  }
  int failures = 0;
  for (const std::string& line : typed) {
    size_t holding = 0;
    for (size_t i = 1; i <= delivered; ++i) {
      const std::string mail = test::ReadFileBytes(work / ("delivered-" + std::to_string(i) + ".eml"));
      holding += mail.find(line) != std::string::npos ? 1 : 0;
    }
    if (holding != 1) {
      std::printf("%zu delivered mails hold the line \"%s\"\n", holding, line.c_str());
      ++failures;
    }
  }
  if (test::CheckToDoAllSent(data, kNewMails) != 0) {
    std::printf("TODOLIST.DAT does not hold the mails marked sent\n");
    ++failures;
  }
  if (failures == 0) std::printf("the new mails went out once each and are marked sent\n");
  return failures == 0 ? 0 : 1;
}

int CheckNextAccess(const fs::path& data, size_t expected) {
  CToDoList list;
  (void)LoadToDoList(list, data);
  size_t next = 0;
  for (size_t i = 0; i < list.Size(); ++i) {
    std::printf("reservation %zu: run kind %u, state %u\n", i + 1, list.At(i)->Pend, list.At(i)->Stat);
    next += list.At(i)->Pend == CToDoItem::kNextAccess ? 1 : 0;
  }
  return list.Size() == expected && next == expected ? 0 : 1;
}

int SetReservationMessage(const fs::path& data, int32_t ask) {
  AppSettings settings;
  if (LoadSettings(settings, data).state != LoadSettingsResult::State::Loaded) return 2;
  settings.ReservationMessage = ask;
  return SaveSettings(settings, data) ? 0 : 2;
}

// The reply the server refused stays in the to-do list, given up.
int CheckGivenUp(const fs::path& data) {
  CToDoList list;
  (void)LoadToDoList(list, data);
  const bool givenUp = list.Size() == 1 && list.At(0)->Stat == CToDoItem::kGivenUp;
  std::printf("to-do list: %zu items, the first with state %u\n", list.Size(), list.Size() > 0 ? list.At(0)->Stat : 0);
  return givenUp ? 0 : 1;
}

int CheckCleared(const fs::path& data, int64_t since) {
  AppSettings settings;
  if (LoadSettings(settings, data).state != LoadSettingsResult::State::Loaded) return 2;
  if (settings.TimeClearNew >= since) return 0;
  std::printf("the clear-new time %lld is before the access (%lld)\n", static_cast<long long>(settings.TimeClearNew),
              static_cast<long long>(since));
  return 1;
}

int CheckReserved(const fs::path& data, size_t expected) {
  CReceiveMailLists lists(data);
  if (!lists.Load()) return 2;
  size_t reserved = 0;
  for (const auto& list : lists.Lists) {
    for (const auto& item : list->Items) reserved += (item->Flags & RMI_DOWNLOAD_RESERVED) != 0 ? 1 : 0;
  }
  std::printf("server list: %zu items reserved for download\n", reserved);
  return reserved == expected ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "serve" && argc == 5) return Serve(ServeKind::Access, argv[2], argv[3], std::stoul(argv[4]));
  if (mode == "serve-tls" && argc == 4) return Serve(ServeKind::Tls, argv[2], {}, std::stoul(argv[3]));
  if (mode == "serve-loop" && argc == 5) return Serve(ServeKind::Loop, argv[2], argv[3], std::stoul(argv[4]));
  if (mode == "serve-loop-send" && argc == 5) return Serve(ServeKind::LoopSend, argv[2], argv[3], std::stoul(argv[4]));
  if (mode == "serve-reply" && argc == 4) return Serve(ServeKind::Reply, argv[2], argv[3], 0);
  if (mode == "serve-reply-refused" && argc == 4) return Serve(ServeKind::ReplyRefused, argv[2], argv[3], 0);
  if (mode == "serve-new-mails" && argc == 4) return Serve(ServeKind::NewMails, argv[2], argv[3], 0);
  if (mode == "serve-old-account" && argc == 4) return Serve(ServeKind::OldAccount, argv[2], argv[3], 1);
  if (mode == "check-given-up" && argc == 3) return CheckGivenUp(argv[2]);
  if (mode == "check-new-mails" && argc >= 5) return CheckNewMails(argv[2], argv[3], {argv + 4, argv + argc});
  if (mode == "check-next-access" && argc == 4) return CheckNextAccess(argv[2], std::stoul(argv[3]));
  if (mode == "set-reservation-message" && argc == 4) return SetReservationMessage(argv[2], std::stoi(argv[3]));
  if (mode == "check-reply" && argc == 5) return CheckSentReply(argv[2], argv[3], argv[4]);
  if (mode == "check-account" && argc == 4) return CheckAccount(argv[2], static_cast<uint16_t>(std::stoul(argv[3])));
  if (mode == "check-reserved" && argc == 4) return CheckReserved(argv[2], std::stoul(argv[3]));
  if (mode == "check-cleared" && argc == 4) return CheckCleared(argv[2], std::stoll(argv[3]));
  if (mode == "check" && argc == 6) {
    const int received = Check(argv[2], std::stoul(argv[3]), NumberInFile(fs::path(argv[4]) / "reservations"));
    const int sent = CheckSending(argv[2], argv[4], std::string(argv[5]) == "keyring");
    return received == 0 && sent == 0 ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: %s serve WORK DATA MAILS | serve-loop WORK DATA MAILS | serve-loop-send WORK DATA MAILS | serve-tls WORK MAILS | serve-reply WORK DATA | "
               "serve-new-mails WORK DATA | serve-old-account WORK DATA | check-new-mails DATA WORK LINE... | check-next-access DATA COUNT | "
               "set-reservation-message DATA 0|1 | check DATA MAILS WORK keyring|no-keyring | check-account DATA PORT | check-reply DATA WORK LINE | "
               "check-reserved DATA COUNT | check-cleared DATA SINCE\n",
               argv[0]);
  return 64;
}
