// The second data folder of the import tests.
#include "tests/support/store/OtherDataFolder.h"

#include <gtest/gtest.h>

#include "foundation/settings/CTripleFile.h"
#include "platform/outcome/Outcome.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreTexts.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo::test {

namespace {

// Adds nothing to the base class; the test reads only its count of created entries.
class QuietCacheProgress final : public UnicodeCacheProgress {};

}  // namespace

// Switches the global data folder and registry to the new folder, because the room writer and the
// store find files by a key such as "LOG/L0000005.IDX" under the current data folder. Failures use
// EXPECT, not ASSERT, so a failed check still reaches the lines that set both back.
std::map<uint32_t, std::vector<std::string>> WriteOtherDataFolder(const std::filesystem::path& folder,
                                                                  const std::filesystem::path& ownFolder) {
  std::map<uint32_t, std::vector<std::string>> texts;
  std::filesystem::create_directories(folder / "LOG");
  EXPECT_TRUE(SetDataFolder(folder));
  CRoomInfoArray source;
  CRoomInfoArray* previous = SetRoomRegistry(&source);
  for (const OtherRoom& room : kOtherRooms) {
    source.GetRoom(room.id, true)->name = room.name;
    char key[32];
    std::snprintf(key, sizeof key, "LOG/L%07u.IDX", room.id);
    auto articles = GenerateArticles(room.articles);
    // Articles of a length of each room's own, so that no room's index
    // could pass for another's.
    for (size_t i = 0; i < articles.size(); ++i) {
      // Each record starts without a cache entry, and the rebuild below is expected to create one
      // for every article, 12 for room 3.
      articles[i].record.cacheOffset = kNoCacheOffset;
      articles[i].bytes += "MIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\n" + std::string(room.id * 4, 'x') +
                           " " + std::to_string(i) + "\r\n";
    }
    WriteRoomFiles(std::move(articles), key);
    // Loaded from the files just written, so the cache is built and the texts are read from what
    // was stored, not from the generated articles.
    CMailArticleData store;
    (void)store.Load(key, StoreText::kIndexFile);
    QuietCacheProgress progress;
    EXPECT_TRUE(UnicodeCacheMaintenance(store).RebuildUnicodeCache(true, progress));
    EXPECT_EQ(progress.created, room.articles);
    EXPECT_TRUE(store.SaveAndDropEmptyText());
    for (size_t i = 0; i < store.GetRecordCount(); ++i) {
      texts[room.id].push_back(ReadArticleBytes(store, *store.GetRecord(i)));
    }
  }
  EXPECT_TRUE(source.Save());
  CTripleFile selector;
  (void)selector.Open(folder / "SELECTOR.DAT", 3, std::u16string_view());
  // A mailbox line is a 2 followed by the room id: 25 is room 5, 23 is room 3, and 27 names room
  // 7, which kOtherRooms lacks. Room 9 gets no line.
  selector.WriteText(u";メールボックス設定\n1フォルダ\t1\n25\n0\n23\n299999999\n27\n");
  EXPECT_TRUE(selector.Commit());
  // source is local to this function, so the registry must not point to it after the return.
  SetRoomRegistry(previous);
  EXPECT_TRUE(SetDataFolder(ownFolder));
  return texts;
}

}  // namespace taruvo::test
