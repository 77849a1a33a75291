// Loading and unloading a room's store: what an empty store may delete,
// what a failed or partial recovery leaves alone, and the rewrite of stale
// status lines through 32 KiB windows of the log.
#include <gtest/gtest.h>

#include "platform/archive/CArchive.h"
#include "platform/outcome/Outcome.h"
#include "store/files/IndexFile.h"
#include "store/files/StatusLine.h"
#include "store/files/TextLogHead.h"
#include "platform/text/WideText.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo::test {
namespace {

class ArticleStoreLoadTest : public RoomFixture {
 protected:
  void WriteIndex(const IndexContents& index) {
    std::string image;
    CArchive ar = CArchive::ForStoring(image);
    StoreIndex(ar, index, false);
    WriteFileBytes(IndexPath(), image);
  }
};

TEST_F(ArticleStoreLoadTest, EmptyIndexBesideALogWithArticlesDeletesNothing) {
  MakeRoom(GenerateArticles(5));
  const std::string log = ReadLog();
  WriteIndex(IndexContents{});
  auto store = OpenRoom();
  EXPECT_EQ(store->GetRecordCount(), 0u);
  EXPECT_TRUE(Reports(*store).empty());
  store->SetChanged();
  EXPECT_TRUE(store->Unload());
  EXPECT_TRUE(std::filesystem::exists(IndexPath()));
  EXPECT_EQ(ReadLog(), log);
}

TEST_F(ArticleStoreLoadTest, RemovingTheLastRecordDeletesBothFiles) {
  MakeRoom(GenerateArticles(3));
  auto store = OpenRoom();
  ASSERT_EQ(store->GetRecordCount(), 3u);
  store->Index().records.clear();
  store->Index().order.clear();
  store->SetChanged();
  EXPECT_TRUE(store->Unload());
  EXPECT_FALSE(std::filesystem::exists(IndexPath()));
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(ArticleStoreLoadTest, IndexThatReadsWhileTheLogIsMissingIsKept) {
  const std::vector<MAILADDATA> stored = MakeRoom(GenerateArticles(4));
  std::filesystem::remove(LogPath());
  {
    auto store = OpenRoom();
    ASSERT_EQ(store->GetRecordCount(), 4u);
    EXPECT_EQ(store->GetRecord(2)->id, stored[2].id);
    EXPECT_TRUE(Reports(*store).empty()) << "a missing log alone is not damage";
    EXPECT_FALSE(store->LoadFailed());
    // A changed record cannot reach its status line; the index is saved.
    store->GetRecord(0)->flags |= MailFlag::kChanged | MailFlag::kSpade;
    store->SetChanged();
    EXPECT_TRUE(store->Unload());
  }
  EXPECT_FALSE(std::filesystem::exists(LogPath())) << "the log is never created by an unload";
  ASSERT_TRUE(std::filesystem::exists(IndexPath()));
  auto again = OpenRoom();
  ASSERT_EQ(again->GetRecordCount(), 4u);
  EXPECT_NE(again->GetRecord(0)->flags & MailFlag::kSpade, 0u);
}

TEST_F(ArticleStoreLoadTest, FailedRecoveryWritesAndDeletesNothing) {
  WriteLog(std::string("Y\x08" "B\r\n") + "text without status lines\r\n");
  WriteFileBytes(IndexPath(), "damaged");
  auto store = OpenRoom();
  EXPECT_EQ(store->GetRecordCount(), 0u);
  EXPECT_TRUE(store->LoadFailed());
  store->SetChanged();
  EXPECT_TRUE(store->Unload());
  EXPECT_EQ(ReadFileBytes(IndexPath()), "damaged");
  EXPECT_TRUE(std::filesystem::exists(m_dir / "LOG" / "OLD000_L0000001.DAT"));
}

TEST_F(ArticleStoreLoadTest, LogWhoseArticlesAreAllRemovedIsKeptAside) {
  std::vector<GeneratedArticle> articles = GenerateArticles(2);
  std::string log(kTextLogHead);
  for (GeneratedArticle& a : articles) {
    a.record.flags |= MailFlag::kRemoved;
    a.record.length = static_cast<uint32_t>(a.bytes.size());
    log += StatusLineFor(a.record) + a.bytes;
  }
  WriteLog(log);
  auto store = OpenRoom();
  EXPECT_EQ(store->GetRecordCount(), 0u);
  EXPECT_TRUE(store->LoadFailed());
  EXPECT_FALSE(std::filesystem::exists(IndexPath())) << "no empty index hides the log";
  const std::filesystem::path kept = m_dir / "LOG" / "OLD000_L0000001.DAT";
  ASSERT_TRUE(std::filesystem::exists(kept));
  std::filesystem::rename(kept, LogPath());
  EXPECT_EQ(ReadLog(), log);
}

TEST_F(ArticleStoreLoadTest, RebuildWhoseIndexCannotBeSavedIsPartial) {
  const std::vector<MAILADDATA> stored = MakeRoom(GenerateArticles(3));
  const std::string log = ReadLog();
  // The index is lost, and a folder where its replacement is written first
  // keeps the rebuilt one from being saved.
  std::filesystem::remove(IndexPath());
  std::filesystem::path sibling = IndexPath();
  sibling += ".tmp";
  std::filesystem::create_directory(sibling);
  auto store = OpenRoom();
  EXPECT_EQ(store->GetRecordCount(), 3u) << "the records found are shown";
  EXPECT_TRUE(store->LoadFailed());
  store->Index().records.clear();
  store->SetChanged();
  EXPECT_TRUE(store->Unload());
  EXPECT_FALSE(std::filesystem::exists(IndexPath()));
  EXPECT_EQ(ReadLog(), log);
}

// What may stand at a room's file names instead of a file: a folder, links
// to devices that read without end, a named pipe with no writer, a socket.
std::vector<NoFileKind> OddKindsAtARoomsNames() {
  std::vector<NoFileKind> kinds = NoRegularFileKinds();
  kinds.push_back({"folder", MakeFolderAt});
  return kinds;
}

// A text log that is no file shows every article empty: the load tells it
// once, naming the log, and leaves it where it is.
TEST_F(ArticleStoreLoadTest, ALogThatIsNoFileIsToldOnceAsTheRoomOpens) {
  for (const NoFileKind& k : OddKindsAtARoomsNames()) {
    SCOPED_TRACE(k.name);
    MakeRoom(GenerateArticles(10));
    std::filesystem::remove(LogPath());
    std::vector<std::u16string> reports;
    size_t records = 0;
    EXPECT_TRUE(EndsWithMadeAt(LogPath(), k.make, [&] {
      auto store = OpenRoom();
      records = store->GetRecordCount();
      reports = Reports(*store);
    })) << "waited on the pipe";
    EXPECT_EQ(records, 10u);
    EXPECT_EQ(reports, std::vector<std::u16string>{u"L0000001\r\n\r\n" + WideFromPath(LogPath()) + u" " +
                                                   kCannotOpenTextLog});
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(LogPath())));
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(LogPath()))) << "left as it is";
    std::filesystem::remove(LogPath());
    std::filesystem::remove(IndexPath());
  }
}

