/*
 * Checks that Fill rebuilds the encoding combo box with four fixed rows and that GetEncoding turns
 * the selected row back into its encoding, giving UTF-16LE when no row is selected.
 */
#include "codec/ui/CEncodeComboBox.h"

#include <gtest/gtest.h>

#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(CEncodeComboBox, FillsTheFourRowsInOrderAndSelects) {
  CEncodeComboBox combo;
  // A row left from before shows that Fill clears the box first: without that, count would be 5.
  combo.addItem(QStringLiteral("stale"));
  struct Case { TextFileEncoding encoding; int row; };
  constexpr Case kCases[] = {{kTextUtf16LE, 0}, {kTextUtf16BE, 1}, {kTextUtf8, 2}, {kTextShiftJis, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.encoding);
    combo.Fill(c.encoding);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Unicode"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Unicode big endian"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("UTF-8"));
    EXPECT_EQ(combo.itemText(3), QStringLiteral("Shift-JIS"));
    EXPECT_EQ(combo.currentIndex(), c.row);
    EXPECT_EQ(combo.GetEncoding(), c.encoding);
  }
}

TEST(CEncodeComboBox, NothingSelectedMeansUtf16Le) {
  CEncodeComboBox combo;
  EXPECT_EQ(combo.GetEncoding(), kTextUtf16LE);
  combo.Fill(kTextShiftJis);
  // Index -1 takes the selection away from a filled box; the new, empty box above starts there.
  combo.setCurrentIndex(-1);
  EXPECT_EQ(combo.GetEncoding(), kTextUtf16LE);
}

}  // namespace
}  // namespace taruvo
