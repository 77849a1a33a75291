// The import of the incoming queue: a NEW/ folder of every kind of queue
// file imports to the expected records, head-only copies give way to whole
// ones, nothing unfinished is ever deleted, and a process killed at any
// step of the import loses and doubles nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "codec/decode/CUnicodeCache.h"
#include "codec/fragment/CFragmentManager.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/settings/CCyclicTextLog.h"
#include "store/files/DataFolder.h"
#include "store/files/KillPoints.h"
#include "store/files/QueueFolder.h"
#include "store/files/StoreReport.h"
#include "store/files/StoreTexts.h"
#include "store/import/ImportServices.h"
#include "store/import/NewMailImport.h"
#include "store/import/SpoolUnicodeCache.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/services/StoreClock.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Builds a queue file as received: the type line, the internal lines, a blank line, then the mail.
// n sets Taruvo-Time and the Subject (n = 1 gives 1700000001 and "mail 1") while the Date header
// is fixed, and an empty body leaves a file that ends at the blank line after the header.
std::string ReceivedMail(std::string_view type, int n, std::string_view uidl, std::string_view messageId,
                         std::string_view body = "body line\r\n") {
  return std::string(type) + "\r\nMy-Account: me@example.com\r\nPOP3-UIDL: " + std::string(uidl) +
         "\r\nTaruvo-Time: " + std::to_string(1700000000 + n) +
         "\r\n\r\nFrom: sender@example.com\r\nDate: Mon, 5 Jun 2023 10:20:30 +0900\r\nMessage-ID: " +
         std::string(messageId) + "\r\nSubject: mail " + std::to_string(n) + "\r\n\r\n" + std::string(body);
}

// What follows the type line: the article as the room stores it.
std::string Article(std::string_view queued) { return std::string(queued.substr(queued.find('\n') + 1)); }

// A room that takes the queue, in a registry of the test's own. The registry, the clear-new time
// and the kill hook are set globally, so SetUp and TearDown have to keep one test from reaching
// the next.
class QueueImportTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    fs::create_directory(m_dir / "NEW");
    m_room = m_registry.GetTempRoom(true);
    ASSERT_NE(m_room, nullptr);
    m_previousRegistry = SetRoomRegistry(&m_registry);
    SetTimeClearNew(0);
  }
  void TearDown() override {
    SetRoomRegistry(m_previousRegistry);
    SetStoreKillPointHook(nullptr);
  }

  fs::path Queue(std::string_view name) const { return m_dir / "NEW" / std::string(name); }
  void WriteQueue(std::string_view name, std::string_view bytes) const {
    std::ofstream out(Queue(name), std::ios::binary);
    out << bytes;
  }
  // Load's outcome is dropped, so a room that did not load shows only in what the caller checks
  // afterwards. Each call makes a new store that reads the room from disk, which is how tests
  // check what was really saved.
  std::unique_ptr<CMailArticleData> OpenRoom() const {
    auto store = std::make_unique<CMailArticleData>();
    (void)store->Load(m_room->GetIndexPath(), StoreText::kIndexFile);
    return store;
  }
  // Writes the queue file and, as the cache workers do, its ".uc$".
  void WriteQueueWithCache(std::string_view name, std::string_view bytes) const {
    // The cache is made from the queue file as read back from disk, so the file has to be written
    // first. A failed ASSERT leaves only this helper; the calling test goes on.
    WriteQueue(name, bytes);
    CXXFile spool(CTArticleData::kTextBlockSize);
    ASSERT_TRUE(spool.Open(Queue(name), CFileMode::modeRead, false));
    ASSERT_EQ(WriteSpoolUnicodeCache(Queue(name), spool), SpoolCacheResult::Written);
  }
  std::set<std::string> QueueNames() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir / "NEW")) names.insert(entry.path().filename().string());
    return names;
  }

  CRoomInfoArray m_registry;
  CRoomInfo* m_room = nullptr;
  CRoomInfoArray* m_previousRegistry = nullptr;
};

