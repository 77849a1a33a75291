// The communication log, byte for byte, through a real connection.
#include "transfer/connection/CRawLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/ScriptedServer.h"
#include "tests/support/TestPaths.h"
#include "transfer/connection/CMSC.h"

namespace taruvo {
namespace {

// Leaving the scope drops the log, so the file is complete when the test reads it afterwards, and
// a failed ASSERT does not leave the log installed for other tests.
struct LogScope {
  explicit LogScope(const std::filesystem::path& path) { SetRawLog(std::make_unique<CRawLog>(path, false)); }
  ~LogScope() { SetRawLog(nullptr); }
};

TEST(CRawLog, RecordsADialogueAsItsEntries) {
  test::TempDir dir;
  // The RawLog directory does not exist yet: the log has to create it, and its mode is checked at
  // the end.
  const auto path = dir / "RawLog" / "log.txt";
  test::ScriptedServer server("S: +OK hi\nC: user joe\nS: +OK\nC: pass secret\nS: +OK in\nS~ tail\n!close");
  {
    LogScope log(path);
    WriteRawLogLine("Account: test");
    auto connection = CreateMSC(false, 5000, 5000, 5000);
    ASSERT_TRUE(connection->Connect(u"127.0.0.1", server.Port(), false));
    std::string line;
    ASSERT_TRUE(connection->ReceiveString(line));
    ASSERT_TRUE(connection->SendString("user joe\r\n"));
    ASSERT_TRUE(connection->ReceiveString(line));
    {
      // Covers one send and one receive, and each leaves its own LOG DISABLED entry in place of
      // its data.
      RawLogDataOffScope hidden;
      ASSERT_TRUE(connection->SendString("pass secret\r\n"));
      ASSERT_TRUE(connection->ReceiveString(line));
    }
    // An empty send is logged as the bare asterisk with no line end, so the next entry continues
    // on the same line as "* tail".
    ASSERT_TRUE(connection->Send("", 0));
    ASSERT_TRUE(connection->ReceiveString(line));
    EXPECT_FALSE(connection->ReceiveString(line));
  }
  // The bytes after the last ### are only a marker: the comparison stops there, and the end of the
  // file is checked apart.
  const std::string expected =
      "###Account: test\r\n"
      "###Connecting to: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"
      " +OK hi\r\n"
      "*user joe\r\n"
      " +OK\r\n"
      "###LOG DISABLED\r\n"
      "###LOG DISABLED\r\n"
      "*"
      " tail\r\n"
      "###\xE5\x8F\x97\xE4\xBF\xA1\xE3\x81\xA7\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";
  const std::string written = test::ReadFileBytes(path);
  // The last event is the NO DATA text in code page 932.
  EXPECT_EQ(written.substr(0, expected.find("###\xE5")), expected.substr(0, expected.find("###\xE5")));
  EXPECT_TRUE(written.ends_with("(NO DATA)\x81\x42\r\n")) << written;
  EXPECT_EQ(written.find("secret"), std::string::npos);
  EXPECT_EQ(server.Mismatches(), "");

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The log holds mail dialogues, so the file and its directory are open to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(path.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(CRawLog, ContinuesAnOldLogAfterItsCtrlZ) {
  test::TempDir dir;
  const auto path = dir / "old.txt";
  test::WriteFileBytes(path, "###old\r\n\x1A");
  {
    LogScope log(path);
    WriteRawLogLine("Aborted");
    WriteRawData("quit\r\n");
  }
  // The Ctrl-Z is overwritten by the first new entry, the old text stays, and no new Ctrl-Z is put
  // at the end.
  EXPECT_EQ(test::ReadFileBytes(path), "###old\r\n###Aborted\r\n*quit\r\n");
}

TEST(CRawLog, AClosedLogWritesNothing) {
  SetRawLog(std::make_unique<CRawLog>(std::nullopt, true));
  WriteRawLogLine("nothing");
  SetRawLog(nullptr);
  test::TempDir dir;
  // Two directory levels are missing here, where the dialogue test lacks one. The log then stays
  // closed, and writing to it does nothing.
  SetRawLog(std::make_unique<CRawLog>(dir / "missing" / "deeper" / "log.txt", true));
  WriteRawLogLine("nothing either");
  SetRawLog(nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing" / "deeper"));
}

}  // namespace
}  // namespace taruvo
