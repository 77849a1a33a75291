// The room registry around the stores: deleting a room's files, reading a
// room from a file name, opening a room's store by id, the rooms in
// mailbox-tree order and the request to open a room's mail window.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/outcome/Outcome.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/files/DataFolder.h"
#include "store/registry/RoomInfoLoad.h"
#include "store/services/MailboxTree.h"
#include "store/files/RoomFiles.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/RoomStoreOpen.h"
#include "store/registry/RoomWindowOpener.h"
#include "store/services/FlatMailboxTree.h"
#include "tests/support/store/RecordingStoreServices.h"
#include "tests/store/MarkStoreFixture.h"

namespace taruvo {
namespace {

using test::MarkStoreFixture;

// Runs the room registry and the functions around it against real files under m_dir, with
// m_registry as the list of rooms. A room is reached by its id, which also gives its file name, L
// and seven digits, so id 12 is L0000012. Opening a room by id goes from the registry entry to a
// shared store behind a handle, and the handles are released once the checks are done. The
// installed registry, the data folder and the window opener are global settings: a test that swaps
// one puts the former value back before it ends.
class RoomRegistryTest : public MarkStoreFixture {};

TEST_F(RoomRegistryTest, DeleteRoomLogFilesTakesOnlyTheRoomsOwnFiles) {
  // A room's files are found by name: the stem must be the whole of L0000012, in upper or lower
  // case, with a dot right after it. What follows the dot does not matter, so L0000012.IDX.OLD
  // goes too.
  const std::filesystem::path log = m_dir / "LOG";
  const char* kGone[] = {"L0000012.DAT", "L0000012.IDX", "L0000012.TARUVOUC", "l0000012.$T$", "L0000012.IDX.OLD"};
  // L00000120.DAT begins with the same eight characters as room 12's files, so a bare prefix match
  // would delete another room's log. The name without a dot and the two names with something in
  // front of the L stay as well.
  const char* kKept[] = {"L00000120.DAT", "OLD000_L0000012.DAT", "L0000013.DAT", "L0000012", "XL0000012.DAT"};
  for (const char* name : kGone) test::WriteFileBytes(log / name, "x");
  for (const char* name : kKept) test::WriteFileBytes(log / name, "x");
  // A link named like a room file goes as a link; what it points at stays.
  test::WriteFileBytes(m_dir / "outside.txt", "keep me");
  // The is_symlink check further down is also false when no link was ever made, so the test has to
  // stop here if creating it fails.
  ASSERT_EQ(symlink((m_dir / "outside.txt").c_str(), (log / "L0000012.LNK").c_str()), 0);

  EXPECT_TRUE(DeleteRoomLogFiles(12));
  for (const char* name : kGone) EXPECT_FALSE(std::filesystem::exists(log / name)) << name;
  for (const char* name : kKept) EXPECT_TRUE(std::filesystem::exists(log / name)) << name;
  EXPECT_FALSE(std::filesystem::is_symlink(log / "L0000012.LNK"));
  EXPECT_EQ(test::ReadFileBytes(m_dir / "outside.txt"), "keep me");
  // L0000012 without an extension and OLD000_L0000012.DAT are still in the folder here, and
  // neither counts as a file of room 12.
  EXPECT_FALSE(RoomFilesExist(12));

  std::filesystem::remove_all(log);
  EXPECT_FALSE(DeleteRoomLogFiles(12)) << "no LOG folder is told, not hidden";
}

TEST(RoomFileNameTest, ParseLogFileName) {
  struct Case {
    const char* path;
    const char* name;
    uint32_t id;
  };
  // An id of 0 means the name is not a room file, while the last path part is still handed back.
  // Six digits, or a letter straight after the seventh, give 0; a missing extension is accepted. A
  // path ending in a slash has an empty last part.
  constexpr Case kCases[] = {
      {"/home/u/TaruvoData/LOG/L0000012.IDX", "L0000012.IDX", 12},
      {"LOG/l0000012.dat", "l0000012.dat", 12},
      {"L9999999", "L9999999", 9'999'999},
      {"/data/LOG/L000012.DAT", "L000012.DAT", 0},
      {"/data/LOG/L0000012X", "L0000012X", 0},
      {"/data/L0000012.IDX/", "", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    const LogFileName parsed = ParseLogFileName(c.path);
    EXPECT_EQ(parsed.fileName, c.name);
    EXPECT_EQ(parsed.id, c.id);
  }
}

TEST_F(RoomRegistryTest, OpenRoomIndexByIdSharesOneStorePerRoom) {
  std::vector<int64_t> hints;
  // Room 5 is not in the registry yet: opening by id adds it first and then loads its store, which
  // takes the name from the new entry.
  auto first = OpenRoomIndexById(m_registry, 5, [&](CDemmandLoadHandle&, int64_t hint) { hints.push_back(hint); });
  ASSERT_NE(first, nullptr);
  ASSERT_NE(m_registry.GetRoom(5, false), nullptr) << "the room was made in the registry";
  auto* store = dynamic_cast<CMailArticleData*>(first->Object());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->RoomId(), 5u);
  EXPECT_EQ(store->KeyPath(), std::filesystem::path("LOG/L0000005.IDX"));
  EXPECT_EQ(store->RoomName(), u"L0000005") << "the name comes from the registry";

  // The store is found again by the room's index path, so renaming the room between the two opens
  // does not lead to a second store.
  m_registry.GetRoom(5, false)->name = u"仕事";
  auto second = OpenRoomIndex(*m_registry.GetRoom(5, false));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Object(), store) << "a loaded store is shared, not loaded again";
  ASSERT_TRUE(second->Lock(CDemmandLoadHandle::LockMode::Exclusive));
  // A hint given to Unlock goes to the callback of the other handle on the same store. The second
  // handle was opened without one, so exactly one -3 arrives.
  second->Unlock(-3);
  EXPECT_EQ(hints, (std::vector<int64_t>{-3})) << "the first opener hears of the change";