// Files 1 to 4, 10 and 11 are to become records, in the order of their numbers, and the rest must
// stay. The ids follow that order, so a file wrongly taken or left out shifts the ids of the
// records after it.
TEST_F(QueueImportTest, NewFolderFixtureImportsToTheExpectedRecords) {
  const std::string whole1 = ReceivedMail("Type: Received-Mail;New", 1, "U1", "<1@example.com>");
  WriteQueue("0000000001.ne$", whole1);
  WriteQueue("0000000001.tt$", ReceivedMail("Type: Received-Header;New", 1, "U1", "<1@example.com>", ""));
  const std::string header2 = ReceivedMail("Type: Received-Header", 2, "U2", "<2@example.com>", "");
  WriteQueue("0000000002.tt$", header2);
  const std::string lower3 = ReceivedMail("type: received-mail;new", 3, "U3", "<3@example.com>");
  WriteQueue("0000000003.NE$", lower3);
  const std::string sent4 =
      "Type: Sent-Mail\r\nMy-Account: me@example.com\r\nTaruvo-Time: 1700000004\r\n\r\nFrom: me@example.com\r\n"
      "Message-ID: <4@example.com>\r\nSubject: sent\r\n\r\nno line end at the end";
  WriteQueue("0000000004.ne$", sent4);
  // This and the next two hold a complete mail, so it is the name alone that keeps them out: a
  // queue name has exactly ten digits and ends right after the extension.
  WriteQueue("000000005.ne$", whole1);    // nine digits
  WriteQueue("00000000006.ne$", whole1);  // eleven digits
  WriteQueue("0000000006.ne$x", whole1);
  // These names are right, so what keeps the files out is their content: too short, no type line,
  // or nothing at all.
  WriteQueue("0000000007.ne$", "abc");
  WriteQueue("0000000008.ne$", std::string(100, 'x'));
  WriteQueue("0000000009.ne$", "$" + ReceivedMail("ype: Received-Mail", 9, "U9", "<9@example.com>").substr(1));
  WriteQueue("0000000012.ne$", "");
  const std::string cached10 = ReceivedMail("Type: Received-Mail;New", 10, "U10", "<10@example.com>");
  WriteQueueWithCache("0000000010.ne$", cached10);
  // It shares the Message-ID of mail 10, so a check of the key alone would accept the cache copied
  // below; the longer body is what makes it differ. Both are whole copies and both are kept.
  const std::string other11 =
      ReceivedMail("Type: Received-Mail;New", 11, "U11", "<10@example.com>", "a longer body\r\nof two lines\r\n");
  WriteQueue("0000000011.ne$", other11);
  // A cache of another mail under 11's name: its length does not fit.
  fs::copy_file(Queue("0000000010.ne$.uc$"), Queue("0000000011.ne$.uc$"));

  auto store = OpenRoom();
  ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
  EXPECT_TRUE(store->TakeReports().empty());

  struct Expected {
    const char* name;
    uint32_t id, number, flags;
    uint16_t kind;
    std::string article;
  };
  // The numbers count received mail: the sent copy shows 4 without using it up, so mail 10 has id
  // 5 but number 4, and mail 11 has id 6 and number 5. The flags follow the type line: 0x400000 is
  // expected for ";New" and for the sent copy, but not for the lower-case line.
  const Expected expected[] = {
      {"whole with header copy", 1, 1, 0x400041, 0x10, Article(whole1)},
      {"header only, no ;New", 2, 2, 0x40, 0x10, Article(header2)},
      {"lower case, ;new", 3, 3, 0x41, 0x10, Article(lower3)},
      {"sent copy", 4, 4, 0x400041, 0x12, Article(sent4) + "\r\n"},
      {"good cache", 5, 4, 0x400041, 0x10, Article(cached10)},
      {"bad cache", 6, 5, 0x400041, 0x10, Article(other11)},
  };
  ASSERT_EQ(store->GetRecordCount(), std::size(expected));
  CXXFile cache(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(store->OpenUnicodeCacheForRead(cache));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    MAILADDATA& record = *store->GetRecord(i);
    EXPECT_EQ(record.id, e.id);
    EXPECT_EQ(record.number, e.number);
    EXPECT_EQ(record.flags & ~MailFlag::kChanged, e.flags);
    EXPECT_EQ(record.kind, e.kind);
    EXPECT_EQ(ArticleBytes(*store, record), e.article);
    EXPECT_EQ(record.parentId, 0u);
    // The import leaves the thread link open: no parent yet, and the mark that the reference is
    // still to be resolved.
    EXPECT_EQ(record.referenceDistance, kUnresolvedReference);
    CUnicodeCache read;
    // Every record has a readable cache, also those whose queue file came without one or with the
    // wrong one, so the import makes what it cannot take over.
    ASSERT_NE(record.cacheOffset, kNoCacheOffset);
    EXPECT_TRUE(read.Read(cache, record.cacheOffset, true, record.key));
  }
  // What was refused stays under its own name, and the .uc$ files of both cached mails are gone,
  // the ill-fitting one included.
  EXPECT_EQ(QueueNames(), (std::set<std::string>{"000000005.ne$", "00000000006.ne$", "0000000006.ne$x",
                                                 "0000000007.ne$", "0000000008.ne$", "0000000009.ne$",
                                                 "0000000012.ne$"}));
  EXPECT_FALSE(fs::exists(NewMailImport(*store).StagingFilePath()));
  EXPECT_FALSE(fs::exists(NewMailImport(*store).ImportJournalPath()));
  // The index on disk holds them.
  store.reset();
  EXPECT_EQ(OpenRoom()->GetRecordCount(), std::size(expected));
}

