// The POP3 dialogue against scripted servers: the edge cases a real server
// will not produce, each read as a transcript.
#include "tests/support/OtherLimit.h"
#include "transfer/pop3/Pop3Client.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "foundation/digests/Md5.h"
#include "platform/text/WideText.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestPaths.h"
#include "tests/transfer/AccessInFolder.h"
#include "tests/transfer/AccountDialogueFixture.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/pop3/Pop3Matching.h"
#include "transfer/UnicodeCacheQueue.h"
#include "tests/support/transfer/RecordingAccessReport.h"
#include "tests/support/transfer/RecordingUnicodeCacheQueue.h"

namespace taruvo {
namespace {

using test::ScriptedServer;

// Turns UTF-16 into UTF-8 so that the narrow literals here can be compared with it and a failed
// check prints readable text.
std::string Utf8Of(const std::u16string& text) { return Utf16ToUtf8(text); }

// Joins the account, lists, report and folder of the base fixture to a scripted server. A test
// sets up the account or its list, calls Run with a whole transcript, then looks at what the
// dialogue left in the spool folder, the list and the report. These gather over several runs
// within one test.
class Pop3Dialogue : public test::AccountDialogueFixture {
 protected:
  // The scripts log on with USER and PASS over an unencrypted connection, which the client refuses
  // without this permission; LogonChoices takes it away again to show that.
  Pop3Dialogue() { m_account.AllowPlainPassword = 1; }

  // Runs one account's dialogue against the transcript; the server's
  // mismatches are returned (empty when the client said what was expected).
  std::string Run(const std::string& transcript, uint32_t receiveTimeout = 5000) {
    // The server has to exist before the account is set up, as its port is known only then.
    ScriptedServer server(transcript);
    m_account.RecvPort = server.Port();
    // The receive limit is the one a test may shorten. The other two stay at kOtherLimitMs, so a
    // test can tell from the elapsed time which limit ended the dialogue.
    auto connection = CreateMSC(false, test::kOtherLimitMs, test::kOtherLimitMs, receiveTimeout);
    m_access.connection = connection.get();
    ReceiveAccountMails(m_access, *connection, m_account, true);
    // The context holds only a raw pointer, so it is cleared before the connection it points to is
    // destroyed.
    m_access.connection = nullptr;
    connection.reset();
    return server.Mismatches();
  }

  // Builds the lines the client puts before a mail's own header, up to and including the blank
  // line. The time is a constant, so the byte comparisons rely on the fixture's clock standing at
  // that value.
  std::string Leading(std::string_view kind, bool isNew, std::string_view uidl) const {
    return std::string("Type: Received-") + std::string(kind) + (isNew ? ";New" : "") +
           "\r\nMy-Account: joe@example.org\r\nPOP3-UIDL: " + std::string(uidl) +
           "\r\nTaruvo-Time: 1700000000\r\n\r\n";
  }

