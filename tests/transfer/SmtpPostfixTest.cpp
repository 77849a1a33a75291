// Sending through a real Postfix on 127.0.0.1 that logs on through a real
// Dovecot and delivers into Maildirs: PLAIN and LOGIN over TLS, CRAM-MD5 on a
// plain connection, recipient groups under one Message-ID, a split mail that
// the fragment joiner puts back together, the sent copy, and no credential
// left in the data folder or the communication log.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <map>
#include <string_view>

#include "codec/encoding/Base64.h"
#include "codec/fragment/CFragmentManager.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/text/WideText.h"
#include "store/files/KillPoints.h"
#include "tests/support/DovecotServer.h"
#include "tests/support/KillInChild.h"
#include "tests/support/PostfixServer.h"
#include "tests/support/RecordedToDoList.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPaths.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/connection/CRawLog.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/smtp/SendIdentity.h"
#include "transfer/smtp/SendReservation.h"
#include "transfer/smtp/SmtpClient.h"
#include "tests/support/transfer/RecordingAccessReport.h"

namespace taruvo {
namespace {

// Starts one Dovecot and one Postfix for the whole suite and gives each test its own data folder,
// report and access context. A test writes drafts with Draft(), hands them to SendAccountMails()
// with settings from Account(), and compares what was delivered with the send form or with the
// lines a scripted server recorded. The mailboxes outlive a single test, so a counter per address,
// shared by the tests, tells new mails from old ones. SetUp() installs the communication log, and
// TearDown() takes it out again before searching the data folder.
constexpr char kPassword[] = "Smtp-Pa55word!";

// The mail must contain the blank line that ends the header; the 4 skips its two line ends.
std::string BodyOf(const std::string& mail) { return mail.substr(mail.find("\r\n\r\n") + 4); }

// Sorting makes two headers comparable when only the order of their lines differs. A folded header
// gives one entry per physical line, so its continuation lines are sorted apart from it.
std::vector<std::string> SortedHeaderLines(const std::string& mail) {
  std::vector<std::string> lines;
  const size_t end = mail.find("\r\n\r\n");
  for (size_t at = 0; at < end;) {
    const size_t next = mail.find("\r\n", at);
    lines.push_back(mail.substr(at, next - at));
    at = next + 2;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Returns the whole line including its name, or an empty string when there is none. Callers must
// rule out the empty result first, since two mails without the line would compare as equal.
std::string MessageIdOf(const std::string& mail) {
  // The added line end lets a Message-ID on the very first line match the same pattern as one
  // further down.
  const std::string text = "\r\n" + mail;
  const size_t at = text.find("\r\nMessage-ID: ");
  if (at == std::string::npos) return {};
  return text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
}

class SmtpPostfix : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Returning here or after a failed start leaves s_postfix null. SetUp() asks WhyUnavailable()
    // again to tell a skip from a failure.
    if (!test::PostfixServer::WhyUnavailable().empty()) return;
    s_dir = new test::TempDir;
    std::filesystem::create_directories(*s_dir / "ca");
    s_certificates = new test::TestCertificates(*s_dir / "ca");
    const auto certificate = s_certificates->Issue("mx", "IP:127.0.0.1,DNS:localhost");
    std::filesystem::create_directories(*s_dir / "dovecot");
    s_dovecot = new test::DovecotServer(*s_dir / "dovecot", {{"joe", kPassword}}, certificate.chain, certificate.key,
                                        false, true);
    // Dovecot has to run first, as Postfix is given its AuthPort() for checking logons.
    if (!s_dovecot->Start()) return;
    std::filesystem::create_directories(*s_dir / "postfix");
    s_postfix = new test::PostfixServer(*s_dir / "postfix", {"amy@example.test", "bob@example.test", "cat@example.test"},
                                        s_dovecot->AuthPort(), certificate.chain, certificate.key);
    if (!s_postfix->Start()) {
      delete s_postfix;
      s_postfix = nullptr;
    }
  }

  static void TearDownTestSuite() {
    // Postfix goes before the Dovecot it asks for logons, and the folder that holds the files of
    // both goes last. Deleting a null pointer is harmless, so this also works after a set-up that
    // stopped early.
    delete s_postfix;
    delete s_dovecot;
    delete s_certificates;
    delete s_dir;
    s_postfix = nullptr;
    s_dovecot = nullptr;
    s_certificates = nullptr;
    s_dir = nullptr;
  }

  void SetUp() override {
    const std::string why = test::PostfixServer::WhyUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    // The assertion ends SetUp() before m_access is filled, which TearDown() takes as the sign
    // that there is nothing to search.
    ASSERT_NE(s_postfix, nullptr) << "the servers did not start";
    m_trust.emplace(s_certificates->AuthorityFile());
    std::filesystem::create_directories(m_data);
    m_access.emplace(m_report, m_lists, m_data);
    m_access->startTime = 1700000000;
    SetRawLog(std::make_unique<CRawLog>(m_data / "RawLog" / "raw.log", true));
  }

  void TearDown() override {
    // Comes before the early return, so that no log stays installed for the next test whichever
    // way SetUp() ended.
    SetRawLog(nullptr);
    if (!m_access) return;
    // Nothing that could open the account may be left in the data folder
    // or the communication log.
    const std::string plain = Base64EncodeToString(std::string("joe\0joe\0", 8) + kPassword);
    // The password is looked for as it stands, in Base64 as LOGIN sends it, and inside the PLAIN
    // answer. That answer contains NUL bytes, hence the explicit length of 8 where its string is
    // built.
    const std::vector<std::string> secrets = {kPassword, Base64EncodeToString(kPassword), plain,
                                              Base64EncodeToString("joe ")};  // the start of every CRAM-MD5 answer
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_data)) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = test::ReadFileBytes(entry.path());
      for (const std::string& secret : secrets) {
        // The encoded password, for example, is 20 characters long for 14 bytes and ends in one
        // "=". Cutting two characters drops the "=" and the character before it, whose value would
        // change if more bytes followed. The plain password does not end in "=" and is searched
        // for whole.
        EXPECT_EQ(bytes.find(secret.substr(0, secret.size() - (secret.back() == '=' ? 2 : 0))), std::string::npos)
            << secret << " in " << entry.path();
      }
    }
    const std::string log = test::ReadFileBytes(m_data / "RawLog" / "raw.log");
    // Without this check an empty log would pass the search above. One of the two marks must show
    // that the log was written and that something was held back.
    EXPECT_TRUE(log.find("[hidden]") != std::string::npos || log.find("###LOG DISABLED") != std::string::npos);
  }

  // The defaults log on as joe and allow 100 recipients per group. Tests change single fields
  // afterwards, and a port of 0 is only a placeholder until the real one is known.
  CAccountData Account(uint16_t port, bool tls) {
    CAccountData account;
    account.ID = 1;
    account.Address = u"joe@example.org";
    account.SendServer = u"127.0.0.1";
    account.SendPort = port;
    account.SMTPSSL = tls ? 1 : 0;
    account.SMTPAUTH = 1;
    account.Account = u"joe";
    account.Password = Utf8ToUtf16(kPassword);
    account.MaxRcpt = 100;
    return account;
  }

  // The header must end with a line end, because only the blank line is added here. The returned
  // reference stays valid while m_items grows, since the vector holds pointers, but not after
  // m_items.clear().
  SendReservation& Draft(const std::string& header, const std::string& body) {
    // The number is the count of current items, so after m_items.clear() the next draft is
    // draft0.STX again and overwrites the former one.
    const auto path = m_data / "UPLOAD" / ("draft" + std::to_string(m_items.size()) + ".STX");
    std::filesystem::create_directories(path.parent_path());
    test::WriteFileBytes(path, header + "\r\n" + body);
    // A new reservation never shares its name with a former one's files.
    std::filesystem::remove(SendIdentityPath(path));
    m_items.push_back(std::make_unique<SendReservation>());
    m_items.back()->draftPath = path;
    return *m_items.back();
  }

  // Sends every draft through the account; returns the send forms built.
  std::vector<std::string> Send(const CAccountData& account) {
    std::vector<SendReservation*> items;
    for (auto& item : m_items) items.push_back(item.get());
    std::vector<std::string> forms;
    SmtpSendOptions options;
    // The form is read inside the callback, so the comparison does not depend on the file still
    // existing after the send.
    options.sendFormBuilt = [&](const std::filesystem::path& path) { forms.push_back(test::ReadFileBytes(path)); };
    auto connection = CreateMSC(account.SMTPSSL != 0, 10000, 10000, 10000);
    m_access->connection = connection.get();
    SendAccountMails(*m_access, *connection, account, items, m_toDo, options);
    // The context holds a plain pointer to the local connection, which is destroyed when this
    // function returns.
    m_access->connection = nullptr;
    // Expects no error text at all, so an attempt that is meant to fail cannot use this helper and
    // expect to pass.
    EXPECT_EQ(Utf16ToUtf8(m_report.ErrorText()), "") << s_postfix->Log();
    return forms;
  }

  std::vector<std::string> SentCopies() const {
    std::vector<std::string> copies;
    std::error_code error;
    // The error code overloads turn a missing NEW folder into an empty list instead of an
    // exception. The order of the copies is not defined.
    for (std::filesystem::directory_iterator it(m_data / "NEW", error), end; !error && it != end; it.increment(error)) {
      copies.push_back(test::ReadFileBytes(it->path()));
    }
    return copies;
  }

  // Each address's new mails since the last call.
  std::string NextMail(const std::string& address) {
    // The third call for an address finds seen = 2, waits for 3 mails and returns mails[2]. A test
    // that sends to an address without fetching the mail here would shift the results of later
    // calls.
    const size_t seen = s_seen[address]++;
    const auto mails = s_postfix->WaitForMails(address, seen + 1);
    if (mails.size() <= seen) {
      ADD_FAILURE() << "no mail for " << address << "\n" << s_postfix->Log();
      return {};
    }
    // The lines added on delivery are taken off, so that the result can be compared byte for byte
    // with what the client sent.
    return test::WithoutDeliveryLines(mails[seen]);
  }

  static inline test::TempDir* s_dir = nullptr;
  static inline test::TestCertificates* s_certificates = nullptr;
  static inline test::DovecotServer* s_dovecot = nullptr;
  static inline test::PostfixServer* s_postfix = nullptr;
  // Static like the servers, because the mailboxes keep the mails of earlier tests.
  static inline std::map<std::string, size_t> s_seen;

  // Declared first because m_data and m_lists are initialized from it. Members are destroyed in
  // reverse order, so the folder also goes after everything built on it.
  test::TempDir m_dir;
  std::filesystem::path m_data = m_dir / "data";
  std::optional<test::TrustScope> m_trust;
  test::RecordingAccessReport m_report;
  CReceiveMailListsContainer m_lists{m_dir.Path()};
  std::optional<AccessContext> m_access;
  RecordedToDoList m_toDo;
  std::vector<std::unique_ptr<SendReservation>> m_items;
};