TEST_F(QueueImportTest, EmptyQueueStillSavesAndLeavesNoStagingFile) {
  auto store = OpenRoom();
  ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
  EXPECT_FALSE(fs::exists(NewMailImport(*store).StagingFilePath()));
  EXPECT_EQ(store->GetRecordCount(), 0u);
}

TEST_F(QueueImportTest, OnlyTheReceivingRoomImports) {
  WriteQueue("0000000001.ne$", ReceivedMail("Type: Received-Mail", 1, "U1", "<1@x>"));
  CRoomInfo* other = m_registry.GetRoom(0, true);
  CMailArticleData store;
  (void)store.Load(other->GetIndexPath(), StoreText::kIndexFile);
  EXPECT_FALSE(NewMailImport(store).ImportNewMailFiles(0));
  EXPECT_TRUE(fs::exists(Queue("0000000001.ne$")));
}

TEST_F(QueueImportTest, AnArticleReceivedBeforeTheClearNewTimeMovesItBack) {
  // This is later than both receive times, and the first file is not the earliest one, so taking
  // the first mail's time would give 1700000002 and fail the check below.
  SetTimeClearNew(1800000000);
  WriteQueue("0000000001.ne$", ReceivedMail("Type: Received-Mail;New", 2, "U2", "<2@x>"));
  WriteQueue("0000000002.ne$", ReceivedMail("Type: Received-Mail;New", 1, "U1", "<1@x>"));
  auto store = OpenRoom();
  ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
  // The earliest receive time wins; each article keeps its own time.
  EXPECT_EQ(TimeClearNew(), 1700000001);
  ASSERT_EQ(store->GetRecordCount(), 2u);
  EXPECT_EQ(store->GetRecord(0)->timestamp, 1700000002);
  EXPECT_EQ(store->GetRecord(1)->timestamp, 1700000001);
  EXPECT_TRUE(CTArticleData::IsArticleNew(*store->GetRecord(0)));
  EXPECT_TRUE(CTArticleData::IsArticleNew(*store->GetRecord(1)));
  EXPECT_EQ(store->Counters().newArticles, 2u);
}

