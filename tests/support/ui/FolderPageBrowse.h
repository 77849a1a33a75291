// A wizard's folder page browsed as a user would: the folder typed on the
// page, its browse button pressed, a folder chosen in the folder browser.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "tests/support/ui/QtWait.h"
#include "ui/bars/CXWizardFolderPage.h"

namespace taruvo::test {

// Types `typed` into the page's folder field and presses its browse button
// (control id `browseId`); the folder browser must be titled as the
// program's is and start at `typed`, and `chosen` then replaces the text.
inline void ExpectTheFolderBrowserStartsAtTheTypedFolder(CXWizardFolderPage& page, QLineEdit* field, int browseId,
                                                         const std::filesystem::path& typed,
                                                         const std::filesystem::path& chosen) {
  field->setText(QString::fromStdString(typed.string()));
  QString title, startedIn;
  WhenModalAppears([&](QWidget* modal) {
    auto* picker = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(picker, nullptr);
    title = picker->windowTitle();
    startedIn = picker->directory().absolutePath();
    picker->selectFile(QString::fromStdString(chosen.string()));
    static_cast<QDialog*>(picker)->accept();
  });
  auto* browse = page.findChild<QPushButton*>(QString::number(browseId));
  ASSERT_NE(browse, nullptr);
  browse->click();
  EXPECT_EQ(title, QStringLiteral("フォルダを選択してください。"));
  EXPECT_EQ(startedIn, QString::fromStdString(typed.string()));
  EXPECT_EQ(field->text(), QString::fromStdString(chosen.string()));
}

}  // namespace taruvo::test