  // Gives null when account 7 has no list yet, since it asks for none to be made. The pointer
  // outlives the lock taken here, so it is for use between runs, not during one.
  CReceiveMailList* List() {
    CReceiveMailListsHandle handle(m_lists);
    return handle.Lock().GetList(7, false);
  }
};

// The greeting carries no time stamp, so the logon goes by USER and PASS. It stops after the
// answer to PASS, and each test continues with UIDL.
constexpr const char* kLogon =
    "S: +OK ready\n"
    "C: user joe\n"
    "S: +OK\n"
    "C: pass secret\n"
    "S: +OK logged on\n";

// A line's first dot goes when more text follows it directly: ".." is stored as "." and "..." as
// "..". The line of a dot and a blank neither ends the mail nor loses its dot. The last body line
// is sent with a bare LF and is still stored with CR LF.
TEST_F(Pop3Dialogue, UnstuffsDotsAndEndsEveryLineWithCrLf) {
  test::RecordingUnicodeCacheQueue cacheWorkers;
  m_access.cacheWorkers = &cacheWorkers;
  const std::string mismatches = Run(std::string(kLogon) +
                                     "C: uidl\nS: +OK\nS: 1 abc\nS: .\n"
                                     "C: list\nS: +OK\nS: 1 120\nS: .\n"
                                     "C: retr 1\nS: +OK\n"
                                     "S: Subject: dots\nS: \nS: ..\nS: ...\nS: . \nS~ bare\\n\nS: .\n"
                                     "C: quit\nS: +OK bye\n");
  EXPECT_EQ(mismatches, "");
  const auto files = SpoolFiles();
  // A mail fetched whole leaves two files under one number: .ne$ with everything and .tt$ with the
  // header alone.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "0000000001.ne$");
  EXPECT_EQ(files[1].filename(), "0000000001.tt$");
  EXPECT_EQ(test::ReadFileBytes(files[0]), Leading("Mail", true, "abc") + "Subject: dots\r\n\r\n.\r\n..\r\n. \r\nbare\r\n");
  // The header file carries no ";New", because the whole mail's file already announces the mail.
  // It ends with the header's blank line.
  EXPECT_EQ(test::ReadFileBytes(files[1]), Leading("Header", false, "abc") + "Subject: dots\r\n\r\n");
  // Each finished file goes to the cache workers once it is complete.
  EXPECT_EQ(cacheWorkers.Paths(), files);
  ASSERT_NE(List(), nullptr);
  ASSERT_EQ(List()->Items.size(), 1u);
  EXPECT_EQ(List()->Items[0]->UIDL, "abc");
  EXPECT_EQ(List()->Items[0]->Flags, RMI_NEW);
  // The size is the one LIST gave, not the count of bytes received.
  EXPECT_EQ(List()->Items[0]->Size, 120);
  EXPECT_TRUE(m_report.NewMail());
  EXPECT_EQ(Utf8Of(m_report.ErrorText()), "");
}

// A malformed line, and a UIDL line that repeats an earlier line's UIDL or
// number (it would fetch one mail twice), is told and skipped.
// The server-mail list keeps the Message-ID as the header gives it, a CR
// inside it too: the store reads the mail's header lines with such a CR
// kept, and looks the mail up in this run's list with that Message-ID.
TEST_F(Pop3Dialogue, AMessageIdIsListedAsTheHeaderGivesIt) {
  // The script's \\r puts a CR in the middle of a line, which must neither end the line nor be
  // dropped from the identifier.
  const std::string mismatches = Run(std::string(kLogon) +
                                     "C: uidl\nS: +OK\nS: 1 abc\nS: .\n"
                                     "C: list\nS: +OK\nS: 1 120\nS: .\n"
                                     "C: retr 1\nS: +OK\nS: Message-ID: <a\\rb@example.org>\nS: \nS: .\n"
                                     "C: quit\nS: +OK\n");
  EXPECT_EQ(mismatches, "");
  ASSERT_NE(List(), nullptr);
  ASSERT_EQ(List()->Items.size(), 1u);
  EXPECT_EQ(List()->Items[0]->MsgID, "<a\rb@example.org>");
}

TEST_F(Pop3Dialogue, MalformedListLinesAreReportedAndSkipped) {
  // The bad lines are, in turn: no number, no UIDL, a UIDL already listed, a number one above the
  // largest 32-bit signed value, letters after the digits, two signs, and a number already listed.
  // The first holder of a repeated UIDL or number keeps it, so 1 is fetched as "good" and 7 as
  // "ok7". In the LIST answer, 99 is well formed but names no mail of the UIDL answer, so nothing
  // is fetched for it.
  const std::string mismatches = Run(std::string(kLogon) +
                                     "C: uidl\nS: +OK\n"
                                     "S: 1 good\nS: x bad\nS: 2\nS: 4 good\nS: 2147483648 big\nS: 3x six\nS: 7 ok7\n"
                                     "S: +-5 signs\nS: 7 again7\n"
                                     "S: .\n"
                                     "C: list\nS: +OK\nS: 1 10\nS: junk\nS: 99 5\nS: 7 20\nS: .\n"
                                     "C: retr 1\nS: +OK\nS: Subject: one\nS: \nS: body\nS: .\n"
                                     "C: retr 7\nS: +OK\nS: Subject: seven\nS: \nS: .\n"
                                     "C: quit\nS: +OK\n");
  EXPECT_EQ(mismatches, "");
  const std::string errors = Utf8Of(m_report.ErrorText());
  // Each refused line is quoted in full after the message, so the user can see what the server
  // sent.
  for (const char* line : {"x bad", "2", "4 good", "2147483648 big", "3x six", "+-5 signs", "7 again7"}) {
    EXPECT_NE(errors.find(std::string("uidlコマンドに対する応答が異常です。") + line + "\r\n"), std::string::npos) << line;
  }
  EXPECT_NE(errors.find("listコマンドに対する応答が異常です。junk\r\n"), std::string::npos);
  ASSERT_NE(List(), nullptr);
  ASSERT_EQ(List()->Items.size(), 2u);
  EXPECT_EQ(List()->Items[0]->UIDL, "good");
  EXPECT_EQ(List()->Items[1]->UIDL, "ok7");
  // Two mails fetched whole, with two files each.
  EXPECT_EQ(SpoolFiles().size(), 4u);
}

// A UIDL is the line's second token byte for byte (it ends at a space or a
// TAB), and a message number is the signed value listed: each such mail is
// fetched by that number, spooled and listed under those bytes, which read
// back the same from INSERVER.DAT. A NUL byte is read as a blank, so it ends
// the UIDL. Only a UIDL that could not read back so (a CR, longer than the
// bound) leaves its mail on the server, told once.
TEST_F(Pop3Dialogue, AUidlIsTakenByteForByteAndANumberAsListed) {
  // The listed text and the expected UIDL are kept apart because the script has its own escapes:
  // "\\x01" in the one is the byte "\x01" in the other.
  struct Row {
    const char* name;
    std::string listed;  // number and UIDL as the server sends them
    std::string number;  // as the client sends it back
    std::string uidl;    // as spooled and listed
  };
  const std::string seventyOne(71, 'u');
  // The literal "\x01" "ctl" is split because a hex escape would take in the "c" as a further
  // digit. The longest row has exactly kMaxUidlBytes bytes, the last length that is kept.
  const Row rows[] = {
      {"number 0", "0 zero", "0", "zero"},
      {"a negative number", "-3 minus", "-3", "minus"},
      {"longer than 70 bytes", "5 " + seventyOne, "5", seventyOne},
      {"control and 8-bit bytes", "6 \\x01ctl\\xE9\\x7F", "6", "\x01" "ctl\xE9\x7F"},
      {"cut at a TAB", "9 tab\\x09cut", "9", "tab"},
      {"the longest kept", "10 " + std::string(kMaxUidlBytes, 'k'), "10", std::string(kMaxUidlBytes, 'k')},
      {"cut at a NUL", "12 nul\\0x", "12", "nul"},
  };
  std::string transcript = std::string(kLogon) + "C: uidl\nS: +OK\n";
  for (const Row& row : rows) transcript += "S: " + row.listed + "\n";
  // The three mails to be left behind: one byte over the bound, a CR inside the UIDL, and a CR at
  // its end. The last shows that only the line's own ending is taken off. None of them is asked
  // for below.
  transcript += "S: 11 " + std::string(kMaxUidlBytes + 1, 'v') + "\nS: 13 cr\\rin\nS: 14 endcr\\r\nS: .\n";
  transcript += "C: list\nS: +OK\n";
  for (const Row& row : rows) transcript += "S: " + row.number + " 100\n";
  transcript += "S: .\n";
  for (const Row& row : rows) transcript += "C: retr " + row.number + "\nS: +OK\nS: Subject: s\nS: \nS: .\n";
  transcript += "C: quit\nS: +OK\n";
  EXPECT_EQ(Run(transcript), "");
  // One message counts all three; they are not told one by one.
  EXPECT_EQ(Utf8Of(m_report.ErrorText()),
            "3通のメールは識別子 (UIDL) が256バイトを超えるか、CRを含むため、受信せずサーバーに残します。\r\n");
  const auto files = SpoolFiles();
  ASSERT_EQ(files.size(), 2 * std::size(rows));
  // A second set of lists is loaded from the folder, so the checks see what was written to the
  // file and not what the run still holds in memory.
  CReceiveMailLists reloaded(m_dir.Path());
  ASSERT_TRUE(reloaded.Load());
  const CReceiveMailList* list = reloaded.GetList(7, false);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Items.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    // Each mail has a .ne$ and a .tt$ file next to each other in fetch order, so row i's whole
    // mail is at 2 * i: row 3 is at files[6].
    EXPECT_TRUE(test::ReadFileBytes(files[2 * i]).starts_with(Leading("Mail", true, rows[i].uidl)));
    EXPECT_NE(list->FindByUIDL(rows[i].uidl), nullptr) << "read back from INSERVER.DAT as the same bytes";
  }
}

// Some servers send filler header lines while they are still busy with a mail. Each one before the
// first ordinary header line counts as a sign of waiting, but it stays part of the stored header.
TEST_F(Pop3Dialogue, KeepAliveLinesShowTheWaitAndAreStored) {
  m_account.ReadContents = 0;  // header only: TOP
  const std::string mismatches = Run(std::string(kLogon) +
                                     "C: uidl\nS: +OK\nS: 1 a\nS: .\n"
                                     "C: list\nS: +OK\nS: 1 500\nS: .\n"
                                     "C: top 1 0\nS: +OK\n"
                                     "S: X-McAfeeVS-TimeoutProtection: 1\nS: x-mcafeevs-timeoutprotection: 2\n"
                                     "S: Comments:  \nS: Subject: kept\nS: X-Symantec-TimeoutProtection: late\n"
                                     "S: \nS: .\n"
                                     "C: quit\nS: +OK\n");
  EXPECT_EQ(mismatches, "");
  // Progress of kind 3 carries the running count of filler lines.
  std::vector<int64_t> waits;
  for (const auto& [kind, value] : m_report.ProgressValues()) {
    if (kind == 3) waits.push_back(value);
  }
  // The two protection lines, matched in either case, and the blank Comments line give 1, 2 and 3.
  // The protection line after Subject adds nothing.
  EXPECT_EQ(waits, (std::vector<int64_t>{1, 2, 3}));
  const auto files = SpoolFiles();
  // With TOP there is no whole mail to store, so the header file is the only one, and it is the
  // one marked ";New".
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), "0000000001.tt$");
  EXPECT_EQ(test::ReadFileBytes(files[0]),
            Leading("Header", true, "a") +
                "X-McAfeeVS-TimeoutProtection: 1\r\nx-mcafeevs-timeoutprotection: 2\r\nComments:  \r\n"
                "Subject: kept\r\nX-Symantec-TimeoutProtection: late\r\n\r\n");
  EXPECT_NE(Utf8Of(m_report.ProgressText()).find("◇kept\r\n"), std::string::npos);
}

