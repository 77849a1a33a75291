// The text and EML outputs of articles over a real data folder: the four
// encodings against bytes written by hand (new, overwrite, append, a
// refused mismatch, a trailing 0x1A cut), EML numbering and the count of
// MIME mails, a cancel after the first file, and the guards: a link to a
// room's log, a FIFO, and a full disk (RLIMIT_FSIZE) that leaves no partial
// file. The whole writes run each way a file system and process allow:
// without a name, and beside the file where no unnamed file can be made or
// named.
#include "platform/outcome/Outcome.h"
#include "ui/output/ArticleOutput.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <filesystem>
#include <map>

#include "codec/textfile/SiblingFileWrite.h"
#include "platform/files/UnnamedFiles.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/KillPoints.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/services/StoreClock.h"
#include "tests/support/DiskThatFailsWrites.h"
#include "tests/support/KillInChild.h"
#include "tests/support/ReceivingRoomTest.h"
#include "tests/support/TestPaths.h"
#include "ui/mailwindow/CTTitleDoc.h"
#include "ui/output/OutputTarget.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

std::string LfToCrLf(std::string_view lf) {
  std::string out;
  for (const char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += static_cast<char>(v);
  return out;
}

// The ways a new or replacing file is written whole, by what the file system
// and the process allow of unnamed files.
struct WholeWay {
  const char* name;
  bool unnamedRefused;   // no unnamed file can be made (vfat, NFS, FUSE)
  UnnamedLinkForm form;  // Neither: made, but never named (no /proc)
  bool besideUntilNext;  // a kill leaves a work file the next output removes
};
constexpr WholeWay kWholeWays[] = {
    {"without a name", false, UnnamedLinkForm::Learn, false},
    {"beside, where no unnamed file can be made", true, UnnamedLinkForm::Learn, true},
    {"beside, where an unnamed file cannot be named", false, UnnamedLinkForm::Neither, true},
};

// Makes the process take one way while it lives (a forked child too).
class WholeWayScope {
 public:
  explicit WholeWayScope(const WholeWay& way) {
    SetUnnamedFilesRefused(way.unnamedRefused);
    SetUnnamedLinkForm(way.form);
  }
  ~WholeWayScope() {
    SetUnnamedFilesRefused(false);
    SetUnnamedLinkForm(UnnamedLinkForm::Learn);
  }
  WholeWayScope(const WholeWayScope&) = delete;
  WholeWayScope& operator=(const WholeWayScope&) = delete;
};

class ArticleOutputTest : public test::ReceivingRoomTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReceivingRoomTest::SetUp());
    fs::create_directories(m_out);
  }

  // Queues a mail; mime: a MIME mail (else a mail of the predecessor's kind
  // cannot come through the queue, so "non-MIME" articles are sent header
  // only).
  void QueueMail(int n, const std::string& type, const std::string& mail) {
    char name[32];
    std::snprintf(name, sizeof name, "%010d.ne$", n);
    test::WriteFileBytes(m_dir / "NEW" / name, "Type: " + type + "\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U" +
                                                   std::to_string(n) + "\r\nTaruvo-Time: " +
                                                   std::to_string(1700000000 + n) + "\r\n\r\n" + LfToCrLf(mail));
  }
  static std::string SimpleMail(int n, const std::string& subject, const std::string& body) {
    return "From: a@example.com\nSubject: " + subject + "\nDate: Mon, 1 Jan 2024 10:0" + std::to_string(n) +
           ":00 +0900\nMessage-ID: <o" + std::to_string(n) + "@example.com>\nContent-Type: text/plain; "
           "charset=us-ascii\n\n" + body;
  }
  // Opens the receiving room (importing the queue) and returns its records
  // in store order, under a shared lock the caller releases.
  std::vector<MAILADDATA*> OpenRecords() {
    EXPECT_TRUE(m_doc.OnOpenDocument(m_dir / m_room->GetIndexPath(), m_registry));
    CMailArticleData* store = m_doc.LockStore(false);
    EXPECT_NE(store, nullptr);
    std::vector<MAILADDATA*> records;
    if (store == nullptr) return records;
    for (size_t i = 0; i < store->GetRecordCount(); ++i) records.push_back(store->GetRecord(i));
    return records;
  }
  CMailArticleData& Store() { return *m_doc.GetStore(); }

  fs::path m_out = m_dir / "out";
  CTTitleDoc m_doc;
};

TEST_F(ArticleOutputTest, MailAsReceivedInEveryModeAgainstHandWrittenBytes) {
  QueueMail(1, "Received-Mail;New", SimpleMail(1, "one", "first body\n"));
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 1u);
  const std::string mail = LfToCrLf(SimpleMail(1, "one", "first body\n"));
  const fs::path path = m_out / "a.txt";
  TextOutputRequest request{1, kTextShiftJis, path};
  int asked = 0;
  ExistingOutput answer = ExistingOutput::Append;
  const auto ask = [&] {
    ++asked;
    return answer;
  };
  ASSERT_TRUE(OutputText(Store(), records, request, m_dir.Path(), ask));
  EXPECT_EQ(test::ReadFileBytes(path), mail) << "new: the mail unchanged, no mark";
  EXPECT_EQ(asked, 0);
  // Append after a trailing end-of-file byte: the byte goes first.
  test::WriteFileBytes(path, "old\r\n\x1A");
  ASSERT_TRUE(OutputText(Store(), records, request, m_dir.Path(), ask));
  EXPECT_EQ(test::ReadFileBytes(path), "old\r\n" + mail);
  EXPECT_EQ(asked, 1);
  answer = ExistingOutput::Overwrite;
  ASSERT_TRUE(OutputText(Store(), records, request, m_dir.Path(), ask));
  EXPECT_EQ(test::ReadFileBytes(path), mail);
  answer = ExistingOutput::Cancel;
  const Outcome cancelled = OutputText(Store(), records, request, m_dir.Path(), ask);
  ASSERT_FALSE(cancelled);
  EXPECT_TRUE(cancelled.Error().text.empty()) << "a cancel is silent";
  EXPECT_EQ(test::ReadFileBytes(path), mail);
  m_doc.UnlockStore(0);
}