// What is no file at the index's name could be neither read nor replaced:
// it is moved aside once, with a notice, and the index rebuilt from the log
// is saved in its place, so the next load reads it and keeps its marks.
TEST_F(ArticleStoreLoadTest, WhatIsNoFileAtTheIndexsNameIsMovedAsideOnce) {
  for (const NoFileKind& k : OddKindsAtARoomsNames()) {
    SCOPED_TRACE(k.name);
    MakeRoom(GenerateArticles(5));
    std::filesystem::remove(IndexPath());
    std::filesystem::path aside = IndexPath();
    aside += ".damaged";
    std::vector<std::u16string> reports;
    EXPECT_TRUE(EndsWithMadeAt(IndexPath(), k.make, [&] {
      auto store = OpenRoom();
      EXPECT_EQ(store->GetRecordCount(), 5u);
      EXPECT_FALSE(store->LoadFailed());
      reports = Reports(*store);
      store->GetRecord(1)->flags |= MailFlag::kSpade;
      store->SetChanged();
      EXPECT_TRUE(store->Unload());
    })) << "waited on the pipe";
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0], u"L0000001\r\n\r\n" + WideFromPath(IndexPath()) + u"\r\n" + kOddIndexMovedAside +
                              u"\r\n" + WideFromPath(aside));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside)));
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(aside))) << "moved as it was";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(IndexPath())));
    auto again = OpenRoom();
    EXPECT_TRUE(Reports(*again).empty()) << "told once";
    ASSERT_EQ(again->GetRecordCount(), 5u);
    EXPECT_NE(again->GetRecord(1)->flags & MailFlag::kSpade, 0u) << "the mark was saved";
    std::filesystem::remove(aside);
    std::filesystem::remove(IndexPath());
    std::filesystem::remove(LogPath());
  }
}