// The threshold is in units of 1024 bytes and is itself still within the limit: 2048 is fetched
// whole, 2049 by header only. A listed size of 0 says nothing about the real size, so that mail is
// also fetched by header only.
TEST_F(Pop3Dialogue, TheSizeLimitDecidesWholeOrHeader) {
  m_account.ReadContentsLimit = 1;
  m_account.ReadContentsThreshold = 2;
  const std::string mismatches = Run(std::string(kLogon) +
                                     "C: uidl\nS: +OK\nS: 1 at\nS: 2 over\nS: 3 empty\nS: .\n"
                                     "C: list\nS: +OK\nS: 1 2048\nS: 2 2049\nS: 3 0\nS: .\n"
                                     "C: retr 1\nS: +OK\nS: \nS: .\n"
                                     "C: top 2 0\nS: +OK\nS: \nS: .\n"
                                     "C: top 3 0\nS: +OK\nS: \nS: .\n"
                                     "C: quit\nS: +OK\n");
  EXPECT_EQ(mismatches, "");
  // Two files for the whole mail and one for each of the two headers.
  EXPECT_EQ(SpoolFiles().size(), 4u);
}

// Once the answer to RETR breaks off, the client cannot tell where the next answer would begin, so
// it ends the dialogue there without a QUIT.
TEST_F(Pop3Dialogue, ABrokenFetchLeavesAnUnfinishedFileAndSendsNoQuit) {
  struct Case {
    const char* name;
    std::string tail;  // what follows "+OK" to RETR
    const char* error;
  };
  const Case cases[] = {
      {"drop in the body", "S: Subject: cut\nS: \nS: first\n!close\n", "retrコマンドの応答を受信できません（5行目）。受信でエラーが発生しました(NO DATA)。\r\n"},
      {"no final dot, then close", "S: Subject: cut\nS: \nS~ last line\n!close\n", "retrコマンドの応答を受信できません（5行目）。受信でエラーが発生しました(NO DATA)。\r\n"},
      {"endless line", "S: Subject: cut\nS: \n!flood 100000000\n!close\n", "retrコマンドの応答を受信できません（4行目）。受信でエラーが発生しました(LINE TOO LONG)。\r\n"},
      // "..signature" cut after its first byte: a "." without its line end
      // is no end of the mail.
      {"close after a stuffed line's first dot", "S: Subject: cut\nS: \nS: body\nS~ .\n!close\n",
       "retrコマンドの応答を受信できません（6行目）。受信でエラーが発生しました(NO DATA)。\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, lists and report. The spool number then starts again at 1,
    // the mail is unknown again, and the error text is that of this case alone.
    test::AccessInFolder fresh;
    test::TempDir& dir = fresh.dir;
    test::RecordingAccessReport& report = fresh.report;
    AccessContext& access = fresh.access;
    ScriptedServer server(std::string(kLogon) + "C: uidl\nS: +OK\nS: 1 a\nS: .\nC: list\nS: +OK\nS: 1 50\nS: .\n" +
                          "C: retr 1\nS: +OK\n" + c.tail);
    m_account.RecvPort = server.Port();
    auto connection = CreateMSC(false, 5000, 5000, 5000);
    access.connection = connection.get();
    ReceiveAccountMails(access, *connection, m_account, true);
    connection.reset();
    EXPECT_EQ(server.Mismatches(), "");
    EXPECT_EQ(Utf8Of(report.ErrorText()), c.error);
    const auto spool = test::ReadFileBytes(dir / "NEW" / "0000000001.ne$");
    // The first byte of "Type:" stays "$" until the mail is complete, which is how an unfinished
    // file can be told from a finished one.
    EXPECT_TRUE(spool.starts_with("$ype: Received-Mail;New\r\n"));
    // The header file is not made for a broken fetch, although the whole header had arrived.
    EXPECT_FALSE(std::filesystem::exists(dir / "NEW" / "0000000001.tt$"));
    EXPECT_TRUE(fresh.cacheWorkers.Paths().empty());
    // The header arrived, so the mail is listed as new and comes again next time.
    CReceiveMailListsHandle handle(fresh.lists);
    CReceiveMailList* list = handle.Lock().GetList(7, false);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Items.size(), 1u);
    EXPECT_EQ(list->Items[0]->Flags, RMI_NEW);
  }
}