TEST_F(ArticleOutputTest, ReadableTextInTheFourEncodings) {
  QueueMail(1, "Received-Mail;New",
            "From: a@example.com\nSubject: =?UTF-8?B?5Lu25ZCN?=\nDate: Mon, 1 Jan 2024 10:01:00 +0900\n"
            "Message-ID: <j1@example.com>\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n"
            "Content-Transfer-Encoding: 8bit\n\n\xE6\x9C\xAC\xE6\x96\x87\n");
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 1u);
  // The readable text in UTF-8 first; the other encodings must carry the
  // same characters, each with its own mark rule.
  const fs::path utf8Path = m_out / "u8.txt";
  ASSERT_TRUE(OutputText(Store(), records, {0, kTextUtf8, utf8Path}, m_dir.Path(), [] { return ExistingOutput::Cancel; }));
  const std::string utf8 = test::ReadFileBytes(utf8Path);
  ASSERT_EQ(utf8.substr(0, 3), Bytes({0xEF, 0xBB, 0xBF}));
  // 件名 and 本文 are in it.
  EXPECT_NE(utf8.find(Bytes({0xE4, 0xBB, 0xB6, 0xE5, 0x90, 0x8D})), std::string::npos);
  EXPECT_NE(utf8.find(Bytes({0xE6, 0x9C, 0xAC, 0xE6, 0x96, 0x87})), std::string::npos);
  struct Case {
    const char* name;
    TextFileEncoding encoding;
    std::string mark;
    std::string subject;  // 件名
    std::string body;     // 本文
  };
  const Case cases[] = {
      {"Shift_JIS", kTextShiftJis, "", Bytes({0x8C, 0x8F, 0x96, 0xBC}), Bytes({0x96, 0x7B, 0x95, 0xB6})},
      {"UTF-16LE", kTextUtf16LE, Bytes({0xFF, 0xFE}), Bytes({0xF6, 0x4E, 0x0D, 0x54}), Bytes({0x2C, 0x67, 0x87, 0x65})},
      {"UTF-16BE", kTextUtf16BE, Bytes({0xFE, 0xFF}), Bytes({0x4E, 0xF6, 0x54, 0x0D}), Bytes({0x67, 0x2C, 0x65, 0x87})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = m_out / (std::string(c.name) + ".txt");
    ASSERT_TRUE(OutputText(Store(), records, {0, c.encoding, path}, m_dir.Path(), [] { return ExistingOutput::Cancel; }));
    const std::string once = test::ReadFileBytes(path);
    EXPECT_EQ(once.substr(0, c.mark.size()), c.mark);
    EXPECT_NE(once.find(c.subject), std::string::npos);
    EXPECT_NE(once.find(c.body), std::string::npos);
    // Append: no second mark, the same text again after the first.
    ASSERT_TRUE(OutputText(Store(), records, {0, c.encoding, path}, m_dir.Path(), [] { return ExistingOutput::Append; }));
    EXPECT_EQ(test::ReadFileBytes(path), once + once.substr(c.mark.size()));
    // A mismatch is refused and leaves the file alone.
    const TextFileEncoding other = c.encoding == kTextUtf8 ? kTextUtf16LE : kTextUtf8;
    const Outcome refused =
        OutputText(Store(), records, {0, other, path}, m_dir.Path(), [] { return ExistingOutput::Append; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error().text, kEncodingMismatch);
    EXPECT_EQ(test::ReadFileBytes(path), once + once.substr(c.mark.size()));
    // Overwrite: the mark again, and only one copy.
    ASSERT_TRUE(OutputText(Store(), records, {0, c.encoding, path}, m_dir.Path(), [] { return ExistingOutput::Overwrite; }));
    EXPECT_EQ(test::ReadFileBytes(path), once);
  }
  // UTF-16 appends at the very end: a last byte 0x1A (half of a unit) stays.
  const fs::path le = m_out / "UTF-16LE.txt";
  const std::string once = test::ReadFileBytes(le);
  test::WriteFileBytes(le, once + Bytes({0x1A, 0x00}));
  ASSERT_TRUE(OutputText(Store(), records, {0, kTextUtf16LE, le}, m_dir.Path(), [] { return ExistingOutput::Append; }));
  EXPECT_EQ(test::ReadFileBytes(le), once + Bytes({0x1A, 0x00}) + once.substr(2));
  m_doc.UnlockStore(0);
}

TEST_F(ArticleOutputTest, OutputNeverLandsOnTheProgramsOwnData) {
  QueueMail(1, "Received-Mail;New", SimpleMail(1, "one", "body\n"));
  const std::vector<MAILADDATA*> records = OpenRecords();
  const fs::path log = m_dir / "LOG" / fs::path(m_room->GetIndexPath()).filename().replace_extension(".DAT");
  ASSERT_TRUE(fs::exists(log));
  const std::string logBytes = test::ReadFileBytes(log);
  fs::create_symlink(log, m_out / "link-to-log.txt");
  fs::create_symlink(m_dir / "LOG" / "NEWFILE.DAT", m_out / "dangling.txt");
  ASSERT_EQ(::mkfifo((m_out / "fifo").c_str(), 0600), 0);
  test::WriteFileBytes(m_dir / "SETTING.DAT", "settings");
  struct Case {
    const char* name;
    fs::path target;
  };
  const Case cases[] = {
      {"a link to a room's log", m_out / "link-to-log.txt"},
      {"the log itself", log},
      {"a data folder file", m_dir / "SETTING.DAT"},
      {"a new file under LOG", m_dir / "LOG" / "x.txt"},
      {"a link to a new file under LOG", m_out / "dangling.txt"},
      {"a FIFO", m_out / "fifo"},
      {"a folder", m_out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool asked = false;
    const Outcome refused = OutputText(Store(), records, {1, kTextShiftJis, c.target}, m_dir.Path(), [&] {
      asked = true;
      return ExistingOutput::Overwrite;
    });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error().text, kCannotOutputThere);
    EXPECT_FALSE(asked);
  }
  EXPECT_EQ(test::ReadFileBytes(log), logBytes);
  EXPECT_EQ(test::ReadFileBytes(m_dir / "SETTING.DAT"), "settings");
  EXPECT_FALSE(fs::exists(m_dir / "LOG" / "NEWFILE.DAT"));
  // A prefix that leads out of the chosen folder is refused.
  EMLOUTPUTJOB job;
  job.folder = m_out;
  job.prefix = u"../x";
  EXPECT_FALSE(OutputEml(Store(), records, job, {}));
  EXPECT_EQ(job.writtenCount, 0u);
  m_doc.UnlockStore(0);
}

// New files overwrite nothing of the program's: a text file and EML files
// may be made in the data folder itself.
TEST_F(ArticleOutputTest, NewFilesMayBeMadeInTheDataFolder) {
  QueueMail(1, "Received-Mail;New", "MIME-Version: 1.0\n" + SimpleMail(1, "one", "body\n"));
  const std::vector<MAILADDATA*> records = OpenRecords();
  bool asked = false;
  ASSERT_TRUE(OutputText(Store(), records, {1, kTextShiftJis, m_dir / "OUT.TXT"}, m_dir.Path(), [&] {
    asked = true;
    return ExistingOutput::Cancel;
  }));
  EXPECT_FALSE(asked);
  EXPECT_NE(test::ReadFileBytes(m_dir / "OUT.TXT").find("Subject: one"), std::string::npos);
  EMLOUTPUTJOB job;
  job.folder = m_dir.Path();
  job.prefix = u"mail";
  CountEmlArticles(records, job);
  ASSERT_EQ(job.mimeCount, 1u);
  ASSERT_TRUE(OutputEml(Store(), records, job, {}));
  EXPECT_EQ(job.writtenCount, 1u);
  EXPECT_TRUE(fs::exists(m_dir / "mail0000001.eml"));
  m_doc.UnlockStore(0);
}

// A disk that fails an EML file's bytes in its write-back, and another
// program's flush told of it first: the batch's own flush still hears of it,
// so no numbered file stands for bytes that were lost.
TEST_F(ArticleOutputTest, AWriteBackFailureToldFirstToAnotherProgramNamesNoEmlFile) {
  test::DiskThatFailsWrites disk;
  if (!disk.Unavailable().empty()) GTEST_SKIP() << disk.Unavailable();
  std::string big = SimpleMail(1, "big", std::string(size_t{12} << 20, 'x') + "\n");
  big.insert(0, "MIME-Version: 1.0\n");
  QueueMail(1, "Received-Mail;New", big);
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 1u);
  EMLOUTPUTJOB job;
  job.folder = disk.Folder();
  job.prefix = u"mail";
  job.nextNumber = 1;
  const Outcome told =
      OutputEml(Store(), records, job, [&] { test::AnotherProgramFlushes(disk.Folder()); });
  ASSERT_FALSE(told);
  EXPECT_EQ(told.Error().text.find(kCannotWriteOutput), 0u);
  EXPECT_EQ(job.writtenCount, 0u);
  EXPECT_FALSE(fs::exists(disk.Folder() / "mail0000001.eml"));
  m_doc.UnlockStore(0);
}

