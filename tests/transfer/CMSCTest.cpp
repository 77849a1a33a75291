// Connections against scripted loopback servers: line assembly, the error
// texts, time-outs, abort from another thread, and TLS verification with a
// certificate authority the test makes.
#include "transfer/connection/CMSC.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <openssl/x509.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPaths.h"
#include "transfer/connection/CRawLog.h"
#include "tests/support/OtherLimit.h"

namespace taruvo {
namespace {

using test::ScriptedServer;
using Clock = std::chrono::steady_clock;

// Error texts come as UTF-16; in UTF-8 they compare with the narrow literals and print readably
// when a check fails.
std::string Text(const std::u16string& text) { return Utf16ToUtf8(text); }

// The cast cuts to whole milliseconds, so a wait of 299.9 ms counts as 299 and fails a check for
// at least 300. The steady clock keeps changes of the system time out of the result.
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// One value serves as all three limits. The check is an EXPECT because an ASSERT cannot stand in a
// function that returns a value: a failed connect is reported with its text, and the test still
// gets the connection and runs on.
std::unique_ptr<CMSC> Connected(const ScriptedServer& server, bool tls = false, uint32_t timeout = 5000) {
  auto connection = CreateMSC(tls, timeout, timeout, timeout);
  EXPECT_TRUE(connection->Connect(u"127.0.0.1", server.Port(), false)) << Text(connection->GetErrorText());
  return connection;
}

// Sends megabytes to a peer that reads nothing until a send fails (the
// kernel's buffers may take many megabytes first); false when one failed.
bool SendUntilBlocked(CMSC& connection) {
  // Chunks of 1 MiB, at most 1024 of them, bound the attempt at 1 GiB. A peer that swallowed it
  // all would end the loop with true and fail the test instead of hanging it.
  const std::string chunk(1 << 20, 'x');
  for (int i = 0; i < 1024; ++i) {
    if (!connection.Send(chunk.data(), chunk.size())) return false;
  }
  return true;
}

TEST(CMSCLines, AssemblesLinesAsTheServerCutsThem) {
  const std::string longLine(70000, 'a');
  struct Case {
    const char* name;
    std::string transcript;
    std::vector<std::string> lines;  // what ReceiveString gives before it fails
    const char* error;
  };
  // The doubled backslashes leave the escapes for the server's script to decode. Only the one CR
  // before an LF belongs to the line end, so "b", CR, CR, LF arrives as "b" and one CR. Bytes
  // without a line end are held until the close and then given out once as a line: "par" and
  // "tial" come as one "+OK partial". The NUL case needs the explicit length 3, as a plain literal
  // would end at "a".
  const Case cases[] = {
      {"two lines in one packet", "S~ +OK one\\r\\n+OK two\\r\\n\n!close", {"+OK one", "+OK two"}, "受信でエラーが発生しました(NO DATA)。"},
      {"line longer than the buffer", "S: " + longLine + "\n!close", {longLine}, "受信でエラーが発生しました(NO DATA)。"},
      {"LF alone, CR CR LF, empty line", "S~ a\\nb\\r\\r\\n\\r\\n\n!close", {"a", "b\r", ""}, "受信でエラーが発生しました(NO DATA)。"},
      {"partial line before the close", "S~ +OK par\n!sleep 50\nS~ tial\n!close", {"+OK partial"}, "受信でエラーが発生しました(NO DATA)。"},
      {"NUL bytes are content", "S~ a\\0b\\r\\n\n!close", {std::string("a\0b", 3)}, "受信でエラーが発生しました(NO DATA)。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.transcript);
    auto connection = Connected(server);
    std::string line;
    for (const std::string& expected : c.lines) {
      ASSERT_TRUE(connection->ReceiveString(line)) << Text(connection->GetErrorText());
      EXPECT_EQ(line, expected);
    }
    // One receive more than the expected lines must fail, which shows that no extra line, such as
    // an empty one, was made up at the close.
    EXPECT_FALSE(connection->ReceiveString(line));
    EXPECT_EQ(Text(connection->GetErrorText()), c.error);
    EXPECT_EQ(server.Mismatches(), "");
  }
}

TEST(CMSCLines, AnEndlessLineIsAReceiveErrorNotExhaustion) {
  ScriptedServer server("!flood 100000000\n!close");
  auto connection = Connected(server);
  std::string line;
  // The second argument sets the cap for this one call; the next test leaves it out and meets the
  // default.
  EXPECT_FALSE(connection->ReceiveString(line, kMaxDataLine));
  EXPECT_EQ(Text(connection->GetErrorText()), "受信でエラーが発生しました(LINE TOO LONG)。");
  // What was gathered before the refusal may remain in the string, but the cap bounds it, not the
  // amount the server sends.
  EXPECT_LE(line.size(), kMaxDataLine + 2);
  // Destroys the client while the server may still be flooding, and before the server object goes,
  // as the order of declaration would also have it.
  connection.reset();
}

TEST(CMSCLines, AReplyLineIsCappedAtOneMebibyte) {
  // 2000000 bytes lie above the cap of 1048576, and the line end comes only after them. Without
  // the cap the line would be completed and the receive would succeed.
  ScriptedServer server("!flood 2000000\nS: \n!close");
  auto connection = Connected(server);
  std::string line;
  EXPECT_FALSE(connection->ReceiveString(line));
  EXPECT_EQ(Text(connection->GetErrorText()), "受信でエラーが発生しました(LINE TOO LONG)。");
}

TEST(CMSCConnect, FailureTexts) {
  auto connection = CreateMSC(false, 2000, 2000, 2000);
  // The last argument asks for IPv6, which an IPv4 literal cannot give. The advice to choose IPv4
  // is expected, not a refused port with its number.
  EXPECT_FALSE(connection->Connect(u"127.0.0.1", 9, true));
  EXPECT_EQ(Text(connection->GetErrorText()),
            "指定されたサーバーにIPv6で接続できません。アカウントのプロパティのプロトコルでIPv4を指定してみてください。");

  connection = CreateMSC(false, 2000, 2000, 2000);
  // The top-level name "invalid" is reserved and does not resolve. The resolver's number can
  // differ between systems, so the check stops after the minus sign.
  EXPECT_FALSE(connection->Connect(u"no-such-host.invalid", 110, false));
  EXPECT_TRUE(Text(connection->GetErrorText()).starts_with("サーバーが見つかりませんでした(-"));

  // A port nobody listens on, and none of the tests beside this one takes.
  const uint16_t silentPort = test::FreeLoopbackPort();
  // Zero is no port to connect to, and the refusals below would then not be what is tested.
  ASSERT_NE(silentPort, 0);
  // The refusal comes from the TCP connect, before any TLS byte, so both kinds of connection must
  // give the same text. On Linux 111 is ECONNREFUSED.
  for (bool tls : {false, true}) {
    connection = CreateMSC(tls, 2000, 2000, 2000);
    EXPECT_FALSE(connection->Connect(u"127.0.0.1", silentPort, false));
    // The number alone: the text ends there.
    EXPECT_EQ(Text(connection->GetErrorText()), "接続に失敗しました(111)。");
  }
}

TEST(CMSCConnect, SendOfNothingAndAfterAbort) {
  ScriptedServer server("C: hello\n!close");
  auto connection = Connected(server);
  // Sending zero bytes counts as success and puts nothing on the wire: the script's first expected
  // line is still "hello".
  EXPECT_TRUE(connection->Send("", 0));
  EXPECT_TRUE(connection->SendString("hello\r\n"));
  EXPECT_EQ(server.Mismatches(), "");
  // The abort has to last. Send, receive and even a new Connect on the same object fail
  // afterwards, and the list of local names stays empty, so going on takes a new connection
  // object.
  connection->Abort();
  EXPECT_FALSE(connection->SendString("more\r\n"));
  std::string line;
  EXPECT_FALSE(connection->ReceiveString(line));
  EXPECT_FALSE(connection->Connect(u"127.0.0.1", server.Port(), false));
  std::vector<std::u16string> names;
  connection->GetLocalHostNames(names);
  EXPECT_TRUE(names.empty());
}

TEST(CMSCConnect, LocalHostNamesEndWithUnknownAndHoldTheAddress) {
  ScriptedServer server("!stall");
  auto connection = Connected(server);
  std::vector<std::u16string> names;
  connection->GetLocalHostNames(names);
  ASSERT_FALSE(names.empty());
  // Since "unknown" closes the list, a connected caller that tries the names in order has a last
  // resort and comes to it after the real ones.
  EXPECT_EQ(names.back(), u"unknown");
  // The brackets make the address an SMTP address literal, the form a client without a host name
  // gives in its greeting.
  EXPECT_NE(std::find(names.begin(), names.end(), u"[127.0.0.1]"), names.end());
}

// A listening socket whose accept queue is full: the next connect hangs in
// the SYN exchange, which is what a far server that does not answer does.
class FullListener {
 public:
  // The address is bound with port 0, so the kernel picks a free port; getsockname writes it back
  // into the same structure, which the fillers then use as their target. Nothing here calls
  // accept, so what enters the queue stays there.
  FullListener() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(m_fd, 0);
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // A backlog of 0 still lets Linux queue a connection, so one filler may not be enough. The
    // sockets are non-blocking because those that find no room would otherwise hang the
    // constructor.
    for (int i = 0; i < 4; ++i) {
      int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
      m_fillers.push_back(filler);
    }
    // The non-blocking connects return before their handshakes are done. The pause lets them take
    // the queue first; without it the tested connect could slip in and succeed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~FullListener() {
    for (int fd : m_fillers) ::close(fd);
    ::close(m_fd);
  }
  uint16_t Port() const { return m_port; }

 private:
  int m_fd;
  uint16_t m_port;
  // Kept open for the life of the listener so that the queue stays full, and closed in the
  // destructor.
  std::vector<int> m_fillers;
};

// The communication log of one case: the watchdog's cancel of the blocked
// call is logged first, then the time-out text the call fails with.
class TimeOutLog {
 public:
  // Members are built before the constructor body runs, so the directory exists when the log opens
  // its file in it. The log is global: two of these objects at once would replace each other's.
  TimeOutLog() { SetRawLog(std::make_unique<CRawLog>(m_dir / "raw.log", false)); }
  // Runs before m_dir is destroyed, so the log lets go of its file before the directory goes. It
  // also takes the log down when an ASSERT leaves the block early.
  ~TimeOutLog() { SetRawLog(nullptr); }
  // Drops the log first, since the file is complete only then; call it last in a case. Both
  // entries are sought as one string, so another entry between the cancel and the text would fail
  // the check. The log holds code page 932, hence the conversion.
  void ExpectCancelThen(std::u16string_view text) {
    SetRawLog(nullptr);  // written back
    const std::string log = test::ReadFileBytes(m_dir / "raw.log");
    EXPECT_NE(log.find("###CSocket::CancelBlockngCall()\r\n###" + Utf16ToCp932(text) + "\r\n"), std::string::npos)
        << log;
  }

