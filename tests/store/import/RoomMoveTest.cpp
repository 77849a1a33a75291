// Articles changing rooms between two real rooms: new ids with thread
// parents translated, texts and Unicode-cache records copied, an article
// handed back to its own room keeping its id; a target whose lock is
// refused and a short copy change nothing on either side; and a mover
// killed at any step leaves every mail in exactly one room.
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/decode/CUnicodeCache.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "store/files/KillPoints.h"
#include "store/files/RoomFacts.h"
#include "store/import/ArticleAccept.h"
#include "store/import/ArticleMoves.h"
#include "store/import/MoveRecovery.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CArticleNumberConverter.h"
#include "store/room/CMailArticleData.h"
#include "store/room/LogCompaction.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/SortedMailServerNotes.h"
#include "tests/support/store/RecordingStoreServices.h"
#include "tests/support/KillInChild.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSource = 1;
constexpr uint32_t kTarget = 2;
constexpr const char* kTargetKey = "LOG/L0000002.IDX";

class ThreadingFacts final : public RoomFactsSource {
 public:
  RoomFacts Facts(uint32_t id) override { return {u"room " + std::u16string(1, static_cast<char16_t>(u'0' + id)), true}; }
};

std::string Sha256(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// How often a mail (by its sha256) is in a room's mails.
int CountOf(const std::map<std::string, int>& mails, const std::string& sha) {
  const auto found = mails.find(sha);
  return found == mails.end() ? 0 : found->second;
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class RoomMoveTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    m_previousFacts = SetRoomFactsSource(&m_facts);
    ASSERT_NE(m_registry.GetRoom(kSource, true), nullptr);
    ASSERT_NE(m_registry.GetRoom(kTarget, true), nullptr);
    m_previousRegistry = SetRoomRegistry(&m_registry);
  }
  void TearDown() override {
    SetRoomRegistry(m_previousRegistry);
    SetRoomFactsSource(m_previousFacts);
    SetStoreKillPointHook(nullptr);
  }

  // A MIME article that answers parent (a Message-ID, or empty).
  static test::GeneratedArticle Article(uint32_t id, const std::string& tag, const std::string& parent) {
    test::GeneratedArticle a;
    const std::string messageId = "<" + tag + "@move.example>";
    a.record.id = id;
    a.record.date = (2024u << 21) | (5u << 17) | (1u << 12) | id;
    a.record.timestamp = a.record.timestamp2 = 1700000000 + static_cast<int64_t>(id) * 60;
    a.record.number = id;
    a.record.flags = MailFlag::kContent | MailFlag::kDeletable | (id % 2 != 0 ? MailFlag::kUnread : 0);
    a.record.key = Crc32OfStringA(messageId);
    a.record.kind = MailKind::kMime;
    a.bytes = "My-Account: me@example.com\r\n\r\nFrom: a@example.com\r\nMessage-ID: " + messageId + "\r\n";
    if (!parent.empty()) a.bytes += "In-Reply-To: <" + parent + "@move.example>\r\n";
    a.bytes += "Subject: " + tag + "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nbody of " + tag + "\r\n";
    return a;
  }

  // A handle on a room's store, locked exclusively as the mail window holds it.
  struct OpenStore {
    std::unique_ptr<CDemmandLoadHandle> handle;
    CMailArticleData* store = nullptr;
  };
  OpenStore Open(uint32_t id) {
    OpenStore open;
    open.handle = OpenRoomIndex(*m_registry.GetRoom(id, false));
    if (open.handle == nullptr) return open;
    open.store = dynamic_cast<CMailArticleData*>(open.handle->Object());
    return open;
  }

  static std::vector<MAILADDATA*> Records(CMailArticleData& store, const std::vector<uint32_t>& ids) {
    std::vector<MAILADDATA*> records;
    for (const uint32_t id : ids) records.push_back(store.FindRecordById(id));
    return records;
  }

  // The subject tag of each record, by id.
  std::map<uint32_t, std::string> Tags(CMailArticleData& store) {
    std::map<uint32_t, std::string> tags;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) {
      const std::string bytes = ArticleBytes(store, *store.GetRecord(i));
      const size_t at = bytes.find("Subject: ");
      tags[store.GetRecord(i)->id] = bytes.substr(at + 9, bytes.find('\r', at) - at - 9);
    }
    return tags;
  }

  // The sha256 of every stored mail of a room, counted.
  std::map<std::string, int> Mails(CMailArticleData& store) {
    std::map<std::string, int> mails;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) ++mails[Sha256(ArticleBytes(store, *store.GetRecord(i)))];
    return mails;
  }

  // Opens the room of key first, as after a crash, deletes its mail of
  // that sha256 (deleted tells whether it was there), compacts and saves.
  void DeleteAndCompact(const char* key, const std::string& sha, bool& deleted) {
    CMailArticleData target;
    ASSERT_TRUE(target.Load(key, StoreText::kIndexFile));
    for (size_t i = 0; i < target.GetRecordCount(); ++i) {
      MAILADDATA& record = *target.GetRecord(i);
      if (Sha256(ArticleBytes(target, record)) == sha) {
        record.flags |= MailFlag::kToBeRemoved;
        deleted = true;
      }
    }
    target.RemoveDeletedRecords(true, nullptr, false, false);
    target.SetChanged();
    ASSERT_NE(LogCompaction(target).Compact(false, true), LogCompaction::CompactResult::Failed);
    ASSERT_TRUE(target.Unload().Succeeded());
  }

  // An empty LOG folder for the next kill step.
  void FreshLogFolder() {
    fs::remove_all(m_dir / "LOG");
    fs::create_directory(m_dir / "LOG");
  }

  void MakeRooms() {
    MakeRoom({Article(1, "a1", ""), Article(2, "a2", "a1"), Article(3, "a3", "a2"), Article(4, "a4", "a1"),
              Article(5, "a5", "")});
    MakeRoom({Article(1, "b1", ""), Article(2, "b2", "b1")}, kTargetKey);
  }

  ThreadingFacts m_facts;
  RoomFactsSource* m_previousFacts = nullptr;
  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previousRegistry = nullptr;
};

