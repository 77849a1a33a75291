// Another data folder of this program, made by the store's own code,
// imported into this one: the mailboxes in its tree order, unique names,
// indexes and caches that do not fit their text logs, a disk that fails,
// and a crash at any step.
#include "migrate/CTaruvoLogImporter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <numeric>

#include "migrate/OldMailBoxImport.h"
#include "store/files/DataFolder.h"
#include "store/files/KillPoints.h"
#include "store/files/RoomFiles.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoLoad.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "tests/support/ContainerText.h"
#include "tests/support/ForwardingRawFile.h"
#include "tests/support/KillInChild.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/store/OtherDataFolder.h"
#include "tests/support/memory/AllocationCeiling.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

class TreeRecordingHost final : public OldMailBoxImportHost {
 public:
  void AddRoomToTree(const CRoomInfo& room) override { tree.push_back(room.id); }
  bool SaveAll() override { return true; }
  std::vector<uint32_t> tree;
};

class CountingCacheProgress final : public CacheRebuildProgress {
 public:
  void SetPhase(Phase) override {}
  void SetRoomName(std::optional<std::u16string_view>) override {}
};

// A disk whose writes fail once `left` bytes went to files of the copy.
class FailingCopyDisk final : public test::ForwardingRawFile {
 public:
  FailingCopyDisk(std::unique_ptr<RawFile> inner, const std::filesystem::path&, uint64_t& left)
      : ForwardingRawFile(std::move(inner)), m_left(left) {}
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) override {
    if (count > m_left) {
      (void)ForwardingRawFile::WriteAt(offset, buffer, static_cast<uint32_t>(m_left));
      m_left = 0;
      return false;
    }
    m_left -= count;
    return ForwardingRawFile::WriteAt(offset, buffer, count);
  }

 private:
  uint64_t& m_left;
};

class CTaruvoLogImporterTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    m_previousRegistry = SetRoomRegistry(&m_registry);
    MakeSourceFolder();
    // This data folder already has an Inbox under two spellings.
    MakeRoom(test::GenerateArticles(4));
    m_registry.GetRoom(1, true)->name = u"INBOX";
    m_registry.GetRoom(2, true)->name = u"Inbox-2";
    ASSERT_TRUE(m_registry.Save());
    m_ownLog = ReadLog();
  }
  void TearDown() override { SetRoomRegistry(m_previousRegistry); }

  void MakeSourceFolder() { m_sourceTexts = test::WriteOtherDataFolder(m_other.Path(), m_dir.Path()); }

  static std::string Utf16Key(uint32_t id) {
    char key[32];
    std::snprintf(key, sizeof key, "LOG/L%07u.IDX", id);
    return key;
  }

  std::vector<std::string> Articles(CMailArticleData& store) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) texts.push_back(ArticleBytes(store, *store.GetRecord(i)));
    return texts;
  }

  std::unique_ptr<CMailArticleData> LoadRoom(uint32_t id) {
    auto store = std::make_unique<CMailArticleData>();
    (void)store->Load(Utf16Key(id), StoreText::kIndexFile);
    return store;
  }

  // Every article of the room has a cache record that reads back.
  size_t CachedArticles(uint32_t id) {
    auto store = LoadRoom(id);
    CountingCacheProgress progress;
    (void)UnicodeCacheMaintenance(*store).CheckUnicodeCache(true, progress);
    return store->GetRecordCount() - progress.withoutCache - progress.broken;
  }

  std::vector<std::u16string> Texts(const std::vector<Failure>& messages) {
    std::vector<std::u16string> texts;
    for (const Failure& f : messages) texts.push_back(f.Message());
    return texts;
  }

  // Files of LOG/ whose names say they are half-made copies.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "LOG")) {
      const std::string name = entry.path().filename().string();
      if (name.find('$') != std::string::npos) names.push_back(name);
    }
    return names;
  }

  // The log files of room 3 and 5 listed by hand, in a folder of their own,
  // with the extensions spelled in lower case.
  std::vector<std::filesystem::path> ListedPair(const std::string& name, uint32_t id) {
    const std::filesystem::path folder = m_other / "listed";
    std::filesystem::create_directories(folder);
    const std::filesystem::path base = m_other / "LOG" / ("L" + std::string(7 - std::to_string(id).size(), '0') +
                                                          std::to_string(id));
    for (const char* ext : {".DAT", ".IDX", ".TARUVOUC"}) {
      std::string lower = ext;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::filesystem::copy_file(base.string() + ext, folder / (name + lower),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return {folder / (name + ".idx")};
  }

  test::TempDir m_other;
  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previousRegistry = nullptr;
  TreeRecordingHost m_host;
  std::map<uint32_t, std::vector<std::string>> m_sourceTexts;
  std::string m_ownLog;
};

TEST_F(CTaruvoLogImporterTest, TheOtherFoldersMailboxesComeInTreeOrderWithTheirIndexesAndCaches) {
  CTaruvoLogImporter importer(m_registry, m_host, nullptr);
  ASSERT_TRUE(importer.OpenSource(m_other.Path()));
  ASSERT_EQ(importer.Items().size(), 2u);
  EXPECT_EQ(importer.Items()[0].name, u"仕事");
  EXPECT_EQ(importer.Items()[1].name, u"Inbox");
  EXPECT_EQ(importer.Items()[1].base, m_other / "LOG" / "L0000003");
  const size_t both[] = {0, 1};
  importer.Choose(both);
  const TaruvoLogImportResult result = importer.ImportChosen();
  EXPECT_TRUE(result.messages.empty()) << (result.messages.empty() ? "" : "messages");
  ASSERT_EQ(result.rooms.size(), 2u);
  EXPECT_EQ(result.rooms[0]->name, u"仕事");
  EXPECT_EQ(result.rooms[1]->name, u"Inbox-3");
  EXPECT_EQ(m_host.tree, (std::vector<uint32_t>{result.rooms[0]->id, result.rooms[1]->id}));

  CountingCacheProgress progress;
  bool pendingCleared = false;
  const RoomScanResult caches = RebuildImportedCaches(result.rooms, progress, [&] { pendingCleared = true; });
  EXPECT_TRUE(caches.completed);
  EXPECT_TRUE(pendingCleared) << "the cache phase over the new rooms ends any pending one";
  EXPECT_TRUE(caches.reports.empty());
  // The copied caches fit: nothing was missing or broken.
  EXPECT_EQ(progress.withoutCache + progress.broken, 0u);
  const uint32_t sourceIds[] = {5, 3};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto store = LoadRoom(result.rooms[i]->id);
    EXPECT_TRUE(Reports(*store).empty());
    EXPECT_EQ(Articles(*store), m_sourceTexts[sourceIds[i]]);
    store.reset();
    EXPECT_EQ(CachedArticles(result.rooms[i]->id), m_sourceTexts[sourceIds[i]].size());
  }
  // The registry names the rooms before the next save of all data.
  CRoomInfoArray reread;
  (void)reread.Load();
  EXPECT_NE(reread.FindByName(u"Inbox-3", false), nullptr);
  EXPECT_EQ(ReadLog(), m_ownLog);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(CTaruvoLogImporterTest, SourcesThatAreNoDataFolderOrLackTheirFilesAreRefused) {
  CTaruvoLogImporter importer(m_registry, m_host, nullptr);
  const Outcome none = importer.OpenSource(m_other / "LOG");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.Error().Message(), kNotTaruvoFolder);
  {
    // A damaged tree: the container says so with its path alone, and the
    // source is refused as one whose file cannot be opened.
    test::ScriptedPrompt prompt;
    test::WriteFileBytes(m_other / "SELECTOR.DAT0", "not a generation");
    test::WriteFileBytes(m_other / "SELECTOR.DAT1", "not a generation");
    const Outcome damaged = importer.OpenSource(m_other.Path());
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.Error().path, m_other / "SELECTOR.DAT");
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, test::ContainerDamageMessage(m_other / "SELECTOR.DAT"));
  }
  std::filesystem::remove(m_other / "SELECTOR.DAT0");
  std::filesystem::remove(m_other / "SELECTOR.DAT1");
  const Outcome noTree = importer.OpenSource(m_other.Path());
  ASSERT_FALSE(noTree);
  EXPECT_EQ(noTree.Error().path, m_other / "SELECTOR.DAT");
  EXPECT_TRUE(importer.Items().empty());
  EXPECT_EQ(m_registry.size(), 2u);
}