 private:
  test::TempDir m_dir;
};

TEST(CMSCTimeouts, EachLimitGivesItsTextInTime) {
  {
    SCOPED_TRACE("receive from a silent server");
    TimeOutLog log;
    ScriptedServer server("!stall");
    // The limits stand in the order connect, send, receive. Each block sets only the one it tests
    // to 300 ms, so both the text and the time taken tell which limit ended the call.
    auto connection = CreateMSC(false, test::kOtherLimitMs, test::kOtherLimitMs, 300);
    ASSERT_TRUE(connection->Connect(u"127.0.0.1", server.Port(), false)) << Text(connection->GetErrorText());
    const auto start = Clock::now();
    std::string line;
    EXPECT_FALSE(connection->ReceiveString(line));
    EXPECT_EQ(Text(connection->GetErrorText()), "受信がタイムアウトしました。");
    // The lower bound shows that the call waited and did not fail at once; the upper bound shows
    // that none of the longer limits ended it.
    EXPECT_GE(MsSince(start), 300);
    EXPECT_LT(MsSince(start), test::kOtherLimitMs);
    // The time-out works by cancelling the blocked call, and it leaves the connection aborted, not
    // ready for another try.
    EXPECT_TRUE(connection->IsAborted());
    log.ExpectCancelThen(u"受信がタイムアウトしました。");
  }
  {
    SCOPED_TRACE("connect to a server that does not answer");
    TimeOutLog log;
    FullListener listener;
    auto connection = CreateMSC(false, 300, test::kOtherLimitMs, test::kOtherLimitMs);
    const auto start = Clock::now();
    EXPECT_FALSE(connection->Connect(u"127.0.0.1", listener.Port(), false));
    EXPECT_EQ(Text(connection->GetErrorText()), "接続がタイムアウトしました。");
    EXPECT_GE(MsSince(start), 300);
    EXPECT_LT(MsSince(start), test::kOtherLimitMs);
    log.ExpectCancelThen(u"接続がタイムアウトしました。");
  }
  {
    SCOPED_TRACE("send to a server that reads nothing");
    TimeOutLog log;
    // The sleep of 3000 ms outlasts the send limit of 300 ms, so the server's close cannot be what
    // ends the send.
    ScriptedServer server("!sleep 3000\n!close");
    auto connection = CreateMSC(false, test::kOtherLimitMs, 300, test::kOtherLimitMs);
    ASSERT_TRUE(connection->Connect(u"127.0.0.1", server.Port(), false)) << Text(connection->GetErrorText());
    // No time is checked here: the sends that fill the kernel's buffers come before the wait and
    // take an unknown while.
    EXPECT_FALSE(SendUntilBlocked(*connection));
    EXPECT_EQ(Text(connection->GetErrorText()), "送信がタイムアウトしました。");
    log.ExpectCancelThen(u"送信がタイムアウトしました。");
  }
}

TEST(CMSCAbort, UnblocksEveryWaitBeforeItsLimit) {
  struct Case {
    const char* name;
    bool tls;
    bool fullListener;
    const char* transcript;
    bool send;
  };
  // The handshake and receive cases over TLS have equal fields; what differs is whether the server
  // below is given a certificate. With none it speaks no TLS, and the client's handshake waits for
  // an answer.
  const Case cases[] = {
      {"connect", false, true, "", false},
      {"TLS handshake", true, false, "!stall", false},
      {"send", false, false, "!sleep 3000\n!close", true},
      {"receive", false, false, "!stall", false},
      {"TLS receive", true, false, "!stall", false},
  };
  test::TempDir dir;
  test::TestCertificates certificates(dir.Path());
  const auto leaf = certificates.Issue("server", "IP:127.0.0.1");
  // Must stand before the TLS receive case connects, because that Connect has to pass verification
  // before there is a receive to block.
  test::TrustScope trust(certificates.AuthorityFile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FullListener listener;
    std::optional<ScriptedServer> server;
    std::unique_ptr<CMSC> connection = CreateMSC(c.tls, test::kOtherLimitMs, test::kOtherLimitMs, test::kOtherLimitMs);
    // These two cases block inside Connect, so Connect itself must run in the thread. The
    // handshake case is recognised by its name: renaming it in the table without changing this
    // string would turn it into a second TLS receive case.
    bool connectInThread = c.fullListener || std::string(c.name) == "TLS handshake";
    std::optional<ScriptedServer::Tls> serverTls;
    if (c.tls && !connectInThread) serverTls = ScriptedServer::Tls{leaf.chain, leaf.key};
    if (!c.fullListener) server.emplace(c.transcript, serverTls);
    const uint16_t port = c.fullListener ? listener.Port() : server->Port();
    if (!connectInThread) {
      ASSERT_TRUE(connection->Connect(u"127.0.0.1", port, false)) << Text(connection->GetErrorText());
    }
    const auto start = Clock::now();
    // The async policy forces a real thread; a deferred call would not start until the get. The
    // future is declared after the connection and server, so if an ASSERT leaves the loop, its
    // destructor waits for the thread while the objects the lambda refers to still exist.
    auto blocked = std::async(std::launch::async, [&] {
      if (connectInThread) return connection->Connect(u"127.0.0.1", port, false);
      if (c.send) return SendUntilBlocked(*connection);
      std::string line;
      return connection->ReceiveString(line);
    });
    // Still waiting after 300 ms shows that the call is really blocked. An abort before that point
    // would test only a call made on an aborted connection.
    EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    connection->Abort();
    // Ended by the abort: every limit that could end the wait lies further.
    ASSERT_EQ(blocked.wait_for(std::chrono::milliseconds(test::kOtherLimitMs)), std::future_status::ready);
    // The cancelled call must report failure to its own caller, and not merely return.
    EXPECT_FALSE(blocked.get());
    EXPECT_LT(MsSince(start), test::kOtherLimitMs);
    EXPECT_TRUE(connection->IsAborted());
    connection.reset();
  }
}

class CMSCTls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the certificates need the directory, and the trust scope needs the
    // authority file they provide.
    m_certificates.emplace(m_dir.Path());
    m_trust.emplace(m_certificates->AuthorityFile());
  }
  // Declared first and therefore destroyed last, after the trust scope and the certificates that
  // use files in it.
  test::TempDir m_dir;
  std::optional<test::TestCertificates> m_certificates;
  std::optional<test::TrustScope> m_trust;
};

