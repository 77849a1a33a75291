// A crash while unloading a room (a SIGKILL after every status-line write
// and every step of the index save) never loses an article: the room opens
// without a rebuild, each record carries its marks from before or after the
// unload, and the log alone still rebuilds to every article.
#include <gtest/gtest.h>
#include <errno.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "store/files/KillPoints.h"
#include "store/files/StatusLine.h"
#include "tests/support/KillInChild.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo::test {
namespace {

class UnloadCrashTest : public RoomFixture {
 protected:
  // Enough articles, of varied sizes, to span several 32 KiB windows and to
  // put some status lines across a window's start.
  void MakeWideRoom() {
    std::vector<GeneratedArticle> articles = GenerateArticles(150);
    for (size_t i = 0; i < articles.size(); ++i) articles[i].bytes += std::string(i * 37 % 1601, 'y') + "\r\n";
    m_before = MakeRoom(std::move(articles));
    m_log = ReadFileBytes(LogPath());
    m_index = ReadFileBytes(IndexPath());
    auto store = OpenRoom();
    for (const MAILADDATA& r : m_before) m_bodies.push_back(ArticleBytes(*store, r));
  }

  // Unloads in a child after changing the marks of two records in three;
  // the child's exit status, or -signal when it was killed.
  int UnloadInChild(int killAt) {
    return RunInChild([&] {
      auto store = OpenRoom();
      for (size_t i = 0; i < store->GetRecordCount(); ++i) {
        if (i % 3 == 1) continue;
        MAILADDATA& r = *store->GetRecord(i);
        r.flags ^= MailFlag::kSpade | MailFlag::kUnread;
        r.flags |= MailFlag::kChanged;
      }
      store->SetChanged();
      ChooseKillStep(killAt);
      SetStoreKillPointHook(&KillAtChosenStep);
      return store->Unload() ? 0 : 3;
    });
  }

  // Deletes the records whose positions `deleted` names and unloads, in a
  // child killed at step killAt; its exit status, or -signal.
  int DeleteInChild(int killAt, const std::function<bool(size_t)>& deleted) {
    return RunInChild([&] {
      auto store = OpenRoom();
      for (size_t i = 0; i < store->GetRecordCount(); ++i) {
        if (deleted(i)) store->GetRecord(i)->flags |= MailFlag::kToBeRemoved;
      }
      store->RemoveDeletedRecords(true, nullptr, false, false);
      store->SetChanged();
      ChooseKillStep(killAt);
      SetStoreKillPointHook(&KillAtChosenStep);
      return store->Unload() ? 0 : 3;
    });
  }

  // The marks a record had before the unload, or the ones the child set.
  static bool OldOrNewMarks(const MAILADDATA& before, size_t i, uint32_t flags) {
    const uint32_t kept = MailFlag::kSpade | MailFlag::kUnread;
    const uint32_t old = before.flags & kept;
    const uint32_t changed = i % 3 == 1 ? old : old ^ kept;
    return (flags & kept) == old || (flags & kept) == changed;
  }

  void ExpectNothingLost() {
    {
      auto store = OpenRoom();
      EXPECT_TRUE(Reports(*store).empty()) << "the room needed a rebuild";
      ASSERT_EQ(store->GetRecordCount(), m_before.size());
      for (size_t i = 0; i < m_before.size(); ++i) {
        const MAILADDATA& r = *store->GetRecord(i);
        ASSERT_EQ(r.id, m_before[i].id);
        EXPECT_TRUE(OldOrNewMarks(m_before[i], i, r.flags)) << i;
        EXPECT_EQ(ArticleBytes(*store, r), m_bodies[i]) << i;
      }
    }
    // Without its index the room rebuilds from the log to every article,
    // each with the marks of one side of the unload.
    const std::string index = ReadFileBytes(IndexPath());
    std::filesystem::remove(IndexPath());
    {
      auto rebuilt = OpenRoom();
      ASSERT_EQ(rebuilt->GetRecordCount(), m_before.size());
      for (size_t i = 0; i < m_before.size(); ++i) {
        const MAILADDATA& r = *rebuilt->GetRecord(i);
        EXPECT_EQ(r.textOffset, m_before[i].textOffset) << i;
        EXPECT_EQ(r.length, m_before[i].length) << i;
        EXPECT_TRUE(OldOrNewMarks(m_before[i], i, r.flags)) << i;
      }
    }
    ResetPrompt();
    WriteFileBytes(IndexPath(), index);
  }