// An index that is not its text log's, one cut short, one whose articles
// run past the log, or a cache of another room: the index is made from the
// text and the cache records are made anew, never trusted.
TEST_F(CTaruvoLogImporterTest, AnIndexOrCacheThatDoesNotFitItsLogIsRebuilt) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& base)> damage;
    bool indexDropped;
  };
  const std::filesystem::path room5 = m_other / "LOG" / "L0000005";
  const Case kCases[] = {
      {"another room's index",
       [&](const std::filesystem::path& base) {
         std::filesystem::copy_file(room5.string() + ".IDX", base.string() + ".idx",
                                    std::filesystem::copy_options::overwrite_existing);
       },
       true},
      {"index cut short",
       [](const std::filesystem::path& base) { std::filesystem::resize_file(base.string() + ".idx", 40); }, true},
      {"log cut short",
       [](const std::filesystem::path& base) {
         std::filesystem::resize_file(base.string() + ".dat", std::filesystem::file_size(base.string() + ".dat") - 30);
       },
       true},
      {"another room's cache",
       [&](const std::filesystem::path& base) {
         std::filesystem::copy_file(room5.string() + ".TARUVOUC", base.string() + ".taruvouc",
                                    std::filesystem::copy_options::overwrite_existing);
       },
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::filesystem::path> listed = ListedPair("box", 3);
    std::filesystem::path base = listed[0];
    base.replace_extension();
    c.damage(base);
    CTaruvoLogImporter importer(m_registry, m_host, nullptr);
    importer.AddListedFiles(listed);
    const TaruvoLogImportResult result = importer.ImportChosen();
    ASSERT_EQ(result.rooms.size(), 1u);
    CRoomInfo* room = result.rooms[0];
    EXPECT_EQ(room->name.substr(0, 3), u"box");
    if (c.indexDropped) {
      ASSERT_EQ(Texts(result.messages), std::vector<std::u16string>{room->name + std::u16string(kIdxDoesNotFit)});
      // The cache comes all the same; the check below frees what the
      // rebuilt index does not refer to.
      EXPECT_TRUE(std::filesystem::exists(StoreFilePath(room->GetLogBase()).string() + ".TARUVOUC"));
    } else {
      EXPECT_TRUE(result.messages.empty());
    }
    CountingCacheProgress progress;
    const RoomScanResult caches = RebuildImportedCaches(result.rooms, progress);
    EXPECT_TRUE(caches.completed);
    // The rebuilt index holds the articles the log holds whole.
    auto store = LoadRoom(room->id);
    const std::vector<std::string> texts = Articles(*store);
    const std::vector<std::string>& source = m_sourceTexts[3];
    ASSERT_EQ(texts.size(), source.size());
    EXPECT_TRUE(std::equal(texts.begin(), texts.end() - 1, source.begin()));
    // A log cut short keeps what is left of its last article.
    EXPECT_TRUE(source.back().starts_with(texts.back()));
    EXPECT_EQ(texts.back() == source.back(), std::string(c.name) != "log cut short");
    store.reset();
    EXPECT_EQ(CachedArticles(room->id), source.size());
    if (!c.indexDropped) EXPECT_GT(progress.broken, 0u);
  }
  EXPECT_TRUE(Leftovers().empty());
}