// The refused mail's file stays unfinished: its "$" and leading lines.
TEST_F(Pop3Dialogue, ARefusedFetchLeavesItsFileUnfinishedAndTheNextMailFollows) {
  // A refusal is a complete answer, so the dialogue is still in step and goes on to mail 2 and
  // QUIT, unlike after a broken fetch.
  const std::string mismatches = Run(std::string(kLogon) +
                                     "C: uidl\nS: +OK\nS: 1 gone\nS: 2 here\nS: .\n"
                                     "C: list\nS: +OK\nS: 1 10\nS: 2 10\nS: .\n"
                                     "C: retr 1\nS: -ERR no such message\n"
                                     "C: retr 2\nS: +OK\nS: Subject: two\nS: \nS: .\n"
                                     "C: quit\nS: +OK\n");
  EXPECT_EQ(mismatches, "");
  const auto files = SpoolFiles();
  // One unfinished file for the refused mail, and two for the mail that was fetched.
  ASSERT_EQ(files.size(), 3u);
  size_t unfinished = 0;
  for (const auto& file : files) {
    const std::string bytes = test::ReadFileBytes(file);
    if (bytes.starts_with("$ype: ")) {
      ++unfinished;
      EXPECT_NE(bytes.find("POP3-UIDL: gone\r\n"), std::string::npos);
      // The file ends with the blank line after the leading lines: it was begun before the refusal
      // came, and no mail text followed.
      EXPECT_TRUE(bytes.ends_with("\r\n\r\n"));
    } else {
      EXPECT_TRUE(bytes.starts_with("Type:")) << file;
    }
  }
  EXPECT_EQ(unfinished, 1u);
  EXPECT_NE(Utf8Of(m_report.ErrorText()).find("retrコマンドに対してサーバーからエラーが返されました。-ERR no such message"),
            std::string::npos);
}