// A piece whose file in Fragments cannot be made is told with that file's
// path, and its queue file stays for the next import.
TEST_F(QueueImportTest, APieceTheFragmentManagerCannotStoreIsTold) {
  // With a plain file of this name in place, nothing can be created below it, which makes each
  // write of a fragment fail.
  test::WriteFileBytes(m_dir / "Fragments", "a file where the folder should be");
  CFragmentManager fragments(m_dir.Path());
  fragments.Load();
  CFragmentManager* previous = SetImportFragmentManager(&fragments);
  WriteQueue("0000000001.ne$",
             "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U1\r\nTaruvo-Time: 1700000001"
             "\r\n\r\nFrom: sender@example.com\r\nMessage-ID: <p1@x>\r\nContent-Type: message/partial; "
             "id=\"split@x\"; number=1; total=2\r\n\r\nfirst half\r\n");
  auto store = OpenRoom();
  ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
  SetImportFragmentManager(previous);
  // Neither the set's index file nor the piece's own file could be made.
  const std::vector<StoreReport> reports = store->TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].failure.path, m_dir / "Fragments" / "00000001_INDEX.DAT");
  EXPECT_EQ(reports[1].failure.path, m_dir / "Fragments" / "00000001_00001.DAT");
  for (const StoreReport& report : reports) EXPECT_EQ(report.failure.text, u" ファイルを開けません。");
  EXPECT_TRUE(fs::exists(Queue("0000000001.ne$")));
  EXPECT_EQ(store->GetRecordCount(), 0u);
}

// One letter is one queue file. uidls runs on through before and arriving, so for "H" then "W"
// with {"U", "V"} the stored head has U and the arriving whole mail V; they are different server
// mails, and ids 1 and 2 are both kept.
struct DuplicateCase {
  const char* name;
  // In the room before, then arriving; "W" whole, "H" head only.
  const char* before;
  const char* arriving;
  std::vector<std::string> uidls;  // one per mail, before then arriving
  std::vector<uint32_t> keptIds;
  std::vector<uint32_t> keptFlags;  // content flag of each kept record
};

TEST_F(QueueImportTest, HeadOnlyCopiesGiveWayToWholeOnes) {
  const DuplicateCase cases[] = {
      {"head arrives while whole is stored", "W", "H", {"U", "U"}, {1}, {1}},
      {"whole arrives while head is stored: it takes the old id", "H", "W", {"U", "U"}, {1}, {1}},
      {"two whole copies are both kept", "W", "W", {"U", "U"}, {1, 2}, {1, 1}},
      {"other server ids are no duplicates", "H", "W", {"U", "V"}, {1, 2}, {0, 1}},
      {"head and whole arriving together", "", "HW", {"U", "U"}, {1}, {1}},
  };
  for (const DuplicateCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_dir / "LOG");
    fs::create_directory(m_dir / "LOG");
    size_t n = 0;
    // Apart from server id, type line and body the copies are identical, time and Message-ID
    // included, so those three decide the outcome.
    const auto queue = [&](char form) {
      const bool whole = form == 'W';
      const std::string mail = ReceivedMail(whole ? "Type: Received-Mail" : "Type: Received-Header", 0,
                                            c.uidls[n], "<same@example.com>", whole ? "body\r\n" : "");
      WriteQueue(QueueFileName(n + 1, !whole), mail);
      ++n;
    };
    for (const char* p = c.before; *p; ++p) queue(*p);
    if (*c.before) {
      ASSERT_TRUE(NewMailImport(*OpenRoom()).ImportNewMailFiles(0));
    }
    for (const char* p = c.arriving; *p; ++p) queue(*p);
    auto store = OpenRoom();
    ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
    std::vector<uint32_t> ids, flags;
    for (size_t i = 0; i < store->GetRecordCount(); ++i) {
      ids.push_back(store->GetRecord(i)->id);
      flags.push_back(store->GetRecord(i)->flags & MailFlag::kContent);
    }
    EXPECT_EQ(ids, c.keptIds);
    EXPECT_EQ(flags, c.keptFlags);
    // A copy that made no record of its own must leave the queue too, or it would be imported
    // again next time.
    EXPECT_TRUE(QueueNames().empty());
  }
}

