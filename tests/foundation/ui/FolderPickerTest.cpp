/*
 * Runs the folder picker from a page whose edit holds the current folder, and checks that the edit
 * changes only when a folder is accepted. The edit's text is also where the picker starts.
 */
#include "foundation/ui/FolderPicker.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(FolderPicker, ChosenFolderIsWrittenIntoTheEdit) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "Attach");
  QDialog page;
  auto* edit = new QLineEdit(&page);
  // The edit is found by its object name, which is the id in decimal.
  edit->setObjectName(QStringLiteral("1042"));
  edit->setText(ToQString(WideFromPath(dir.Path())));
  QString title;
  QString startedIn;
  test::WhenModalAppears([&](QWidget* modal) {
    auto* picker = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(picker, nullptr);
    title = picker->windowTitle();
    // Read before selectFile, so it shows where the picker opened and not the effect of the
    // choice.
    startedIn = picker->directory().absolutePath();
    picker->selectFile(ToQString(WideFromPath(dir / "Attach")));
    // QFileDialog makes accept protected; through QDialog the same virtual function can be called.
    static_cast<QDialog*>(picker)->accept();
  });
  EXPECT_TRUE(BrowseFolderIntoEdit(page, 1042));
  EXPECT_EQ(title, QStringLiteral("フォルダを選択してください。"));
  EXPECT_EQ(startedIn, ToQString(WideFromPath(dir.Path())));
  EXPECT_EQ(edit->text(), ToQString(WideFromPath(dir / "Attach")));
}

TEST(FolderPicker, CancelOrMissingControlLeavesTheEditAlone) {
  QDialog page;
  auto* edit = new QLineEdit(&page);
  edit->setObjectName(QStringLiteral("1042"));
  edit->setText(QStringLiteral("/nowhere"));
  // No control has this id, so the call must return before showing a picker; no callback is
  // waiting to close one yet.
  EXPECT_FALSE(BrowseFolderIntoEdit(page, 9999));
  test::WhenModalAppears([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_FALSE(BrowseFolderIntoEdit(page, 1042));
  EXPECT_EQ(edit->text(), QStringLiteral("/nowhere"));
}

}  // namespace
}  // namespace taruvo