TEST_F(Pop3Dialogue, AUidlListLongerThanAnyMailboxIsGivenUp) {
  m_access.maxServerMails = 3;
  struct Case {
    const char* name;
    int mails;
    bool givenUp;  // no LIST, no QUIT: the answer is never read to its end
  };
  // In this order: the report gathers the errors of both.
  const Case cases[] = {{"up to the limit", 3, false}, {"past it", 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The IDs are 103 and 104. With a shared list, m1 to m3 would be known in the second case.
    m_account.ID = 100 + c.mails;  // a list of its own
    std::string transcript = std::string(kLogon) + "C: uidl\nS: +OK\n";
    for (int i = 1; i <= c.mails; ++i) transcript += "S: " + std::to_string(i) + " m" + std::to_string(i) + "\n";
    // The fourth row goes past the limit of 3 before any final dot is sent, so the client must
    // give up without waiting for the end of the answer.
    if (c.givenUp) {
      transcript += "!stall\n";
    } else {
      transcript += "S: .\nC: list\nS: +OK\n";
      for (int i = 1; i <= c.mails; ++i) transcript += "S: " + std::to_string(i) + " 10\n";
      transcript += "S: .\n";
      for (int i = 1; i <= c.mails; ++i) transcript += "C: retr " + std::to_string(i) + "\nS: +OK\nS: \nS: .\n";
      transcript += "C: quit\nS: +OK\n";
    }
    EXPECT_EQ(Run(transcript), "");
    const std::string errors = Utf8Of(m_report.ErrorText());
    EXPECT_EQ(errors.find("uidlコマンドに対する応答のメールが3通を超えたため中断します。") != std::string::npos, c.givenUp)
        << errors;
  }
}

// Two bounds apply to malformed lines. The first 100 are told one by one and the rest are only
// counted; at 1000 the answer is given up.
TEST_F(Pop3Dialogue, MalformedLinesAreReportedBoundedlyAndAFloodEndsTheDialogue) {
  struct Case {
    const char* name;
    int garbage;
    bool ends;  // the answer is given up: no LIST, no QUIT
  };
  const Case cases[] = {{"a few", 3, false}, {"past the report cap", 250, false}, {"a flood", 20000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordingAccessReport report;
    AccessContext access(report, m_lists, m_dir.Path());
    std::string transcript = std::string(kLogon) + "C: uidl\nS: +OK\n";
    for (int i = 0; i < c.garbage; ++i) transcript += "S: garbage" + std::to_string(i) + "\n";
    // Without a single usable UIDL line there is nothing to ask sizes for, so the client goes
    // straight to QUIT.
    transcript += c.ends ? "!stall\n" : "S: .\nC: quit\nS: +OK\n";
    ScriptedServer server(transcript);
    m_account.RecvPort = server.Port();
    m_account.ID = 100 + c.garbage;
    // The limits are longer here because 20000 lines have to pass.
    auto connection = CreateMSC(false, 20000, 20000, 20000);
    access.connection = connection.get();
    ReceiveAccountMails(access, *connection, m_account, true);
    connection.reset();
    EXPECT_EQ(server.Mismatches(), "");
    const auto errors = report.Errors();
    const auto malformed = std::count_if(errors.begin(), errors.end(), [](const auto& e) {
      return Utf8Of(e.text).starts_with("uidlコマンドに対する応答が異常です。");
    });
    EXPECT_EQ(malformed, std::min(c.garbage, 100));
    const std::string all = Utf8Of(report.ErrorText());
    if (c.garbage > 100) {
      const int omitted = c.ends ? 1000 - 100 : c.garbage - 100;
      EXPECT_NE(all.find("ほか" + std::to_string(omitted) + "行の異常な応答は省略しました。"), std::string::npos);
    } else {
      EXPECT_EQ(all.find("省略"), std::string::npos);
    }
    EXPECT_EQ(all.find("異常な行が多すぎるため") != std::string::npos, c.ends);
    // A flood must not end with QUIT; the other cases must not contain LIST.
    for (const std::string& line : server.ClientLines()) EXPECT_NE(line, c.ends ? "quit" : "list");
  }
  m_account.ID = 7;
}

TEST_F(Pop3Dialogue, AMailLargerThanTheLimitStaysOnTheServer) {
  m_access.maxMailBytes = 1000;
  {
    SCOPED_TRACE("LIST names the size: the mail is not asked for");
    // The size of mail 2 does not fit in 32 bits, so it also checks that sizes are read as 64-bit
    // values.
    const std::string mismatches = Run(std::string(kLogon) +
                                       "C: uidl\nS: +OK\nS: 1 small\nS: 2 huge\nS: .\n"
                                       "C: list\nS: +OK\nS: 1 10\nS: 2 5000000000\nS: .\n"
                                       "C: retr 1\nS: +OK\nS: Subject: small\nS: \nS: .\n"
                                       "C: quit\nS: +OK\n");
    EXPECT_EQ(mismatches, "");
    EXPECT_NE(Utf8Of(m_report.ErrorText()).find("大きすぎるためサーバーに残します"), std::string::npos)
        << Utf8Of(m_report.ErrorText());
    EXPECT_EQ(SpoolFiles().size(), 2u);
    // The mail left on the server is not added to the list either.
    ASSERT_EQ(List()->Items.size(), 1u);
    EXPECT_EQ(List()->Items[0]->UIDL, "small");
  }
  {
    SCOPED_TRACE("the server sends more than LIST said: the fetch ends, nothing is left behind");
    test::AccessInFolder fresh;
    test::TempDir& dir = fresh.dir;
    test::RecordingAccessReport& report = fresh.report;
    AccessContext& access = fresh.access;
    access.maxMailBytes = 1000;
    // LIST says 10 bytes, so the mail passes the first check. The 2000-byte line then crosses the
    // limit of 1000 during the fetch, which makes the limit apply to the bytes that really arrive.
    ScriptedServer server(std::string(kLogon) + "C: uidl\nS: +OK\nS: 1 liar\nS: .\n"
                          "C: list\nS: +OK\nS: 1 10\nS: .\n"
                          "C: retr 1\nS: +OK\nS: Subject: liar\nS: \nS: " + std::string(2000, 'x') +
                          "\nS: .\n!stall\n");
    m_account.RecvPort = server.Port();
    auto connection = CreateMSC(false, 5000, 5000, 5000);
    access.connection = connection.get();
    ReceiveAccountMails(access, *connection, m_account, true);
    connection.reset();
    EXPECT_EQ(server.Mismatches(), "");
    for (const std::string& line : server.ClientLines()) EXPECT_NE(line, "quit");
    EXPECT_NE(Utf8Of(report.ErrorText()).find("大きすぎるためサーバーに残します"), std::string::npos)
        << Utf8Of(report.ErrorText());
    std::error_code error;
    // Here the spool file is removed, while a fetch broken by the connection leaves its file with
    // the "$". On an error, is_empty gives false, so a missing folder fails the check too.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "NEW", error));
  }
}

// A server that lists nothing for a moment must not make every mail on it
// new again: the list is kept and the user told.
TEST_F(Pop3Dialogue, AnEmptyUidlAnswerKeepsTheListSaysSoAndStillQuits) {
  {
    CReceiveMailListsHandle handle(m_lists);
    CReceiveMailList* list = handle.Lock().GetList(7, true);
    // Both mails are known from earlier runs, and the server lists neither of them.
    for (const char* uidl : {"old1", "old2"}) {
      auto item = list->NewItem();
      item->UIDL = uidl;
      list->Items.push_back(std::move(item));
    }
  }
  // An empty UIDL answer leaves nothing to ask LIST for, so QUIT follows at once.
  EXPECT_EQ(Run(std::string(kLogon) + "C: uidl\nS: +OK\nS: .\nC: quit\nS: +OK\n"), "");
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->Items.size(), 2u);
  EXPECT_NE(m_report.ErrorText().find(kEmptyServerListingText), std::u16string::npos);
  EXPECT_TRUE(SpoolFiles().empty());
}

// POP3 removes mails only when the session ends with QUIT, so an accepted DELE alone proves
// nothing. The client marks mails gone only once QUIT is answered.
TEST_F(Pop3Dialogue, DeleteOnlyCountsAfterQuit) {
  {
    CReceiveMailListsHandle handle(m_lists);
    CReceiveMailList* list = handle.Lock().GetList(7, true);
    for (const char* uidl : {"a", "b", "c"}) {
      auto item = list->NewItem();
      item->UIDL = uidl;
      // The mails are already held whole and marked for deletion, so the scripts below have DELE
      // but neither LIST nor RETR.
      item->Flags = RMI_WHOLE | RMI_DELETE_NOW;
      item->Size = 10;
      list->Items.push_back(std::move(item));
    }
  }
  // b's DELE is refused; the QUIT is answered, so a and c are gone.
  EXPECT_EQ(Run(std::string(kLogon) +
                "C: uidl\nS: +OK\nS: 1 a\nS: 2 b\nS: 3 c\nS: .\n"
                "C: dele 1\nS: +OK\nC: dele 2\nS: -ERR locked\nC: dele 3\nS: +OK\n"
                "C: quit\nS: +OK\n"),
            "");
  // Deleted mails stay in the list and are only marked; the refused one keeps its place without
  // the mark.
  ASSERT_EQ(List()->Items.size(), 3u);
  EXPECT_EQ(List()->Items[0]->Flags & RMI_GONE, RMI_GONE);
  EXPECT_EQ(List()->Items[1]->Flags & RMI_GONE, 0u);
  EXPECT_EQ(List()->Items[2]->Flags & RMI_GONE, RMI_GONE);
  EXPECT_NE(Utf8Of(m_report.ErrorText()).find("deleコマンドに対してサーバーからエラーが返されました。-ERR locked\r\n"),
            std::string::npos);

  // Without QUIT's answer nothing is marked gone.
  for (auto& item : List()->Items) item->Flags = RMI_WHOLE | RMI_DELETE_NOW;
  EXPECT_EQ(Run(std::string(kLogon) +
                "C: uidl\nS: +OK\nS: 1 a\nS: 2 b\nS: 3 c\nS: .\n"
                "C: dele 1\nS: +OK\nC: dele 2\nS: +OK\nC: dele 3\nS: +OK\n"
                "C: quit\n!close\n"),
            "");
  // The request to delete survives the lost QUIT as well: the next run sends DELE again without
  // the flags being set anew.
  for (auto& item : List()->Items) EXPECT_EQ(item->Flags & RMI_GONE, 0u);

  // A DELE whose answer never comes: its text has no full stop.
  const size_t toldBefore = m_report.ErrorText().size();
  EXPECT_EQ(Run(std::string(kLogon) + "C: uidl\nS: +OK\nS: 1 a\nS: 2 b\nS: 3 c\nS: .\nC: dele 1\n!close\n"), "");
  const std::string told = Utf8Of(m_report.ErrorText().substr(toldBefore));
  EXPECT_NE(told.find("deleコマンドの応答を受信できません受信でエラーが発生しました(NO DATA)。\r\n"), std::string::npos)
      << told;
}

// Some servers give a UIDL out again once its mail is gone. An item marked gone whose UIDL is
// listed again therefore stands for another mail, and its old deletion mark must not apply to it.
TEST_F(Pop3Dialogue, AReusedUidlIsANewMailAndIsNotDeletedUnseen) {
  {
    CReceiveMailListsHandle handle(m_lists);
    CReceiveMailList* list = handle.Lock().GetList(7, true);
    auto item = list->NewItem();
    item->UIDL = "1";
    item->Flags = RMI_WHOLE | RMI_GONE | RMI_DELETE_NOW;
    item->Size = 300;
    list->Items.push_back(std::move(item));
  }
  // The script has no DELE: the mail is sized and fetched like any new one.
  EXPECT_EQ(Run(std::string(kLogon) +
                "C: uidl\nS: +OK\nS: 1 1\nS: .\n"
                "C: list\nS: +OK\nS: 1 77\nS: .\n"
                "C: retr 1\nS: +OK\nS: Subject: fresh\nS: \nS: .\n"
                "C: quit\nS: +OK\n"),
            "");
  ASSERT_EQ(List()->Items.size(), 1u);
  // Both old marks and the old size of 300 are replaced, not combined with the new values.
  EXPECT_EQ(List()->Items[0]->Flags, RMI_NEW);
  EXPECT_EQ(List()->Items[0]->Size, 77);
}

TEST_F(Pop3Dialogue, LogonChoices) {
  {
    SCOPED_TRACE("APOP with the greeting's time stamp");
    Md5Context context;
    MD5Init(context);
    // The APOP digest is the MD5 of the time stamp, angle brackets included, followed directly by
    // the password.
    const std::string input = "<1.2@host>secret";
    MD5Update(context, input.data(), static_cast<uint32_t>(input.size()));
    const std::string digest = MD5HexDigest(context);
    EXPECT_EQ(Run("S: +OK hello <1.2@host>\nC: apop joe " + digest + "\nS: +OK\nC: uidl\nS: +OK\nS: .\nC: quit\nS: +OK\n"), "");
  }
  {
    SCOPED_TRACE("APOP demanded, no time stamp: no password is sent");
    m_account.APOP = 1;
    // The client has to give up by itself: the script expects no line from it after the greeting.
    EXPECT_EQ(Run("S: +OK hello\n!stall\n"), "");
    EXPECT_NE(Utf8Of(m_report.ErrorText()).find("POP3サーバーがセキュリティ保護認証に対応していません。"), std::string::npos);
    m_account.APOP = 0;
  }
  {
    SCOPED_TRACE("no TLS and no permission: no password is sent");
    // Takes back the permission given in the constructor.
    m_account.AllowPlainPassword = 0;
    ScriptedServer server("S: +OK hello\n!stall\n");
    m_account.RecvPort = server.Port();
    auto connection = CreateMSC(false, 5000, 5000, 5000);
    ReceiveAccountMails(m_access, *connection, m_account, true);
    connection.reset();
    // Not even the user name is sent: the check comes before the first command.
    EXPECT_TRUE(server.ClientLines().empty());
    EXPECT_NE(Utf8Of(m_report.ErrorText()).find("暗号化されていない接続ではパスワードを送信しません。"), std::string::npos);
  }
}

TEST_F(Pop3Dialogue, ASilentServerEndsAtTheReceiveLimit) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run("!stall\n", 300), "");
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Ending before kOtherLimitMs shows that the receive limit of 300 ms ended the wait and not one
  // of the other two.
  EXPECT_LT(ms, test::kOtherLimitMs);
  EXPECT_EQ(Utf8Of(m_report.ErrorText()), "挨拶メッセージを受信できません。受信がタイムアウトしました。\r\n");
}