  void RestoreRoom() {
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "LOG")) std::filesystem::remove(entry);
    WriteFileBytes(LogPath(), m_log);
    WriteFileBytes(IndexPath(), m_index);
  }

  std::vector<MAILADDATA> m_before;
  std::vector<std::string> m_bodies;
  std::string m_log;
  std::string m_index;
};

TEST_F(UnloadCrashTest, KilledAfterEveryWriteLosesNoArticle) {
  MakeWideRoom();
  ASSERT_GT(m_before.back().textOffset, 4 * uint64_t{CTArticleData::kStatusWindowSize});
  int finishedAt = 0;
  for (int killAt = 1; killAt < 100 && finishedAt == 0; ++killAt) {
    SCOPED_TRACE(killAt);
    const int status = UnloadInChild(killAt);
    if (status == 0) {
      finishedAt = killAt;
    } else {
      ASSERT_EQ(status, -SIGKILL);
    }
    ExpectNothingLost();
    RestoreRoom();
  }
  // Each window, each line written on its own, and each step of the index
  // save had its turn.
  EXPECT_GT(finishedAt, 6);
}

// A status line whose write fails (a full disk) keeps its record's changed
// bit, so the next unload writes it: the log alone then rebuilds to the new
// marks of every record, none lost to the failed write.
TEST_F(UnloadCrashTest, AFailedStatusWriteIsDoneAtTheNextUnload) {
  MakeWideRoom();
  {
    auto store = OpenRoom();
    for (size_t i = 0; i < store->GetRecordCount(); ++i) {
      MAILADDATA& r = *store->GetRecord(i);
      r.flags ^= MailFlag::kSpade | MailFlag::kUnread;
      r.flags |= MailFlag::kChanged;
    }
    store->SetChanged();
    static int windows = 0;
    windows = 0;
    SetStoreKillPointHook([](const char* step) {
      if (std::string_view(step) == "status-window-to-write" && ++windows == 2) {
        throw CFileException(CFileException::diskFull, ENOSPC, "LOG/L0000001.DAT");
      }
    });
    EXPECT_TRUE(store->Unload());
    SetStoreKillPointHook(nullptr);
    ASSERT_EQ(windows, 2) << "the failure was not reached";
  }
  EXPECT_TRUE(OpenRoom()->Unload());  // nothing changed in this run but the lines left over
  std::filesystem::remove(IndexPath());
  auto rebuilt = OpenRoom();
  ASSERT_EQ(rebuilt->GetRecordCount(), m_before.size());
  const uint32_t toggled = MailFlag::kSpade | MailFlag::kUnread;
  for (size_t i = 0; i < m_before.size(); ++i) {
    EXPECT_EQ(rebuilt->GetRecord(i)->flags & toggled, (m_before[i].flags ^ toggled) & toggled) << i;
  }
}

// A room whose last article is deleted loses its files. A kill while they
// go must not leave its log without an index: the next load would rebuild
// the room from the log and bring every deleted article back.
TEST_F(UnloadCrashTest, AnEmptiedRoomKilledWhileDroppingItsFilesStaysEmpty) {
  MakeWideRoom();
  int finishedAt = 0;
  for (int killAt = 1; killAt < 100 && finishedAt == 0; ++killAt) {
    SCOPED_TRACE(killAt);
    const int status = DeleteInChild(killAt, [](size_t) { return true; });
    if (status == 0) {
      finishedAt = killAt;
      EXPECT_FALSE(std::filesystem::exists(LogPath()));
      EXPECT_FALSE(std::filesystem::exists(IndexPath()));
    } else {
      ASSERT_EQ(status, -SIGKILL);
    }
    {
      auto store = OpenRoom();
      EXPECT_TRUE(Reports(*store).empty()) << "the room needed a rebuild";
      const size_t count = store->GetRecordCount();
      EXPECT_TRUE(count == 0 || count == m_before.size()) << count;
    }
    ResetPrompt();
    RestoreRoom();
  }
  EXPECT_GT(finishedAt, 3) << "the unload passes its kill points";
}

