/*
 * Runs the whole property sheet on a room made by the fixture. Articles are selected through their
 * kSelected flag before the sheet is built, pages are edited through their controls, and the
 * result is read from the store's records or from the tab in front. An ordinal in full-width
 * digits serves throughout as the input that makes the order page refuse, and the same number in
 * plain digits as the one that lets it pass.
 */
#include "store/ui/ArticlePropertySheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "store/ui/CArticlePropMark.h"
#include "store/ui/CArticlePropOrder.h"
#include "tests/support/store/RoomFixture.h"
#include "tests/support/ui/QtKeys.h"
#include "tests/support/ui/TabPageKeysCheck.h"

namespace taruvo {
namespace {

class ArticlePropertySheetTest : public test::RoomFixture {};

TEST_F(ArticlePropertySheetTest, OkAppliesEveryPageOnlyWhenAllPass) {
  MakeRoom(test::GenerateArticles(3));
  auto store = OpenRoom();
  // The first and third articles are selected; the second stays out to show that Apply leaves
  // other records alone.
  store->GetRecord(0)->flags |= MailFlag::kSelected;
  store->GetRecord(2)->flags |= MailFlag::kSelected;
  // A copy by value, taken after the selection flags are set, so that later differences can come
  // only from the sheet.
  const std::vector<MAILADDATA> before = store->Index().records;
  ArticlePropertySheet sheet(*store);
  sheet.show();
  EXPECT_EQ(sheet.windowTitle(), QStringLiteral("アーティクルのプロパティ"));
  ASSERT_EQ(sheet.Tabs()->count(), 3);
  EXPECT_EQ(sheet.Tabs()->tabText(0), QStringLiteral("マーク"));
  EXPECT_EQ(sheet.Tabs()->tabText(1), QStringLiteral("順序"));
  EXPECT_EQ(sheet.Tabs()->tabText(2), QStringLiteral("その他"));
  // A valid change on another page: it must wait as well while the order page refuses.
  sheet.findChild<QCheckBox*>(QString::number(CArticlePropMark::kDiamondId))->setCheckState(Qt::Checked);
  // The order page's bad ordinal keeps the sheet open with nothing written.
  auto* order = sheet.findChild<CArticlePropOrder*>();
  order->findChild<QLineEdit*>(QString::number(CArticlePropOrder::kOrdinalId))->setText(QStringLiteral("１２"));
  EXPECT_FALSE(sheet.Apply());
  EXPECT_EQ(sheet.Tabs()->currentWidget(), order);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], kBadOrdinalMessage);
  // The diamond was acceptable by itself, yet no flag may have changed: the pages all have to pass
  // before the first one writes.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(store->GetRecord(i)->flags, before[i].flags);

  order->findChild<QLineEdit*>(QString::number(CArticlePropOrder::kOrdinalId))->setText(QStringLiteral("12"));
  EXPECT_TRUE(sheet.Apply());
  for (const size_t i : {size_t{0}, size_t{2}}) {
    EXPECT_NE(store->GetRecord(i)->flags & MailFlag::kDiamond, 0u) << i;
    EXPECT_EQ(store->GetRecord(i)->number, 12u) << i;
  }
  EXPECT_EQ(store->GetRecord(1)->flags, before[1].flags);
  EXPECT_EQ(store->GetRecord(1)->number, before[1].number);
}

// Ctrl+Tab turns the pages forward and Ctrl+Shift+Tab back with the focus
// on the sheet's buttons; a refusing page holds against them as against a
// click on its tab.
TEST_F(ArticlePropertySheetTest, CtrlTabTurnsThePagesWhereverTheFocusIs) {
  MakeRoom(test::GenerateArticles(2));
  auto store = OpenRoom();
  store->GetRecord(0)->flags |= MailFlag::kSelected;
  ArticlePropertySheet sheet(*store);
  sheet.show();
  // No object name is given, so this is the first QPushButton the search meets in the sheet.
  auto* ok = sheet.findChild<QPushButton*>();
  test::ExpectCtrlTabTurnsThePages(*sheet.Tabs(), ok);
  auto* order = sheet.findChild<CArticlePropOrder*>();
  // Puts the order page in front whatever page the helper left there, while its ordinal is still
  // good.
  sheet.Tabs()->setCurrentWidget(order);
  order->findChild<QLineEdit*>(QString::number(CArticlePropOrder::kOrdinalId))->setText(QStringLiteral("１２"));
  ok->setFocus();
  // The key goes to the button and not to a control on the page, so the refusal has to hold from
  // outside the page too.
  test::PressKey(ok, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sheet.Tabs()->currentWidget(), order);
}

// A page that does not pass its leave check stays in front when another
// tab is chosen, as at OK.
TEST_F(ArticlePropertySheetTest, ARefusingPageStaysWhenAnotherTabIsChosen) {
  MakeRoom(test::GenerateArticles(2));
  auto store = OpenRoom();
  store->GetRecord(0)->flags |= MailFlag::kSelected;
  ArticlePropertySheet sheet(*store);
  sheet.show();
  auto* order = sheet.findChild<CArticlePropOrder*>();
  sheet.Tabs()->setCurrentWidget(order);
  ASSERT_EQ(sheet.Tabs()->currentWidget(), order);
  order->findChild<QLineEdit*>(QString::number(CArticlePropOrder::kOrdinalId))->setText(QStringLiteral("１２"));
  sheet.Tabs()->setCurrentIndex(0);
  EXPECT_EQ(sheet.Tabs()->currentWidget(), order) << "the order page stays";
  // Exactly one message: keeping the page in front must not run its check, and so its warning, a
  // second time.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], kBadOrdinalMessage);
  order->findChild<QLineEdit*>(QString::number(CArticlePropOrder::kOrdinalId))->setText(QStringLiteral("12"));
  sheet.Tabs()->setCurrentIndex(0);
  EXPECT_NE(sheet.Tabs()->currentWidget(), order) << "once it passes, the switch goes through";
}

}  // namespace
}  // namespace taruvo