  // Seven digits end at 9,999,999. The next id is turned down before the registry is touched, so
  // no entry is left behind for it.
  EXPECT_EQ(OpenRoomIndexById(m_registry, 10'000'000), nullptr);
  EXPECT_EQ(m_registry.GetRoom(10'000'000, false), nullptr);
  EXPECT_TRUE(second->Release());
  EXPECT_TRUE(first->Release());
}

TEST_F(RoomRegistryTest, OpeningARoomOfAnIndexLostWithItsLogRebuilds) {
  MakeRoom(test::GenerateArticles(6));
  // Ten bytes are too few for a usable index, so the six records counted below have to come from
  // the log.
  std::filesystem::resize_file(IndexPath(), 10);  // damaged
  auto handle = OpenRoomIndexById(m_registry, 1);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(static_cast<CTArticleData*>(handle->Object())->GetRecordCount(), 6u);
  EXPECT_EQ(Room().Count(RoomCount::Records), 6u) << "the rebuilt store published its counts";
  EXPECT_TRUE(handle->Release());
}

TEST_F(RoomRegistryTest, RoomsInMailboxTreeOrder) {
  (void)m_registry.GetRoom(1, true);
  (void)m_registry.GetRoom(3, true);
  m_registry.GetTempRoom(true);  // room 2, never put in the tree
  // The tree lists 3 before 1, has one node without an id (0) and names room 7, which the registry
  // does not hold.
  FlatMailboxTree tree({3, 0, 7, 1});
  // The null entry shows that the list is replaced and not appended to: if it stayed, the loop
  // below would dereference it.
  std::vector<CRoomInfo*> rooms{nullptr};
  m_registry.ListRoomsInTreeOrder(tree, rooms);
  std::vector<uint32_t> ids;
  for (const CRoomInfo* room : rooms) ids.push_back(room->id);
  EXPECT_EQ(ids, (std::vector<uint32_t>{3, 7, 1})) << "a node without an id names no room";
  EXPECT_EQ(m_registry.GetRoom(7, false)->name, u"L0000007") << "a lost registry entry comes back";

  std::vector<uint32_t> visited;
  m_registry.ForEachRoomInTree(tree, [&](CRoomInfo& room) { visited.push_back(room.id); });
  EXPECT_EQ(visited, ids);

  (void)m_registry.GetRoom(9, true);
  // Rooms 1, 3 and 7 are in the tree already and room 2 is the temporary one, which leaves 9.
  m_registry.AddRoomsToSelector(tree);
  EXPECT_EQ(tree.added, (std::vector<uint32_t>{9})) << "only rooms the tree lacks, never the temporary one";
}

TEST_F(RoomRegistryTest, OpeningAMailWindowIsRecordedUntilWindowsExist) {
  test::RecordingRoomWindowOpener opener;
  // The opener is global and this one lives on the stack, so the previous one must be back in
  // place before the test returns.
  RoomWindowOpener* previous = SetRoomWindowOpener(&opener);
  CRoomInfo& room = *m_registry.GetRoom(12, true);
  room.name = u"受信箱";
  EXPECT_FALSE(OpenRoomWindow(room, true)) << "nothing is shown yet";
  ASSERT_EQ(opener.requests.size(), 1u);
  EXPECT_EQ(opener.requests[0].roomId, 12u);
  EXPECT_EQ(opener.requests[0].title, u"受信箱");
  EXPECT_EQ(opener.requests[0].indexPath, DataFolder() / "LOG" / "L0000012.IDX");
  EXPECT_TRUE(opener.requests[0].withSound);
  (void)SetRoomWindowOpener(previous);
}

TEST_F(RoomRegistryTest, RegistryGivesStoresTheirRoomFacts) {
  CRoomInfo& room = Room();
  room.name = u"Inbox";
  room.threading = 1;
  auto store = OpenRoom();
  EXPECT_EQ(store->RoomName(), u"Inbox");
  EXPECT_TRUE(store->Threading());
  (void)SetRoomRegistry(nullptr);
  auto without = OpenRoom();
  EXPECT_EQ(without->RoomName(), u"L0000001") << "without a registry the file name names the room";
  (void)SetRoomRegistry(&m_registry);
}

// The receiving room made for an import is in ROOMINFO.DAT before any mail
// goes in: a start after a crash finds it instead of making another one
// beside the first one's files. When the file cannot be written there is no
// room, and none is left in memory to be saved later.
TEST_F(RoomRegistryTest, ATemporaryRoomMadeForMailIsRegisteredAtOnce) {
  CRoomInfo* made = m_registry.GetTempRoomRegistered();
  ASSERT_NE(made, nullptr);
  const uint32_t id = made->id;
  EXPECT_EQ(m_registry.GetTempRoomRegistered(), made);
  // A second registry read from disk knows just what was saved, so finding the room there proves
  // that the file was written.
  CRoomInfoArray reloaded;
  (void)reloaded.Load();
  ASSERT_NE(reloaded.GetTempRoom(false), nullptr);
  EXPECT_EQ(reloaded.GetTempRoom(false)->id, id);

  CRoomInfoArray unwritable;
  // A directory standing where a generation file belongs makes the write fail even for a user whom
  // permission bits would not stop.
  for (const char* generation : {"ROOMINFO.DAT0", "ROOMINFO.DAT1"}) {
    std::filesystem::create_directories(m_dir / "unwritable" / generation);
  }
  ASSERT_TRUE(SetDataFolder(m_dir / "unwritable"));
  EXPECT_EQ(unwritable.GetTempRoomRegistered(), nullptr);
  // The entry made for the room has to be taken out again when saving fails, or the next
  // successful save would write it.
  EXPECT_EQ(unwritable.size(), 0u);
  ASSERT_TRUE(SetDataFolder(m_dir.Path()));
}

}  // namespace
}  // namespace taruvo