// Deleted articles leave their bytes in the log; their status lines say
// they were removed once the index without them is saved, so a lost index
// rebuilds to the articles that stayed. A kill at any step of the save
// leaves the room as it was before the deletion or after it, and its log
// rebuilds to the same.
TEST_F(UnloadCrashTest, DeletedArticlesStayDeletedWhenTheIndexIsRebuilt) {
  MakeWideRoom();
  const auto deleted = [](size_t i) { return i % 4 == 2 || i == 149; };
  std::vector<std::string> kept;
  for (size_t i = 0; i < m_bodies.size(); ++i) {
    if (!deleted(i)) kept.push_back(m_bodies[i]);
  }
  const auto articlesOf = [this](CMailArticleData& store) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) texts.push_back(ArticleBytes(store, *store.GetRecord(i)));
    return texts;
  };
  int finishedAt = 0;
  for (int killAt = 1; killAt < 200 && finishedAt == 0; ++killAt) {
    SCOPED_TRACE(killAt);
    const int status = DeleteInChild(killAt, deleted);
    if (status == 0) {
      finishedAt = killAt;
    } else {
      ASSERT_EQ(status, -SIGKILL);
    }
    std::vector<std::string> loaded;
    {
      auto store = OpenRoom();
      EXPECT_TRUE(Reports(*store).empty()) << "the room needed a rebuild";
      loaded = articlesOf(*store);
      EXPECT_TRUE(loaded == kept || loaded == m_bodies) << loaded.size();
      if (status == 0) EXPECT_EQ(loaded, kept);
    }
    std::filesystem::remove(IndexPath());
    {
      auto rebuilt = OpenRoom();
      const std::vector<std::string> texts = articlesOf(*rebuilt);
      // Lines are flagged only once the index without them is saved; a
      // kill among the flags brings back some deleted articles, never
      // loses a kept one.
      size_t next = 0;
      for (size_t i = 0; i < m_bodies.size(); ++i) {
        const bool present = next < texts.size() && texts[next] == m_bodies[i];
        if (present) ++next;
        EXPECT_TRUE(present || deleted(i)) << i;
      }
      EXPECT_EQ(next, texts.size()) << "an article that was never in the room";
      if (loaded == m_bodies) EXPECT_EQ(texts, m_bodies);
      if (status == 0) EXPECT_EQ(texts, kept);
    }
    ResetPrompt();
    RestoreRoom();
  }
  EXPECT_GT(finishedAt, 3) << "the save passes its kill points";
}

// A save while this session still reads the log asks nothing: the flags
// wait for the next save, which writes them.
TEST_F(UnloadCrashTest, RemovedFlagsWaitWhileTheLogIsReadElsewhere) {
  MakeWideRoom();
  {
    auto store = OpenRoom();
    for (size_t i = 0; i < 3; ++i) store->GetRecord(i)->flags |= MailFlag::kToBeRemoved;
    store->RemoveDeletedRecords(true, nullptr, false, false);
    store->SetChanged();
    CXXFile reader(CTArticleData::kTextBlockSize);
    ASSERT_TRUE(store->OpenTextForRead(reader));
    EXPECT_TRUE(store->SaveAndDropEmptyText());
    EXPECT_TRUE(Messages().empty()) << "the user was asked";
    EXPECT_EQ(ReadFileBytes(LogPath()), m_log);
    reader.Close();
    store->SetChanged();
    EXPECT_TRUE(store->SaveAndDropEmptyText());
  }
  EXPECT_NE(ReadFileBytes(LogPath()), m_log);
  std::filesystem::remove(IndexPath());
  EXPECT_EQ(OpenRoom()->GetRecordCount(), m_before.size() - 3);
}

// An emptied room whose empty index cannot be saved (the sibling's name is
// taken by a folder) keeps its log: the old index still names the articles
// in it, and they open whole once the index can be written again.
TEST_F(UnloadCrashTest, AnEmptiedRoomWhoseIndexCannotBeSavedKeepsItsLog) {
  MakeWideRoom();
  const std::filesystem::path blocker = IndexPath().string() + ".tmp";
  std::filesystem::create_directory(blocker);
  {
    auto store = OpenRoom();
    for (size_t i = 0; i < store->GetRecordCount(); ++i) store->GetRecord(i)->flags |= MailFlag::kToBeRemoved;
    store->RemoveDeletedRecords(true, nullptr, false, false);
    store->SetChanged();
    EXPECT_FALSE(store->Unload());
  }
  std::filesystem::remove(blocker);
  EXPECT_EQ(ReadFileBytes(LogPath()), m_log);
  ResetPrompt();
  auto store = OpenRoom();
  EXPECT_TRUE(Reports(*store).empty()) << "the room needed a rebuild";
  ASSERT_EQ(store->GetRecordCount(), m_before.size());
  for (size_t i = 0; i < m_before.size(); ++i) EXPECT_EQ(ArticleBytes(*store, *store->GetRecord(i)), m_bodies[i]) << i;
}

}  // namespace
}  // namespace taruvo::test
