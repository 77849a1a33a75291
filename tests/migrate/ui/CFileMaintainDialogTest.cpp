// Dialog 500 offscreen: the boxes that follow each other, the date fields
// that follow their box, and OK that keeps the dialog open on a refused
// moment.
#include "migrate/ui/CFileMaintainDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

// 2024-03-01 12:00:00 in Tokyo.
constexpr int64_t kMaintainNow = 1709262000;

template <typename T>
T* MaintainControl(QWidget* dialog, int id) {
  // Each control carries its dialog id, written in decimal, as its object name.
  T* found = dialog->findChild<T*>(QString::number(id));
  EXPECT_NE(found, nullptr) << id;
  return found;
}

TEST(CFileMaintainDialogTest, BoxesFollowEachOtherAndStartUnticked) {
  // Must stand before the dialog is made: the fields show local time, and noon is expected only
  // under this zone.
  const test::TimeZoneScope tokyo("Asia/Tokyo");
  CFileMaintainDialog dialog(kMaintainNow, [] { return kMaintainNow; }, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ファイル保守"));
  auto* free = MaintainControl<QCheckBox>(&dialog, CFileMaintainDialog::kFreeSpaceId);
  auto* check = MaintainControl<QCheckBox>(&dialog, CFileMaintainDialog::kCheckCacheId);
  auto* recreate = MaintainControl<QCheckBox>(&dialog, CFileMaintainDialog::kRecreateCacheId);
  auto* newSince = MaintainControl<QCheckBox>(&dialog, CFileMaintainDialog::kNewSinceId);
  auto* year = MaintainControl<QLineEdit>(&dialog, CFileMaintainDialog::kYearId);
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
  EXPECT_EQ(year->text(), QStringLiteral("2024"));
  // The six date fields have consecutive ids from kYearId on, in the order year, month, day, hour,
  // minute, second, so + 3 is the hour.
  EXPECT_EQ(MaintainControl<QLineEdit>(&dialog, CFileMaintainDialog::kYearId + 3)->text(), QStringLiteral("12"));
  EXPECT_FALSE(year->isEnabled());
  EXPECT_FALSE(recreate->isEnabled());

  // Ticking this box sets off a chain: it ticks the cache check, and the ticked check in turn
  // enables the re-creation box.
  free->setChecked(true);
  EXPECT_TRUE(check->isChecked()) << "freeing space ticks the cache check";
  EXPECT_TRUE(recreate->isEnabled());
  recreate->setChecked(true);
  // Goes back down the chain: the re-creation must be both unticked and disabled, or a choice
  // could ask for it without the check.
  check->setChecked(false);
  EXPECT_FALSE(recreate->isChecked()) << "clearing the check clears the re-creation";
  EXPECT_FALSE(recreate->isEnabled());
  newSince->setChecked(true);
  EXPECT_TRUE(year->isEnabled());
}

TEST(CFileMaintainDialogTest, OkRefusesABadOrFutureMomentAndStays) {
  const test::TimeZoneScope tokyo("Asia/Tokyo");
  struct Case {
    const char* field[6];
    const char16_t* refusal;
  };
  // Each of the first four rows has one bad field in a moment otherwise past, so only that field
  // can cause the refusal; an empty month counts as invalid, not as a default. The last row is a
  // valid date, 12:00:01, one second after the dialog's present.
  const Case cases[] = {
      {{"2024", "2", "31", "0", "0", "0"}, kMaintenanceDateInvalid},
      {{"2024", "2", "1", "0", "60", "0"}, kMaintenanceDateInvalid},
      {{"2024", "2", "1", "0", "0", "60"}, kMaintenanceDateInvalid},
      {{"2024", "", "1", "0", "0", "0"}, kMaintenanceDateInvalid},
      {{"2024", "3", "1", "12", "0", "1"}, kMaintenanceDateInFuture},
  };
  for (const Case& c : cases) {
    // A new prompt for each case, so that its history holds this refusal alone.
    test::ScriptedPrompt prompt;
    CFileMaintainDialog dialog(kMaintainNow, [] { return kMaintainNow; }, nullptr);
    MaintainControl<QCheckBox>(&dialog, CFileMaintainDialog::kNewSinceId)->setChecked(true);
    for (int i = 0; i < 6; ++i) {
      // All six fields are overwritten because the dialog opens with the present moment already in
      // them.
      MaintainControl<QLineEdit>(&dialog, CFileMaintainDialog::kYearId + i)->setText(QString::fromUtf8(c.field[i]));
    }
    dialog.show();
    MaintainControl<QPushButton>(&dialog, 1)->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].text, c.refusal);
  }

  test::ScriptedPrompt prompt;
  CFileMaintainDialog dialog(kMaintainNow, [] { return kMaintainNow; }, nullptr);
  MaintainControl<QCheckBox>(&dialog, CFileMaintainDialog::kNewSinceId)->setChecked(true);
  MaintainControl<QCheckBox>(&dialog, CFileMaintainDialog::kAutoDeleteId)->setChecked(true);
  // Only the hour changes, from 12 to 11; the other fields keep their first values, so the moment
  // is exactly 3600 seconds before the present.
  MaintainControl<QLineEdit>(&dialog, CFileMaintainDialog::kYearId + 3)->setText(QStringLiteral("11"));
  dialog.show();
  MaintainControl<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(prompt.History().empty());
  EXPECT_TRUE(dialog.Choice().markNewSince);
  EXPECT_TRUE(dialog.Choice().autoDelete);
  // Automatic deletion does not tick the cache check, as freeing space does.
  EXPECT_FALSE(dialog.Choice().checkCache);
  EXPECT_EQ(dialog.Choice().newSince, kMaintainNow - 3600);
}

}  // namespace
}  // namespace taruvo