TEST_F(CMSCTls, AVerifiedServerCarriesLinesAndNamesItsProtocol) {
  // The certificate names both the address and the host name, so each of the two hosts in the loop
  // is verified against an entry of its own kind.
  const auto leaf = m_certificates->Issue("server", "IP:127.0.0.1,DNS:localhost");
  for (const char16_t* host : {u"127.0.0.1", u"localhost"}) {
    ScriptedServer server("S: +OK ready\nC: quit\nS: +OK bye", ScriptedServer::Tls{leaf.chain, leaf.key});
    auto connection = CreateMSC(true, 5000, 5000, 5000);
    ASSERT_TRUE(connection->Connect(host, server.Port(), false)) << Text(connection->GetErrorText());
    // In spite of the method's name, the result expected is the protocol version and not a cipher
    // suite.
    EXPECT_EQ(connection->GetCipherDescription(), u"TLSv1.3");
    std::string line;
    ASSERT_TRUE(connection->ReceiveString(line));
    EXPECT_EQ(line, "+OK ready");
    ASSERT_TRUE(connection->SendString("quit\r\n"));
    ASSERT_TRUE(connection->ReceiveString(line));
    EXPECT_EQ(line, "+OK bye");
    // The server went away without a TLS close: that is no clean end.
    EXPECT_FALSE(connection->ReceiveString(line));
    EXPECT_TRUE(Text(connection->GetErrorText()).starts_with("受信でエラーが発生しました(OpenSSLエラーコード"));
    EXPECT_EQ(server.Mismatches(), "");
  }
}