TEST_F(SmtpPostfix, EachMechanismSendsAndTheDeliveredMailIsTheSendForm) {
  struct Case {
    const char* name;
    uint16_t port;
    bool tls;
  };
  const Case cases[] = {{"PLAIN over TLS", s_postfix->TlsPlainPort(), true},
                        {"LOGIN over TLS", s_postfix->TlsLoginPort(), true},
                        {"CRAM-MD5 without TLS", s_postfix->PlainPort(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_items.clear();
    // The lines holding one dot or starting with two test the dot doubling of SMTP: sent as it is,
    // a lone dot would end the mail early, and the server strips one leading dot from a line.
    SendReservation& item =
        Draft(std::string("To: amy@example.test\r\nCc: Bob <bob@example.test>\r\nSubject: ") + c.name + "\r\n",
              "First line.\r\n.\r\n..two dots\r\n.\r\nLast line.\r\n");
    CAccountData account = Account(c.port, c.tls);
    account.MaxRcpt = 1;  // two transactions
    const auto forms = Send(account);
    // Two recipient groups still share one send form, so the callback may run only once.
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_TRUE(item.Stat & SendReservation::kSent);
    const std::string toAmy = NextMail("amy@example.test");
    const std::string toBob = NextMail("bob@example.test");
    EXPECT_EQ(toAmy, forms[0]);
    EXPECT_EQ(toBob, forms[0]);
    EXPECT_FALSE(MessageIdOf(toAmy).empty());
    EXPECT_EQ(MessageIdOf(toAmy), MessageIdOf(toBob));
    const std::string progress = Utf16ToUtf8(m_report.ProgressText());
    EXPECT_NE(progress.find("ログオンしました。"), std::string::npos) << progress;
    // With MaxRcpt at 1, the To and the Cc recipient make two groups, and the progress text has to
    // mention the second.
    EXPECT_NE(progress.find("  同報先群2"), std::string::npos);
  }
  const auto copies = SentCopies();
  // The three cases share this test's data folder and leave one copy each, not one per recipient
  // group.
  ASSERT_EQ(copies.size(), 3u);
  for (const std::string& copy : copies) {
    EXPECT_TRUE(copy.starts_with("Type: Sent-Mail\r\nMy-Account: joe@example.org\r\n")) << copy.substr(0, 80);
  }
}

TEST_F(SmtpPostfix, ASplitMailArrivesInPiecesThatJoinIntoTheSendForm) {
  std::string body;
  for (int i = 0; body.size() < 200 * 1024; ++i) body += "Line " + std::to_string(i) + " of a long mail.\r\n";
  SendReservation& item = Draft("To: cat@example.test\r\nSubject: pieces\r\n", body);
  item.Frgsz = 64;
  const auto forms = Send(Account(s_postfix->TlsPlainPort(), true));
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
  // Rounds up: a form of 205000 bytes gives (205000 + 65535) / 65536 = 4 pieces. The body alone
  // exceeds three times 64 KiB, which is why at least 4 are required next.
  const size_t pieces = (forms[0].size() + 64 * 1024 - 1) / (64 * 1024);
  ASSERT_GE(pieces, 4u);
  // Takes all of cat's mails without the counter of NextMail(), so no other test may send to this
  // address.
  const auto delivered = s_postfix->WaitForMails("cat@example.test", pieces);
  test::TempDir joinData;
  CFragmentManager manager(joinData.Path());
  manager.Load();
  std::filesystem::path joined;
  std::string identifier;
  size_t count = 0;
  // The pieces are added as WaitForMails() lists them, without sorting them by number.
  for (const std::string& mail : delivered) {
    const auto path = joinData / ("piece" + std::to_string(++count));
    test::WriteFileBytes(path, test::WithoutDeliveryLines(mail));
    CXXFile file(65536);
    ASSERT_TRUE(file.Open(path, CFileMode::modeRead));
    ASSERT_EQ(manager.AddFragment(file, 0, file.GetLength(), u"cat@example.test", joined, identifier),
              FragmentResult::Taken);
  }
  // Checked only after the last piece has been added, since a single piece does not make the mail
  // whole.
  ASSERT_FALSE(joined.empty()) << delivered.size() << " pieces arrived";
  const std::string whole = test::ReadFileBytes(joined);
  EXPECT_EQ(BodyOf(whole), BodyOf(forms[0]));
  // The joined mail may order its header lines differently, but it may not lose, add or change
  // one.
  EXPECT_EQ(SortedHeaderLines(whole), SortedHeaderLines(forms[0]));
  EXPECT_NE(Utf16ToUtf8(m_report.ProgressText()).find(" 分割送信[1/"), std::string::npos);
}

// The value of the first header line `name` ("Date: ") among lines as the
// client sent them; empty when there is none.
std::string HeaderValueIn(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines) {
    // The blank line ends the header, so a body line that looks like a header is never returned.
    if (line.empty()) break;
    if (line.starts_with(name)) return line.substr(name.size());
  }
  return {};
}

// Splits the mail at its line ends and leaves the search to HeaderValueIn(). Text after the last
// line end is dropped, which does not matter for header lines.
std::string HeaderValueOf(const std::string& mail, std::string_view name) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = mail.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(mail.substr(at, end - at));
  }
  return HeaderValueIn(lines, name);
}

