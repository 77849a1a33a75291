// The dialogs of the predecessor's log readers offscreen: the unknown member
// id, the two index conversion errors as the reader shows them, and the
// scanning dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "migrate/CMailBoxDB.h"
#include "migrate/COldMailArticleData.h"
#include "migrate/ui/CFileMaintainScanningDialog.h"
#include "migrate/ui/CIndexConversionError2Dialog.h"
#include "migrate/ui/CUnknownMailIDDialog.h"
#include "migrate/ui/QtOldLogQuestions.h"
#include "tests/support/PredecessorFiles.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// Exercises the reader's dialogs in two ways: built and clicked directly, or brought up by
// COldMailArticleData::Open through QtOldLogQuestions. In the second way the handlers are
// registered by dialog name before Open is called, since the dialogs come up and must be closed
// inside that call. Controls are looked up by their number, used as object name, and have to exist
// because the callers use the result at once.
template <typename T>
T* Control(QWidget* dialog, int id) {
  T* found = dialog->findChild<T*>(QString::number(id));
  EXPECT_NE(found, nullptr) << id;
  return found;
}

TEST(MigrateDialogsTest, UnknownIdOffersTheCandidatesAndRefusesOtherForms) {
  test::ScriptedPrompt prompt;
  const std::vector<std::u16string> candidates{u"AAA00001", u"BBB00002"};
  CUnknownMailIDDialog dialog(u"friends", candidates);
  EXPECT_EQ(dialog.objectName(), QStringLiteral("463"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ファイル変換に必要な情報が不足しています"));
  EXPECT_EQ(Control<QLineEdit>(&dialog, 1245)->text(), QStringLiteral("friends"));
  auto* combo = Control<QComboBox>(&dialog, 1239);
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("AAA00001"));
  EXPECT_EQ(combo->itemText(1), QStringLiteral("BBB00002"));
  EXPECT_EQ(Control<QPushButton>(&dialog, 1)->text(), QStringLiteral("左のIDを指定"));
  EXPECT_EQ(Control<QPushButton>(&dialog, 2)->text(), QStringLiteral("IDを指定しない"));
  // Shown so that a refused click can be told from an accepted one: after a refusal the dialog is
  // still visible.
  dialog.show();
  // Full-width characters, seven characters instead of eight, and two letters with six digits. The
  // accepted entry further down has three letters and five digits.
  for (const QString& refused : {QStringLiteral("ＡＢＣ１２３４５"), QStringLiteral("ABC1234"), QStringLiteral("AB123456")}) {
    combo->setEditText(refused);
    Control<QPushButton>(&dialog, 1)->click();
    EXPECT_TRUE(dialog.isVisible()) << refused.toStdString();
  }
  // One message for each of the three refused entries.
  ASSERT_EQ(prompt.History().size(), 3u);
  EXPECT_EQ(prompt.History()[0].text, kMemberIdFormMessage);
  combo->setEditText(QStringLiteral("xyz98765"));
  Control<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The id need not be one of the candidates, and it comes back as typed, with its small letters
  // kept.
  EXPECT_EQ(dialog.Answer(), u"xyz98765");
}

TEST(MigrateDialogsTest, ConversionErrorsShowTheThreeFiles) {
  // The paths are only displayed, so no files need to exist there.
  const IndexConversionPaths paths{u"/d/MAIL/A.MIX", u"/d/MAIL", u"/d/MAIL/A.TXT"};
  CIndexConversionErrorDialog cannotOpen(paths);
  CIndexConversionError2Dialog missing(paths);
  struct Case {
    // Points to the two dialogs on the stack above, which own themselves and outlive the table.
    QDialog* dialog;
    QString id;
    QString button;
    QString text;
  };
  const Case kCases[] = {
      {&cannotOpen, QStringLiteral("470"), QStringLiteral("OK"), QStringLiteral("テキストファイルが開けないため")},
      {&missing, QStringLiteral("530"), QStringLiteral("閉じる"), QStringLiteral("過去のログは見られません")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id.toStdString());
    EXPECT_EQ(c.dialog->objectName(), c.id);
    EXPECT_EQ(c.dialog->windowTitle(), QStringLiteral("エラー"));
    // Both dialogs use the same control numbers for the three paths, so the constants of one serve
    // for the other.
    EXPECT_EQ(Control<QLineEdit>(c.dialog, CIndexConversionErrorDialog::kIndexFileId)->text(), QStringLiteral("/d/MAIL/A.MIX"));
    EXPECT_EQ(Control<QLineEdit>(c.dialog, CIndexConversionErrorDialog::kLocationId)->text(), QStringLiteral("/d/MAIL"));
    EXPECT_EQ(Control<QLineEdit>(c.dialog, CIndexConversionErrorDialog::kTextFileId)->text(), QStringLiteral("/d/MAIL/A.TXT"));
    EXPECT_EQ(Control<QPushButton>(c.dialog, 1)->text(), c.button);
    bool found = false;
    // The label's number is not used here, so every label is searched and one containing the text
    // is enough.
    for (QLabel* label : c.dialog->findChildren<QLabel*>()) found = found || label->text().contains(c.text);
    EXPECT_TRUE(found);
  }
}

class ReaderDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterMigrateClasses();
    // An old index whose only article lies in the text log.
    test::LegacyIndexRecord record;
    record.flags = 1;
    record.length = 10;
    // Only the index is written. The text log is missing unless a test adds it, which is what
    // separates the two errors.
    test::WritePredecessorFile(m_dir.Path(), "MAIL/box.MIX", test::LegacyMix(3, {record}));
  }

  // Opens the mailbox through the dialogs; the dialog named id is closed
  // with its button, after its fields are read.
  IndexConversionPaths OpenExpecting(const QString& id) {
    // Stays empty if the expected dialog never comes up, so the callers' comparison of the paths
    // then fails.
    IndexConversionPaths shown;
    // Handlers go by the dialog's name and not by order: this one is registered first although
    // dialog 463 comes up before it.
    test::WhenDialogNamed(id, [&shown](QWidget* dialog) {
      shown.indexPath = Control<QLineEdit>(dialog, CIndexConversionErrorDialog::kIndexFileId)->text().toStdU16String();
      shown.folder = Control<QLineEdit>(dialog, CIndexConversionErrorDialog::kLocationId)->text().toStdU16String();
      shown.textPath = Control<QLineEdit>(dialog, CIndexConversionErrorDialog::kTextFileId)->text().toStdU16String();
      Control<QPushButton>(dialog, 1)->click();
    });
    QtOldLogQuestions questions([] { return nullptr; });
    COldMailArticleData data;
    // The mailbox's name is no member id: the id is asked first, and declined.
    test::WhenDialogNamed(QStringLiteral("463"), [](QWidget* dialog) { Control<QPushButton>(dialog, 2)->click(); });
    EXPECT_FALSE(data.Open(m_dir.Path(), u"box", {}, questions));
    // Open returning false is not enough by itself; after the error dialog the reader must also
    // count as cancelled.
    EXPECT_TRUE(data.Cancelled());
    return shown;
  }

  test::TempDir m_dir;
  test::ScriptedPrompt m_prompt;
};

