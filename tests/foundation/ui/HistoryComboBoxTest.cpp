// Histories shown in combo boxes: entries in order, the current one selected.
#include "foundation/ui/HistoryComboBox.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "foundation/containers/CHistoryStringArray.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(HistoryComboBox, FillsEntriesInOrderAndSelectsTheCurrentOne) {
  CHistoryStringArray history;
  // Select puts a text it does not hold yet at the front, so adding "third", "second" and "検索語" in
  // turn leaves them in reverse order, with "検索語" at index 0. Selecting "second" again then only
  // moves the current index to 1.
  for (const char16_t* text : {u"third", u"second", u"検索語"}) (void)history.Select(text);
  (void)history.Select(u"second");  // already there: becomes current, order kept
  QComboBox combo;
  // An item left from before must go: if filling only appended, the count would be 4.
  combo.addItem(QStringLiteral("stale"));
  FillComboBox(history, combo);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), QStringLiteral("検索語"));
  EXPECT_EQ(combo.itemText(1), QStringLiteral("second"));
  EXPECT_EQ(combo.itemText(2), QStringLiteral("third"));
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(combo.currentText(), QStringLiteral("second"));
}

TEST(HistoryComboBox, CurrentIndexOutsideTheEntriesSelectsNothing) {
  struct Case { const char* name; int current; };
  // An index of 40000 kept in a signed 16-bit field reads back as 40000 - 65536 = -25536.
  constexpr Case kCases[] = {{"beyond the last", 5}, {"negative, as a stored 16-bit value may read", -25536}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CHistoryStringArray history;
    (void)history.Select(u"only");
    history.SetCurrentIndex(c.current);
    QComboBox combo;
    FillComboBox(history, combo);
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentIndex(), -1);
  }
  // An empty history still clears the old items.
  CHistoryStringArray empty;
  QComboBox combo;
  combo.addItem(QStringLiteral("stale"));
  FillComboBox(empty, combo);
  EXPECT_EQ(combo.count(), 0);
}

}  // namespace
}  // namespace taruvo
