/*
 * Pins how CFragmentManager collects message/partial pieces and joins them into one mail. Piece
 * writes a fragment, and Feeder puts it in a file behind some other lines and passes it to
 * AddFragment, which answers Taken, Refused or Failed and names the joined file once a set is
 * complete. The manager keeps its state in the Fragments folder, so many tests build a second
 * manager on the same folder to act as a restart, or compare snapshots of the folder. Load has to
 * come before a piece can be taken.
 */
#include "codec/fragment/CFragmentManager.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <filesystem>
#include <map>

#include "codec/header/CMailHeaderInfo.h"
#include "codec/outgoing/CMailBuilder.h"
#include "codec/outgoing/CMailSplitter.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/FileBlocks.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "tests/support/ForwardingRawFile.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// An empty total leaves the parameter out, as a sender may do for pieces whose total is not yet
// known. The number is text, so that values such as "-1" can be written. For piece 1 the body
// starts with the header of the enclosed mail.
std::string Piece(std::string_view id, std::string_view number, std::string_view total, std::string_view body,
                  std::string_view from = "sender@example.jp") {
  std::string text = "From: " + std::string(from) + "\r\nSubject: piece\r\nMIME-Version: 1.0\r\n";
  text += "Content-Type: message/partial; id=\"" + std::string(id) + "\"; number=" + std::string(number);
  if (!total.empty()) text += "; total=" + std::string(total);
  text += "\r\n\r\n";
  text += body;
  return text;
}

// Hands a piece to the manager as the import does: from a file, with an offset.
struct Feeder {
  test::TempDir dir;
  int count = 0;
  // Both are outputs of the latest AddFragment call. Tests read an empty joined as "no set was
  // completed by this piece", also after an earlier piece did complete one.
  fs::path joined;
  std::string identifier;

  FragmentResult Feed(CFragmentManager& manager, std::string_view piece, std::u16string_view own = u"me@example.jp") {
    // The counter gives each feed a file of its own, so an earlier queue file is not overwritten.
    const fs::path path = dir / ("queue" + std::to_string(++count));
    // Bytes in front of the piece stand for the queue file's own lines.
    const std::string front = "$ype: Received-Mail\r\nMy-Account: me\r\n\r\n";
    test::WriteFileBytes(path, front + std::string(piece));
    CXXFile file(65536);
    EXPECT_TRUE(file.Open(path, CFileMode::modeRead));
    // The piece starts behind the front lines, so a manager that read from offset 0 would take the
    // wrong header.
    const uint64_t start = front.size();
    return manager.AddFragment(file, start, file.GetLength() - start, own, joined, identifier);
  }
};

// The map sorts by file name, which makes two snapshots comparable whatever order the directory is
// listed in. A missing folder gives the same empty map as an empty one.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = test::ReadFileBytes(entry.path());
  }
  return files;
}

// A queue file whose disk fails after its first block has been read.
class FailingRead final : public test::ForwardingRawFile {
 public:
  FailingRead(std::unique_ptr<RawFile> disk, const fs::path& path)
      : ForwardingRawFile(std::move(disk)), m_path(path) {}
  std::optional<uint32_t> ReadAt(uint64_t offset, void* buffer, uint32_t count) override {
    // The counter is raised before the test, so the first call passes and the second and later
    // ones throw.
    if (++m_reads > 1) throw CFileException(CFileException::hardIO, EIO, m_path);
    return ForwardingRawFile::ReadAt(offset, buffer, count);
  }

 private:
  fs::path m_path;
  int m_reads = 0;
};

class FailingReadFile final : public CXXFile {
 public:
  // The opener wraps the disk file in FailingRead, so the code under test meets the error through
  // the ordinary CXXFile interface.
  FailingReadFile() : CXXFile(kFileBlockSize, test::WrappingOpener<FailingRead>()) {}
};

// Files of this process may grow to `bytes` only, as on a nearly full disk
// (a write past it fails with EFBIG instead of raising SIGXFSZ).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    // The signal must be ignored before the limit drops, as its default action would end the test
    // process. The destructor goes the other way round: limit first, then handler.
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can raise
    // the soft one again without special rights.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
  }
  // A copy would restore the old limit when it is destroyed, while the first object is still meant
  // to hold it down.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_old{};
  sighandler_t m_oldHandler;
};

