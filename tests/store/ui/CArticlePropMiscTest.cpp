#include "store/ui/CArticlePropMisc.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "platform/outcome/Outcome.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

class CArticlePropMiscTest : public test::RoomFixture {
 protected:
  QString Click(CArticlePropMisc& page, int id) {
    page.findChild<QPushButton*>(QString::number(id))->click();
    return page.findChild<QLabel*>(QString::number(CArticlePropMisc::kResultId))->text();
  }
};

TEST_F(CArticlePropMiscTest, CheckRepairsAndDeleteForgetsTheSelectedRecords) {
  MakeRoom(test::GenerateArticles(4));
  auto store = OpenRoom();
  for (size_t i = 0; i < 4; ++i) store->GetRecord(i)->flags |= MailFlag::kSelected;
  UnicodeCacheProgress build;
  ASSERT_TRUE(UnicodeCacheMaintenance(*store).RebuildUnicodeCache(true, build));
  CArticlePropMisc page(store.get());
  page.show();
  EXPECT_EQ(Click(page, CArticlePropMisc::kCheckId), QStringLiteral("正常です"));

  store->GetRecord(2)->key ^= 1;  // its record no longer matches
  EXPECT_EQ(Click(page, CArticlePropMisc::kCheckId), QStringLiteral("修復しました"));
  EXPECT_NE(store->GetRecord(2)->cacheOffset, kNoCacheOffset);
  EXPECT_EQ(Click(page, CArticlePropMisc::kCheckId), QStringLiteral("正常です"));

  EXPECT_EQ(Click(page, CArticlePropMisc::kDeleteId), QStringLiteral("削除しました"));
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(store->GetRecord(i)->cacheOffset, kNoCacheOffset);
  EXPECT_FALSE(std::filesystem::exists(store->GetUnicodeCachePath()));
}

}  // namespace
}  // namespace taruvo