TEST_F(ArticleOutputTest, AFullDiskIsReportedAndLeavesNoPartialFile) {
  std::string big = "From: a@example.com\nSubject: big\nMessage-ID: <big@example.com>\n\n";
  big += std::string(200000, 'x') + "\n";
  QueueMail(1, "Received-Mail;New", big);
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 1u);
  const fs::path path = m_out / "full.txt";
  test::WriteFileBytes(m_out / "kept.txt", "kept\r\n");
  const int status = test::RunInChild([&] {
    // Writes past the limit fail with EFBIG instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    for (const WholeWay& way : kWholeWays) {
      const WholeWayScope scope(way);
      const Outcome fresh =
          OutputText(Store(), records, {1, kTextShiftJis, path}, m_dir.Path(), [] { return ExistingOutput::Cancel; });
      if (fresh || fresh.Error().Message() != kCannotWriteOutput) {
        std::fprintf(stderr, "%s: not refused as unwritten\n", way.name);
        return 4;
      }
    }
    const Outcome append = OutputText(Store(), records, {1, kTextShiftJis, m_out / "kept.txt"}, m_dir.Path(),
                                      [] { return ExistingOutput::Append; });
    if (append) return 5;
    EMLOUTPUTJOB job;
    job.folder = m_out;
    job.prefix = u"mail";
    if (OutputEml(Store(), records, job, {}) || job.writtenCount != 0) return 6;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(path)) << "no partial file stays";
  EXPECT_EQ(test::ReadFileBytes(m_out / "kept.txt"), "kept\r\n") << "an append is cut back";
  EXPECT_FALSE(fs::exists(m_out / "mail0000001.eml"));
  for (const auto& entry : fs::directory_iterator(m_out)) {
    EXPECT_EQ(entry.path().filename(), "kept.txt") << entry.path() << " is left";
  }
  m_doc.UnlockStore(0);
}

