// The article properties' cache check in the progress dialog: shown in its
// check phase, the counters follow, and its "中止" stops the check.
#include "app/frames/CacheCheckDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "migrate/ui/CCreatingUnicodeCacheDialog.h"

namespace taruvo {
namespace {

CCreatingUnicodeCacheDialog* ShownCacheDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QString::number(CCreatingUnicodeCacheDialog::kDialogId) && widget->isVisible()) {
      return static_cast<CCreatingUnicodeCacheDialog*>(widget);
    }
  }
  return nullptr;
}

TEST(CacheCheckDialogs, TheCheckShowsTheProgressDialogWhoseCancelStopsIt) {
  CacheCheckDialogs windows;
  {
    std::unique_ptr<UnicodeCacheCheckWindow> window = windows.Open();
    CCreatingUnicodeCacheDialog* dialog = ShownCacheDialog();
    ASSERT_NE(dialog, nullptr);
    window->checked = 3;
    window->broken = 1;
    window->UpdateCounters();
    EXPECT_EQ(dialog->checked, 3u);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QString::number(CCreatingUnicodeCacheDialog::kBrokenId))->text(),
              QStringLiteral("1"));
    window->SetRepairPhase();
    EXPECT_FALSE(window->Cancelled());
    dialog->reject();  // 中止
    window->UpdateCounters();
    EXPECT_TRUE(window->Cancelled());
  }
  EXPECT_EQ(ShownCacheDialog(), nullptr) << "the window goes with the check";
}

}  // namespace
}  // namespace taruvo