TEST_F(CMSCTls, BadCertificatesAndBrokenHandshakesFailWithTheHandshakeText) {
  // Every failed handshake gives the one text, on screen and in the log;
  // nothing follows it.
  const std::string kHandshakeFailed = "接続に失敗しました(SSL_connect)。";
  test::TempDir otherDir;
  // This authority signs a certificate below, but its file is not given to the trust scope, so the
  // chain ends at an issuer the client does not know.
  test::TestCertificates otherAuthority(otherDir.Path());
  struct Case {
    const char* name;
    test::TestCertificates::Server certificate;
    // The reason OpenSSL would name for this certificate. It serves only to check that its wording
    // stays out of the log.
    long verifyError;
  };
  const Case cases[] = {
      {"host name mismatch", m_certificates->Issue("other", "DNS:mail.example.org,IP:127.0.0.2"),
       X509_V_ERR_IP_ADDRESS_MISMATCH},
      {"expired", m_certificates->Issue("expired", "IP:127.0.0.1", true), X509_V_ERR_CERT_HAS_EXPIRED},
      {"self-signed", m_certificates->SelfSigned("self", "IP:127.0.0.1"), X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
      {"unknown authority", otherAuthority.Issue("stranger", "IP:127.0.0.1"),
       X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that the text logged by one cannot satisfy the search of
    // the next.
    test::TempDir logDir;
    SetRawLog(std::make_unique<CRawLog>(logDir / "raw.log", false));
    ScriptedServer server("S: +OK", ScriptedServer::Tls{c.certificate.chain, c.certificate.key});
    auto connection = CreateMSC(true, 5000, 5000, 5000);
    EXPECT_FALSE(connection->Connect(u"127.0.0.1", server.Port(), false));
    EXPECT_EQ(Text(connection->GetErrorText()), kHandshakeFailed);
    SetRawLog(nullptr);
    const std::string logged = test::ReadFileBytes(logDir / "raw.log");
    // The line end is part of the search, so a reason or number added after the closing mark would
    // make it fail.
    EXPECT_NE(logged.find("###" + Utf16ToCp932(Utf8ToUtf16(kHandshakeFailed)) + "\r\n"), std::string::npos);
    EXPECT_EQ(logged.find(X509_verify_cert_error_string(c.verifyError)), std::string::npos);
  }
  {
    SCOPED_TRACE("peer resets during the handshake");
    // The server takes in the client's opening bytes and then resets, so the failure falls within
    // the handshake and not in the TCP connect.
    ScriptedServer server("!read\n!reset");
    auto connection = CreateMSC(true, 5000, 5000, 5000);
    EXPECT_FALSE(connection->Connect(u"127.0.0.1", server.Port(), false));
    EXPECT_EQ(Text(connection->GetErrorText()), kHandshakeFailed);
  }
  {
    SCOPED_TRACE("silent server: the handshake ends at the receive limit");
    ScriptedServer server("!stall");
    // Only the receive limit is short. Were the handshake timed by the connect or send limit, it
    // would run past the bound checked below.
    auto connection = CreateMSC(true, test::kOtherLimitMs, test::kOtherLimitMs, 300);
    const auto start = Clock::now();
    EXPECT_FALSE(connection->Connect(u"127.0.0.1", server.Port(), false));
    EXPECT_EQ(Text(connection->GetErrorText()), kHandshakeFailed);
    EXPECT_LT(MsSince(start), test::kOtherLimitMs);
  }
}

// A TLS receive that runs over its limit fails as a read the TLS library
// could not complete, with that library's error code (SSL_ERROR_SYSCALL).
TEST_F(CMSCTls, ASilentTlsServerGivesTheReceiveTimeout) {
  const auto leaf = m_certificates->Issue("server", "IP:127.0.0.1");
  ScriptedServer server("!stall", ScriptedServer::Tls{leaf.chain, leaf.key});
  // The handshake waits for each answer as long as a receive may, so the
  // receive limit leaves a busy machine room for it; the other limits are
  // far beyond it, so that the time the receive took tells which one ended it.
  constexpr uint32_t kReceiveMs = 3000;
  constexpr uint32_t kOtherMs = 60000;
  auto connection = CreateMSC(true, kOtherMs, kOtherMs, kReceiveMs);
  ASSERT_TRUE(connection->Connect(u"127.0.0.1", server.Port(), false)) << Text(connection->GetErrorText());
  // Taken after the connect, so that time spent in the handshake does not count towards the
  // receive.
  const auto start = Clock::now();
  std::string line;
  EXPECT_FALSE(connection->ReceiveString(line));
  // A plain receive names the time-out in its text; over TLS the same wait ends with the general
  // receive error and a number.
  EXPECT_EQ(Text(connection->GetErrorText()), "受信でエラーが発生しました(OpenSSLエラーコード5)。");
  const long long took = MsSince(start);
  EXPECT_GE(took, kReceiveMs);
  EXPECT_LT(took, kOtherMs);
}

}  // namespace
}  // namespace taruvo