// The messages are the texts alone, no path glued before them; a file the
// person may not write is refused, asked or not, and left as it was; an
// overwrite keeps the file's permission bits.
TEST_F(ArticleOutputTest, AnUnwritableFileIsRefusedAndAnOverwriteKeepsTheMode) {
  QueueMail(1, "Received-Mail;New", SimpleMail(1, "one", "body\n"));
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 1u);
  const Outcome refused = OutputText(Store(), records, {1, kTextShiftJis, m_dir.Path() / "LOG" / "OUT.TXT"}, m_dir.Path(),
                                     [] { return ExistingOutput::Overwrite; });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Error().Message(), kCannotOutputThere);
  // The other user reaches the folders (searching them only) and the output folder.
  for (fs::path dir = m_out; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
    if (dir == m_dir.Path().parent_path()) break;
  }
  fs::permissions(m_out, fs::perms::all);
  for (const std::string content : {"old\r\n", ""}) {
    SCOPED_TRACE(content.empty() ? "empty" : "not empty");
    const fs::path locked = m_out / "locked.txt";
    test::WriteFileBytes(locked, content);
    ::chmod(locked.c_str(), 0444);
    // As another user than the file's owner (the tests may run as root).
    const int status = test::RunInChild([&] {
      if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
      bool asked = false;
      const Outcome out = OutputText(Store(), records, {1, kTextShiftJis, locked}, m_dir.Path(), [&] {
        asked = true;
        return ExistingOutput::Overwrite;
      });
      if (out || asked) return 4;
      if (out.Error().Message() == kCannotOpenOutput) return 0;
      std::fprintf(stderr, "told: %s\n", Utf16ToUtf8(out.Error().Message()).c_str());
      return 5;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test::ReadFileBytes(locked), content);
    fs::remove(locked);
  }
  for (const WholeWay& way : kWholeWays) {
    SCOPED_TRACE(way.name);
    const WholeWayScope scope(way);
    for (const unsigned mode : {0644u, 0640u, 0604u}) {
      const fs::path shared = m_out / "shared.txt";
      test::WriteFileBytes(shared, "old\r\n");
      ::chmod(shared.c_str(), mode);
      ASSERT_TRUE(OutputText(Store(), records, {1, kTextShiftJis, shared}, m_dir.Path(),
                             [] { return ExistingOutput::Overwrite; }));
      struct stat info {};
      ASSERT_EQ(::stat(shared.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, mode);
      EXPECT_NE(test::ReadFileBytes(shared), "old\r\n");
    }
  }
  m_doc.UnlockStore(0);
}

// An overwrite of a file that a replacement would harm is written into the
// file itself: one with a second name keeps it, one in a folder the person
// may not write is still overwritten, one of another owner keeps its owner.
// A plain file of the person's own in their folder is replaced whole.
TEST_F(ArticleOutputTest, AnOverwriteKeepsTheFilesNamesOwnerAndFolder) {
  QueueMail(1, "Received-Mail;New", SimpleMail(1, "one", "new body\n"));
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 1u);
  const bool root = ::geteuid() == 0;
  for (fs::path dir = m_out; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
    if (dir == m_dir.Path().parent_path()) break;
  }
  if (root) {
    // The other user reads the mailbox's log.
    fs::path log = m_dir / m_room->GetLogBase();
    log += ".DAT";
    for (const fs::path& dir : {m_dir.Path(), log.parent_path()}) {
      fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
    }
    fs::permissions(log, fs::perms::others_read, fs::perm_options::add);
  }
  struct Row {
    const char* name;
    const char* folder;
    unsigned folderMode;
    bool otherUser;  // written as another user than the files' maker
    bool fileOfWriter;  // the file belongs to that user
    bool secondName;
    bool inPlace;
  };
  const Row rows[] = {
      {"a file with a second name", "linked", 0700, false, false, true, true},
      {"the writer's file in a folder of another", "closed", 0755, true, true, false, true},
      {"a file of another in an open folder", "open", 0777, true, false, false, true},
      {"the person's own file in their folder", "own", 0700, false, false, false, false},
  };
  for (const WholeWay& way : kWholeWays) {
    SCOPED_TRACE(way.name);
    const WholeWayScope scope(way);
    const fs::path base = m_out / std::to_string(&way - kWholeWays);
    fs::create_directories(base);
    fs::permissions(base, fs::perms::others_exec, fs::perm_options::add);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      if (row.otherUser && !root) continue;  // only root can make another user's file
      const fs::path folder = base / row.folder;
      fs::create_directories(folder);
      const fs::path target = folder / "out.txt";
      test::WriteFileBytes(target, "old text, longer than what replaces it\r\n");
      ::chmod(target.c_str(), 0666);
      if (row.fileOfWriter) ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
      if (row.secondName) fs::create_hard_link(target, base / "second.txt");
      ::chmod(folder.c_str(), row.folderMode);
      struct stat before {};
      ASSERT_EQ(::stat(target.c_str(), &before), 0);
      const auto overwrite = [&] {
        return OutputText(Store(), records, {1, kTextShiftJis, target}, m_dir.Path(),
                          [] { return ExistingOutput::Overwrite; });
      };
      if (row.otherUser) {
        const int status = test::RunInChild([&] {
          if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 3;
          const Outcome out = overwrite();
          if (out) return 0;
          std::fprintf(stderr, "told: %s\n", Utf16ToUtf8(out.Error().Message()).c_str());
          return 4;
        });
        EXPECT_EQ(status, 0);
      } else {
        EXPECT_TRUE(overwrite());
      }
      const std::string written = test::ReadFileBytes(target);
      EXPECT_NE(written.find("new body"), std::string::npos);
      EXPECT_EQ(written.find("old text"), std::string::npos) << "the file was emptied first";
      struct stat after {};
      ASSERT_EQ(::stat(target.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino == before.st_ino, row.inPlace);
      EXPECT_EQ(after.st_uid, before.st_uid);
      if (row.secondName) EXPECT_EQ(test::ReadFileBytes(base / "second.txt"), written);
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "nothing beside it";
    }
  }
  m_doc.UnlockStore(0);
}