TEST_F(RoomMoveTest, MovedArticlesGetNewIdsTranslatedParentsAndTheirCaches) {
  MakeRooms();
  OpenStore source = Open(kSource);
  ASSERT_NE(source.store, nullptr);
  UnicodeCacheProgress progress;
  ASSERT_TRUE(UnicodeCacheMaintenance(*source.store).RebuildUnicodeCache(true, progress));
  ASSERT_EQ(source.store->FindRecordById(3)->parentId, 2u);
  const std::map<std::string, int> before = Mails(*source.store);

  // a2 (whose parent stays behind), a3 (child of a2) and a5 go.
  ASSERT_TRUE(ArticleMoves(*source.store).MoveArticlesTo(Records(*source.store, {2, 3, 5}), kTarget));
  EXPECT_EQ(Tags(*source.store), (std::map<uint32_t, std::string>{{1, "a1"}, {4, "a4"}}));
  EXPECT_FALSE(fs::exists(MoveRecovery(*source.store).MoveJournalPath()));
  {
    OpenStore target = Open(kTarget);
    ASSERT_NE(target.store, nullptr);
    EXPECT_EQ(Tags(*target.store),
              (std::map<uint32_t, std::string>{{1, "b1"}, {2, "b2"}, {3, "a2"}, {4, "a3"}, {5, "a5"}}));
    EXPECT_EQ(target.store->FindRecordById(3)->parentId, 0u);
    EXPECT_EQ(target.store->FindRecordById(4)->parentId, 3u);
    EXPECT_EQ(target.store->FindRecordById(2)->parentId, 1u);
    // Each moved article's cache record came along and reads back.
    CXXFile cache(CTArticleData::kTextBlockSize);
    ASSERT_TRUE(target.store->OpenUnicodeCacheForRead(cache));
    for (const uint32_t id : {3u, 4u, 5u}) {
      const MAILADDATA& record = *target.store->FindRecordById(id);
      CUnicodeCache read;
      EXPECT_TRUE(read.Read(cache, record.cacheOffset, true, record.key)) << id;
    }
    cache.Close();
    std::map<std::string, int> both = Mails(*source.store);
    for (const auto& [sha, count] : Mails(*target.store)) both[sha] += count;
    for (const auto& [sha, count] : before) EXPECT_EQ(both[sha], count);

    // The sort hands articles back to the room they are in: they replace
    // their own records and keep their ids and parents.
    ASSERT_TRUE(target.handle->Lock(CDemmandLoadHandle::LockMode::Exclusive));
    std::vector<MAILACCDATA> again;
    for (const uint32_t id : {3u, 4u}) again.push_back(MAILACCDATA{*target.store->FindRecordById(id), kTarget, id});
    // The sort reads the room's own log while the room appends to it.
    CXXFile log(CTArticleData::kTextBlockSize);
    ASSERT_TRUE(log.Open(target.store->GetTextFilePath(),
                         CFileMode::modeRead | CFileMode::shareDenyNone | CFileMode::typeBinary, true));
    CArticleNumberConverter converter;
    ASSERT_EQ(ArticleAccept(*target.store).AcceptArticles(again, log, false, converter, nullptr), 1);
    log.Close();
    target.handle->Unlock(0);
    EXPECT_EQ(target.store->GetRecordCount(), 5u);
    EXPECT_EQ(converter.Lookup(3), 3u);
    EXPECT_EQ(converter.Lookup(4), 4u);
    EXPECT_EQ(target.store->FindRecordById(4)->parentId, 3u);
    EXPECT_EQ(Tags(*target.store)[4], "a3");

    // And back to the first room: new ids there (after its highest), the
  // parent link follows.
    ASSERT_TRUE(ArticleMoves(*target.store).MoveArticlesTo(Records(*target.store, {3, 4}), kSource));
    EXPECT_EQ(target.store->GetRecordCount(), 3u);
  }
  EXPECT_EQ(Tags(*source.store),
            (std::map<uint32_t, std::string>{{1, "a1"}, {4, "a4"}, {5, "a2"}, {6, "a3"}}));
  ASSERT_NE(source.store->FindRecordById(6), nullptr);
  EXPECT_EQ(source.store->FindRecordById(6)->parentId, 5u);
  // What was saved reads back the same.
  source.handle.reset();
  CMailArticleData reread;
  ASSERT_TRUE(reread.Load(kKey, StoreText::kIndexFile));
  EXPECT_EQ(Tags(reread).size(), 4u);
  ASSERT_NE(reread.FindRecordById(6), nullptr);
  EXPECT_EQ(reread.FindRecordById(6)->parentId, 5u);
}

