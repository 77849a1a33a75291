// The SMTP session, log-on and sending against scripted servers: the edge
// cases a real server will not produce, each read as a transcript.
#include "transfer/smtp/SmtpClient.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <type_traits>

#include "codec/encoding/Base64.h"
#include "codec/header/CMailHeaderInfo.h"
#include "platform/text/WideText.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Sha1Oracle.h"
#include "tests/support/TestPaths.h"
#include "tests/transfer/AccountDialogueFixture.h"
#include "tests/transfer/AccessInFolder.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/connection/CRawLog.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/smtp/SendIdentity.h"
#include "transfer/smtp/SendReservation.h"
#include "tests/support/transfer/RecordingAccessReport.h"
#include "tests/support/RecordedToDoList.h"
#include "transfer/UnicodeCacheQueue.h"

namespace taruvo {
namespace {

using test::ScriptedServer;

// Sets the stop flag when the end of a mail's data is being answered, as a
// user pressing stop at that moment would.
class StopAtEndOfData final : public AccessReport {
 public:
  void ReportError(std::u16string_view label, std::u16string_view text) override { m_inner.ReportError(label, text); }
  void ReportProgress(std::u16string_view text) override { m_inner.ReportProgress(text); }
  void SetProgress(int kind, int64_t value) override {
    if (access != nullptr && !access->obeysStop) stop.store(true);
    m_inner.SetProgress(kind, value);
  }
  void SetNewMail() override {}
  void SetHangUpCheck(bool on) override { m_inner.SetHangUpCheck(on); }
  AccessContext* access = nullptr;
  std::atomic<bool> stop{false};
  test::RecordingAccessReport m_inner;
};

class SmtpDialogue : public test::AccountDialogueFixture {
 protected:
  // The connection's limits. No test here waits for one to run out (a
  // stalled server ends each dialogue by the client's own close), so they
  // only bound a dialogue that hangs; a busy machine may take seconds to
  // build and pass on a draft of megabytes.
  static constexpr uint32_t kLimitMs = 60000;

  SmtpDialogue() { m_account.MaxRcpt = 100; }

  // A reservation of a draft with the given header lines and body.
  SendReservation& Draft(const std::string& header, const std::string& body = "Hello.\r\n") {
    const auto path = m_dir / ("draft" + std::to_string(m_items.size()) + ".STX");
    test::WriteFileBytes(path, header + "\r\n" + body);
    // A new reservation never shares its name with a former one's files.
    std::filesystem::remove(SendIdentityPath(path));
    auto item = std::make_unique<SendReservation>();
    item->draftPath = path;
    item->Stat = SendReservation::kTakenIntoAccess;
    m_items.push_back(std::move(item));
    return *m_items.back();
  }

  std::vector<SendReservation*> Items() {
    std::vector<SendReservation*> items;
    for (auto& item : m_items) items.push_back(item.get());
    return items;
  }

  // The whole session of the account against the transcript.
  std::string RunAccount(const std::string& transcript, const SmtpSendOptions& options = {}) {
    ScriptedServer server(transcript);
    m_account.SendPort = server.Port();
    auto connection = CreateMSC(false, kLimitMs, kLimitMs, kLimitMs);
    m_access.connection = connection.get();
    SendAccountMails(m_access, *connection, m_account, Items(), m_toDo, options);
    m_access.connection = nullptr;
    connection.reset();
    m_clientLines = server.ClientLines();
    return server.Mismatches();
  }

  // Connects and reads the greeting, then runs `steps` on the session.
  template <typename Steps>
  std::string RunSession(const std::string& transcript, Steps steps) {
    ScriptedServer server(transcript);
    auto connection = CreateMSC(false, kLimitMs, kLimitMs, kLimitMs);
    m_access.connection = connection.get();
    EXPECT_TRUE(connection->Connect(u"127.0.0.1", server.Port(), false));
    SmtpSession session{m_access, *connection, m_account, m_toDo, {}, {}, {}};
    std::vector<std::string> greeting;
    EXPECT_TRUE(ReadSmtpReply(m_access, *connection, greeting, u"greeting"));
    steps(session);
    connection->Close();
    m_access.connection = nullptr;
    m_clientLines = server.ClientLines();
    return server.Mismatches();
  }

  // The mail data blocks the server received (lines after DATA up to ".").
  std::vector<std::vector<std::string>> DataBlocks() const {
    std::vector<std::vector<std::string>> blocks;
    bool inData = false;
    for (const std::string& line : m_clientLines) {
      if (inData) {
        if (line == ".") {
          inData = false;
          continue;
        }
        blocks.back().push_back(line);
      } else if (line == "data" || line == "DATA") {
        inData = true;
        blocks.emplace_back();
      }
    }
    return blocks;
  }

  static std::string MessageIdOf(const std::vector<std::string>& block) { return FieldOf(block, "Message-ID:"); }

  // The first line of the block that starts with name.
  static std::string FieldOf(const std::vector<std::string>& block, std::string_view name) {
    for (const std::string& line : block) {
      if (line.starts_with(name)) return line;
    }
    return {};
  }

  // The Message-ID and Date lines of three attempts to send item: two to a
  // server that never answers the end of data, then, after change (what
  // the user does meanwhile), one that takes the mail.
  struct Attempts {
    std::vector<std::string> ids, dates;
    std::vector<std::string> last;  // the mail as the last attempt sent it
  };
  Attempts RetriedAroundAChange(SendReservation& item, const std::function<void()>& change) {
    const std::string unanswered =
        "S: 220 ready\nC: *\nS: 250 ok\nC: mail from:<joe@example.org>\nS: 250 ok\n"
        "C: rcpt to:<amy@example.net>\nS: 250 ok\nC: data\nS: 354 go\n!data\n!close\n";
    Attempts attempts;
    const auto run = [&](const std::string& transcript) {
      EXPECT_EQ(RunAccount(transcript), "");
      const auto blocks = DataBlocks();
      ASSERT_EQ(blocks.size(), 1u);
      attempts.ids.push_back(MessageIdOf(blocks[0]));
      attempts.dates.push_back(FieldOf(blocks[0], "Date:"));
      attempts.last = blocks[0];
    };
    for (int i = 0; i < 2; ++i) {
      run(unanswered);
      EXPECT_EQ(item.Stat & SendReservation::kSent, 0u);
    }
    change();
    run("S: 220 ready\nC: *\nS: 250 ok\nC: mail from:<joe@example.org>\nS: 250 ok\n"
        "C: rcpt to:<amy@example.net>\nS: 250 ok\nC: data\nS: 354 go\n!data\nS: 250 queued\n"
        "C: quit\nS: 221 bye\n");
    EXPECT_TRUE(item.Stat & SendReservation::kSent);
    attempts.ids.resize(3);
    attempts.dates.resize(3);
    return attempts;
  }