// A text output killed at any step leaves the folder as it was or with the
// whole new file, never a half file: written without a name, nothing else;
// written beside, at most its work file, which the next text output into
// the folder removes.
TEST_F(ArticleOutputTest, AKilledTextOutputLeavesNothingBehind) {
  const std::string mail = SimpleMail(1, "one", std::string(200000, 'y') + "\n");
  QueueMail(1, "Received-Mail;New", mail);
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 1u);
  const std::string whole = LfToCrLf(mail);
  // An overwrite of old.txt and a new new.txt.
  const auto output = [&](const fs::path& folder) {
    const auto write = [&](const char* name) {
      return OutputText(Store(), records, {1, kTextShiftJis, folder / name}, m_dir.Path(),
                        [] { return ExistingOutput::Overwrite; })
          .Succeeded();
    };
    const bool replaced = write("old.txt");
    const bool made = write("new.txt");
    return replaced && made;
  };
  const auto expectLeft = [&](const fs::path& folder, bool workFiles) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name == "old.txt") {
        const std::string bytes = test::ReadFileBytes(entry.path());
        EXPECT_TRUE(bytes == "old\r\n" || bytes == whole) << "old.txt holds " << bytes.size() << " bytes";
      } else if (name == "new.txt") {
        EXPECT_EQ(test::ReadFileBytes(entry.path()), whole) << "a half file";
      } else {
        EXPECT_TRUE(workFiles && name.starts_with(".taruvo-text-")) << name << " is left";
      }
    }
  };
  for (const WholeWay& way : kWholeWays) {
    SCOPED_TRACE(way.name);
    const WholeWayScope scope(way);
    int kills = 0;
    bool ranWhole = false;
    for (int step = 1; step <= 20 && !ranWhole; ++step) {
      SCOPED_TRACE(step);
      const fs::path folder = m_out / (std::to_string(&way - kWholeWays) + "-" + std::to_string(step));
      fs::create_directories(folder);
      test::WriteFileBytes(folder / "old.txt", "old\r\n");
      const int status = test::RunInChild([&] {
        test::ChooseKillStep(step);
        SetStoreKillPointHook(&test::KillAtChosenStep);
        return output(folder) ? 0 : 1;
      });
      if (status == -SIGKILL) {
        ++kills;
      } else {
        EXPECT_EQ(status, 0);
        ranWhole = true;
      }
      expectLeft(folder, way.besideUntilNext);
      ASSERT_TRUE(output(folder));
      expectLeft(folder, false);
      EXPECT_EQ(test::ReadFileBytes(folder / "old.txt"), whole);
    }
    EXPECT_TRUE(ranWhole);
    EXPECT_GE(kills, 2);
  }
  m_doc.UnlockStore(0);
}