// In pair mode a missing index is told, yet the text log and the cache come,
// and the index is rebuilt from the text.
TEST_F(CTaruvoLogImporterTest, AMissingIndexIsToldAndTheLogAndCacheStillCome) {
  const std::vector<std::filesystem::path> listed = ListedPair("box", 3);
  std::filesystem::remove(listed[0]);
  CTaruvoLogImporter importer(m_registry, m_host, nullptr);
  importer.AddListedFiles(listed);
  const TaruvoLogImportResult result = importer.ImportChosen();
  ASSERT_EQ(result.rooms.size(), 1u);
  CRoomInfo* room = result.rooms[0];
  EXPECT_EQ(Texts(result.messages), std::vector<std::u16string>{room->name + std::u16string(kIdxCannotCopy)});
  const std::filesystem::path cache = StoreFilePath(room->GetLogBase()).string() + ".TARUVOUC";
  EXPECT_EQ(test::ReadFileBytes(cache), test::ReadFileBytes(listed[0].parent_path() / "box.taruvouc"));
  CountingCacheProgress progress;
  EXPECT_TRUE(RebuildImportedCaches(result.rooms, progress).completed);
  EXPECT_EQ(Articles(*LoadRoom(room->id)), m_sourceTexts[3]);
  EXPECT_EQ(CachedArticles(room->id), m_sourceTexts[3].size());
  EXPECT_TRUE(Leftovers().empty());
}

// An index larger than the memory left (here: every allocation above 2 MiB
// fails) cannot be copied, which is told; the room is made from the text
// log as for an index that does not fit, and the program goes on.
TEST_F(CTaruvoLogImporterTest, AnIndexLargerThanTheMemoryLeftIsNotCopied) {
  if (!test::AllocationCeilingAvailable()) GTEST_SKIP() << "operator new belongs to the thread sanitizer";
  const std::vector<std::filesystem::path> listed = ListedPair("box", 3);
  std::filesystem::resize_file(listed[0], 3 << 20);
  CTaruvoLogImporter importer(m_registry, m_host, nullptr);
  importer.AddListedFiles(listed);
  TaruvoLogImportResult result;
  {
    const test::AllocationCeiling ceiling(2 << 20);
    result = importer.ImportChosen();
  }
  ASSERT_EQ(result.rooms.size(), 1u);
  CRoomInfo* room = result.rooms[0];
  EXPECT_EQ(Texts(result.messages), std::vector<std::u16string>{room->name + std::u16string(kIdxCannotCopy)});
  auto store = LoadRoom(room->id);
  EXPECT_EQ(Articles(*store), m_sourceTexts[3]);
  EXPECT_TRUE(Leftovers().empty());
}