  // Sets the file's modification time to whole seconds since 1970.
  static void SetSeconds(const std::filesystem::path& file, int64_t seconds) {
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::from_sys(
                                               std::chrono::sys_seconds(std::chrono::seconds(seconds))));
  }

  RecordedToDoList m_toDo;
  std::vector<std::unique_ptr<SendReservation>> m_items;
  std::vector<std::string> m_clientLines;
};

constexpr const char* kOneMail =
    "C: mail from:<joe@example.org>\nS: 250 ok\n"
    "C: rcpt to:<amy@example.net>\nS: 250 ok\n"
    "C: data\nS: 354 go\n!data\nS: 250 queued\n";

TEST_F(SmtpDialogue, SendsOneMailAndFilesTheSentCopy) {
  SendReservation& item = Draft("To: amy@example.net\r\nSubject: hello\r\n", "Hi.\r\n.\r\n..x\r\n");
  const std::string mismatches =
      RunAccount(std::string("S: 220 ready\nC: *\nS: 250-here\nS: 250 SIZE 1000000\n") + kOneMail +
                 "C: quit\nS: 221 bye\n");
  EXPECT_EQ(mismatches, "");
  EXPECT_EQ(Utf16ToUtf8(m_report.ErrorText()), "");
  const auto blocks = DataBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  const auto& block = blocks[0];
  // Dots doubled on the wire.
  EXPECT_NE(std::find(block.begin(), block.end(), ".."), block.end());
  EXPECT_NE(std::find(block.begin(), block.end(), "...x"), block.end());
  EXPECT_EQ(MessageIdOf(block).substr(0, 13), "Message-ID: <");
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
  EXPECT_EQ(item.record.delivered, std::vector<std::string>{"0 amy@example.net"});
  const auto files = SpoolFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string copy = test::ReadFileBytes(files[0]);
  EXPECT_TRUE(copy.starts_with("Type: Sent-Mail\r\nMy-Account: joe@example.org\r\nTaruvo-Time: 1700000000\r\n\r\n"))
      << copy;
  EXPECT_NE(copy.find("\r\n.\r\n..x\r\n"), std::string::npos);  // the copy is not stuffed
  EXPECT_FALSE(std::filesystem::exists(m_dir / "$$TEMP$$" / "SendMail1.tmp"));
  const std::string progress = Utf16ToUtf8(m_report.ProgressText());
  EXPECT_NE(progress.find("メール送信中...\r\n1. hello\r\n"), std::string::npos) << progress;
  EXPECT_NE(progress.find("ログオフしました。"), std::string::npos);
}

TEST_F(SmtpDialogue, TheSentCopyGoesToTheCacheWorkersAndADialUpLineIsKeptWhenAsked) {
  struct Case {
    const char* name;
    bool holdDialUp;
    std::vector<bool> hangUpChecks;  // what the status window was told
  };
  const Case cases[] = {{"hold after send", true, {false}}, {"hang up as chosen", false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::AccessInFolder fresh;
    test::TempDir& dir = fresh.dir;
    AccessContext& access = fresh.access;
    const auto draft = dir / "draft.STX";
    test::WriteFileBytes(draft, "To: amy@example.net\r\nSubject: hello\r\n\r\nHi.\r\n");
    SendReservation item;
    item.draftPath = draft;
    item.Stat = SendReservation::kTakenIntoAccess;
    ScriptedServer server(std::string("S: 220 ready\nC: *\nS: 250 here\n") + kOneMail + "C: quit\nS: 221 bye\n");
    m_account.SendPort = server.Port();
    auto connection = CreateMSC(false, kLimitMs, kLimitMs, kLimitMs);
    access.connection = connection.get();
    SmtpSendOptions options;
    options.holdDialUpAfterSend = c.holdDialUp;
    SendAccountMails(access, *connection, m_account, {&item}, m_toDo, options);
    connection.reset();
    EXPECT_EQ(server.Mismatches(), "");
    EXPECT_TRUE(item.Stat & SendReservation::kSent);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "NEW")) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fresh.cacheWorkers.Paths(), files);
    EXPECT_EQ(fresh.report.HangUpChecks(), c.hangUpChecks);
  }
}