// A whole file is on the disk before it takes its name, whichever way it
// is written: a power loss just after the rename must not leave an empty
// file where the old one stood.
TEST_F(ArticleOutputTest, AWholeFileIsFlushedBeforeItTakesItsName) {
  QueueMail(1, "Received-Mail;New", SimpleMail(1, "one", "body\n"));
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 1u);
  for (const WholeWay& way : kWholeWays) {
    SCOPED_TRACE(way.name);
    const WholeWayScope scope(way);
    const fs::path folder = m_out / std::to_string(&way - kWholeWays);
    fs::create_directories(folder);
    test::WriteFileBytes(folder / "old.txt", "old\r\n");
    for (const char* name : {"new.txt", "old.txt"}) {
      SCOPED_TRACE(name);
      const uint64_t before = SiblingSyncCount();
      ASSERT_TRUE(OutputText(Store(), records, {1, kTextShiftJis, folder / name}, m_dir.Path(),
                             [] { return ExistingOutput::Overwrite; }));
      EXPECT_GE(SiblingSyncCount() - before, 1u) << "renamed before it was flushed";
      EXPECT_EQ(test::ReadFileBytes(folder / name), LfToCrLf(SimpleMail(1, "one", "body\n")));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "nothing beside them";
  }
  m_doc.UnlockStore(0);
}

// An EML export whose log cannot be opened writes nothing and has no message
// of its own: the run's closing "処理を中止しました。" is all the person sees.
TEST_F(ArticleOutputTest, AnEmlExportWithoutItsLogWritesNothingAndTellsNothingMore) {
  QueueMail(1, "Received-Mail;New", SimpleMail(1, "one", "body\n"));
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 1u);
  fs::path log = m_dir / m_room->GetLogBase();
  log += ".DAT";
  ASSERT_TRUE(fs::remove(log));
  EMLOUTPUTJOB job;
  CountEmlArticles(records, job);
  job.folder = m_out;
  job.prefix = u"mail";
  const Outcome out = OutputEml(Store(), records, job, {});
  ASSERT_FALSE(out);
  EXPECT_TRUE(out.Error().text.empty()) << Utf16ToUtf8(out.Error().Message());
  EXPECT_EQ(job.writtenCount, 0u);
  EXPECT_TRUE(fs::is_empty(m_out));
  m_doc.UnlockStore(0);
}