// The server takes the mail's end of text and never answers it: the
// connection drops, or the program is killed before the answer comes. The
// mail stays queued, and the next access (of the same run, or of the next
// start after the crash) sends it again as the same mail: the Message-ID
// and the Date the first attempt gave it, so that its readers can tell the
// copy from a second mail.
TEST_F(SmtpPostfix, AMailSentAgainAfterAnUnansweredEndOfTextIsTheSameMail) {
  struct Case {
    const char* name;
    bool killed;  // the program dies after the final "."; the next start knows only the files
  };
  const Case cases[] = {{"the server closes without an answer", false},
                        {"killed between the final dot and the answer", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_items.clear();
    SendReservation& item = Draft("To: amy@example.test\r\nSubject: once\r\n", "Only once, please.\r\n");
    // The draft was written a day ago.
    std::filesystem::last_write_time(item.draftPath, std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
    CAccountData scripted = Account(0, false);
    // The script below contains no logon, so the client must not try one.
    scripted.SMTPAUTH = 0;
    std::vector<std::string> firstAttempt;
    {
      // Plays a whole session up to the mail text and then gives no reply. The stalling variant
      // keeps the connection open, so that the kill and not a disconnect ends the attempt.
      test::ScriptedServer server(std::string("S: 220 ready\nC: *\nS: 250 ok\nC: mail from:<joe@example.org>\nS: 250 ok\n"
                                              "C: rcpt to:<amy@example.test>\nS: 250 ok\nC: data\nS: 354 go\n!data\n") +
                                  (c.killed ? "!stall\n" : "!close\n"));
      scripted.SendPort = server.Port();
      if (c.killed) {
        const int status = test::RunInChild([&] {
          // The hook is set inside the child, so later sends in this process run without it.
          // SIGKILL cannot be caught and runs no destructors, which leaves the next attempt only
          // what is already in files.
          SetStoreKillPointHook([](const char* step) {
            if (std::string_view(step) == "smtp.end-of-data-sent") ::raise(SIGKILL);
          });
          (void)Send(scripted);
          return 0;
        });
        // Had the step never been reached, the child would have returned 0 and failed here.
        ASSERT_EQ(status, -SIGKILL);
      } else {
        // Calls SendAccountMails() directly, because Send() would report the error text of a
        // broken connection as a test failure.
        auto connection = CreateMSC(false, 10000, 10000, 10000);
        m_access->connection = connection.get();
        std::vector<SendReservation*> items{&item};
        SendAccountMails(*m_access, *connection, scripted, items, m_toDo);
        m_access->connection = nullptr;
        EXPECT_EQ(item.Stat & SendReservation::kSent, 0u);
      }
      EXPECT_EQ(server.Mismatches(), "");
      firstAttempt = server.ClientLines();
    }
    // What follows the "data" command is the mail as it went over the wire, which is the reference
    // for the second attempt.
    const auto data = std::find(firstAttempt.begin(), firstAttempt.end(), "data");
    ASSERT_NE(data, firstAttempt.end());
    const std::vector<std::string> mailLines(data + 1, firstAttempt.end());
    // A missing header gives an empty value, and two empty values would pass the comparison at the
    // end.
    ASSERT_FALSE(HeaderValueIn(mailLines, "Message-ID: ").empty());
    ASSERT_FALSE(HeaderValueIn(mailLines, "Date: ").empty());
    // The final dot proves that the server had the complete mail before the attempt broke off.
    ASSERT_EQ(mailLines.back(), ".");

    // Something touched the draft since (an editor opened and saved it
    // unchanged, say): the copy still has the date the readers saw.
    std::filesystem::last_write_time(item.draftPath, std::filesystem::file_time_type::clock::now());
    // The next access; after the crash the reservation is read anew, and
    // nothing of the first attempt is left in memory.
    if (c.killed) {
      // The path is copied first, because clearing m_items destroys the reservation that item
      // refers to. From here on only m_items.back() may be used.
      const std::filesystem::path draft = item.draftPath;
      m_items.clear();
      // Built by hand and not with Draft(), which would rewrite the draft and remove its identity
      // file.
      m_items.push_back(std::make_unique<SendReservation>());
      m_items.back()->draftPath = draft;
    }
    // The first attempt may have left error text in the same report, so only text added by the
    // second one counts.
    const std::string errorsBefore = Utf16ToUtf8(m_report.ErrorText());
    {
      // Has the same ID and address as the scripted account; only the port, TLS and the logon
      // differ.
      const CAccountData account = Account(s_postfix->TlsPlainPort(), true);
      auto connection = CreateMSC(true, 10000, 10000, 10000);
      m_access->connection = connection.get();
      std::vector<SendReservation*> items{m_items.back().get()};
      SendAccountMails(*m_access, *connection, account, items, m_toDo);
      m_access->connection = nullptr;
    }
    EXPECT_EQ(Utf16ToUtf8(m_report.ErrorText()), errorsBefore) << s_postfix->Log();
    EXPECT_TRUE(m_items.back()->Stat & SendReservation::kSent);
    const std::string delivered = NextMail("amy@example.test");
    EXPECT_EQ(HeaderValueOf(delivered, "Message-ID: "), HeaderValueIn(mailLines, "Message-ID: "));
    EXPECT_EQ(HeaderValueOf(delivered, "Date: "), HeaderValueIn(mailLines, "Date: "));
  }
}

}  // namespace
}  // namespace taruvo