TEST_F(SmtpDialogue, TheUsersOwnMessageIdIsKeptOnlyWhenTheSettingSaysSo) {
  struct Case {
    const char* name;
    bool keep;
    bool kept;
  };
  const Case cases[] = {{"kept", true, true}, {"generated", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_items.clear();
    Draft("To: amy@example.net\r\nSubject: own id\r\nMessage-ID: <mine.1@example.org>\r\n");
    SmtpSendOptions options;
    options.keepUserMessageId = c.keep;
    EXPECT_EQ(RunAccount(std::string("S: 220 ready\nC: *\nS: 250 here\n") + kOneMail + "C: quit\nS: 221 bye\n",
                         options),
              "");
    const auto blocks = DataBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    const std::string id = MessageIdOf(blocks[0]);
    EXPECT_EQ(id == "Message-ID: <mine.1@example.org>", c.kept) << id;
    // One in the header; not kept, the user's line is the body's first.
    const auto headerEnd = std::find(blocks[0].begin(), blocks[0].end(), std::string());
    EXPECT_EQ(std::count_if(blocks[0].begin(), headerEnd,
                            [](const std::string& line) { return line.starts_with("Message-ID:"); }),
              1);
    EXPECT_EQ(std::find(headerEnd, blocks[0].end(), "Message-ID: <mine.1@example.org>") != blocks[0].end(), !c.keep);
  }
}

// The Message-ID goes beside the draft before any of the mail does: a
// damaged file there gives way to a new identity, and where none can be
// written the mail waits (sent without it, a copy sent later could not be
// told from a second mail).
TEST_F(SmtpDialogue, TheIdentityBesideTheDraftIsWrittenBeforeTheMailGoes) {
  SendReservation& item = Draft("To: amy@example.net\r\nSubject: id\r\n");
  const std::filesystem::path identity = SendIdentityPath(item.draftPath);
  test::WriteFileBytes(identity, "damaged");
  EXPECT_EQ(RunAccount(std::string("S: 220 ready\nC: *\nS: 250 ok\n") + kOneMail + "C: quit\nS: 221 bye\n"), "");
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
  const std::optional<SendIdentity> written = LoadSendIdentity(identity);
  ASSERT_TRUE(written);
  const auto blocks = DataBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(MessageIdOf(blocks[0]), "Message-ID: <" + written->messageIdLocal + "@" + written->messageIdDomain + ">");

  m_items.clear();
  SendReservation& waiting = Draft("To: amy@example.net\r\nSubject: id\r\n");
  std::filesystem::remove(identity);
  std::filesystem::create_directory(identity);  // nothing can be written there
  EXPECT_EQ(RunAccount("S: 220 ready\nC: *\nS: 250 ok\nC: quit\nS: 221 bye\n"), "");
  EXPECT_EQ(waiting.Stat & SendReservation::kSent, 0u);
  EXPECT_NE(Utf16ToUtf8(m_report.ErrorText()).find("draft0.ID$ ファイルを作成できません。"), std::string::npos)
      << Utf16ToUtf8(m_report.ErrorText());
}

TEST(DraftHeader, ReadsTheUsersMessageIdWhenAllowed) {
  CMailHeaderInfo header;
  std::u16string body;
  std::u16string error;
  ASSERT_TRUE(ParseDraftHeader(u"To: a@example.net\r\nMessage-Id:  <x.y@example.org>\r\n\r\nbody", header, body, error,
                               true));
  EXPECT_EQ(header.messageId, "<x.y@example.org>");
  EXPECT_EQ(body, u"body");
  ASSERT_TRUE(ParseDraftHeader(u"To: a@example.net\r\n\r\nbody", header, body, error, true));
  EXPECT_EQ(header.messageId, "");
  // Not allowed, the line is the body's first, as the trial build has it.
  ASSERT_TRUE(ParseDraftHeader(u"To: a@example.net\r\nMessage-Id: <x@y>\r\n\r\nbody", header, body, error, false));
  EXPECT_EQ(header.messageId, "");
  EXPECT_EQ(body, u"Message-Id: <x@y>\r\n\r\nbody");
}

// The header ends at the first line that is no field line: words typed
// where the empty line stood begin the body, and nothing before the next
// empty line is lost.
TEST(DraftHeader, TheFirstLineThatIsNoFieldLineBeginsTheBody) {
  struct Case {
    const char* name;
    std::u16string_view draft, body;
  };
  const Case cases[] = {
      {"the empty line", u"To: a@x\r\nSubject: s\r\n\r\nHello\r\n", u"Hello\r\n"},
      {"typed on the empty line", u"To: a@x\r\nSubject: Re: s\r\nThanks, I agree.\r\n> quoted\r\n\r\nbye\r\n",
       u"Thanks, I agree.\r\n> quoted\r\n\r\nbye\r\n"},
      {"a line with a colon", u"To: a@x\r\nNote: read this\r\nbody\r\n", u"Note: read this\r\nbody\r\n"},
      {"an indented line", u"To: a@x\r\n  indented\r\n\r\n", u"  indented\r\n\r\n"},
      {"no body", u"To: a@x\r\nSubject: s\r\n", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMailHeaderInfo header;
    std::u16string body;
    std::u16string error;
    ASSERT_TRUE(ParseDraftHeader(c.draft, header, body, error, false));
    EXPECT_EQ(body, c.body);
    ASSERT_EQ(header.to.size(), 1u);
    EXPECT_EQ(header.to[0].address, u"a@x");
  }
}

TEST(AccessContextStop, TheObeysStopSwitchIsSharedSafelyBetweenThreads) {
  // The stop path reads it on the user-interface thread while sending
  // switches it on the access thread.
  static_assert(std::is_same_v<decltype(AccessContext::obeysStop), std::atomic<bool>>);
  test::AccessInFolder fresh;
  AccessContext& access = fresh.access;
  std::atomic<bool> stop{true};
  access.stopFlag = &stop;
  std::thread reader([&] {
    for (int i = 0; i < 10000; ++i) (void)access.IsStopped();
  });
  for (int i = 0; i < 10000; ++i) access.obeysStop = (i % 2) == 0;
  reader.join();
  access.obeysStop = true;
  EXPECT_TRUE(access.IsStopped());
}

TEST_F(SmtpDialogue, CaseAlternatesOverFourCandidatesAndTheAcceptedCaseStays) {
  SendReservation& item = Draft("To: amy@example.net\r\nSubject: case\r\n");
  const std::string mismatches = RunSession(
      "S: 220 ready\n"
      "C: ehlo one\nS: 500 no\nC: EHLO two\nS: 500 no\nC: ehlo three\nS: 500 no\n"
      "C: EHLO four\nS: 250 welcome\n"
      "C: MAIL from:<joe@example.org>\nS: 250 ok\nC: RCPT to:<amy@example.net>\nS: 250 ok\n"
      "C: DATA\nS: 354 go\n!data\nS: 250 ok\n",
      [&](SmtpSession& session) {
        ASSERT_TRUE(SmtpHello(session, {u"one", u"two", u"thr\u00e9e", u"three", u"four", u"unknown"}));
        EXPECT_EQ(Utf16ToUtf8(session.localName), "four");
        EXPECT_TRUE(session.state.upperCase);
        EXPECT_EQ(session.state.authMechanisms, "");
        EXPECT_TRUE(SendQueuedMails(session, item));
      });
  EXPECT_EQ(mismatches, "");
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
}

TEST_F(SmtpDialogue, HeloFallbackLeavesTheMechanismsUnknownAndHoldsPasswordsBackOnPlainConnections) {
  m_account.SMTPAUTH = 1;
  const std::string mismatches = RunSession(
      "S: 220 ready\n"
      "C: ehlo one\nS: 502 no\nC: EHLO unknown\nS: 502 no\nC: ehlo one\nS: 502 no\nC: EHLO unknown\nS: 502 no\n"
      "C: helo one\nS: 250 hello\n"
      "C: auth CRAM-MD5\nS: 504 unknown mechanism\n",
      [&](SmtpSession& session) {
        ASSERT_TRUE(SmtpHello(session, {u"one", u"unknown"}));
        EXPECT_EQ(session.state.authMechanisms, "?");
        EXPECT_FALSE(session.state.upperCase);
        EXPECT_FALSE(SmtpLogon(session));
      });
  EXPECT_EQ(mismatches, "");
  const std::string errors = Utf16ToUtf8(m_report.ErrorText());
  EXPECT_NE(errors.find("サーバーがサポートしているログオン方法: ?\r\nタルボが試行したログオン方法: CRAM-MD5 \r\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("暗号化されていない接続ではパスワードを送信しません。"), std::string::npos);
  EXPECT_NE(errors.find("認証不要のサーバーである可能性があります。"), std::string::npos);
}

TEST_F(SmtpDialogue, EhloExtensionsAreRead) {
  struct Case {
    std::vector<std::string> lines;
    bool pipelining;
    std::string auth;
    int64_t size;
  };
  const Case cases[] = {
      {{"250-host", "250-AUTH=LOGIN", "250 AUTH LOGIN PLAIN"}, false, "LOGIN PLAIN", 0},
      {{"250-host", "250-pipelining", "250 SIZE 99999999999999999999"}, true, "", INT64_MAX},
      {{"250-host", "250-SIZE", "250 SIZE 0"}, false, "", 0},
      {{"250-host", "250-SIZE -5", "250 8BITMIME"}, false, "", 0},
      {{"250-host", "250-SIZE 1000", "550 AUTH PLAIN"}, false, "", 1000},
      {{"250 AUTH"}, false, "", 0},
  };
  for (const Case& c : cases) {
    SmtpServerState state;
    ParseEhloReply(c.lines, state);
    EXPECT_EQ(state.pipelining, c.pipelining) << c.lines.back();
    EXPECT_EQ(state.authMechanisms, c.auth) << c.lines.back();
    EXPECT_EQ(state.sizeLimit, c.size) << c.lines.back();
  }
  EXPECT_TRUE(IsLastReplyLine("250"));
  EXPECT_FALSE(IsLastReplyLine("250-x"));
  EXPECT_EQ(ReplyCode("553 5.1.3 bad"), 553);
  EXPECT_EQ(ReplyCode("x"), 0);
  EXPECT_EQ(ReplyCode("2500000000000"), 250);
}

// A mail passed over before its recipients were offered (too big for the
// server, or the sender refused) is told by that refusal alone.
TEST_F(SmtpDialogue, AMailPassedOverIsToldByItsRefusalAlone) {
  struct Case {
    std::string server;  // the reply to EHLO and what follows
    std::string refusal;
  };
  const Case cases[] = {
      {"S: 250-x\nS: 250 SIZE 10\n", "メールが大きすぎるため送信できません。"},
      {"S: 250 ok\nC: mail from:<joe@example.org>\nS: 550 5.7.1 not you\n",
       "mailコマンドにエラーが返されました。550 5.7.1 not you"},
  };
  for (const Case& c : cases) {
    m_items.clear();
    SendReservation& item = Draft("To: amy@example.net\r\n");
    const size_t before = m_report.ErrorText().size();
    EXPECT_EQ(RunAccount("S: 220 ready\nC: *\n" + c.server + "C: quit\nS: 221 bye\n"), "") << c.refusal;
    const std::string errors = Utf16ToUtf8(m_report.ErrorText().substr(before));
    EXPECT_NE(errors.find(c.refusal), std::string::npos) << errors;
    EXPECT_EQ(errors.find("送信できませんでした。"), std::string::npos) << errors;
    EXPECT_EQ(item.Stat & SendReservation::kSent, 0u) << c.refusal;
  }
}

TEST_F(SmtpDialogue, HugeSizeLimitStillSends) {
  SendReservation& item = Draft("To: amy@example.net\r\n");
  EXPECT_EQ(RunAccount(std::string("S: 220 ready\nC: *\nS: 250-x\nS: 250 SIZE 99999999999999999999\n") + kOneMail +
                       "C: quit\nS: 221 bye\n"),
            "");
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
}

// The log shows the user name's line and "###LOG DISABLED" for the
// password's.
TEST_F(SmtpDialogue, ARefusedCramLeadsToLoginAndNoPasswordReachesTheLog) {
  m_account.SMTPAUTH = 1;
  m_account.AllowPlainPassword = 1;
  const auto logPath = m_dir / "RawLog" / "raw.log";
  SetRawLog(std::make_unique<CRawLog>(logPath, true));
  Draft("To: amy@example.net\r\n");
  const std::string mismatches = RunAccount(
      std::string("S: 220 ready\nC: *\nS: 250-x\nS: 250-AUTH=PLAIN\nS: 250 AUTH CRAM-MD5 LOGIN\n") +
      "C: auth CRAM-MD5\nS: 504 no\n"
      "C: auth LOGIN\nS: 334 VXNlcm5hbWU6\nC: " + Base64EncodeToString("joe") + "\nS: 334 UGFzc3dvcmQ6\n" +
      "C: " + Base64EncodeToString("secret") + "\nS: 235 ok\n" + kOneMail + "C: quit\nS: 221 bye\n");
  SetRawLog(nullptr);
  EXPECT_EQ(mismatches, "");
  EXPECT_EQ(Utf16ToUtf8(m_report.ErrorText()), "");
  const std::string log = test::ReadFileBytes(logPath);
  EXPECT_NE(log.find("*" + Base64EncodeToString("joe") + "\r\n"), std::string::npos);
  EXPECT_NE(log.find("###LOG DISABLED\r\n"), std::string::npos);
  EXPECT_EQ(log.find(Base64EncodeToString("secret")), std::string::npos);
  EXPECT_EQ(log.find("secret"), std::string::npos);
}

// LOGIN or PLAIN refused before the password is asked for ends the
// account's dialogue without a log-on message; no other mechanism is tried.
TEST_F(SmtpDialogue, LoginOrPlainRefusedWithoutChallengeEndsTheDialogue) {
  m_account.SMTPAUTH = 1;
  m_account.AllowPlainPassword = 1;
  struct Case {
    const char* name;
    std::string exchange;
  };
  const Case cases[] = {
      {"LOGIN refused", "S: 250 AUTH LOGIN PLAIN\nC: auth LOGIN\nS: 504 not here\n"},
      {"user name refused", "S: 250 AUTH LOGIN PLAIN\nC: auth LOGIN\nS: 334 VXNlcm5hbWU6\nC: " +
                                Base64EncodeToString("joe") + "\nS: 535 no\n"},
      {"PLAIN refused", "S: 250 AUTH PLAIN\nC: auth PLAIN\nS: 504 not here\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendReservation& item = Draft("To: amy@example.net\r\n");
    EXPECT_EQ(RunAccount("S: 220 ready\nC: *\n" + c.exchange + "!stall\n"), "");
    EXPECT_EQ(Utf16ToUtf8(m_report.ErrorText()).find("ログオンできません"), std::string::npos);
    EXPECT_EQ(item.Stat & SendReservation::kSent, 0u);
  }
}

TEST_F(SmtpDialogue, CramWithoutChallengeIsCancelledAndTheDigestIsRight) {
  m_account.SMTPAUTH = 1;
  Draft("To: amy@example.net\r\n");
  EXPECT_EQ(RunAccount("S: 220 ready\nC: *\nS: 250 AUTH CRAM-MD5\n"
                       "C: auth CRAM-MD5\nS: 334\nC: *\nS: 501 cancelled\n!stall\n"),
            "");
  EXPECT_EQ(m_clientLines.at(2), "*");
  EXPECT_NE(Utf16ToUtf8(m_report.ErrorText()).find("タルボが試行したログオン方法: CRAM-MD5 \r\n"), std::string::npos);

  // RFC 2195's example exchange.
  m_account.Account = u"tim";
  m_account.Password = u"tanstaaftanstaaf";
  EXPECT_EQ(RunSession("S: 220 ready\n"
                       "C: auth CRAM-MD5\nS: 334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\n"
                       "C: dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw\nS: 235 ok\n",
                       [&](SmtpSession& session) {
                         EXPECT_EQ(AuthCramMd5(session, u"tim", u"tanstaaftanstaaf"), SmtpAuthResult::accepted);
                       }),
            "");
}

TEST_F(SmtpDialogue, A535AndADropEndTheAccountWithoutSending) {
  m_account.SMTPAUTH = 1;
  m_account.AllowPlainPassword = 1;
  SendReservation& item = Draft("To: amy@example.net\r\n");
  EXPECT_EQ(RunAccount("S: 220 ready\nC: *\nS: 250 AUTH PLAIN LOGIN\n"
                       "C: auth LOGIN\nS: 334 VXNlcm5hbWU6\nC: *\nS: 334 UGFzc3dvcmQ6\nC: *\nS: 535 bad\n!close\n"),
            "");
  const std::string errors = Utf16ToUtf8(m_report.ErrorText());
  EXPECT_NE(errors.find("authコマンド"), std::string::npos) << errors;
  EXPECT_NE(errors.find("からの1通のメールの送信ができません。"), std::string::npos);
  EXPECT_EQ(item.Stat & SendReservation::kSent, 0u);
  EXPECT_TRUE(m_toDo.Saves().empty());
}

TEST_F(SmtpDialogue, A553OnTheThirdOfFivePipelinedRecipientsRefusesThatOneOnly) {
  SendReservation& item =
      Draft("To: e@example.net, c@example.net, a@example.net\r\nCc: d@example.net\r\nBcc: b@example.net, A@Example.NET\r\n");
  const std::string mismatches = RunAccount(
      "S: 220 ready\nC: *\nS: 250-x\nS: 250 PIPELINING\n"
      "C: mail from:<joe@example.org>\nS: 250 ok\n"
      "C: rcpt to:<a@example.net>\nC: rcpt to:<b@example.net>\nC: rcpt to:<c@example.net>\n"
      "C: rcpt to:<d@example.net>\nC: rcpt to:<e@example.net>\n"
      "S: 250 ok\nS: 250 ok\nS: 553 5.1.3 bad address\nS: 250 ok\nS: 250 ok\n"
      "C: data\nS: 354 go\n!data\nS: 250 queued\nC: quit\nS: 221 bye\n");
  EXPECT_EQ(mismatches, "");
  const std::string errors = Utf16ToUtf8(m_report.ErrorText());
  EXPECT_NE(errors.find("c@example.net 指定されたアドレスについてSMTPサーバーからエラーが返されました。553"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("次の宛先には送信できませんでした: c@example.net"), std::string::npos) << errors;
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
  EXPECT_EQ(item.record.refused, std::vector<std::string>{"c@example.net"});
  EXPECT_EQ(item.record.delivered.size(), 4u);
}

// A body of 60 lines, several pieces of 1 KB.
std::string SplitBody() {
  std::string body;
  for (int i = 0; i < 60; ++i) body += std::string(70, static_cast<char>('a' + i % 26)) + "\r\n";
  return body;
}

// A piece that nobody accepted ends the split sending: the later pieces
// would reach the recipient without it, and the whole mail goes again at
// the next access.
TEST_F(SmtpDialogue, SplitSendingStopsAtAPieceThatNobodyAccepted) {
  SendReservation& item = Draft("To: amy@example.net\r\nSubject: pieces\r\n", SplitBody());
  item.Frgsz = 1;
  const std::string mismatches = RunAccount(std::string("S: 220 ready\nC: *\nS: 250 ok\n") + kOneMail +
                                            "C: mail from:<joe@example.org>\nS: 451 4.3.0 try later\n"
                                            "C: quit\nS: 221 bye\n");
  EXPECT_EQ(mismatches, "");
  const std::string progress = Utf16ToUtf8(m_report.ProgressText());
  EXPECT_NE(progress.find("分割送信[2/"), std::string::npos) << progress;
  EXPECT_EQ(progress.find("分割送信[3/"), std::string::npos) << progress;
  EXPECT_FALSE(item.Stat & SendReservation::kSent);
  EXPECT_EQ(item.record.delivered, std::vector<std::string>{"1 amy@example.net"});
}

// Only the recipients of a piece that none of them took stop: a recipient
// who got that piece at an earlier access gets the later pieces now, and
// the one left out gets the rest at a later access.
TEST_F(SmtpDialogue, SplitSendingGoesOnForTheRecipientsWhoHoldTheRefusedPiece) {
  SendReservation& item = Draft("To: amy@example.net, bob@example.net\r\nSubject: pieces\r\n", SplitBody());
  item.Frgsz = 1;
  const std::string hello = "S: 220 ready\nC: *\nS: 250 ok\n";
  const std::string bye = "C: quit\nS: 221 bye\n";
  const auto piece = [](const std::vector<std::pair<std::string, std::string>>& answers) {
    std::string steps = "C: mail from:<joe@example.org>\nS: 250 ok\n";
    bool any = false;
    for (const auto& [name, answer] : answers) {
      steps += "C: rcpt to:<" + name + "@example.net>\nS: " + answer + "\n";
      any = any || answer.starts_with("250");
    }
    return steps + (any ? "C: data\nS: 354 go\n!data\nS: 250 queued\n" : "C: rset\nS: 250 ok\n");
  };
  // Both take piece 1, only amy piece 2; the connection breaks at piece 3.
  ASSERT_EQ(RunAccount(hello + piece({{"bob", "250 ok"}, {"amy", "250 ok"}}) +
                       piece({{"bob", "450 busy"}, {"amy", "250 ok"}}) + "C: mail from:<joe@example.org>\n!close\n"),
            "");
  ASSERT_EQ(item.record.delivered,
            (std::vector<std::string>{"1 bob@example.net", "1 amy@example.net", "2 amy@example.net"}));
  const std::string progress = Utf16ToUtf8(m_report.ProgressText());
  const size_t total = progress.find("分割送信[1/");
  ASSERT_NE(total, std::string::npos) << progress;
  const uint32_t pieces = static_cast<uint32_t>(std::stoul(progress.substr(total + std::string("分割送信[1/").size())));
  ASSERT_GE(pieces, 4u) << "piece 3 and a later one";
  // Piece 2 goes to bob alone and is refused again; amy gets the rest.
  std::string later;
  for (uint32_t i = 3; i <= pieces; ++i) later += piece({{"amy", "250 ok"}});
  EXPECT_EQ(RunAccount(hello + piece({{"bob", "451 try later"}}) + later + bye), "");
  EXPECT_FALSE(item.Stat & SendReservation::kSent);
  for (uint32_t i = 1; i <= pieces; ++i) {
    const std::string key = std::to_string(i) + " amy@example.net";
    EXPECT_NE(std::find(item.record.delivered.begin(), item.record.delivered.end(), key), item.record.delivered.end())
        << key;
  }
  const std::string errors = Utf16ToUtf8(m_report.ErrorText());
  EXPECT_NE(errors.find("次の宛先には送信できませんでした（次回のアクセスで再送します）: bob@example.net"),
            std::string::npos)
      << errors;
  // The next access sends bob what he lacks, and the mail is sent.
  std::string rest;
  for (uint32_t i = 2; i <= pieces; ++i) rest += piece({{"bob", "250 ok"}});
  EXPECT_EQ(RunAccount(hello + rest + bye), "");
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
}

TEST_F(SmtpDialogue, MaxRcptTwoGivesTwoTwoOneWithOneMessageId) {
  m_account.MaxRcpt = 2;
  SendReservation& item = Draft("To: a@x.test, b@x.test, c@x.test, d@x.test, e@x.test\r\nSubject: groups\r\n");
  std::string transcript = "S: 220 ready\nC: *\nS: 250 ok\n";
  for (const auto& group : {std::vector<std::string>{"a", "b"}, {"c", "d"}, {"e"}}) {
    transcript += "C: mail from:<joe@example.org>\nS: 250 ok\n";
    for (const std::string& name : group) transcript += "C: rcpt to:<" + name + "@x.test>\nS: 250 ok\n";
    transcript += "C: data\nS: 354 go\n!data\nS: 250 ok\n";
  }
  EXPECT_EQ(RunAccount(transcript + "C: quit\nS: 221 bye\n"), "");
  const auto blocks = DataBlocks();
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_FALSE(MessageIdOf(blocks[0]).empty());
  EXPECT_EQ(MessageIdOf(blocks[1]), MessageIdOf(blocks[0]));
  EXPECT_EQ(MessageIdOf(blocks[2]), MessageIdOf(blocks[0]));
  const std::string progress = Utf16ToUtf8(m_report.ProgressText());
  EXPECT_NE(progress.find("  同報先群2\r\n"), std::string::npos);
  EXPECT_NE(progress.find("  同報先群3\r\n"), std::string::npos);
  // Each group is recorded as soon as its data was accepted.
  std::vector<size_t> deliveredCounts;
  for (const auto& save : m_toDo.Saves()) deliveredCounts.push_back(save.record.delivered.size());
  EXPECT_NE(std::find(deliveredCounts.begin(), deliveredCounts.end(), 2u), deliveredCounts.end());
  EXPECT_NE(std::find(deliveredCounts.begin(), deliveredCounts.end(), 4u), deliveredCounts.end());
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
}

TEST_F(SmtpDialogue, TooManyRecipientsRetriesInANewTransactionAndTemporaryFailuresWaitForTheNextAccess) {
  SendReservation& item = Draft("To: a@x.test, b@x.test, c@x.test\r\n");
  EXPECT_EQ(RunAccount("S: 220 ready\nC: *\nS: 250 ok\n"
                       "C: mail from:<joe@example.org>\nS: 250 ok\n"
                       "C: rcpt to:<a@x.test>\nS: 250 ok\nC: rcpt to:<b@x.test>\nS: 452 too many recipients\n"
                       "C: data\nS: 354 go\n!data\nS: 250 ok\n"
                       "C: mail from:<joe@example.org>\nS: 250 ok\n"
                       "C: rcpt to:<b@x.test>\nS: 250 ok\nC: rcpt to:<c@x.test>\nS: 450 mailbox busy\n"
                       "C: data\nS: 354 go\n!data\nS: 250 ok\n"
                       "C: quit\nS: 221 bye\n"),
            "");
  EXPECT_EQ(item.Stat & SendReservation::kSent, 0u);
  EXPECT_EQ(item.record.attempts, 1);
  const std::string errors = Utf16ToUtf8(m_report.ErrorText());
  EXPECT_NE(errors.find("次の宛先には送信できませんでした（次回のアクセスで再送します）: c@x.test"), std::string::npos)
      << errors;
  // The next access offers the mail to c only.
  EXPECT_EQ(RunAccount("S: 220 ready\nC: *\nS: 250 ok\n"
                       "C: mail from:<joe@example.org>\nS: 250 ok\nC: rcpt to:<c@x.test>\nS: 250 ok\n"
                       "C: data\nS: 354 go\n!data\nS: 250 ok\nC: quit\nS: 221 bye\n"),
            "");
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
  EXPECT_EQ(SpoolFiles().size(), 1u);
}

// The envelope sender is the draft's From as written (the account's
// address without one); an address that could add a command is refused.
TEST_F(SmtpDialogue, UnusableEnvelopeAddressesAreRefusedAndTheFromIsTheEnvelopeSender) {
  SendReservation& item = Draft("From: boss@example.com\r\nTo: b\u00fc@x.test, ok@x.test\r\n");
  EXPECT_EQ(RunAccount("S: 220 ready\nC: *\nS: 250 ok\n"
                       "C: mail from:<boss@example.com>\nS: 250 ok\nC: rcpt to:<ok@x.test>\nS: 250 ok\n"
                       "C: data\nS: 354 go\n!data\nS: 250 ok\nC: quit\nS: 221 bye\n"),
            "");
  const std::string errors = Utf16ToUtf8(m_report.ErrorText());
  EXPECT_NE(errors.find("このアドレスには使えない文字が含まれているため"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("boss@example.com"), std::string::npos) << errors;
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
  EXPECT_FALSE(IsSafeEnvelopeAddress(u"a b@x"));
  EXPECT_FALSE(IsSafeEnvelopeAddress(u"a>b@x"));
  EXPECT_FALSE(IsSafeEnvelopeAddress(u"a\r\nRCPT TO:<x@y"));
  EXPECT_FALSE(IsSafeEnvelopeAddress(std::u16string(u"a\0b", 3)));
  EXPECT_TRUE(IsSafeEnvelopeAddress(u"a+b@x.test"));
}

TEST_F(SmtpDialogue, TheFromIsTheEnvelopeSenderAsWritten) {
  Draft("From: Joe <Joe.Alias@example.org>\r\nTo: amy@example.net\r\n");
  EXPECT_EQ(RunAccount("S: 220 ready\nC: *\nS: 250 ok\n"
                       "C: mail from:<Joe.Alias@example.org>\nS: 250 ok\nC: rcpt to:<amy@example.net>\nS: 250 ok\n"
                       "C: data\nS: 354 go\n!data\nS: 250 ok\nC: quit\nS: 221 bye\n"),
            "");
  EXPECT_EQ(Utf16ToUtf8(m_report.ErrorText()), "");
}

// After an end of data the server never answered, the unchanged draft goes
// again under its first Message-ID and Date, so the copy can be told; once
// the user edits the draft it is another mail, with an identity of its own.
TEST_F(SmtpDialogue, AnEditedDraftGoesOutUnderANewIdentity) {
  SendReservation& item = Draft("To: amy@example.net\r\nSubject: first\r\n");
  SetSeconds(item.draftPath, 1'700'000'000);
  const Attempts attempts = RetriedAroundAChange(item, [&] {
    // The user corrects the draft; the reservation stays the same one.
    test::WriteFileBytes(item.draftPath, "To: amy@example.net\r\nSubject: corrected\r\n\r\nHello.\r\n");
    SetSeconds(item.draftPath, 1'700'000'600);
  });
  EXPECT_EQ(attempts.ids[1], attempts.ids[0]);
  EXPECT_EQ(attempts.dates[1], attempts.dates[0]);
  EXPECT_NE(attempts.ids[2], attempts.ids[0]);
  EXPECT_NE(attempts.dates[2], attempts.dates[0]);
  const std::optional<SendIdentity> kept = LoadSendIdentity(SendIdentityPath(item.draftPath));
  ASSERT_TRUE(kept);
  EXPECT_EQ(attempts.ids[2], "Message-ID: <" + kept->messageIdLocal + "@" + kept->messageIdDomain + ">");
  EXPECT_EQ(kept->date, 1'700'000'600);
}

// The identity follows the bytes of the files attached: a file only touched
// between two attempts (same bytes, a new time) is the same mail and goes
// again under the first Message-ID, so a reader can tell the copy; one whose
// bytes changed is another mail, even with its size and time put back.
TEST_F(SmtpDialogue, AnAttachmentsBytesDecideWhetherARetryIsTheSameMail) {
  struct Case {
    const char* name;
    std::string bytes;  // the file's content after the change
    int64_t seconds;    // its modification time after the change
    bool sameMail;
  };
  const Case kCases[] = {
      {"only touched", "first figures\r\n", 1'700'000'600, true},
      {"edited, size and time put back", "fixed figures\r\n", 1'700'000'000, false},
      {"edited", "fixed figures, all\r\n", 1'700'000'600, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_items.clear();
    SendReservation& item = Draft("To: amy@example.net\r\nSubject: report\r\n");
    const std::filesystem::path attachment = m_dir / "report.txt";
    test::WriteFileBytes(attachment, "first figures\r\n");
    SetSeconds(attachment, 1'700'000'000);
    item.Attach = {attachment};
    const Attempts attempts = RetriedAroundAChange(item, [&] {
      test::WriteFileBytes(attachment, c.bytes);
      SetSeconds(attachment, c.seconds);
    });
    EXPECT_EQ(attempts.ids[1], attempts.ids[0]);
    EXPECT_EQ(attempts.dates[1], attempts.dates[0]);
    EXPECT_EQ(attempts.ids[2] == attempts.ids[0], c.sameMail) << attempts.ids[2];
    // The mail that went out is the draft with the file as it is now.
    const std::string base64 = Base64EncodeToString(c.bytes);
    EXPECT_NE(std::find(attempts.last.begin(), attempts.last.end(), base64), attempts.last.end());
    EXPECT_NE(std::find(attempts.last.begin(), attempts.last.end(), "Hello."), attempts.last.end());
  }
}

// An identity file written before the attachments' bytes counted holds the
// digest of their names, sizes and times: while those are as they were, the
// retry keeps its identity (the reply to the first attempt may have been
// lost), and the file is tied to the bytes from then on.
TEST_F(SmtpDialogue, AnIdentityWrittenWithTheEarlierDigestKeepsItsMail) {
  SendReservation& item = Draft("To: amy@example.net\r\nSubject: report\r\n");
  const std::filesystem::path attachment = m_dir / "report.txt";
  test::WriteFileBytes(attachment, "figures\r\n");
  item.Attach = {attachment};
  const std::string draft = test::ReadFileBytes(item.draftPath);
  const std::filesystem::path identity = SendIdentityPath(item.draftPath);
  ASSERT_TRUE(SaveSendIdentity(identity, {"first.1", "example.org", "", "", 1'700'000'000,
                                          StampedDraftDigest(draft, item.Attach)}));
  EXPECT_EQ(RunAccount(std::string("S: 220 ready\nC: *\nS: 250 ok\n") + kOneMail + "C: quit\nS: 221 bye\n"), "");
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
  const auto blocks = DataBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(MessageIdOf(blocks[0]), "Message-ID: <first.1@example.org>");
  const std::optional<SendIdentity> kept = LoadSendIdentity(identity);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->messageIdLocal, "first.1");
  EXPECT_EQ(kept->draftDigest, DraftDigest(draft, {{attachment, test::Sha1Hex("figures\r\n")}}))
      << "tied to the bytes now";
}

// An identity file that reads but holds what no mail can carry (the draft
// it names is the one being sent) gives way to a new identity.
TEST_F(SmtpDialogue, AnIdentityFileWithABadValueGivesANewIdentity) {
  SendReservation& item = Draft("To: amy@example.net\r\nSubject: id\r\n");
  const std::string digest = DraftDigest(test::ReadFileBytes(item.draftPath), {});
  const std::filesystem::path identity = SendIdentityPath(item.draftPath);
  test::WriteFileBytes(identity, "Message-ID-Local: bad\nid\r\nMessage-ID-Domain: example.org\r\n"
                                 "Date: 100000000000000\r\nDraft-Digest: " + digest + "\r\n");
  EXPECT_EQ(RunAccount(std::string("S: 220 ready\nC: *\nS: 250 ok\n") + kOneMail + "C: quit\nS: 221 bye\n"), "");
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
  const auto blocks = DataBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  const std::optional<SendIdentity> written = LoadSendIdentity(identity);
  ASSERT_TRUE(written);
  EXPECT_EQ(MessageIdOf(blocks[0]), "Message-ID: <" + written->messageIdLocal + "@" + written->messageIdDomain + ">");
  EXPECT_EQ(written->draftDigest, digest);
  EXPECT_LT(written->date, int64_t{253402300799});
}

TEST_F(SmtpDialogue, AStopDuringTheEndOfDataRecordsTheDeliveryOnce) {
  StopAtEndOfData report;
  AccessContext access(report, m_lists, m_dir.Path());
  access.stopFlag = &report.stop;
  report.access = &access;
  SendReservation& item = Draft("To: amy@example.net\r\n");
  Draft("To: bob@example.net\r\n");
  {
    ScriptedServer server(std::string("S: 220 ready\nC: *\nS: 250 ok\n") + kOneMail + "!stall\n");
    m_account.SendPort = server.Port();
    auto connection = CreateMSC(false, kLimitMs, kLimitMs, kLimitMs);
    access.connection = connection.get();
    SendAccountMails(access, *connection, m_account, Items(), m_toDo);
    access.connection = nullptr;
    connection.reset();
    EXPECT_EQ(server.Mismatches(), "");
  }
  EXPECT_TRUE(report.stop.load());
  EXPECT_EQ(item.record.delivered, std::vector<std::string>{"0 amy@example.net"});
  // The next access does not send it again; it only files it as sent.
  m_items.resize(1);
  EXPECT_EQ(RunAccount("S: 220 ready\nC: *\nS: 250 ok\nC: quit\nS: 221 bye\n"), "");
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
  EXPECT_EQ(SpoolFiles().size(), 1u);
}

TEST_F(SmtpDialogue, DraftsUpToFiveMebibytesAreSent) {
  const std::string header = "To: amy@example.net\r\nSubject: big\r\n\r\n";
  const std::string line(78, 'x');
  std::string body;
  while (body.size() + 80 <= 0x500000 - header.size()) body += line + "\r\n";
  body += std::string(0x500000 - header.size() - body.size(), 'y');
  SendReservation& fits = Draft("To: amy@example.net\r\nSubject: big\r\n", body);
  SendReservation& over = Draft("To: amy@example.net\r\nSubject: big\r\n", body + "z");
  ASSERT_EQ(std::filesystem::file_size(fits.draftPath), 0x500000u);
  EXPECT_EQ(RunAccount(std::string("S: 220 ready\nC: *\nS: 250 ok\n") + kOneMail + "C: quit\nS: 221 bye\n"), "");
  EXPECT_TRUE(fits.Stat & SendReservation::kSent);
  EXPECT_EQ(over.Stat & SendReservation::kSent, 0u);
  EXPECT_NE(Utf16ToUtf8(m_report.ErrorText()).find("draft1.STX ファイルが大きすぎます。"), std::string::npos);
}

// A draft is read only when a regular file holds it: a pipe at its name (no
// writer will come), a folder or a dangling link leave the reservation for
// the next access with a message, without holding the access thread.
TEST_F(SmtpDialogue, ADraftThatIsNoRegularFileIsNotWaitedFor) {
  struct Case {
    const char* name;
    test::PathMaker make;  // empty: a pipe with no writer
    bool sent;
  };
  const Case kCases[] = {
      {"pipe", {}, false},
      {"folder", test::MakeFolderAt, false},
      {"dangling link", test::MakeDanglingLinkAt, false},
      {"ordinary", test::MakeFileWith("To: amy@example.net\r\n\r\nHi.\r\n"), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_items.clear();
    SendReservation& item = Draft("To: amy@example.net\r\n");
    std::filesystem::remove(item.draftPath);
    item.draftPath = m_dir / (std::string(c.name) + ".STX");
    const std::string transcript = std::string("S: 220 ready\nC: *\nS: 250 ok\n") + (c.sent ? kOneMail : "") +
                                   "C: quit\nS: 221 bye\n";
    EXPECT_TRUE(test::EndsWithMadeAt(item.draftPath, c.make, [&] { EXPECT_EQ(RunAccount(transcript), ""); }))
        << "waited on the pipe";
    EXPECT_EQ((item.Stat & SendReservation::kSent) != 0, c.sent);
    const std::string errors = Utf16ToUtf8(m_report.ErrorText());
    EXPECT_EQ(errors.find(std::string(c.name) + ".STX ファイルを開けません。") != std::string::npos, !c.sent) << errors;
  }
}

// The sent copy is taken only from a regular work file: a pipe put in its
// place once the mail is built is reported, and the mail still counts as sent.
TEST_F(SmtpDialogue, ASentCopyWorkFileSwappedForAPipeIsNotWaitedFor) {
  SendReservation& item = Draft("To: amy@example.net\r\nSubject: copy\r\n");
  const std::filesystem::path pipe = m_dir / "pipe";
  SmtpSendOptions options;
  options.sendFormBuilt = [&](const std::filesystem::path& send) {
    const std::filesystem::path log = send.parent_path() / "SendMail0.tmp";
    ASSERT_TRUE(std::filesystem::remove(log));
    ASSERT_EQ(::link(pipe.c_str(), log.c_str()), 0);
  };
  EXPECT_TRUE(test::EndsWithPipeInPlace(pipe, [&] {
    EXPECT_EQ(RunAccount(std::string("S: 220 ready\nC: *\nS: 250 ok\n") + kOneMail + "C: quit\nS: 221 bye\n", options),
              "");
  })) << "waited on the pipe";
  EXPECT_TRUE(item.Stat & SendReservation::kSent);
  EXPECT_TRUE(SpoolFiles().empty());
  const std::string errors = Utf16ToUtf8(m_report.ErrorText());
  EXPECT_NE(errors.find("送信メールの内容をログファイルに記録できません。"), std::string::npos) << errors;
}

TEST_F(SmtpDialogue, AHugeReplyIsRefused) {
  Draft("To: amy@example.net\r\n");
  std::string transcript = "S: 220 ready\nC: *\n";
  for (int i = 0; i < 1999; ++i) transcript += "S: 250-line\n";
  transcript += "S: 250 last\n!stall\n";
  EXPECT_EQ(RunAccount(transcript), "");
  const std::string errors = Utf16ToUtf8(m_report.ErrorText());
  EXPECT_NE(errors.find("ehloコマンドの応答を受信できません。応答の行数が多すぎます。"), std::string::npos) << errors;
  EXPECT_NE(errors.find("からの1通のメールの送信ができません。"), std::string::npos);
}

TEST_F(SmtpDialogue, ABrokenConnectionReportsTheReservationsBehindIt) {
  Draft("To: amy@example.net\r\n");
  Draft("To: amy@example.net\r\n");
  Draft("To: amy@example.net\r\n");
  EXPECT_EQ(RunAccount(std::string("S: 220 ready\nC: *\nS: 250 ok\n") + kOneMail +
                       "C: mail from:<joe@example.org>\n!close\n"),
            "");
  const std::string progress = Utf16ToUtf8(m_report.ProgressText());
  EXPECT_NE(progress.find("3. "), std::string::npos);
  EXPECT_NE(progress.find("2. "), std::string::npos);
  const std::string errors = Utf16ToUtf8(m_report.ErrorText());
  EXPECT_NE(errors.find("mailコマンドの応答を受信できません。"), std::string::npos) << errors;
  EXPECT_NE(errors.find("SMTPサーバーとの接続が異常になったため、joe@example.orgからの1通のメールの送信ができません。"),
            std::string::npos)
      << errors;
  EXPECT_TRUE(m_items[0]->Stat & SendReservation::kSent);
  EXPECT_EQ(m_items[1]->Stat & SendReservation::kSent, 0u);
}

TEST_F(SmtpDialogue, RecipientsSortFromTheEnd) {
  std::vector<std::string> list = {"b@y.test", "a@x.test", "c@x.test", "B@Y.test", "x.test"};
  std::stable_sort(list.begin(), list.end(), RecipientLessFromEnd);
  EXPECT_EQ(list, (std::vector<std::string>{"x.test", "a@x.test", "c@x.test", "b@y.test", "B@Y.test"}));
}

}  // namespace
}  // namespace taruvo