// Articles deleted in the other installation keep their bytes in its log,
// their status lines flagged: the index still fits and they stay deleted.
// An index that lists only some of the log's live articles (an older copy
// of it, or one cut by hand) is not the log's: it is rebuilt from the text
// with every article.
TEST_F(CTaruvoLogImporterTest, DeletionsPassButAnIndexListingOnlySomeArticlesIsRebuilt) {
  struct Case {
    const char* name;
    bool byTheStore;  // deleted through the store, else left out of the index by hand
    std::vector<size_t> gone;
  };
  const Case kCases[] = {
      {"deleted in the middle and at the end", true, {1, 4, 5, 11}},
      {"index of the first articles only", false, {8, 9, 10, 11}},
      {"index with a gap", false, {3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeSourceFolder();
    const std::vector<std::string> source = m_sourceTexts[3];
    ASSERT_TRUE(SetDataFolder(m_other.Path()));
    {
      CRoomInfoArray other;
      (void)other.Load();
      CRoomInfoArray* own = SetRoomRegistry(&other);
      CMailArticleData store;
      (void)store.Load(Utf16Key(3), StoreText::kIndexFile);
      ASSERT_EQ(store.GetRecordCount(), source.size());
      for (size_t i : c.gone) store.GetRecord(i)->flags |= MailFlag::kToBeRemoved;
      if (c.byTheStore) {
        store.RemoveDeletedRecords(true, nullptr, false, false);
      } else {
        std::erase_if(store.Index().records,
                      [](const MAILADDATA& r) { return (r.flags & MailFlag::kToBeRemoved) != 0; });
        store.Index().order.resize(store.Index().records.size());
        std::iota(store.Index().order.begin(), store.Index().order.end(), 0u);
      }
      store.SetChanged();
      EXPECT_TRUE(store.SaveAndDropEmptyText());
      SetRoomRegistry(own);
    }
    ASSERT_TRUE(SetDataFolder(m_dir.Path()));
    std::vector<std::string> left;
    for (size_t i = 0; i < source.size(); ++i) {
      if (std::find(c.gone.begin(), c.gone.end(), i) == c.gone.end()) left.push_back(source[i]);
    }

    CTaruvoLogImporter importer(m_registry, m_host, nullptr);
    importer.AddListedFiles(ListedPair("part", 3));
    const TaruvoLogImportResult result = importer.ImportChosen();
    ASSERT_EQ(result.rooms.size(), 1u);
    CRoomInfo* room = result.rooms[0];
    if (c.byTheStore) {
      EXPECT_TRUE(result.messages.empty());
    } else {
      EXPECT_EQ(Texts(result.messages), std::vector<std::u16string>{room->name + std::u16string(kIdxDoesNotFit)});
    }
    CountingCacheProgress progress;
    EXPECT_TRUE(RebuildImportedCaches(result.rooms, progress).completed);
    EXPECT_EQ(Articles(*LoadRoom(room->id)), c.byTheStore ? left : source);
  }
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(CTaruvoLogImporterTest, ADotDatListImportsTheTextAloneAndTheIndexIsMadeFromIt) {
  std::vector<std::filesystem::path> listed = ListedPair("box", 5);
  listed[0].replace_extension(".dat");
  CTaruvoLogImporter importer(m_registry, m_host, nullptr);
  importer.pairMode = false;
  importer.AddListedFiles(listed);
  const TaruvoLogImportResult result = importer.ImportChosen();
  EXPECT_TRUE(result.messages.empty());
  ASSERT_EQ(result.rooms.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(StoreFilePath(result.rooms[0]->GetLogBase()).string() + ".IDX"));
  CountingCacheProgress progress;
  const RoomScanResult caches = RebuildImportedCaches(result.rooms, progress);
  EXPECT_FALSE(caches.reports.empty());  // the index was rebuilt from the text, and the user told
  auto store = LoadRoom(result.rooms[0]->id);
  EXPECT_EQ(Articles(*store), m_sourceTexts[5]);
}

TEST_F(CTaruvoLogImporterTest, AFailedCopyLeavesTheDataFolderWholeAndTheOtherMailboxesCome) {
  uint64_t left = 100;
  CTaruvoLogImporter importer(m_registry, m_host, nullptr);
  importer.SetTargetOpener(test::WrappingOpener<FailingCopyDisk>(left));
  ASSERT_TRUE(importer.OpenSource(m_other.Path()));
  const size_t both[] = {0, 1};
  importer.Choose(both);
  const TaruvoLogImportResult result = importer.ImportChosen();
  ASSERT_EQ(result.rooms.size(), 2u);
  EXPECT_EQ(Texts(result.messages), (std::vector<std::u16string>{u"仕事" + std::u16string(kDatCannotCopy),
                                                                 u"Inbox-3" + std::u16string(kDatCannotCopy)}));
  EXPECT_TRUE(Leftovers().empty());
  for (CRoomInfo* room : result.rooms) EXPECT_EQ(LoadRoom(room->id)->GetRecordCount(), 0u);
  EXPECT_EQ(ReadLog(), m_ownLog);
  EXPECT_EQ(LoadRoom(1)->GetRecordCount(), 4u);

  // With room for the first log only, its index cannot be written: the log
  // comes and the index is made from it.
  left = std::filesystem::file_size(m_other / "LOG" / "L0000005.DAT") + 10;
  CTaruvoLogImporter second(m_registry, m_host, nullptr);
  second.SetTargetOpener(test::WrappingOpener<FailingCopyDisk>(left));
  ASSERT_TRUE(second.OpenSource(m_other.Path()));
  const size_t first[] = {0};
  second.Choose(first);
  const TaruvoLogImportResult partly = second.ImportChosen();
  ASSERT_EQ(partly.rooms.size(), 1u);
  EXPECT_EQ(Texts(partly.messages), std::vector<std::u16string>{u"仕事-2" + std::u16string(kIdxCannotCopy)});
  EXPECT_EQ(Articles(*LoadRoom(partly.rooms[0]->id)), m_sourceTexts[5]);
  EXPECT_TRUE(Leftovers().empty());
}

// A text log that is gone by the time it is copied is told after the new
// mailbox's name, and that mailbox stays, empty, with the others imported.
TEST_F(CTaruvoLogImporterTest, AMissingTextLogLeavesItsMailboxEmpty) {
  CTaruvoLogImporter importer(m_registry, m_host, nullptr);
  ASSERT_TRUE(importer.OpenSource(m_other.Path()));
  std::filesystem::remove(m_other / "LOG" / "L0000005.DAT");
  const size_t rooms = m_registry.size();
  const size_t both[] = {0, 1};
  importer.Choose(both);
  const TaruvoLogImportResult result = importer.ImportChosen();
  EXPECT_EQ(Texts(result.messages), std::vector<std::u16string>{u"仕事" + std::u16string(kDatCannotCopy)});
  ASSERT_EQ(result.rooms.size(), 2u);
  EXPECT_EQ(m_registry.size(), rooms + 2);
  EXPECT_EQ(result.rooms[0]->name, u"仕事");
  EXPECT_EQ(LoadRoom(result.rooms[0]->id)->GetRecordCount(), 0u);
  EXPECT_GT(LoadRoom(result.rooms[1]->id)->GetRecordCount(), 0u);
}

TEST_F(CTaruvoLogImporterTest, ACrashAtAnyStepLeavesTheNewRoomEmptyOrWhole) {
  int finishedAt = 0;
  int killedEmpty = 0;
  int killedWhole = 0;
  for (int killAt = 1; killAt < 40 && finishedAt == 0; ++killAt) {
    SCOPED_TRACE(killAt);
    const int status = test::RunInChild([&] {
      test::ChooseKillStep(killAt);
      SetStoreKillPointHook(&test::KillAtChosenStep);
      CRoomInfoArray registry;
      (void)registry.Load();
      SetRoomRegistry(&registry);
      CTaruvoLogImporter importer(registry, m_host, nullptr);
      if (!importer.OpenSource(m_other.Path())) return 3;
      const size_t inbox[] = {1};
      importer.Choose(inbox);
      return importer.ImportChosen().messages.empty() ? 0 : 4;
    });
    if (status == 0) finishedAt = killAt;
    ASSERT_TRUE(status == 0 || status == -SIGKILL) << status;
    CRoomInfoArray registry;
    (void)registry.Load();
    SetRoomRegistry(&registry);
    EXPECT_EQ(ReadLog(), m_ownLog);
    if (CRoomInfo* room = registry.FindByName(u"Inbox-3", false)) {
      auto store = LoadRoom(room->id);
      const std::vector<std::string> texts = Articles(*store);
      EXPECT_TRUE(texts.empty() || texts == m_sourceTexts[3]) << texts.size();
      if (status != 0) ++(texts.empty() ? killedEmpty : killedWhole);
      store.reset();
      EXPECT_TRUE(Leftovers().empty());
      (void)DeleteRoomLogFiles(room->id);
      registry.RemoveRoom(room->id);
      ASSERT_TRUE(registry.Save());
    }
    SetRoomRegistry(&m_registry);
  }
  EXPECT_GT(finishedAt, 0);
  EXPECT_GT(killedEmpty, 0);
  EXPECT_GT(killedWhole, 0);
}

}  // namespace
}  // namespace taruvo