TEST_F(ReaderDialogsTest, AMissingTextFileGives530) {
  const IndexConversionPaths shown = OpenExpecting(QStringLiteral("530"));
  EXPECT_EQ(shown.indexPath, (m_dir / "MAIL/box.MIX").u16string());
  EXPECT_EQ(shown.folder, (m_dir / "MAIL").u16string());
  // No such file exists; the reader derives the path from the mailbox's name, next to the index.
  EXPECT_EQ(shown.textPath, (m_dir / "MAIL/box.TXT").u16string());
}

TEST_F(ReaderDialogsTest, ALockedTextFileGives470) {
  // The file now exists, with the ten bytes that the index record's length asks for, so the
  // failure comes from opening it and not from its absence.
  test::WritePredecessorFile(m_dir.Path(), "MAIL/box.TXT", "0123456789");
  // Another program holds the text log without sharing; the sharing
  // prompt is answered with giving up.
  CXXFile holder(4096);
  // The holder stays open until the end of the test and so covers the whole Open call.
  ASSERT_TRUE(holder.Open(m_dir / "MAIL/box.TXT", CFileMode::modeReadWrite | CFileMode::shareExclusive));
  const IndexConversionPaths shown = OpenExpecting(QStringLiteral("470"));
  EXPECT_EQ(shown.textPath, (m_dir / "MAIL/box.TXT").u16string());
  ASSERT_FALSE(m_prompt.History().empty());
  // The sharing question is the first entry in the history; dialog 470 follows once it has been
  // given up.
  EXPECT_EQ(m_prompt.History()[0].kind, "sharing");
}

TEST(MigrateDialogsTest, TheScanningDialogDisablesItsParentAndTakesAnAbort) {
  QWidget main;
  main.show();
  {
    // The constructor shows the dialog and disables the parent itself. The inner block ends its
    // life before the last check, since its destruction is what enables the parent again.
    CFileMaintainScanningDialog dialog(QStringLiteral("旧版ログファイルを変換中..."), &main);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("501"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("旧版ログファイルを変換中..."));
    dialog.SetRoom(u"受信箱", 3);
    EXPECT_EQ(Control<QLineEdit>(&dialog, CFileMaintainScanningDialog::kRoomNameId)->text(), QStringLiteral("受信箱"));
    EXPECT_EQ(Control<QLineEdit>(&dialog, CFileMaintainScanningDialog::kRemainingId)->text(), QStringLiteral("3"));
    EXPECT_FALSE(dialog.Aborted());
    // The button only sets the flag that Aborted() returns. The dialog stays open until its owner
    // sees the flag and ends the work.
    Control<QPushButton>(&dialog, 2)->click();
    EXPECT_TRUE(dialog.Aborted());
    EXPECT_TRUE(dialog.isVisible());
  }
  EXPECT_TRUE(main.isEnabled());
}

}  // namespace
}  // namespace taruvo