TEST_F(QueueImportTest, UnopenableFilesLeaveTheQueueAsItWas) {
  const std::string mail = ReceivedMail("Type: Received-Mail", 1, "U1", "<1@x>");
  WriteQueue("0000000001.ne$", mail);
  auto store = OpenRoom();
  // A log that cannot be opened (a folder in its place).
  fs::create_directory(store->GetTextFilePath());
  const Outcome logRefused = NewMailImport(*store).ImportNewMailFiles(0);
  ASSERT_FALSE(logRefused);
  EXPECT_NE(logRefused.Error().Message().find(store->GetTextFilePath().u16string()), std::u16string::npos);
  EXPECT_EQ(QueueNames(), std::set<std::string>{"0000000001.ne$"});
  fs::remove(store->GetTextFilePath());
  // The same for the staging file.
  fs::create_directory(NewMailImport(*store).StagingFilePath());
  EXPECT_FALSE(NewMailImport(*store).ImportNewMailFiles(0));
  EXPECT_EQ(QueueNames(), std::set<std::string>{"0000000001.ne$"});
  fs::remove(NewMailImport(*store).StagingFilePath());
  // The same store object is used after two refusals, so neither may have left a record behind:
  // exactly one copy is imported.
  ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
  ASSERT_EQ(store->GetRecordCount(), 1u);
  EXPECT_EQ(ArticleBytes(*store, *store->GetRecord(0)), Article(mail));
}

TEST_F(QueueImportTest, QueueFolderThatIsALinkIsNeverFollowed) {
  test::TempDir elsewhere;
  const std::string mail = ReceivedMail("Type: Received-Mail", 1, "U1", "<1@x>");
  {
    std::ofstream out(elsewhere / "0000000001.ne$", std::ios::binary);
    out << mail;
  }
  fs::remove(m_dir / "NEW");
  // SetUp's empty NEW folder is replaced by a link to a folder with a mail that could be imported.
  // The error names the link's path, and the mail behind it is neither imported nor deleted.
  fs::create_directory_symlink(elsewhere.Path(), m_dir / "NEW");
  auto store = OpenRoom();
  const Outcome refused = NewMailImport(*store).ImportNewMailFiles(0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Error().path, QueueFolderPath());
  EXPECT_TRUE(fs::exists(elsewhere / "0000000001.ne$"));
  EXPECT_EQ(store->GetRecordCount(), 0u);
}

// Three files count as unfinished here: one whose first byte is "$", an empty one and one of five
// bytes. The hundred x's stay, as a file of that length without a type line is not moved.
TEST_F(QueueImportTest, StartUpQuarantinesUnfinishedFilesAndLogsThem) {
  const std::string finished = ReceivedMail("Type: Received-Mail", 1, "U1", "<1@x>");
  WriteQueue("0000000001.ne$", finished);
  WriteQueue("0000000002.ne$", "$" + finished.substr(1));
  WriteQueue("0000000003.tt$", "");
  WriteQueue("0000000004.ne$", "abcde");
  WriteQueue("0000000005.ne$", std::string(100, 'x'));
  fs::create_directory(m_dir / "NEW" / "QUARANTINE");
  // A file of the same name already in quarantine must not be overwritten; the new one becomes
  // 0000000002.ne$.1.
  WriteQueue("QUARANTINE/0000000002.ne$", "an older one");
  CCyclicTextLog log(30000);
  EXPECT_EQ(QuarantineUnfinishedQueueFiles(log), 3u);
  EXPECT_EQ(log.GetLines().size(), 3u);
  EXPECT_EQ(QueueNames(), (std::set<std::string>{"0000000001.ne$", "0000000005.ne$", "QUARANTINE"}));
  std::set<std::string> kept;
  for (const auto& e : fs::directory_iterator(m_dir / "NEW" / "QUARANTINE")) kept.insert(e.path().filename());
  EXPECT_EQ(kept, (std::set<std::string>{"0000000002.ne$", "0000000002.ne$.1", "0000000003.tt$",
                                         "0000000004.ne$"}));
}

// ---- crash safety

int g_killAt = 0;
const char* g_killStep = nullptr;
// Never reset: each child is forked from a parent that has no hook set and so still has 0 here.
int g_seen = 0;

// Kills the process the g_killAt-th time the chosen step is reached; other steps do not count.
// SIGKILL cannot be caught, so no destructor or flush tidies up. g_killStep must name a step
// before the hook is set, as each call compares against it.
void KillAtChosenPoint(const char* step) {
  if (std::string_view(step) == g_killStep && ++g_seen == g_killAt) raise(SIGKILL);
}