// A failed write is treated like a broken fetch: the rest of the answer is still on its way, so no
// QUIT is sent and the file stays unfinished.
TEST_F(Pop3Dialogue, AFullDiskKeepsTheDollarAndSendsNoQuit) {
  // A file size limit stands in for a full disk: writes past it fail.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Two such lines make 400000 bytes, well past the limit of 100000 set below.
  const std::string body(200000, 'b');
  ScriptedServer server(std::string(kLogon) + "C: uidl\nS: +OK\nS: 1 a\nS: .\nC: list\nS: +OK\nS: 1 300000\nS: .\n" +
                        "C: retr 1\nS: +OK\nS: Subject: big\nS: \nS: " + body + "\nS: " + body + "\nS: .\n!stall\n");
  m_account.RecvPort = server.Port();
  auto connection = CreateMSC(false, 5000, 5000, 5000);
  rlimit small = old;
  // Only the soft limit is lowered, so the process may raise it again. It holds for every file the
  // process writes, so it is in force only around the dialogue.
  small.rlim_cur = 100000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  ReceiveAccountMails(m_access, *connection, m_account, true);
  ::setrlimit(RLIMIT_FSIZE, &old);
  connection.reset();
  EXPECT_EQ(server.Mismatches(), "");
  for (const std::string& line : server.ClientLines()) EXPECT_NE(line, "quit");
  const auto path = m_dir / "NEW" / "0000000001.ne$";
  // The "$" was written with the first lines, while there was still room, and is replaced only
  // when the mail is complete.
  EXPECT_EQ(test::ReadFileBytes(path).substr(0, 1), "$");
  EXPECT_EQ(Utf8Of(m_report.ErrorText()), Utf16ToUtf8(WideFromPath(path)) + "ファイルに書き込めません。\r\n");
}

// A spool file that cannot be made is told right after its path, with no
// line end of its own, and the dialogue ends without QUIT.
TEST_F(Pop3Dialogue, ASpoolFileThatCannotBeMadeIsToldRightAfterItsPath) {
  test::WriteFileBytes(m_dir / "NEW", "a file where the spool folder belongs");
  // The script ends before any RETR: the spool file is made first, so a mail that could not be
  // stored is never asked for.
  EXPECT_EQ(Run(std::string(kLogon) + "C: uidl\nS: +OK\nS: 1 abc\nS: .\nC: list\nS: +OK\nS: 1 120\nS: .\n"), "");
  const std::vector<test::RecordingAccessReport::Error> errors = m_report.Errors();
  ASSERT_FALSE(errors.empty());
  // The last error is the one that ended the dialogue. It has to start with the spool path and end
  // with the message, without a CR LF after it.
  const std::u16string told = errors.back().text;
  EXPECT_TRUE(told.ends_with(u"ファイルを作成できません。")) << Utf16ToUtf8(told);
  EXPECT_TRUE(told.starts_with(WideFromPath(m_dir / "NEW"))) << Utf16ToUtf8(told);
}

}  // namespace
}  // namespace taruvo