TEST_F(ArticleOutputTest, EmlFilesForTheMimeMailsOnlyNumberedAfterExistingOnes) {
  for (int n = 1; n <= 5; ++n) {
    if (n == 2 || n == 4) {
      // Header-only copies: stored without their mail text.
      QueueMail(n, "Received-Header;New",
                "From: h@example.com\nSubject: head " + std::to_string(n) + "\nMessage-ID: <h" + std::to_string(n) +
                    "@example.com>\n");
    } else {
      QueueMail(n, "Received-Mail;New", SimpleMail(n, "mail " + std::to_string(n), "body\n"));
    }
  }
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 5u);
  EMLOUTPUTJOB job;
  CountEmlArticles(records, job);
  const uint32_t mime = job.mimeCount;
  EXPECT_EQ(job.mimeCount + job.nonMimeCount, 5u);
  job.folder = m_out;
  job.prefix = u"mail";
  test::WriteFileBytes(m_out / "mail0000011.eml", "earlier");
  test::WriteFileBytes(m_out / "mail12.eml", "not ours");
  job.nextNumber = FirstFreeEmlNumber(m_out, job.prefix);
  EXPECT_EQ(job.nextNumber, 12u);
  EXPECT_EQ(MakeEmlFileName(job, 12), u"mail0000012.eml");
  ASSERT_TRUE(OutputEml(Store(), records, job, {}));
  EXPECT_EQ(job.writtenCount, mime);
  for (uint32_t i = 0; i < mime; ++i) EXPECT_TRUE(fs::exists(MakeEmlFilePath(job, 12 + i)));
  EXPECT_EQ(test::ReadFileBytes(m_out / "mail0000011.eml"), "earlier");
  const std::string first = test::ReadFileBytes(m_out / "mail0000012.eml");
  EXPECT_EQ(first, LfToCrLf(SimpleMail(1, "mail 1", "body\n"))) << "the stored mail unchanged";
  struct stat info {};
  ASSERT_EQ(::stat((m_out / "mail0000012.eml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Cancel after the first file: one file.
  EMLOUTPUTJOB cancelled;
  cancelled.folder = m_out;
  cancelled.prefix = u"cut";
  cancelled.nextNumber = FirstFreeEmlNumber(m_out, cancelled.prefix);
  ASSERT_TRUE(OutputEml(Store(), records, cancelled, [&] { cancelled.cancel = 1; }));
  EXPECT_EQ(cancelled.writtenCount, 1u);
  EXPECT_TRUE(fs::exists(m_out / "cut0000001.eml"));
  EXPECT_FALSE(fs::exists(m_out / "cut0000002.eml"));
  // An existing file is never written over: files that appeared after the
  // numbering was chosen move the mails on to the next free numbers.
  EMLOUTPUTJOB clash;
  clash.folder = m_out;
  clash.prefix = u"mail";
  clash.nextNumber = 11;
  ASSERT_TRUE(OutputEml(Store(), records, clash, {}));
  EXPECT_EQ(clash.writtenCount, mime);
  EXPECT_EQ(test::ReadFileBytes(m_out / "mail0000011.eml"), "earlier");
  EXPECT_EQ(test::ReadFileBytes(MakeEmlFilePath(clash, 12 + mime)), first);
  EXPECT_TRUE(fs::exists(MakeEmlFilePath(clash, 12 + 2 * mime - 1)));
  EXPECT_FALSE(fs::exists(MakeEmlFilePath(clash, 12 + 2 * mime)));
  // Past the last number the run stops with the one message that says so.
  EMLOUTPUTJOB full;
  full.folder = m_out;
  full.prefix = u"last";
  full.nextNumber = kLastEmlNumber;
  const Outcome stopped = OutputEml(Store(), records, full, {});
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.Error().text, u"出力ファイルに書き込めません。");
  EXPECT_EQ(full.writtenCount, 1u);
  m_doc.UnlockStore(0);
}

// An EML export killed at any step leaves each numbered file whole or not
// there at all; the next export numbers on after what is there, writes
// every mail whole and clears the hidden files the killed one left.
TEST_F(ArticleOutputTest, AKilledEmlExportLeavesNoNumberedFileCutShort) {
  std::vector<std::string> expected;
  for (int n = 1; n <= 3; ++n) {
    std::string body;
    // Several blocks of the file layer, so that a cut file is shorter.
    for (int line = 0; line < 12000; ++line) body += "mail " + std::to_string(n) + " line " + std::to_string(line) + "\n";
    const std::string mail = SimpleMail(n, "big " + std::to_string(n), body);
    QueueMail(n, "Received-Mail;New", mail);
    expected.push_back(LfToCrLf(mail));
  }
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 3u);
  const auto numbered = [](const fs::path& folder) {
    std::map<uint32_t, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.size() == 15 && name.starts_with("mail") && name.ends_with(".eml")) {
        files[static_cast<uint32_t>(std::stoul(name.substr(4, 7)))] = test::ReadFileBytes(entry.path());
      }
    }
    return files;
  };
  int kills = 0;
  // Every step that kills is tried, then one that runs whole.
  bool ranWhole = false;
  for (int step = 1; step <= 40 && !ranWhole; ++step) {
    SCOPED_TRACE(step);
    const fs::path folder = m_out / ("run" + std::to_string(step));
    fs::create_directories(folder);
    const int status = test::RunInChild([&] {
      EMLOUTPUTJOB job;
      job.folder = folder;
      job.prefix = u"mail";
      job.nextNumber = 1;
      test::ChooseKillStep(step);
      SetStoreKillPointHook(&test::KillAtChosenStep);
      return OutputEml(Store(), records, job, {}) ? 0 : 1;
    });
    if (status == -SIGKILL) {
      ++kills;
    } else {
      EXPECT_EQ(status, 0);
      ranWhole = true;
    }
    const std::map<uint32_t, std::string> left = numbered(folder);
    for (const auto& [number, bytes] : left) {
      ASSERT_LE(number, expected.size());
      EXPECT_EQ(bytes, expected[number - 1]) << "mail" << number << ".eml is cut short";
    }
    EMLOUTPUTJOB next;
    next.folder = folder;
    next.prefix = u"mail";
    next.nextNumber = FirstFreeEmlNumber(folder, next.prefix);
    ASSERT_TRUE(OutputEml(Store(), records, next, {}));
    const std::map<uint32_t, std::string> after = numbered(folder);
    ASSERT_EQ(after.size(), left.size() + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(after.at(static_cast<uint32_t>(left.size() + 1 + i)), expected[i]);
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path() << " is left";
    }
  }
  EXPECT_TRUE(ranWhole);
  // Each file's copy and the naming of the batch at least.
  EXPECT_GE(kills, 4);
  m_doc.UnlockStore(0);
}

// Exporting many mails asks the disk for a flush per batch, not per file:
// on a disk one flush a file made an export of thousands of mails many
// times slower than writing the files.
TEST_F(ArticleOutputTest, AnEmlExportFlushesTheDiskPerBatchNotPerFile) {
  constexpr int kMails = 600;
  for (int n = 1; n <= kMails; ++n) QueueMail(n, "Received-Mail;New", SimpleMail(n, "mail " + std::to_string(n), "body\n"));
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), static_cast<size_t>(kMails));
  EMLOUTPUTJOB job;
  job.folder = m_out;
  job.prefix = u"many";
  uint32_t progress = 0;
  const uint64_t before = SiblingSyncCount();
  ASSERT_TRUE(OutputEml(Store(), records, job, [&] { progress = job.writtenCount; }));
  const uint64_t syncs = SiblingSyncCount() - before;
  EXPECT_EQ(job.writtenCount, static_cast<uint32_t>(kMails));
  EXPECT_EQ(progress, static_cast<uint32_t>(kMails)) << "the progress counts every file written";
  EXPECT_LE(syncs, 4u) << "one flush of the disk a file";
  EXPECT_EQ(test::ReadFileBytes(MakeEmlFilePath(job, kMails)), LfToCrLf(SimpleMail(kMails, "mail " + std::to_string(kMails), "body\n")));
  size_t hidden = 0;
  for (const auto& entry : fs::directory_iterator(m_out)) hidden += entry.path().filename().string().starts_with(".") ? 1 : 0;
  EXPECT_EQ(hidden, 0u) << "no hidden file is left";
  m_doc.UnlockStore(0);
}

