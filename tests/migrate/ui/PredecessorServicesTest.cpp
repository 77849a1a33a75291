// What the program installs of the migration subsystem: the decoder of the
// predecessor's articles while it lives, and the start-up conversion over
// the rooms with its scanning dialog.
#include "migrate/ui/PredecessorServices.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "migrate/COldMailTextDecoder.h"
#include "migrate/OldLogQuestions.h"
#include "migrate/ui/CCreatingUnicodeCacheDialog.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

// Runs the migration services against Qt widgets and generated rooms on disk. The first test
// watches two pieces of shared state, the decoder that CMailArticleData hands out and the current
// old-log questions, before, during and after the life of a PredecessorServices. The fixture then
// fills a registry of its own with two rooms, and its tests pass those rooms to the conversion and
// to the cache rebuild. The last test drives the progress dialog directly, with no services behind
// it.
TEST(PredecessorServicesTest, InstallsTheDecodersWhileItLives) {
  MAILADDATA old;
  old.kind = 0;
  EXPECT_EQ(CMailArticleData::CreateDecoder(old), nullptr);
  OldLogQuestions* before = &CurrentOldLogQuestions();
  {
    PredecessorServices services([] { return nullptr; });
    EXPECT_NE(dynamic_cast<COldMailTextDecoder*>(CMailArticleData::CreateDecoder(old).get()), nullptr);
    EXPECT_NE(&CurrentOldLogQuestions(), before);
  }
  EXPECT_EQ(CMailArticleData::CreateDecoder(old), nullptr);
  EXPECT_EQ(&CurrentOldLogQuestions(), before);
}

class ConvertOldLogsTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    m_previous = SetRoomRegistry(&m_registry);
    // The file numbers match the ids passed to GetRoom below, so m_rooms[0] is the room of four
    // articles and m_rooms[1] the room of two.
    MakeRoom(test::GenerateArticles(4), "LOG/L0000001.IDX");
    MakeRoom(test::GenerateArticles(2), "LOG/L0000002.IDX");
    for (uint32_t id : {1u, 2u}) m_rooms.push_back(m_registry.GetRoom(id, true));
  }
  // The current registry is a global pointer and m_registry dies with the fixture, so the earlier
  // one has to go back in.
  void TearDown() override { SetRoomRegistry(m_previous); }

  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previous = nullptr;
  std::vector<CRoomInfo*> m_rooms;
};

TEST_F(ConvertOldLogsTest, EveryRoomIsOpenedAndWhatItToldIsShown) {
  // With the second index gone, the file and the count of 2 expected below can come only from a
  // rebuild during the conversion.
  std::filesystem::remove(m_dir / "LOG/L0000002.IDX");
  QWidget main;
  main.show();
  PredecessorServices services([&main] { return &main; });
  bool tidied = false;
  services.ConvertOldLogs(m_rooms, [&tidied, &main] {
    tidied = true;
    EXPECT_FALSE(main.isEnabled());  // the scanning dialog is still up
  });
  EXPECT_TRUE(tidied);
  EXPECT_TRUE(main.isEnabled());
  EXPECT_TRUE(std::filesystem::exists(m_dir / "LOG/L0000002.IDX"));
  EXPECT_EQ(m_rooms[0]->Count(RoomCount::Records), 4u);
  EXPECT_EQ(m_rooms[1]->Count(RoomCount::Records), 2u);
  // The rebuilt index was told.
  EXPECT_FALSE(Messages().empty());
}

TEST_F(ConvertOldLogsTest, CachesAreRebuiltWithTheDialog) {
  QWidget main;
  main.show();
  PredecessorServices services([&main] { return &main; });
  EXPECT_TRUE(services.RebuildUnicodeCaches(m_rooms));
  EXPECT_TRUE(main.isEnabled());
  // An empty list of rooms counts as success too.
  EXPECT_TRUE(services.RebuildUnicodeCaches({}));
}

TEST(CacheDialogTest, CountersPhasesAndStop) {
  QWidget main;
  main.show();
  CCreatingUnicodeCacheDialog dialog(true, &main);
  EXPECT_EQ(dialog.objectName(), QStringLiteral("187"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Uキャッシュ"));
  // The constructor alone puts the dialog up and disables the main window; the test calls no
  // show() on it.
  EXPECT_FALSE(main.isEnabled());
  EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("1879"))->isVisible());
  dialog.checked = 7;
  dialog.withoutCache = 2;
  dialog.broken = 1;
  dialog.UpdateCounters();
  EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("1871"))->text(), QStringLiteral("7"));
  EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("1875"))->isVisible());
  dialog.SetPhase(CacheRebuildProgress::Phase::Creating);
  dialog.created = 2;
  dialog.UpdateCounters();
  EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("1875"))->isVisible());
  // The total is the rooms needing work: 2 without a cache plus 1 broken gives 3, of which 2 are
  // created.
  EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("1876"))->text(), QStringLiteral("2 / 3"));
  dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
  EXPECT_TRUE(dialog.Cancelled());
  // The stop button records the request and leaves the dialog up, so closing it is up to whoever
  // polls Cancelled().
  EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace taruvo
