/*
 * Runs the maintenance scan over two small rooms on disk and checks what it loads, reports and
 * leaves behind. For each room the scan announces the name and the number left to the progress
 * object, asks whether to stop, then loads the room, which publishes its counts in the CRoomInfo
 * and may yield reports. The afterRooms callback follows the last room or an abort, but not an
 * empty list. The fixture's registry must be installed before the rooms are entered and is taken
 * out again at the end.
 */
#include "migrate/RoomScan.h"

#include <gtest/gtest.h>

#include "platform/text/WideText.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CTArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

class RecordedScanProgress final : public RoomScanProgress {
 public:
  void SetRoom(std::u16string_view name, size_t remaining) override {
    rooms.emplace_back(name);
    left.push_back(remaining);
  }
  // Compares against the rooms announced so far: with abortAfter 0 the first announcement is
  // already enough to stop, while 100 lets a scan of two rooms finish.
  bool Aborted() override { return rooms.size() > abortAfter; }

  std::vector<std::u16string> rooms;
  // The count includes the room being announced, so two rooms give 2 and then 1.
  std::vector<size_t> left;
  size_t abortAfter = 100;
};

class RoomScanTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    m_previous = SetRoomRegistry(&m_registry);
    MakeRoom(test::GenerateArticles(3), "LOG/L0000001.IDX");
    MakeRoom(test::GenerateArticles(5), "LOG/L0000002.IDX");
    // The ids match the numbers in the file names, L0000001 and L0000002, which ties each registry
    // entry to its files.
    for (uint32_t id : {1u, 2u}) {
      CRoomInfo* room = m_registry.GetRoom(id, true);
      room->name = id == 1 ? u"one" : u"two";
      m_rooms.push_back(room);
    }
  }
  void TearDown() override { SetRoomRegistry(m_previous); }

  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previous = nullptr;
  // Plain pointers to the registry's entries; the fixture does not delete them.
  std::vector<CRoomInfo*> m_rooms;
  RecordedScanProgress m_progress;
};

TEST_F(RoomScanTest, EveryRoomIsLoadedAndPublished) {
  // A lost index is rebuilt from the text log as the room loads, and what
  // the store has to say about it comes back to the caller.
  std::filesystem::remove(m_dir / "LOG/L0000001.IDX");
  bool after = false;
  RoomScanOptions options;
  options.afterRooms = [&after] { after = true; };
  const RoomScanResult result = ScanRoomsForMaintenance(m_rooms, options, &m_progress);
  EXPECT_TRUE(result.completed);
  EXPECT_TRUE(after);
  EXPECT_EQ(m_progress.rooms, (std::vector<std::u16string>{u"one", u"two"}));
  EXPECT_EQ(m_progress.left, (std::vector<size_t>{2, 1}));
  EXPECT_TRUE(std::filesystem::exists(m_dir / "LOG/L0000001.IDX"));
  EXPECT_FALSE(result.reports.empty());
  // The count is right although this room's index was deleted, because the rebuilt index has all
  // three articles from the text log.
  EXPECT_EQ(m_rooms[0]->Count(RoomCount::Records), 3u);
  EXPECT_EQ(m_rooms[1]->Count(RoomCount::Records), 5u);
}

TEST_F(RoomScanTest, AnAbortStopsBeforeTheNextRoomAndStillTidies) {
  m_progress.abortAfter = 0;
  bool after = false;
  RoomScanOptions options;
  options.afterRooms = [&after] { after = true; };
  // The missing index serves as a probe: loading the room would make it again, so its absence at
  // the end proves that the room was not loaded.
  std::filesystem::remove(m_dir / "LOG/L0000001.IDX");
  const RoomScanResult result = ScanRoomsForMaintenance(m_rooms, options, &m_progress);
  EXPECT_FALSE(result.completed);
  EXPECT_TRUE(after);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "LOG/L0000001.IDX"));
}

// A room whose text log is no file (every article shows empty) is named in
// the scan's reports only by the load the scan makes; a room found loaded
// already (a mail window shows it, and its load told it then) adds nothing.
TEST_F(RoomScanTest, ARoomWhoseLogIsNoFileIsToldOnlyByItsLoad) {
  const std::filesystem::path log = m_dir / "LOG/L0000001.DAT";
  std::vector<test::NoFileKind> kinds = test::NoRegularFileKinds();
  kinds.push_back({"folder", test::MakeFolderAt});
  for (const test::NoFileKind& k : kinds) {
    for (const bool loadedBefore : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (loadedBefore ? ", loaded before" : ""));
      // The log's bytes are kept because each turn puts something else under its name; they are
      // written back at the end so that the next turn starts from a good room.
      const std::string bytes = test::ReadFileBytes(log);
      std::filesystem::remove(log);
      std::vector<std::u16string> reports;
      EXPECT_TRUE(test::EndsWithMadeAt(log, k.make, [&] {
        std::unique_ptr<CDemmandLoadHandle> window;
        if (loadedBefore) {
          // The handle is held until the scan is over, so the scan meets a room that is already
          // loaded.
          window = OpenRoomIndex(*m_rooms[0]);
          ASSERT_NE(window, nullptr);
          EXPECT_EQ(window->Object()->TakeReports().size(), 1u) << "told as it loaded";
        }
        for (const StoreReport& report : ScanRoomsForMaintenance(m_rooms, {}, &m_progress).reports) {
          reports.push_back(report.failure.Message());
        }
        if (window) (void)window->Release();
      })) << "waited on the pipe";
      const std::u16string told = u"one\r\n\r\n" + WideFromPath(log) + u" " + kCannotOpenTextLog;
      // The second room's log is intact and adds no report, so the whole list is either empty or
      // this one message.
      EXPECT_EQ(reports, loadedBefore ? std::vector<std::u16string>{} : std::vector<std::u16string>{told});
      std::filesystem::remove(log);
      test::WriteFileBytes(log, bytes);
    }
  }
}

TEST_F(RoomScanTest, NoRoomsNothingDone) {
  bool after = false;
  RoomScanOptions options;
  options.afterRooms = [&after] { after = true; };
  const RoomScanResult result = ScanRoomsForMaintenance({}, options, &m_progress);
  EXPECT_TRUE(result.completed);
  // Unlike an abort, an empty list skips the callback, yet the scan still counts as completed.
  EXPECT_FALSE(after);
  EXPECT_TRUE(m_progress.rooms.empty());
}

}  // namespace
}  // namespace taruvo