// A room whose every article moved out (as the receiving room after each
// sort) keeps no file: its Unicode cache goes with its index and log, and
// the next mail starts a cache of its own.
TEST_F(RoomMoveTest, ARoomEmptiedByAMoveLosesItsCacheWithItsLog) {
  MakeRooms();
  OpenStore source = Open(kSource);
  UnicodeCacheProgress progress;
  ASSERT_TRUE(UnicodeCacheMaintenance(*source.store).RebuildUnicodeCache(true, progress));
  const fs::path cachePath = source.store->GetUnicodeCachePath();
  ASSERT_TRUE(fs::exists(cachePath));

  ASSERT_TRUE(ArticleMoves(*source.store).MoveArticlesTo(Records(*source.store, {1, 2, 3, 4, 5}), kTarget));
  EXPECT_EQ(source.store->GetRecordCount(), 0u);
  EXPECT_FALSE(fs::exists(source.store->GetTextFilePath()));
  EXPECT_FALSE(fs::exists(m_dir / "LOG" / "L0000001.IDX"));
  EXPECT_FALSE(fs::exists(cachePath));

  OpenStore target = Open(kTarget);
  EXPECT_EQ(target.store->GetRecordCount(), 7u);
  CXXFile cache(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(target.store->OpenUnicodeCacheForRead(cache));
  for (size_t i = 0; i < target.store->GetRecordCount(); ++i) {
    const MAILADDATA& record = *target.store->GetRecord(i);
    if (record.cacheOffset == kNoCacheOffset) continue;
    CUnicodeCache read;
    EXPECT_TRUE(read.Read(cache, record.cacheOffset, true, record.key)) << record.id;
  }
}

TEST_F(RoomMoveTest, CopyLeavesTheSourceAndAnEmptyHandOverTakesNothing) {
  MakeRooms();
  OpenStore source = Open(kSource);
  ASSERT_TRUE(ArticleMoves(*source.store).CopyArticlesTo(Records(*source.store, {1, 2}), kTarget));
  EXPECT_EQ(source.store->GetRecordCount(), 5u);
  EXPECT_FALSE(ArticleMoves(*source.store).CopyArticlesTo({}, kTarget));
  OpenStore target = Open(kTarget);
  EXPECT_EQ(Tags(*target.store),
            (std::map<uint32_t, std::string>{{1, "b1"}, {2, "b2"}, {3, "a1"}, {4, "a2"}}));
  EXPECT_EQ(target.store->FindRecordById(4)->parentId, 3u);
  std::vector<MAILACCDATA> none;
  CXXFile log(CTArticleData::kTextBlockSize);
  CArticleNumberConverter converter;
  EXPECT_EQ(ArticleAccept(*target.store).OrganiseImported(none, log, log, false, converter, nullptr, nullptr), 0);
}

// The sort after an import tells the server-mail lists of each mail it
// moved; the user's own move tells them nothing.
TEST_F(RoomMoveTest, OnlyTheSortAfterAnImportTellsTheServerLists) {
  MakeRooms();
  test::RecordingSortedMailServerNotes notes;
  SortedMailServerNotes* previous = SetSortedMailServerNotes(&notes);
  OpenStore source = Open(kSource);
  ASSERT_TRUE(ArticleMoves(*source.store).MoveArticlesTo(Records(*source.store, {1}), kTarget));
  EXPECT_TRUE(notes.notes.empty());

  OpenStore target = Open(kTarget);
  ASSERT_TRUE(target.handle->Lock(CDemmandLoadHandle::LockMode::Exclusive));
  // Articles with another one between them, as a sort's destination
  // finds them: each note comes from its own article, in their order.
  std::vector<MAILACCDATA> sorted;
  for (const uint32_t id : {2u, 4u, 5u}) sorted.push_back(MAILACCDATA{*source.store->FindRecordById(id), kSource, id});
  CXXFile log(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(source.store->OpenTextForRead(log));
  CArticleNumberConverter converter;
  EXPECT_EQ(ArticleAccept(*target.store).AcceptArticles(sorted, log, true, converter, nullptr), 1);
  log.Close();
  target.handle->Unlock(0);
  SetSortedMailServerNotes(previous);
  const char* const messageIds[] = {"<a2@move.example>", "<a4@move.example>", "<a5@move.example>"};
  ASSERT_EQ(notes.notes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(messageIds[i]);
    EXPECT_EQ(notes.notes[i].account, u"me@example.com");
    EXPECT_EQ(notes.notes[i].messageId, messageIds[i]);
    EXPECT_EQ(notes.notes[i].packedDate, source.store->FindRecordById(sorted[i].sourceId)->date);
    EXPECT_EQ(notes.notes[i].recordFlags & MailFlag::kContent, MailFlag::kContent);
  }
  EXPECT_EQ(notes.saves, 1);
  EXPECT_EQ(converter.Lookup(2), 4u);
  EXPECT_EQ(converter.Lookup(5), 6u);
}

// A target another user holds, and a source whose log ends before an
// article's end: nothing changes on either side, and the sources stay.
TEST_F(RoomMoveTest, RefusedLockOrShortCopyChangesNeitherRoom) {
  MakeRooms();
  // A first load completes the rooms' thread blocks; compared from then on.
  Open(kSource);
  Open(kTarget);
  const fs::path sourceIndex = m_dir / "LOG" / "L0000001.IDX";
  const fs::path targetIndex = m_dir / "LOG" / "L0000002.IDX";
  const fs::path targetLog = m_dir / "LOG" / "L0000002.DAT";
  const std::string targetIndexBefore = FileBytes(targetIndex);
  const std::string targetLogBefore = FileBytes(targetLog);

  OpenStore source = Open(kSource);
  {
    OpenStore reader = Open(kTarget);
    ASSERT_TRUE(reader.handle->Lock(CDemmandLoadHandle::LockMode::Shared));
    EXPECT_FALSE(ArticleMoves(*source.store).MoveArticlesTo(Records(*source.store, {2, 3}), kTarget));
    EXPECT_EQ(source.store->GetRecordCount(), 5u);
    EXPECT_EQ(reader.store->GetRecordCount(), 2u);
    reader.handle->Unlock(0);
  }
  EXPECT_EQ(FileBytes(targetIndex), targetIndexBefore);
  EXPECT_EQ(FileBytes(targetLog), targetLogBefore);

  // The log loses the end of article 5.
  const std::string sourceIndexBefore = FileBytes(sourceIndex);
  const MAILADDATA last = *source.store->FindRecordById(5);
  fs::resize_file(LogPath(), last.textOffset + last.length - 10);
  const std::string sourceLogBefore = FileBytes(LogPath());
  ResetPrompt();
  const Outcome shortCopy = ArticleMoves(*source.store).MoveArticlesTo(Records(*source.store, {1, 5}), kTarget);
  ASSERT_FALSE(shortCopy);
  EXPECT_EQ(source.store->GetRecordCount(), 5u);
  EXPECT_FALSE(shortCopy.Error().Message().empty());
  EXPECT_EQ(FileBytes(LogPath()), sourceLogBefore);
  EXPECT_EQ(FileBytes(sourceIndex), sourceIndexBefore);
  EXPECT_EQ(FileBytes(targetIndex), targetIndexBefore);
  EXPECT_EQ(FileBytes(targetLog), targetLogBefore);
  EXPECT_FALSE(fs::exists(MoveRecovery(*source.store).MoveJournalPath()));
  OpenStore target = Open(kTarget);
  EXPECT_EQ(target.store->GetRecordCount(), 2u);
}

// The removal of a finished move's marker is not synced, so a crash may
// bring the marker back beside no journal: the target's next load drops it
// and changes nothing else.
TEST_F(RoomMoveTest, AMarkerBroughtBackAfterTheMoveChangesNothing) {
  MakeRooms();
  static fs::path marker;
  static std::string markerText;
  marker = m_dir / "LOG" / "L0000002.MVI";
  markerText.clear();
  const StoreKillPointHook previous = SetStoreKillPointHook([](const char* step) {
    if (std::string_view(step) == "move-journal-written") markerText = FileBytes(marker);
  });
  {
    OpenStore source = Open(kSource);
    ASSERT_TRUE(ArticleMoves(*source.store).MoveArticlesTo(Records(*source.store, {2, 3}), kTarget));
    EXPECT_FALSE(fs::exists(MoveRecovery(*source.store).MoveJournalPath()));
  }
  SetStoreKillPointHook(previous);
  ASSERT_FALSE(markerText.empty());
  ASSERT_FALSE(fs::exists(marker));
  const std::string targetLog = FileBytes(m_dir / "LOG" / "L0000002.DAT");
  const std::string targetIndex = FileBytes(m_dir / "LOG" / "L0000002.IDX");

  test::WriteFileBytes(marker, markerText);
  CMailArticleData target;
  ASSERT_TRUE(target.Load(kTargetKey, StoreText::kIndexFile));
  EXPECT_EQ(target.GetRecordCount(), 4u);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(FileBytes(m_dir / "LOG" / "L0000002.DAT"), targetLog);
  EXPECT_EQ(FileBytes(m_dir / "LOG" / "L0000002.IDX"), targetIndex);
  CMailArticleData source;
  ASSERT_TRUE(source.Load(kKey, StoreText::kIndexFile));
  EXPECT_EQ(source.GetRecordCount(), 3u);
}

// The target's index cannot be replaced (its sibling's name is taken by a
// folder) after the journal and marker were written: the move fails, both
// rooms are as they were, and neither file is left behind to cut back what
// the target takes later.
TEST_F(RoomMoveTest, ATargetIndexThatCannotBeSavedWithdrawsTheJournal) {
  MakeRooms();
  Open(kSource);
  Open(kTarget);
  const fs::path targetIndex = m_dir / "LOG" / "L0000002.IDX";
  const fs::path targetLog = m_dir / "LOG" / "L0000002.DAT";
  const std::string targetIndexBefore = FileBytes(targetIndex);
  const std::string targetLogBefore = FileBytes(targetLog);
  fs::create_directory(m_dir / "LOG" / "L0000002.IDX.tmp");

  OpenStore source = Open(kSource);
  ResetPrompt();
  EXPECT_FALSE(ArticleMoves(*source.store).MoveArticlesTo(Records(*source.store, {2, 3}), kTarget));
  EXPECT_EQ(source.store->GetRecordCount(), 5u);
  EXPECT_EQ(FileBytes(targetIndex), targetIndexBefore);
  EXPECT_EQ(FileBytes(targetLog), targetLogBefore);
  EXPECT_FALSE(fs::exists(MoveRecovery(*source.store).MoveJournalPath()));
  EXPECT_FALSE(fs::exists(m_dir / "LOG" / "L0000002.MVI"));

  fs::remove(m_dir / "LOG" / "L0000002.IDX.tmp");
  EXPECT_TRUE(ArticleMoves(*source.store).MoveArticlesTo(Records(*source.store, {2, 3}), kTarget));
  EXPECT_EQ(source.store->GetRecordCount(), 3u);
  OpenStore target = Open(kTarget);
  EXPECT_EQ(target.store->GetRecordCount(), 4u);
}

// A move or a copy killed at every write, sync and rename: once both rooms
// are loaded again every mail is in exactly one room (a copied one in
// both, or only in its source), by the sha256 of its bytes.
TEST_F(RoomMoveTest, KilledAtAnyStepEveryMailStaysInExactlyOneRoom) {
  std::vector<test::GeneratedArticle> sourceArticles;
  for (uint32_t id = 1; id <= 40; ++id) {
    sourceArticles.push_back(Article(id, "s" + std::to_string(id), id % 3 == 0 ? "s" + std::to_string(id - 1) : ""));
  }
  std::vector<test::GeneratedArticle> targetArticles;
  for (uint32_t id = 1; id <= 10; ++id) targetArticles.push_back(Article(id, "t" + std::to_string(id), ""));
  std::map<std::string, int> sourceMails;
  std::map<std::string, int> targetMails;
  for (const auto& a : sourceArticles) ++sourceMails[Sha256(a.bytes)];
  for (const auto& a : targetArticles) ++targetMails[Sha256(a.bytes)];
  std::vector<uint32_t> chosen;
  for (uint32_t id = 2; id <= 40; id += 2) chosen.push_back(id);

  for (const bool move : {true, false}) {
    int steps = 0;
    for (int kill = 1;; ++kill) {
      SCOPED_TRACE((move ? "move, kill at step " : "copy, kill at step ") + std::to_string(kill));
      ASSERT_LT(kill, 200) << "the hand-over never finished";
      FreshLogFolder();
      MakeRoom(sourceArticles);
      MakeRoom(targetArticles, kTargetKey);
      {
        OpenStore source = Open(kSource);
        UnicodeCacheProgress progress;
        ASSERT_TRUE(UnicodeCacheMaintenance(*source.store).RebuildUnicodeCache(true, progress));
      }
      const int status = test::RunInChild([&] {
        OpenStore source = Open(kSource);
        test::ChooseKillStep(kill);
        SetStoreKillPointHook(&test::KillAtChosenStep);
        const auto records = Records(*source.store, chosen);
        const bool ok = (move ? ArticleMoves(*source.store).MoveArticlesTo(records, kTarget)
                              : ArticleMoves(*source.store).CopyArticlesTo(records, kTarget))
                             .Succeeded();
        SetStoreKillPointHook(nullptr);
        return ok ? 0 : 1;
      });
      // The source first: its load ends a move the kill cut short.
      CMailArticleData source;
      ASSERT_TRUE(source.Load(kKey, StoreText::kIndexFile));
      CMailArticleData target;
      ASSERT_TRUE(target.Load(kTargetKey, StoreText::kIndexFile));
      const std::map<std::string, int> inSource = Mails(source);
      const std::map<std::string, int> inTarget = Mails(target);
      for (const auto& [sha, count] : sourceMails) {
        const int there = CountOf(inSource, sha);
        const int here = CountOf(inTarget, sha);
        if (move) {
          EXPECT_EQ(there + here, 1);
        } else {
          EXPECT_EQ(there, 1);
          EXPECT_LE(here, 1);
        }
      }
      for (const auto& [sha, count] : targetMails) EXPECT_EQ(CountOf(inTarget, sha), 1);
      EXPECT_EQ(inSource.size() + inTarget.size(), source.GetRecordCount() + target.GetRecordCount());
      EXPECT_FALSE(fs::exists(MoveRecovery(source).MoveJournalPath()));
      if (status == 0) {
        // Finished without a kill: the articles are where they were sent.
        EXPECT_EQ(target.GetRecordCount(), 10u + chosen.size());
        EXPECT_EQ(source.GetRecordCount(), move ? 40u - chosen.size() : 40u);
        break;
      }
      ASSERT_LT(status, 0) << "the hand-over failed without a kill";
      ++steps;
    }
    EXPECT_GE(steps, 5);
  }
}

// A parent moved into a threaded room after its reply: the reply, stored
// there first, finds its parent among the articles that came in.
TEST_F(RoomMoveTest, AReplyAlreadyThereFindsItsParentMovedIn) {
  MakeRoom({Article(1, "p1", ""), Article(2, "other", "")});
  MakeRoom({Article(1, "r1", "p1"), Article(2, "b2", "")}, kTargetKey);
  {
    OpenStore source = Open(kSource);
    ASSERT_TRUE(ArticleMoves(*source.store).MoveArticlesTo(Records(*source.store, {1}), kTarget).Succeeded());
  }
  OpenStore target = Open(kTarget);
  ASSERT_NE(target.store, nullptr);
  const std::map<uint32_t, std::string> tags = Tags(*target.store);
  uint32_t parentId = 0;
  for (const auto& [id, tag] : tags) {
    if (tag == "p1") parentId = id;
  }
  ASSERT_NE(parentId, 0u) << "the parent did not arrive";
  const MAILADDATA* reply = target.store->FindRecordById(1);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(tags.at(1), "r1");
  EXPECT_EQ(reply->parentId, parentId);
}

// A move killed at every step, and then the target room opened first and
// changed before the source is loaded at all: one moved mail deleted there
// and the target compacted. The deleted mail is in neither room (it is not
// brought back into the source); every other mail is in exactly one room,
// and the target's index points only inside its log.
TEST_F(RoomMoveTest, KilledAtAnyStepThenTheTargetChangedFirstLosesAndDoublesNothing) {
  std::vector<test::GeneratedArticle> sourceArticles;
  for (uint32_t id = 1; id <= 30; ++id) sourceArticles.push_back(Article(id, "s" + std::to_string(id), ""));
  std::vector<test::GeneratedArticle> targetArticles;
  for (uint32_t id = 1; id <= 5; ++id) targetArticles.push_back(Article(id, "t" + std::to_string(id), ""));
  std::vector<uint32_t> chosen;
  for (uint32_t id = 2; id <= 30; id += 3) chosen.push_back(id);
  const std::string deletedSha = Sha256(sourceArticles[chosen.front() - 1].bytes);

  int steps = 0;
  for (int kill = 1;; ++kill) {
    SCOPED_TRACE("kill at step " + std::to_string(kill));
    ASSERT_LT(kill, 200) << "the move never finished";
    FreshLogFolder();
    MakeRoom(sourceArticles);
    MakeRoom(targetArticles, kTargetKey);
    const int status = test::RunInChild([&] {
      OpenStore source = Open(kSource);
      test::ChooseKillStep(kill);
      SetStoreKillPointHook(&test::KillAtChosenStep);
      const bool ok = ArticleMoves(*source.store).MoveArticlesTo(Records(*source.store, chosen), kTarget).Succeeded();
      SetStoreKillPointHook(nullptr);
      return ok ? 0 : 1;
    });
    ASSERT_TRUE(status == 0 || status < 0) << "the move failed without a kill";
    bool deleted = false;
    ASSERT_NO_FATAL_FAILURE(DeleteAndCompact(kTargetKey, deletedSha, deleted));
    CMailArticleData source;
    ASSERT_TRUE(source.Load(kKey, StoreText::kIndexFile));
    CMailArticleData target;
    ASSERT_TRUE(target.Load(kTargetKey, StoreText::kIndexFile));
    const std::map<std::string, int> inSource = Mails(source);
    const std::map<std::string, int> inTarget = Mails(target);
    const uint64_t targetLog = fs::file_size(target.GetTextFilePath());
    for (size_t i = 0; i < target.GetRecordCount(); ++i) {
      const MAILADDATA& record = *target.GetRecord(i);
      EXPECT_LE(record.textOffset + record.length, targetLog) << "record " << record.id << " past the log";
    }
    for (const auto& a : sourceArticles) {
      const std::string sha = Sha256(a.bytes);
      const int there = CountOf(inSource, sha);
      const int here = CountOf(inTarget, sha);
      if (sha == deletedSha && deleted) {
        EXPECT_EQ(there + here, 0) << "the mail deleted in the target came back";
      } else {
        EXPECT_EQ(there + here, 1) << a.record.id;
      }
    }
    EXPECT_FALSE(fs::exists(MoveRecovery(source).MoveJournalPath()));
    EXPECT_FALSE(fs::exists(MoveRecovery(target).MoveIntoMarkerPath()));
    if (status == 0) break;
    ++steps;
  }
  EXPECT_GE(steps, 5);
}

// A sort's many destinations moved in one batch, each journaled in a slot
// of its own (two-digit slot names among them), killed at every step of
// the last target and of the source's save; then the last target opened
// first and changed (its first moved mail deleted and the room compacted)
// before the source is loaded. The deleted mail is in no room, every other
// mail is in exactly one, and no journal or marker is left.
TEST_F(RoomMoveTest, ManyDestinationsKilledAtAnyStepThenTargetsChangedFirstLoseAndDoubleNothing) {
  static constexpr uint32_t kTargets = 11;  // slots 0 to 10
  constexpr uint32_t kEach = 2;
  std::vector<test::GeneratedArticle> sourceArticles;
  for (uint32_t id = 1; id <= kTargets * kEach + 1; ++id) {
    sourceArticles.push_back(Article(id, "m" + std::to_string(id), ""));
  }
  std::vector<std::string> keys;
  for (uint32_t t = 0; t < kTargets; ++t) {
    ASSERT_NE(m_registry.GetRoom(kTarget + t, true), nullptr);
    char key[32];
    std::snprintf(key, sizeof key, "LOG/L%07u.IDX", static_cast<unsigned>(kTarget + t));
    keys.emplace_back(key);
  }
  int steps = 0;
  for (int kill = 1;; ++kill) {
    SCOPED_TRACE("kill at step " + std::to_string(kill));
    ASSERT_LT(kill, 200) << "the moves never finished";
    FreshLogFolder();
    MakeRoom(sourceArticles);
    for (uint32_t t = 0; t < kTargets; ++t) MakeRoom({Article(1, "t" + std::to_string(t), "")}, keys[t].c_str());
    const int status = test::RunInChild([&] {
      OpenStore source = Open(kSource);
      std::vector<SortedMove> moves(kTargets);
      for (uint32_t t = 0; t < kTargets; ++t) {
        moves[t].targetRoom = kTarget + t;
        for (uint32_t k = 0; k < kEach; ++k) moves[t].ids.push_back(1 + t * kEach + k);
      }
      test::ChooseKillStep(kill);
      // The steps of one target are the single move's business: counting
      // starts once all targets but the last two took their mail, and goes
      // on through the source's save. Even a one-thread move hands over on
      // two threads (one copies while the other waits for its syncs), so the
      // last but one may have begun before counting starts; the last has not.
      SetStoreKillPointHook([](const char* step) {
        static std::atomic<uint32_t> saved{0};
        if (saved.load() + 2 >= kTargets) test::KillAtChosenStep(step);
        if (std::string_view(step) == "move-target-saved") ++saved;
      });
      ArticleMoves(*source.store).MoveSortedArticlesToEach(moves, false, 1);
      SetStoreKillPointHook(nullptr);
      for (const SortedMove& move : moves) {
        if (!move.outcome) return 1;
      }
      return 0;
    });
    ASSERT_TRUE(status == 0 || status < 0) << "the moves failed without a kill";
    // The last target (a two-digit slot) is opened first and changed.
    const std::string first = Sha256(sourceArticles[(kTargets - 1) * kEach].bytes);
    bool gone = false;
    ASSERT_NO_FATAL_FAILURE(DeleteAndCompact(keys[kTargets - 1].c_str(), first, gone));
    CMailArticleData source;
    ASSERT_TRUE(source.Load(kKey, StoreText::kIndexFile));
    std::map<std::string, int> everywhere = Mails(source);
    for (uint32_t t = 0; t < kTargets; ++t) {
      CMailArticleData target;
      ASSERT_TRUE(target.Load(keys[t].c_str(), StoreText::kIndexFile));
      for (const auto& [sha, count] : Mails(target)) everywhere[sha] += count;
      EXPECT_FALSE(fs::exists(MoveRecovery(target).MoveIntoMarkerPath())) << t;
    }
    for (const auto& a : sourceArticles) {
      const std::string sha = Sha256(a.bytes);
      EXPECT_EQ(CountOf(everywhere, sha), gone && sha == first ? 0 : 1) << a.record.id;
    }
    for (unsigned slot = 0; slot < kTargets; ++slot) {
      EXPECT_FALSE(fs::exists(MoveRecovery(source).MoveJournalPath(slot))) << slot;
    }
    if (status == 0) {
      EXPECT_EQ(source.GetRecordCount(), 1u) << "every chosen mail left";
      EXPECT_TRUE(gone);
      break;
    }
    ++steps;
  }
  EXPECT_GE(steps, 10);
}

}  // namespace
}  // namespace taruvo
