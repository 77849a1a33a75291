// Room file names, the room id in a store's key, and the canonical data folder.
#include "store/files/RoomFacts.h"

#include <gtest/gtest.h>

#include "store/room/CMailArticleData.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreTexts.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(RoomFactsTest, RoomIdFromTheKeyPath) {
  test::TempDir dir;
  ASSERT_TRUE(SetDataFolder(dir.Path()));
  struct Case {
    const char* key;
    uint32_t id;
  };
  // An id needs the LOG folder, an L in either case and exactly seven decimal digits: "0000012"
  // gives 12. No folder, another letter, six digits or a letter among the digits each give 0.
  constexpr Case kCases[] = {{"LOG/L0000012.IDX", 12}, {"LOG/l0000012.idx", 12}, {"L0000012.IDX", 0},
                             {"LOG/X0000012.IDX", 0},  {"LOG/L000012.IDX", 0},   {"LOG/L00000a2.IDX", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    // A new store for each row, so that an id left from the row before cannot pass for this one.
    CMailArticleData store;
    (void)store.Load(c.key, StoreText::kIndexFile);
    EXPECT_EQ(store.RoomId(), c.id);
  }
  EXPECT_EQ(FormatRoomFileName(12), "L0000012");
}

TEST(RoomFactsTest, InstalledLookupNamesTheRoom) {
  test::TempDir dir;
  ASSERT_TRUE(SetDataFolder(dir.Path()));
  class Registry final : public RoomFactsSource {
   public:
    RoomFacts Facts(uint32_t id) override {
      // One digit is enough for ids 0 to 9. Id 3 gives the suffix 3, which shows that the lookup
      // was asked for the room in the key.
      return RoomFacts{u"受信箱" + std::u16string(1, static_cast<char16_t>(u'0' + id)), true};
    }
  } registry;
  // The registry is a local object, so the previous source must be put back before the test ends,
  // or later tests would call through a dangling pointer.
  RoomFactsSource* previous = SetRoomFactsSource(&registry);
  CMailArticleData store;
  (void)store.Load("LOG/L0000003.IDX", StoreText::kIndexFile);
  EXPECT_EQ(store.RoomName(), u"受信箱3");
  EXPECT_TRUE(store.Threading());
  SetRoomFactsSource(previous);
}

TEST(RoomFactsTest, DataFolderIsCanonical) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "real");
  std::filesystem::create_directory_symlink(dir / "real", dir / "link");
  ASSERT_TRUE(SetDataFolder(dir / "link" / "." / ""));
  EXPECT_EQ(DataFolder(), std::filesystem::canonical(dir / "real"));
  EXPECT_FALSE(SetDataFolder(dir / "missing"));
  EXPECT_EQ(DataFolder(), std::filesystem::canonical(dir / "real"));
}

}  // namespace
}  // namespace taruvo