// Covers two failures in one set: a read error while a piece is stored, and a write error while
// the pieces are joined. After each, the same piece is fed again and must be taken, which shows
// that no partial file or stale entry stands in its way.
TEST(CFragmentManagerTest, FileErrorsGiveFailedAndLeaveNothingTorn) {
  test::ScriptedPrompt prompt;
  test::TempDir data;
  Feeder feeder;
  CFragmentManager manager(data.Path());
  manager.Load();
  const fs::path folder = data / "Fragments";

  // Reading the queue file fails while the piece is copied.
  const std::string second = Piece("B@x", "2", "2", std::string(70'000, 'b') + "\r\n");
  test::WriteFileBytes(feeder.dir / "bad", second);
  FailingReadFile bad;
  ASSERT_TRUE(bad.Open(feeder.dir / "bad", CFileMode::modeRead));
  fs::path joined;
  std::string identifier;
  // This file holds the piece alone, without the front lines of Feeder, so it starts at offset 0.
  EXPECT_EQ(manager.AddFragment(bad, 0, second.size(), u"me@example.jp", joined, identifier), FragmentResult::Failed);
  EXPECT_FALSE(fs::exists(folder / CFragmentManager::MakeFileName(1, 2)));
  // The same piece read soundly is taken, not refused as a differing copy.
  EXPECT_EQ(feeder.Feed(manager, second), FragmentResult::Taken);

  // The join runs out of room: nothing half-joined stays, and it runs again.
  const std::string first = Piece("B@x", "1", "2", "Subject: s\r\n\r\n" + std::string(70'000, 'a') + "\r\n");
  {
    // Each piece is a little over 70,000 bytes and fits under the limit of 100,000, but the joined
    // mail needs more than 140,000. So it is the join that fails, not the storing of the piece.
    FileSizeLimit limit(100'000);
    EXPECT_EQ(feeder.Feed(manager, first), FragmentResult::Failed);
  }
  // The failure is kept for the caller to show, not shown from here.
  EXPECT_FALSE(manager.TakeFailures().empty());
  // The prompt would have recorded a message shown to the user.
  EXPECT_TRUE(prompt.History().empty());
  EXPECT_FALSE(fs::exists(folder / CFragmentManager::MakeFileName(1, 0)));
  EXPECT_FALSE(fs::exists(folder / CFragmentManager::MakeFileName(1, -2)));
  // Piece 2 is already stored, and feeding piece 1 once more is what starts the second join.
  EXPECT_EQ(feeder.Feed(manager, first), FragmentResult::Taken);
  EXPECT_EQ(feeder.joined, folder / CFragmentManager::MakeFileName(1, 0));
  const std::string bodies = std::string(70'000, 'a') + "\r\n" + std::string(70'000, 'b') + "\r\n";
  EXPECT_TRUE(test::ReadFileBytes(feeder.joined).ends_with(bodies));
}

// The set number takes eight digits and a piece number five. Three values that are not piece
// numbers stand for the other files of a set: -1 for the index, 0 for the joined mail and -2 for
// the work file. Parsing ignores letter case but insists on the digit counts, the underscore and
// the ending.
TEST(CFragmentManagerTest, FileNames) {
  EXPECT_EQ(CFragmentManager::MakeFileName(12, -1), u"00000012_INDEX.DAT");
  EXPECT_EQ(CFragmentManager::MakeFileName(12, 0), u"00000012_ALL.DAT");
  EXPECT_EQ(CFragmentManager::MakeFileName(12, -2), u"00000012_WORK.DAT");
  EXPECT_EQ(CFragmentManager::MakeFileName(12, 3), u"00000012_00003.DAT");
  struct Case {
    std::u16string_view name;
    bool ok;
    uint32_t set;
    int32_t piece;
  };
  const Case kCases[] = {
      {u"00000012_INDEX.DAT", true, 12, -1}, {u"00000012_index.dat", true, 12, -1},
      {u"00000001_ALL.DAT", true, 1, 0},     {u"00000001_Work.Dat", true, 1, -2},
      {u"99999999_99999.DAT", true, 99999999, 99999},
      {u"0000012_INDEX.DAT", false, 0, 0},   {u"00000012_INDEX.TXT", false, 0, 0},
      {u"00000012_0003.DAT", false, 0, 0},   {u"00000012_INDEX.DAT.bak", false, 0, 0},
      {u"0000001a_ALL.DAT", false, 0, 0},    {u"readme.DAT", false, 0, 0},
      {u"00000012-ALL.DAT", false, 0, 0},
  };
  for (const Case& c : kCases) {
    // The names are plain ASCII, so narrowing each unit to a char loses nothing.
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    uint32_t set = 0;
    int32_t piece = 0;
    ASSERT_EQ(CFragmentManager::ParseFileName(c.name, set, piece), c.ok);
    // The outputs are compared only for names that parse; what they hold after a refusal is not
    // fixed here.
    if (c.ok) {
      EXPECT_EQ(set, c.set);
      EXPECT_EQ(piece, c.piece);
    }
  }
}

TEST(CFragmentManagerTest, NextFreeSetNumberFillsTheFirstGap) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    uint32_t next;
  };
  // Any file of a set occupies its number, not just the index: in the second case a lone piece
  // file takes 3, so the first free number is 2.
  const Case kCases[] = {
      {"none", {}, 1},
      {"gap at 2", {"00000001_INDEX.DAT", "00000003_00001.DAT"}, 2},
      {"no gap", {"00000001_ALL.DAT", "00000002_00004.DAT", "00000003_INDEX.DAT"}, 4},
      {"seven digits and other endings ignored", {"0000001_INDEX.DAT", "00000001_INDEX.TXT"}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    fs::create_directory(data / "Fragments");
    for (const char* name : c.files) test::WriteFileBytes(data / "Fragments" / name, "x");
    // Load is not called, so the answer has to come from the file names in the folder. Their
    // content, a single "x", plays no part.
    CFragmentManager manager(data.Path());
    EXPECT_EQ(manager.NextFreeSetNumber(), c.next);
  }
}

// Without Load even a complete one-piece set is answered with Failed, and the Fragments folder is
// not created as a side effect.
TEST(CFragmentManagerTest, NothingHappensBeforeLoad) {
  test::TempDir data;
  CFragmentManager manager(data.Path());
  Feeder feeder;
  EXPECT_EQ(feeder.Feed(manager, Piece("A@x", "1", "1", "body\r\n")), FragmentResult::Failed);
  EXPECT_FALSE(fs::exists(data / "Fragments"));
}

TEST(CFragmentManagerTest, UnusablePiecesAreRefusedAndWriteNothing) {
  struct Case {
    const char* name;
    std::string piece;
  };
  // The piece numbered 1001 carries no total, so its number alone must get it refused. In the last
  // case the number is fine and only the total is out of range.
  const Case kCases[] = {
      {"no id", "Content-Type: message/partial; number=1; total=1\r\n\r\nbody\r\n"},
      {"number 0", Piece("A@x", "0", "1", "body\r\n")},
      {"not a piece", "Content-Type: text/plain\r\n\r\nbody\r\n"},
      {"number -1", Piece("A@x", "-1", "2", "body\r\n")},
      {"number above the cap", Piece("A@x", "1001", "", "body\r\n")},
      {"total 2,000,000,000", Piece("A@x", "1", "2000000000", "body\r\n")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    CFragmentManager manager(data.Path());
    manager.Load();
    Feeder feeder;
    EXPECT_EQ(feeder.Feed(manager, c.piece), FragmentResult::Refused);
    // A refusal must come before anything is written, and no empty set may stay in memory.
    EXPECT_TRUE(Snapshot(data / "Fragments").empty());
    EXPECT_TRUE(manager.Sets().empty());
  }
}

// A piece numbered above its set's total is stored, not needed for the
// join, and stays on disk with the set.
TEST(CFragmentManagerTest, APieceAboveTheTotalIsKeptButNotJoined) {
  test::TempDir data;
  Feeder feeder;
  CFragmentManager manager(data.Path());
  manager.Load();
  const std::string extra = Piece("A@x", "3", "2", "extra\r\n");
  // Piece 3 of 2 comes first and opens the set, which also fixes its total at 2.
  ASSERT_EQ(feeder.Feed(manager, extra), FragmentResult::Taken);
  const fs::path extraFile = data / "Fragments" / CFragmentManager::MakeFileName(1, 3);
  EXPECT_TRUE(fs::is_regular_file(extraFile));
  EXPECT_EQ(feeder.Feed(manager, Piece("A@x", "5", "", "more\r\n")), FragmentResult::Taken)
      << "above the total already known";
  ASSERT_EQ(feeder.Feed(manager, Piece("A@x", "1", "2", "Subject: s\r\n\r\none\r\n")), FragmentResult::Taken);
  // Three pieces are stored by now, numbered 3, 5 and 1, against a total of 2. The join must
  // therefore look for the numbers 1 to total and not compare counts.
  EXPECT_TRUE(feeder.joined.empty());
  ASSERT_EQ(feeder.Feed(manager, Piece("A@x", "2", "2", "two\r\n")), FragmentResult::Taken);
  ASSERT_FALSE(feeder.joined.empty());
  EXPECT_EQ(test::ReadFileBytes(feeder.joined).find("extra"), std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(feeder.joined).find("more"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(extraFile));
}

// Three managers work on one folder in turn. The first stores piece 2 and goes away, the second
// completes the set from what the files say, and the third finds the finished set and deletes it.
// Each index file is compared in full, since it is what carries the state across a restart.
TEST(CFragmentManagerTest, PiecesJoinInAnyOrderAndIndexFilesTellTheState) {
  test::TempDir data;
  Feeder feeder;
  std::vector<std::u16string> log;
  {
    CFragmentManager manager(data.Path());
    manager.Load();
    EXPECT_EQ(feeder.Feed(manager, Piece("A@x", "2", "2", "second half\r\n")), FragmentResult::Taken);
    EXPECT_TRUE(feeder.joined.empty());
  }
  // The index file of an incomplete set, written out by hand.
  EXPECT_EQ(test::ReadFileBytes(data / "Fragments" / "00000001_INDEX.DAT"),
            "\xEF\xBB\xBFPID=A@x\r\nMyAddress=me@example.jp\r\nFrom=sender@example.jp\r\nTotal=2\r\n");
  CFragmentManager manager(data.Path());
  manager.Load();
  // This piece names no total. The set is complete only because the total of 2 was read back from
  // the index file.
  const std::string first = Piece("A@x", "1", "", "Subject: whole\r\nContent-Type: text/plain\r\n\r\nfirst half\r\n");
  EXPECT_EQ(feeder.Feed(manager, first), FragmentResult::Taken);
  EXPECT_EQ(feeder.joined, data / "Fragments" / "00000001_ALL.DAT");
  // The outer From stays, while the outer Subject, MIME-Version and Content-Type, which describe
  // the piece, are gone. The enclosed header follows, then the bodies in number order, although
  // piece 2 came first.
  EXPECT_EQ(test::ReadFileBytes(feeder.joined),
            "From: sender@example.jp\r\nSubject: whole\r\nContent-Type: text/plain\r\n\r\nfirst half\r\nsecond half\r\n");
  // The identifier is "<", 30 characters, "@", the sender's address with its own at sign turned
  // into a dot, and ">". For this sender that is 1 + 30 + 1 + 17 + 1 = 50 characters.
  EXPECT_EQ(feeder.identifier.size(), 1u + 30u + 1u + std::string("sender.example.jp").size() + 1u);
  EXPECT_FALSE(fs::exists(data / "Fragments" / "00000001_WORK.DAT"));
  EXPECT_EQ(test::ReadFileBytes(data / "Fragments" / "00000001_INDEX.DAT"),
            "\xEF\xBB\xBFPID=A@x\r\nMyAddress=me@example.jp\r\nFrom=sender@example.jp\r\nTotal=2\r\nCompleted=1\r\nMID=" +
                feeder.identifier + "\r\n");

  CFragmentManager reloaded(data.Path());
  reloaded.Load();
  const std::vector<CompletedSet> completed = reloaded.CollectCompleted();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].path, feeder.joined);
  EXPECT_EQ(completed[0].ownAddress, u"me@example.jp");
  EXPECT_EQ(completed[0].identifier, feeder.identifier);
  // The identifier from the index file is the key for deletion, and all files of the set must go
  // with it.
  reloaded.DeleteSetsByMid(feeder.identifier);
  EXPECT_TRUE(reloaded.Sets().empty());
  EXPECT_TRUE(Snapshot(data / "Fragments").empty());
}

// Splits a mail at 100 KB into pieces with ids <part-N@example.jp>, which
// should make three; the pieces' bytes, or none when splitting fails.
std::vector<std::string> SplitIntoThree(const std::filesystem::path& mail) {
  CMailSplitter splitter;
  if (!splitter.Split(mail, 100 * 1024, "<part@example.jp>")) return {};
  std::vector<std::string> pieces;
  const auto piecePath = mail.parent_path() / "piece";
  for (size_t i = 0; i < splitter.PieceCount(); ++i) {
    // One path serves for each piece in turn, so the bytes are read back before the next piece is
    // written. Callers check for three pieces, which also catches the empty result of a failure.
    if (!splitter.WritePiece(i, piecePath, "<part-" + std::to_string(i + 1) + "@example.jp>")) return {};
    pieces.push_back(test::ReadFileBytes(piecePath));
  }
  return pieces;
}

TEST(CFragmentManagerTest, SplitMailJoinsByteForByteInEveryOrderAcrossRestarts) {
  // The join puts the enclosing fields first and the inner ones (Message-ID,
  // Subject, MIME fields) after them: a mail whose header already stands in
  // that order comes back exactly, one in the builder's order with the same
  // lines reordered.
  const std::string joinedOrder =
      "From: Sender <sender@example.jp>\r\nTo: me@example.jp\r\nDate: Mon, 1 Jan 2024 00:00:00 +0900\r\n"
      "X-Mailer: Taruvo 2.10\r\nMessage-ID: <orig@example.jp>\r\nSubject: big\r\nMIME-Version: 1.0\r\n"
      "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: BASE64\r\n\r\n";
  struct Case {
    const char* name;
    std::string header;
  };
  const Case kCases[] = {
      {"header in the joined order", joinedOrder},
      {"header in the builder's order",
       "Message-ID: <orig@example.jp>\r\nFrom: Sender <sender@example.jp>\r\nTo: me@example.jp\r\n"
       "Subject: big\r\nDate: Mon, 1 Jan 2024 00:00:00 +0900\r\nMIME-Version: 1.0\r\n"
       "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: BASE64\r\nX-Mailer: Taruvo 2.10\r\n\r\n"},
  };
  std::string body;
  // Each line is 78 bytes, so the loop stops at 3,283 lines or 256,074 bytes. At 102,400 bytes a
  // piece that makes three. The letter changes from line to line, so swapped parts show up in the
  // comparison.
  for (int i = 0; body.size() < 250 * 1024; ++i) body += std::string(76, static_cast<char>('a' + i % 26)) + "\r\n";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir source;
    test::WriteFileBytes(source / "mail", c.header + body);
    const std::vector<std::string> pieces = SplitIntoThree(source / "mail");
    ASSERT_EQ(pieces.size(), 3u);
    // The order must start sorted: next_permutation returns false once it wraps round to the
    // sorted order, so the loop covers all six.
    std::vector<size_t> order = {0, 1, 2};
    do {
      SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
      test::TempDir data;
      Feeder feeder;
      for (size_t k = 0; k < 3; ++k) {
        // A new manager for every piece: the program may have been restarted.
        CFragmentManager manager(data.Path());
        manager.Load();
        ASSERT_EQ(feeder.Feed(manager, pieces[order[k]]), FragmentResult::Taken);
        // Only the third piece may complete the set, whichever one it is.
        EXPECT_EQ(feeder.joined.empty(), k < 2);
      }
      // Both cases are compared with joinedOrder, because the join brings the builder's order into
      // that form.
      EXPECT_EQ(test::ReadFileBytes(feeder.joined), joinedOrder + body);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// Returns the header lines without their line ends, a folded continuation as a line of its own.
// The mail must contain the blank line that ends the header. The last header line ends at that
// blank line, so the next start lies two bytes past it and the loop stops.
std::vector<std::string> HeaderLinesOf(const std::string& mail) {
  std::vector<std::string> lines;
  const size_t end = mail.find("\r\n\r\n");
  for (size_t at = 0; at <= end;) {
    const size_t next = mail.find("\r\n", at);
    lines.push_back(mail.substr(at, next - at));
    at = next + 2;
  }
  return lines;
}

TEST(CFragmentManagerTest, BuiltMailSurvivesSplittingAndJoining) {
  test::TempDir source;
  std::string photo;
  // The product wraps as unsigned arithmetic and its top byte is taken, which gives varied bytes
  // that are the same on each run. In BASE64 the 194,560 bytes grow by a third to over 259,000,
  // enough for three pieces.
  for (int i = 0; i < 190 * 1024; ++i) photo += static_cast<char>((i * 2654435761u) >> 24);
  test::WriteFileBytes(source / "photo.jpg", photo);
  CMailHeaderInfo header;
  header.from = {ADDRESS_NAME{u"差出人", u"sender@example.jp", {}}};
  header.to = {ADDRESS_NAME{u"", u"me@example.jp", {}}};
  header.subject = u"大きな写真";
  CMailBuilder builder;
  ASSERT_TRUE(builder.Build({.sendPath = source / "mail.SN$",
                             .logPath = source / "mail.LG$",
                             .header = header,
                             .sender = u"sender@example.jp",
                             .body = u"写真を送ります。\r\n",
                             .options = ~0u,
                             .attachments = {source / "photo.jpg"},
                             .messageId = "<built@example.jp>",
                             .date = 1000000000}));
  const std::string mail = test::ReadFileBytes(source / "mail.SN$");
  ASSERT_GT(mail.size(), 250u * 1024u);
  const std::vector<std::string> pieces = SplitIntoThree(source / "mail.SN$");
  ASSERT_EQ(pieces.size(), 3u);
  // The last piece comes first and the middle one completes the set.
  std::vector<size_t> order = {2, 0, 1};
  test::TempDir data;
  Feeder feeder;
  for (const size_t k : order) {
    CFragmentManager manager(data.Path());
    manager.Load();
    ASSERT_EQ(feeder.Feed(manager, pieces[k]), FragmentResult::Taken);
  }
  const std::string joined = test::ReadFileBytes(feeder.joined);
  // The body comes back byte for byte; the header holds the same lines, the
  // inner ones (Message-ID, Subject, MIME fields) after the outer ones.
  EXPECT_EQ(joined.substr(joined.find("\r\n\r\n")), mail.substr(mail.find("\r\n\r\n")));
  // Sorting drops the order but keeps repeated lines, so a line that is lost, doubled or altered
  // still makes the two lists differ.
  std::vector<std::string> joinedHeader = HeaderLinesOf(joined), builtHeader = HeaderLinesOf(mail);
  std::sort(joinedHeader.begin(), joinedHeader.end());
  std::sort(builtHeader.begin(), builtHeader.end());
  EXPECT_EQ(joinedHeader, builtHeader);
}

// The example of RFC 2046 section 5.2.2, written out from the RFC.
TEST(CFragmentManagerTest, ExampleOfTheStandardJoins) {
  // The Content-type field is folded in both pieces, and in the second one the id, number and
  // total all stand on the continuation line. The field has to be unfolded before its parameters
  // can be read.
  const std::string piece1 =
      "X-Weird-Header-1: Foo\r\n"
      "From: Bill@host.com\r\n"
      "To: joe@otherhost.com\r\n"
      "Date: Fri, 26 Mar 1993 12:59:38 -0500 (EST)\r\n"
      "Subject: Audio mail (part 1 of 2)\r\n"
      "Message-ID: <id1@host.com>\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-type: message/partial; id=\"ABC@host.com\";\r\n"
      "              number=1; total=2\r\n"
      "\r\n"
      "X-Weird-Header-1: Bar\r\n"
      "X-Weird-Header-2: Hello\r\n"
      "Message-ID: <anotherid@foo.com>\r\n"
      "Subject: Audio mail\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-type: audio/basic\r\n"
      "Content-transfer-encoding: base64\r\n"
      "\r\n"
      "  ... first half of encoded audio data goes here ...\r\n";
  const std::string piece2 =
      "From: Bill@host.com\r\n"
      "To: joe@otherhost.com\r\n"
      "Date: Fri, 26 Mar 1993 12:59:38 -0500 (EST)\r\n"
      "Subject: Audio mail (part 2 of 2)\r\n"
      "MIME-Version: 1.0\r\n"
      "Message-ID: <id2@host.com>\r\n"
      "Content-type: message/partial;\r\n"
      "              id=\"ABC@host.com\"; number=2; total=2\r\n"
      "\r\n"
      "  ... second half of encoded audio data goes here ...\r\n";
  test::TempDir data;
  CFragmentManager manager(data.Path());
  manager.Load();
  Feeder feeder;
  // The second piece comes first, so the header of the joined mail has to be taken from piece 1
  // and not from the first arrival.
  ASSERT_EQ(feeder.Feed(manager, piece2, u"joe@otherhost.com"), FragmentResult::Taken);
  ASSERT_EQ(feeder.Feed(manager, piece1, u"joe@otherhost.com"), FragmentResult::Taken);
  // Every field of the enclosed mail replaces the outer one of its name, so
  // X-Weird-Header-1 is the enclosed "Bar" (the standard keeps "Foo").
  EXPECT_EQ(test::ReadFileBytes(feeder.joined),
            "From: Bill@host.com\r\n"
            "To: joe@otherhost.com\r\n"
            "Date: Fri, 26 Mar 1993 12:59:38 -0500 (EST)\r\n"
            "X-Weird-Header-1: Bar\r\n"
            "X-Weird-Header-2: Hello\r\n"
            "Message-ID: <anotherid@foo.com>\r\n"
            "Subject: Audio mail\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-type: audio/basic\r\n"
            "Content-transfer-encoding: base64\r\n"
            "\r\n"
            "  ... first half of encoded audio data goes here ...\r\n"
            "  ... second half of encoded audio data goes here ...\r\n");
  EXPECT_NE(feeder.identifier.find("@Bill.host.com>"), std::string::npos);
}

// A set with piece 1 of 3 exists, and each case then feeds a piece with the same id that could
// disturb it. The files of that set must stay as they were, and the set must still complete
// afterwards. A different sender or account does not count as an error: such a piece opens a set
// of its own.
TEST(CFragmentManagerTest, HostilePiecesLeaveTheExistingSetIntact) {
  struct Case {
    const char* name;
    std::string piece;
    FragmentResult result;
    bool newSet;  // the piece forms a set of its own instead
    bool logged;
  };
  // Number 0 is refused without a log line, unlike the other refusals. An identical copy is Taken,
  // so a mail received twice is no error.
  const Case kCases[] = {
      {"number 0", Piece("S@x", "0", "3", "evil\r\n"), FragmentResult::Refused, false, false},
      {"number -1", Piece("S@x", "-1", "3", "evil\r\n"), FragmentResult::Refused, false, true},
      {"number -2", Piece("S@x", "-2", "3", "evil\r\n"), FragmentResult::Refused, false, true},
      {"another total", Piece("S@x", "2", "2", "evil\r\n"), FragmentResult::Refused, false, true},
      {"total 2,000,000,000", Piece("S@x", "2", "2000000000", "evil\r\n"), FragmentResult::Refused, false, true},
      {"duplicate with other content", Piece("S@x", "1", "3", "Subject: s\r\n\r\nevil\r\n"), FragmentResult::Refused, false, true},
      {"same copy again", Piece("S@x", "1", "3", "Subject: s\r\n\r\none\r\n"), FragmentResult::Taken, false, false},
      {"another sender", Piece("S@x", "2", "3", "evil\r\n", "mallory@example.org"), FragmentResult::Taken, true, false},
      {"another account", Piece("S@x", "2", "3", "evil\r\n"), FragmentResult::Taken, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    CFragmentManager manager(data.Path());
    std::vector<std::u16string> log;
    manager.SetLog([&](std::u16string_view line) { log.emplace_back(line); });
    manager.Load();
    Feeder feeder;
    ASSERT_EQ(feeder.Feed(manager, Piece("S@x", "1", "3", "Subject: s\r\n\r\none\r\n")), FragmentResult::Taken);
    const auto before = Snapshot(data / "Fragments");
    // The last two refer to different things: the "another account" piece is an ordinary one, and
    // only the receiving address differs. That address is not part of the piece text, so the case
    // is picked by name.
    const std::u16string own = std::string_view(c.name) == "another account" ? u"other@example.jp" : u"me@example.jp";
    EXPECT_EQ(feeder.Feed(manager, c.piece, own), c.result);
    EXPECT_EQ(!log.empty(), c.logged);
    auto after = Snapshot(data / "Fragments");
    EXPECT_EQ(manager.Sets().size(), c.newSet ? 2u : 1u);
    if (c.newSet) {
      // erase returns 1 only if the file was there. It also takes the new set's files out of the
      // map, so what is left must equal the earlier snapshot.
      EXPECT_EQ(after.erase("00000002_INDEX.DAT"), 1u);
      EXPECT_EQ(after.erase("00000002_00002.DAT"), 1u);
    }
    EXPECT_EQ(after, before);
    // The genuine pieces still complete the set.
    ASSERT_EQ(feeder.Feed(manager, Piece("S@x", "2", "3", "two\r\n")), FragmentResult::Taken);
    ASSERT_EQ(feeder.Feed(manager, Piece("S@x", "3", "3", "three\r\n")), FragmentResult::Taken);
    EXPECT_EQ(feeder.joined, data / "Fragments" / "00000001_ALL.DAT");
    const std::string joined = test::ReadFileBytes(feeder.joined);
    EXPECT_TRUE(joined.ends_with("\r\n\r\none\r\ntwo\r\nthree\r\n")) << joined;
  }
}

// A completed set still recognizes its pieces. The same copy is Taken without a second join being
// reported, a copy with other content is Refused, and neither changes a file.
TEST(CFragmentManagerTest, CompletedSetTakesNoMorePieces) {
  test::TempDir data;
  CFragmentManager manager(data.Path());
  manager.Load();
  Feeder feeder;
  ASSERT_EQ(feeder.Feed(manager, Piece("C@x", "1", "1", "Subject: s\r\n\r\nbody\r\n")), FragmentResult::Taken);
  ASSERT_FALSE(feeder.joined.empty());
  const auto before = Snapshot(data / "Fragments");
  EXPECT_EQ(feeder.Feed(manager, Piece("C@x", "1", "1", "Subject: s\r\n\r\nbody\r\n")), FragmentResult::Taken);
  EXPECT_TRUE(feeder.joined.empty());
  EXPECT_EQ(feeder.Feed(manager, Piece("C@x", "1", "1", "Subject: other\r\n\r\nbody\r\n")), FragmentResult::Refused);
  EXPECT_EQ(Snapshot(data / "Fragments"), before);
}

TEST(CFragmentManagerTest, AccountsKeepSetsApart) {
  test::TempDir data;
  // Two addresses of one account, as the account list would say.
  CFragmentManager manager(data.Path(), [](std::u16string_view a, std::u16string_view b) {
    auto isMine = [](std::u16string_view x) { return x == u"me@example.jp" || x == u"alias@example.jp"; };
    return isMine(a) && isMine(b);
  });
  manager.Load();
  Feeder feeder;
  ASSERT_EQ(feeder.Feed(manager, Piece("D@x", "1", "2", "a\r\n"), u"me@example.jp"), FragmentResult::Taken);
  ASSERT_EQ(feeder.Feed(manager, Piece("D@x", "2", "2", "b\r\n"), u"someone@else.jp"), FragmentResult::Taken);
  EXPECT_TRUE(feeder.joined.empty());
  EXPECT_EQ(manager.Sets().size(), 2u);
  ASSERT_EQ(feeder.Feed(manager, Piece("D@x", "2", "2", "b\r\n"), u"alias@example.jp"), FragmentResult::Taken);
  EXPECT_EQ(feeder.joined, data / "Fragments" / "00000001_ALL.DAT");
}

TEST(CFragmentManagerTest, IdsThatAreNotCodePage932RoundTrip) {
  // 0x81 0x20 is no cp932 character; 0xFF is no cp932 byte at all.
  const std::string id = std::string("odd\x81 \xFF") + "id@x";
  test::TempDir data;
  Feeder feeder;
  {
    CFragmentManager manager(data.Path());
    manager.Load();
    ASSERT_EQ(feeder.Feed(manager, Piece(id, "1", "2", "a\r\n")), FragmentResult::Taken);
  }
  const std::string index = test::ReadFileBytes(data / "Fragments" / "00000001_INDEX.DAT");
  // An id that cannot be written as text is stored as hex digits, two for each byte: "odd" is
  // 6f6464, then come 81, 20 and ff, and "id@x" is 69644078.
  EXPECT_NE(index.find("PIDHex=6f64648120ff69644078"), std::string::npos);
  CFragmentManager manager(data.Path());
  manager.Load();
  ASSERT_EQ(manager.Sets().size(), 1u);
  // The reloaded id must match byte for byte, or the second piece would open a new set.
  EXPECT_EQ(manager.Sets()[0]->pid, id);
  ASSERT_EQ(feeder.Feed(manager, Piece(id, "2", "2", "b\r\n")), FragmentResult::Taken);
  EXPECT_FALSE(feeder.joined.empty());
}

TEST(CFragmentManagerTest, NestedPiecesJoinThroughLevelsWithinTheLimit) {
  auto nested = [](const std::vector<std::string>& ids) {
    std::string mail = "Subject: inner\r\nContent-Type: text/plain\r\n\r\ninnermost\r\n";
    // The ids are wrapped from last to first, so the first id ends up outermost. Each level is
    // piece 1 of 1 and complete at once, which lets a single Feed run through all of them.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) mail = Piece(*it, "1", "1", mail);
    return mail;
  };
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    FragmentResult result;
  };
  // Eight levels are the most that join; the ninth is refused. An id that comes up again further
  // in is refused too, at whatever distance, even when the depth is within the limit.
  const Case kCases[] = {
      {"three levels", {"L0@x", "L1@x", "L2@x"}, FragmentResult::Taken},
      {"eight levels", {"L0@x", "L1@x", "L2@x", "L3@x", "L4@x", "L5@x", "L6@x", "L7@x"}, FragmentResult::Taken},
      {"nine levels", {"L0@x", "L1@x", "L2@x", "L3@x", "L4@x", "L5@x", "L6@x", "L7@x", "L8@x"},
       FragmentResult::Refused},
      {"an id already on the chain", {"L0@x", "L1@x", "L0@x"}, FragmentResult::Refused},
      {"the same id at once", {"L0@x", "L0@x"}, FragmentResult::Refused},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    CFragmentManager manager(data.Path());
    manager.Load();
    Feeder feeder;
    EXPECT_EQ(feeder.Feed(manager, nested(c.ids)), c.result);
    if (c.result == FragmentResult::Taken) {
      const std::string joined = test::ReadFileBytes(feeder.joined);
      EXPECT_TRUE(joined.ends_with("Subject: inner\r\nContent-Type: text/plain\r\n\r\ninnermost\r\n")) << joined;
      // Only the innermost set is left: the sets it was joined through are gone.
      EXPECT_EQ(manager.Sets().size(), 1u);
    }
  }
}

TEST(CFragmentManagerTest, NestedSplitOfAPieceJoins) {
  // A piece of A is itself split into two pieces of B.
  const std::string pieceA1 = Piece("A@x", "1", "2", "Subject: whole\r\n\r\nfirst\r\n");
  const std::string pieceA2 = Piece("A@x", "2", "2", "second\r\n");
  // The cut at byte 73 of 147 falls inside the Content-Type line of the inner piece. Neither half
  // can be recognized as a piece of A, so B has to be joined first.
  const size_t half = pieceA1.size() / 2;
  const std::string pieceB1 = Piece("B@x", "1", "2", pieceA1.substr(0, half));
  const std::string pieceB2 = Piece("B@x", "2", "2", pieceA1.substr(half));
  test::TempDir data;
  CFragmentManager manager(data.Path());
  manager.Load();
  Feeder feeder;
  ASSERT_EQ(feeder.Feed(manager, pieceA2), FragmentResult::Taken);
  ASSERT_EQ(feeder.Feed(manager, pieceB2), FragmentResult::Taken);
  // This one call joins B, finds piece 1 of A in the result and joins it with the waiting piece 2.
  // The set of B is then removed, and only A is left.
  ASSERT_EQ(feeder.Feed(manager, pieceB1), FragmentResult::Taken);
  ASSERT_FALSE(feeder.joined.empty());
  EXPECT_TRUE(test::ReadFileBytes(feeder.joined).ends_with("Subject: whole\r\n\r\nfirst\r\nsecond\r\n"));
  ASSERT_EQ(manager.Sets().size(), 1u);
  EXPECT_EQ(manager.Sets()[0]->pid, "A@x");
}

TEST(CFragmentManagerTest, PurgeRemovesOldSetsAndStrayFiles) {
  test::TempDir data;
  CFragmentManager manager(data.Path());
  manager.Load();
  Feeder feeder;
  // Neither piece states a total, so both sets stay incomplete and hold one piece and an index
  // file.
  ASSERT_EQ(feeder.Feed(manager, Piece("Old@x", "1", "", "a\r\n")), FragmentResult::Taken);
  ASSERT_EQ(feeder.Feed(manager, Piece("New@x", "1", "", "a\r\n")), FragmentResult::Taken);
  const fs::path folder = data / "Fragments";
  // The age of a set is taken from the write time of its index file. An hour past 91 days is old
  // enough to go, while 90 days is not.
  fs::last_write_time(folder / "00000001_INDEX.DAT",
                      fs::file_time_type::clock::now() - std::chrono::hours(24 * 91 + 1));
  fs::last_write_time(folder / "00000002_INDEX.DAT",
                      fs::file_time_type::clock::now() - std::chrono::hours(24 * 90));
  // This name has the form of a piece file but no set belongs to it, so the purge removes it. The
  // next two names do not have that form, one with seven digits only, and must be left alone.
  test::WriteFileBytes(folder / "00000009_00001.DAT", "stray");
  test::WriteFileBytes(folder / "readme.DAT", "keep");
  test::WriteFileBytes(folder / "0000009_00001.DAT", "keep");
  manager.PurgeOldSets();
  ASSERT_EQ(manager.Sets().size(), 1u);
  EXPECT_EQ(manager.Sets()[0]->pid, "New@x");
  std::vector<std::string> left;
  // Snapshot returns the names in sorted order, so the expected list has to be sorted as well.
  for (const auto& [name, bytes] : Snapshot(folder)) left.push_back(name);
  const std::vector<std::string> expected = {"00000002_00001.DAT", "00000002_INDEX.DAT", "0000009_00001.DAT",
                                             "readme.DAT"};
  EXPECT_EQ(left, expected);
}

TEST(CFragmentManagerTest, UnreadableIndexFileDropsItsSetWithAFailure) {
  test::TempDir data;
  fs::create_directories(data / "Fragments" / "00000004_INDEX.DAT");  // a folder cannot be read as a file
  // This index file can be read, but its total is out of range. Its set is dropped too, yet
  // without a failure: only the unreadable one is reported below.
  test::WriteFileBytes(data / "Fragments" / "00000005_INDEX.DAT", "\xEF\xBB\xBFPID=X@y\r\nTotal=2000000\r\n");
  test::ScriptedPrompt prompt;
  CFragmentManager manager(data.Path());
  manager.Load();
  EXPECT_TRUE(manager.Sets().empty());
  EXPECT_TRUE(prompt.History().empty()) << "the caller decides whether to show it";
  // TakeFailures hands the list over and empties it, so the second call at the end finds nothing.
  const std::vector<Failure> failures = manager.TakeFailures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].path, data / "Fragments" / "00000004_INDEX.DAT");
  EXPECT_TRUE(failures[0].Message().ends_with(u"00000004_INDEX.DAT ファイルを開けません。"));
  EXPECT_TRUE(manager.TakeFailures().empty());
}

}  // namespace
}  // namespace taruvo