// A file system that keeps no access lists answers ENOTSUP, not ENODATA:
// its files have none, and are replaced whole like any other of the
// person's own.
TEST(AccessListTest, OnlyTheAnswersThatSayNoneCountAsNone) {
  struct Case {
    const char* name;
    int error;
    bool none;
  };
  const Case cases[] = {
      {"none set", ENODATA, true},
      {"a file system without access lists", ENOTSUP, true},
      {"the same under its other name", EOPNOTSUPP, true},
      {"no right to ask", EACCES, false},
      {"gone meanwhile", ENOENT, false},
      {"an access list too long for no buffer", ERANGE, false},
      {"a disk error", EIO, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NoAccessListError(c.error), c.none);
  }
}

TEST(EmlNamesTest, PrefixesThatWouldLeaveTheFolderAreRefused) {
  struct Case {
    const char* name;
    std::u16string prefix;
    bool usable;
  };
  const Case cases[] = {
      {"plain", u"mail", true},       {"empty", u"", true},           {"Japanese", u"メール", true},
      {"slash", u"a/b", false},       {"parent", u"..", false},       {"dot", u".", false},
      {"control", u"a\nb", false},    {"long", std::u16string(201, u'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsUsableEmlPrefix(c.prefix), c.usable);
  }
}

}  // namespace
}  // namespace taruvo

namespace taruvo {
namespace {

// ASCII text as UTF-16 code units in either byte order.
std::string GoldenUtf16(std::string_view ascii, bool bigEndian) {
  std::string out;
  for (const char c : ascii) {
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

// Whole files, byte for byte: the readable text of one mail (the date and
// sender line, the subject, a blank line, the body, a blank line) new, after
// an overwrite and after an append, in each encoding.
TEST_F(ArticleOutputTest, ReadableTextGoldenFilesNewOverwriteAppend) {
  QueueMail(1, "Received-Mail;New",
            "From: a@example.com\nSubject: =?UTF-8?B?5Lu25ZCN?=\nDate: Mon, 1 Jan 2024 10:01:00 +0900\n"
            "Message-ID: <g1@example.com>\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n"
            "Content-Transfer-Encoding: 8bit\n\n\xE6\x9C\xAC\xE6\x96\x87\n");
  const std::vector<MAILADDATA*> records = OpenRecords();
  ASSERT_EQ(records.size(), 1u);
  const std::string line = "2024/01/01 10:01 a@example.com\r\n";
  const std::string le = GoldenUtf16(line, false), be = GoldenUtf16(line, true);
  struct Golden {
    const char* name;
    TextFileEncoding encoding;
    std::string mark;
    std::string text;  // after the mark
    bool trimsEof;     // an appended file loses a last 0x1A first
  };
  const Golden rows[] = {
      {"Shift_JIS", kTextShiftJis, "",
       line + Bytes({0x8C, 0x8F, 0x96, 0xBC, 0x0D, 0x0A, 0x0D, 0x0A, 0x96, 0x7B, 0x95, 0xB6, 0x0D, 0x0A, 0x0D, 0x0A}),
       true},
      {"UTF-8", kTextUtf8, Bytes({0xEF, 0xBB, 0xBF}),
       line + Bytes({0xE4, 0xBB, 0xB6, 0xE5, 0x90, 0x8D, 0x0D, 0x0A, 0x0D, 0x0A, 0xE6, 0x9C, 0xAC, 0xE6, 0x96, 0x87,
                     0x0D, 0x0A, 0x0D, 0x0A}),
       true},
      {"UTF-16LE", kTextUtf16LE, Bytes({0xFF, 0xFE}),
       le + Bytes({0xF6, 0x4E, 0x0D, 0x54, 0x0D, 0x00, 0x0A, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x2C, 0x67, 0x87, 0x65,
                   0x0D, 0x00, 0x0A, 0x00, 0x0D, 0x00, 0x0A, 0x00}),
       false},
      {"UTF-16BE", kTextUtf16BE, Bytes({0xFE, 0xFF}),
       be + Bytes({0x4E, 0xF6, 0x54, 0x0D, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x0D, 0x00, 0x0A, 0x67, 0x2C, 0x65, 0x87,
                   0x00, 0x0D, 0x00, 0x0A, 0x00, 0x0D, 0x00, 0x0A}),
       false},
  };
  for (const Golden& g : rows) {
    SCOPED_TRACE(g.name);
    const fs::path path = m_out / (std::string("golden-") + g.name + ".txt");
    const auto write = [&](ExistingOutput how) {
      return OutputText(Store(), records, {0, g.encoding, path}, m_dir.Path(), [how] { return how; });
    };
    ASSERT_TRUE(write(ExistingOutput::Cancel));
    EXPECT_EQ(test::ReadFileBytes(path), g.mark + g.text) << "new";
    ASSERT_TRUE(write(ExistingOutput::Append));
    EXPECT_EQ(test::ReadFileBytes(path), g.mark + g.text + g.text) << "appended";
    ASSERT_TRUE(write(ExistingOutput::Overwrite));
    EXPECT_EQ(test::ReadFileBytes(path), g.mark + g.text) << "overwritten";
    if (g.trimsEof) {
      test::WriteFileBytes(path, g.mark + g.text + "\x1A");
      ASSERT_TRUE(write(ExistingOutput::Append));
      EXPECT_EQ(test::ReadFileBytes(path), g.mark + g.text + g.text) << "appended after an end-of-file byte";
    }
  }
  m_doc.UnlockStore(0);
}

}  // namespace
}  // namespace taruvo
