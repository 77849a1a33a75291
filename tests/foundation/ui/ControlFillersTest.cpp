/*
 * Checks two helpers that fill or measure standard controls: a combo box with fixed entries and
 * the width a list needs for its texts.
 */
#include "foundation/ui/ControlFillers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>

#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(ControlFillers, ScrollUnitComboHoldsTheTwoUnitsInOrder) {
  QComboBox combo;
  // An entry from before the call, which filling must remove.
  combo.addItem(QStringLiteral("old"));
  FillScrollUnitCombo(combo);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), QStringLiteral("行"));
  EXPECT_EQ(combo.itemText(1), QStringLiteral("％（ページ行数の）"));
}

TEST(ControlFillers, ListExtentIsTheWidestTextPlusThreeBlanks) {
  QListWidget list;
  // An empty list gives 0, not the width of the three blanks.
  EXPECT_EQ(FitListHorizontalExtent(list), 0);
  const QString longest = QStringLiteral("受信箱/メーリングリスト/とても長いフォルダの名前");
  list.addItems({QStringLiteral("受信箱"), longest, QStringLiteral("送信箱")});
  // Measured with the list's own font, so the expected width holds whichever font is installed.
  const QFontMetrics metrics(list.font());
  EXPECT_EQ(FitListHorizontalExtent(list), metrics.horizontalAdvance(longest + QStringLiteral("   ")));
}

}  // namespace
}  // namespace taruvo