// Each kill point starts from the same queue and an empty room, lets a child die in the import and
// then runs the import again in the parent. Mails are compared as counts by hash: a lost one is
// missing from found, a doubled one has 2.
TEST_F(QueueImportTest, KilledAtAnyStepTheNextImportFinishesWithoutLossOrDoubles) {
  constexpr int kMails = 1000;
  std::map<std::string, int> expected;
  std::vector<std::pair<std::string, std::string>> queue;
  for (int n = 1; n <= kMails; ++n) {
    // Every tenth is a head-only copy of its own mail.
    const bool whole = n % 10 != 0;
    const std::string mail = ReceivedMail(whole ? "Type: Received-Mail;New" : "Type: Received-Header;New", n,
                                          "U" + std::to_string(n), "<" + std::to_string(n) + "@crash>",
                                          whole ? "body " + std::to_string(n) + "\r\n" : "");
    queue.emplace_back(QueueFileName(static_cast<uint64_t>(n), !whole), mail);
    ++expected[test::Sha256(Article(mail))];
  }
  // The queue as an access leaves it: most files with the cache its
  // workers made, some without.
  for (size_t i = 0; i < queue.size(); ++i) {
    // Indices 0, 7, 14 up to 994 go without a cache, 143 of the 1000 files, so each import meets
    // queue files of both sorts.
    if (i % 7 == 0) {
      WriteQueue(queue[i].first, queue[i].second);
    } else {
      WriteQueueWithCache(queue[i].first, queue[i].second);
    }
  }
  const fs::path model = m_dir / "NEW.model";
  fs::rename(m_dir / "NEW", model);
  // at tells which occurrence of the step to die at: 500 is halfway through the thousand mails,
  // and {1, 2, 3} for a file replacement means one run for each of the three files. That makes
  // fourteen runs in all.
  const struct {
    const char* step;
    std::vector<int> at;
  } points[] = {
      // The journal's intent, its commit record and the index are the
      // first, second and third file written.
      {"import-stage", {kMails / 2}}, {"import-append", {kMails / 2}}, {"import-log-synced", {1}},
      {"replace-write", {1, 2, 3}},   {"replace-sync", {1, 2, 3}},     {"replace-rename", {1, 2}},
      {"replace-folder-sync", {2}},   {"import-index-saved", {1}},     {"import-delete", {kMails / 2}},
  };
  for (const auto& point : points) {
    for (const int at : point.at) {
      SCOPED_TRACE(std::string(point.step) + " #" + std::to_string(at));
      fs::remove_all(m_dir / "LOG");
      fs::remove_all(m_dir / "NEW");
      fs::create_directory(m_dir / "LOG");
      fs::copy(model, m_dir / "NEW");
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        g_killStep = point.step;
        g_killAt = at;
        SetStoreKillPointHook(&KillAtChosenPoint);
        const bool ok = NewMailImport(*OpenRoom()).ImportNewMailFiles(0).Succeeded();
        // _exit skips destructors and exit handlers, so the child does not run the test's clean-up
        // on the folder it shares with the parent.
        _exit(ok ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      // Without this check a step name that no longer occurs would let the child finish normally
      // and the case pass without testing anything.
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the kill point was never reached";
      auto store = OpenRoom();
      ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
      std::string log;
      {
        CXXFile file(CTArticleData::kTextBlockSize);
        ASSERT_TRUE(store->OpenTextForRead(file));
        log.resize(file.GetLength());
        log.resize(file.Read(log.data(), static_cast<uint32_t>(log.size())));
      }
      std::map<std::string, int> found;
      for (size_t i = 0; i < store->GetRecordCount(); ++i) {
        const MAILADDATA& record = *store->GetRecord(i);
        // The bytes are taken by the record's own offset and length, so a record that points to
        // the wrong place in the log gives another hash.
        ++found[test::Sha256(std::string_view(log).substr(record.textOffset, record.length))];
      }
      EXPECT_EQ(found, expected);
      EXPECT_TRUE(QueueNames().empty());
    }
  }
}


}  // namespace
}  // namespace taruvo
