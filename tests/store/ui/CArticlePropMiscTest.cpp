#include "store/ui/CArticlePropMisc.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "platform/outcome/Outcome.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "store/services/UnicodeCacheCheckWindows.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

class CArticlePropMiscTest : public test::RoomFixture {
 protected:
  // click() runs the button's handler before it returns, so the label already holds the result of
  // this press.
  QString Click(CArticlePropMisc& page, int id) {
    page.findChild<QPushButton*>(QString::number(id))->click();
    return page.findChild<QLabel*>(QString::number(CArticlePropMisc::kResultId))->text();
  }
  // Four articles, all selected, each with its cache record.
  auto OpenCachedRoom() {
    MakeRoom(test::GenerateArticles(4));
    auto store = OpenRoom();
    for (size_t i = 0; i < 4; ++i) store->GetRecord(i)->flags |= MailFlag::kSelected;
    UnicodeCacheProgress build;
    // A helper that returns a value cannot use ASSERT, so a failed build is passed on as an empty
    // store, which the tests check first.
    if (!UnicodeCacheMaintenance(*store).RebuildUnicodeCache(true, build)) store.reset();
    return store;
  }
};

TEST_F(CArticlePropMiscTest, CheckRepairsAndDeleteForgetsTheSelectedRecords) {
  auto store = OpenCachedRoom();
  ASSERT_TRUE(store);
  // The page gets a plain pointer, so the store is declared first and outlives it.
  CArticlePropMisc page(store.get());
  page.show();
  EXPECT_EQ(Click(page, CArticlePropMisc::kCheckId), QStringLiteral("正常です"));

  // Flipping the lowest bit gives a different key whatever the old value was.
  store->GetRecord(2)->key ^= 1;  // its record no longer matches
  EXPECT_EQ(Click(page, CArticlePropMisc::kCheckId), QStringLiteral("修復しました"));
  EXPECT_NE(store->GetRecord(2)->cacheOffset, kNoCacheOffset);
  // A second check finds nothing left to do, so the repair was really stored.
  EXPECT_EQ(Click(page, CArticlePropMisc::kCheckId), QStringLiteral("正常です"));

  EXPECT_EQ(Click(page, CArticlePropMisc::kDeleteId), QStringLiteral("削除しました"));
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(store->GetRecord(i)->cacheOffset, kNoCacheOffset);
  // Every article of the room was selected, so no record needs the cache file any more.
  EXPECT_FALSE(std::filesystem::exists(store->GetUnicodeCachePath()));
}

// The check shows its progress window, switched to its repair phase when it
// found bad records; a cancel there says "中止しました".
class RecordingCacheCheckWindows final : public UnicodeCacheCheckWindows {
 public:
  class Window final : public UnicodeCacheCheckWindow {
   public:
    explicit Window(RecordingCacheCheckWindows& owner) : m_owner(owner) {
      m_owner.steps.push_back("open");
      cancel = m_owner.cancelled;  // 中止 pressed at once
    }
    // The end of the window shows only in its destruction, so "close" is logged here.
    ~Window() override { m_owner.steps.push_back("close"); }
    void SetRepairPhase() override { m_owner.steps.push_back("repair"); }

   private:
    RecordingCacheCheckWindows& m_owner;
  };
  std::unique_ptr<UnicodeCacheCheckWindow> Open() override { return std::make_unique<Window>(*this); }
  std::vector<std::string> steps;
  // Read when a window opens, so it must be set before the click it is meant for.
  bool cancelled = false;
};

TEST_F(CArticlePropMiscTest, TheCheckShowsItsWindowThroughBothPhasesAndCanBeStopped) {
  auto store = OpenCachedRoom();
  ASSERT_TRUE(store);
  RecordingCacheCheckWindows windows;
  // The replacement is a local object, so the previous one has to be put back before the test
  // ends. Use only EXPECT in between: a failing ASSERT would return early and skip that.
  UnicodeCacheCheckWindows* previous = SetUnicodeCacheCheckWindows(&windows);
  CArticlePropMisc page(store.get());
  page.show();
  EXPECT_EQ(Click(page, CArticlePropMisc::kCheckId), QStringLiteral("正常です"));
  EXPECT_EQ(windows.steps, (std::vector<std::string>{"open", "close"}));
  windows.steps.clear();
  store->GetRecord(2)->key ^= 1;
  EXPECT_EQ(Click(page, CArticlePropMisc::kCheckId), QStringLiteral("修復しました"));
  EXPECT_EQ(windows.steps, (std::vector<std::string>{"open", "repair", "close"}));
  // The last check repaired the record, so this cancel falls in the checking phase, with nothing
  // to repair.
  windows.cancelled = true;
  EXPECT_EQ(Click(page, CArticlePropMisc::kCheckId), QStringLiteral("中止しました"));
  SetUnicodeCacheCheckWindows(previous);
}

}  // namespace
}  // namespace taruvo