// Many changed records over several windows, with lines that begin in the
// window before their text, one line whose marker was overwritten, and
// unchanged records in between: every changed line is rewritten, nothing
// else moves.
TEST_F(ArticleStoreLoadTest, UnloadRewritesStaleStatusLinesThroughWindows) {
  std::vector<GeneratedArticle> articles = GenerateArticles(700);
  for (size_t i = 0; i < articles.size(); ++i) articles[i].bytes += std::string(i % 97, 'x') + "\r\n";
  std::vector<MAILADDATA> stored = MakeRoom(std::move(articles));
  const uint64_t lineSize = kMailStatusLineLength + 2;
  const uint64_t window = CTArticleData::kStatusWindowSize;
  bool lineBeforeItsWindow = false;
  for (const MAILADDATA& r : stored) {
    lineBeforeItsWindow |= (r.textOffset - lineSize) / window != r.textOffset / window;
  }
  ASSERT_TRUE(lineBeforeItsWindow) << "the fixture must put a line across a window's start";
  ASSERT_GT(stored.back().textOffset, 4 * window);

  // Overwrite the marker of record 11's line: that line must stay as it is.
  std::string log = ReadLog();
  const uint64_t unmarked = stored[10].textOffset - lineSize;
  log[unmarked] = 'Z';
  WriteLog(log);

  auto store = OpenRoom();
  ASSERT_EQ(store->GetRecordCount(), stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    if (i % 3 == 1) continue;
    MAILADDATA& r = *store->GetRecord(i);
    r.flags ^= MailFlag::kSpade | MailFlag::kUnread;
    r.flags |= MailFlag::kChanged;
  }
  store->SetChanged();
  std::vector<MAILADDATA> expected = store->Index().records;
  EXPECT_TRUE(store->Unload());
  for (size_t i = 0; i < stored.size(); ++i) {
    if (i != 10) {
      EXPECT_EQ(store->GetRecord(i)->flags & MailFlag::kChanged, 0u) << i;
    }
  }

  std::string after = ReadLog();
  ASSERT_EQ(after.size(), log.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const uint64_t at = expected[i].textOffset - lineSize;
    // As encoded at the unload (the line is encoded before the changed bit
    // is cleared); the unmarked line and unchanged records keep theirs.
    const std::string want =
        i == 10 || i % 3 == 1 ? log.substr(at, lineSize) : StatusLineFor(expected[i]);
    ASSERT_EQ(after.substr(at, lineSize), want);
    // Blank the line in both, so that what remains can be compared whole.
    after.replace(at, lineSize, lineSize, '\0');
    log.replace(at, lineSize, lineSize, '\0');
  }
  EXPECT_EQ(after, log) << "bytes outside the status lines are untouched";
}

}  // namespace
}  // namespace taruvo::test
