// The migration wizard over the fixture folder: the lock on the
// predecessor's EXCL.DAT, its pages, Cancel, and the import with its
// progress dialogs.
#include "migrate/ui/CMigWizSheet.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "migrate/CMailBoxDB.h"
#include "migrate/ui/CLogMigStateDialog.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "tests/support/LockingChild.h"
#include "tests/support/PredecessorFolder.h"
#include "tests/support/store/RoomFixture.h"
#include "tests/support/ui/FolderPageBrowse.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// Drives the wizard by calling its pages and buttons directly and reads the outcome in the
// registry, the host's list of room ids, the prompt's history and the open progress dialogs. A
// full walk goes NextFromFolder, TickAll, Next, Finish and then ImportCheckedMailBoxes, which the
// test calls itself once the sheet is accepted. The lock question and the free disk space are
// callbacks answered from fixture members, so a test can change them after the sheet is built.
// Progress dialogs are held in a list shared by the whole process, so they are cleared around the
// tests. The last two tests use that dialog without the wizard.
class WizardImportHost final : public OldMailBoxImportHost {
 public:
  void AddRoomToTree(const CRoomInfo& room) override { tree.push_back(room.id); }
  bool SaveAll() override { return true; }
  std::vector<uint32_t> tree;
};

class MigWizSheetTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    RegisterMigrateClasses();
    m_source = m_dir / "lurabet";
    test::WritePredecessorFixtureFolder(m_source);
    // The registry is process-wide, so the earlier pointer is kept for TearDown; without that, a
    // pointer into this fixture would outlive it.
    m_previous = SetRoomRegistry(&m_registry);
    m_main.show();
    // Dialogs left over from another test would be counted in OpenDialogs() and upset the expected
    // size of 2.
    CLogMigStateDialog::DestroyAll();
  }
  void TearDown() override {
    // Runs while m_main still exists: the fixture's members are destroyed only after TearDown.
    CLogMigStateDialog::DestroyAll();
    SetRoomRegistry(m_previous);
  }

  // The services and both callbacks point into the fixture, so the sheet must not outlive it. It
  // is handed over as a unique_ptr so that a test can reset() it and look at what remains on disk.
  std::unique_ptr<CMigWizSheet> MakeSheet() {
    MigrationServices services;
    services.registry = &m_registry;
    services.host = &m_host;
    services.mainWindow = &m_main;
    services.dataFolder = m_dir.Path();
    auto sheet = std::make_unique<CMigWizSheet>(services, nullptr);
    // Each question is counted, then answered from the front of m_lockAnswers. With no answer left
    // it gives Abort, which ends the asking, where Retry would bring the question up again.
    sheet->askLockHeld = [this] {
      ++m_lockQuestions;
      return m_lockAnswers.empty() ? CMigWizSheet::LockAnswer::Abort : Take();
    };
    // Reads m_free at each call, so a new value counts from the next press of Next or Back.
    sheet->freeSpace = [this] { return m_free; };
    return sheet;
  }
  // Needs a non-empty list, since front() on an empty vector is undefined; the callback in
  // MakeSheet checks that first.
  CMigWizSheet::LockAnswer Take() {
    const CMigWizSheet::LockAnswer a = m_lockAnswers.front();
    m_lockAnswers.erase(m_lockAnswers.begin());
    return a;
  }
  // Types the folder and presses Next; the page shown after.
  int NextFromFolder(CMigWizSheet& sheet, const std::filesystem::path& folder) {
    sheet.FolderPage()->Folder()->setText(QString::fromStdString(folder.string()));
    sheet.Next();
    // A refusal shows as the folder page's own id, because the wizard then stays where it was.
    return sheet.CurrentPage()->PageId();
  }
  void TickAll(CMigWizSheet& sheet) {
    QListWidget* list = sheet.MailBoxPage()->List();
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
  }
  // Nothing of the data folder was touched.
  void ExpectDataFolderUntouched() {
    // The predecessor's folder is a subfolder of m_dir, but only the registry, ROOMINFO.DAT and
    // LOG are looked at, so its files do not disturb the check. is_empty throws for a missing
    // path, so LOG has to exist.
    EXPECT_EQ(m_registry.size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "ROOMINFO.DAT"));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "LOG"));
  }

  std::filesystem::path m_source;
  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previous = nullptr;
  WizardImportHost m_host;
  QWidget m_main;
  // 2^40 bytes, room enough for the fixture's mailboxes unless a test lowers it.
  uint64_t m_free = uint64_t{1} << 40;
  int m_lockQuestions = 0;
  std::vector<CMigWizSheet::LockAnswer> m_lockAnswers;
};

TEST_F(MigWizSheetTest, TheFixtureFolderIsImported) {
  auto sheet = MakeSheet();
  EXPECT_EQ(NextFromFolder(*sheet, m_source), CMigWizMailBoxPage::kPageId);
  EXPECT_TRUE(sheet->LockHeld());
  EXPECT_EQ(sheet->settings.version, u"3.05");
  QListWidget* list = sheet->MailBoxPage()->List();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("ABC12345"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("friends"));
  // Controls are found by their number, which is their object name written as text. Nothing is
  // ticked yet, so the space needed reads 0.
  auto* needed = sheet->findChild<QLabel*>(QStringLiteral("1472"));
  EXPECT_EQ(needed->text(), QStringLiteral("0 MB"));
  TickAll(*sheet);
  EXPECT_GT(sheet->MailBoxPage()->Estimate(), 0u);
  sheet->Next();
  EXPECT_EQ(sheet->CurrentPage()->PageId(), 148);
  sheet->Finish();
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  // The names come in the order of the list, and this is what ImportCheckedMailBoxes works from:
  // emptied, it imports nothing.
  EXPECT_EQ(sheet->chosen, (std::vector<std::u16string>{u"ABC12345", u"friends"}));
  sheet->ImportCheckedMailBoxes();

  // Two progress dialogs stay, completed; the main window is usable.
  ASSERT_EQ(CLogMigStateDialog::OpenDialogs().size(), 2u);
  for (CLogMigStateDialog* dialog : CLogMigStateDialog::OpenDialogs()) {
    EXPECT_TRUE(dialog->Completed());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("メールログ変換完了"));
  }
  // A progress dialog disables the main window until it is completed, so two open but completed
  // dialogs leave it enabled.
  EXPECT_TRUE(m_main.isEnabled());
  // 3 is the record count of ABC12345, checked below; friends has 2. The first open dialog
  // therefore belongs to the first mailbox imported.
  EXPECT_EQ(CLogMigStateDialog::OpenDialogs()[0]->findChild<QLineEdit*>(QStringLiteral("1534"))->text(),
            QStringLiteral("3"));
  // The mailbox named like a member id gets a suffix in its room name, while friends keeps its
  // name as it is.
  CRoomInfo* member = m_registry.FindByName(u"ABC12345 ﾒｰﾙﾎﾞｯｸｽ", false);
  CRoomInfo* friends = m_registry.FindByName(u"friends", false);
  ASSERT_NE(member, nullptr);
  ASSERT_NE(friends, nullptr);
  EXPECT_EQ(member->Count(RoomCount::Records), 3u);
  EXPECT_EQ(friends->Count(RoomCount::Records), 2u);
  EXPECT_EQ(m_host.tree.size(), 2u);
  // The lock goes with the sheet; the EXCL.DAT that was there stays.
  sheet.reset();
  EXPECT_TRUE(std::filesystem::exists(m_source / "EXCL.DAT"));
}

// "参照..." opens the folder browser at the folder typed on the page, and
// the folder chosen replaces the text.
TEST_F(MigWizSheetTest, TheFolderBrowserStartsAtTheTypedFolder) {
  auto sheet = MakeSheet();
  sheet->show();
  test::ExpectTheFolderBrowserStartsAtTheTypedFolder(*sheet->FolderPage(), sheet->FolderPage()->Folder(),
                                                     CMigWizFolderPage::kIds.browse, m_source, m_source / "MAIL");
}

TEST_F(MigWizSheetTest, FolderPageRefusals) {
  auto sheet = MakeSheet();
  EXPECT_EQ(NextFromFolder(*sheet, ""), CMigWizFolderPage::kPageId);
  EXPECT_EQ(NextFromFolder(*sheet, m_dir / "nowhere"), CMigWizFolderPage::kPageId);
  // An empty folder and one that does not exist both keep the page but give different messages, so
  // the texts are compared too.
  const auto& history = m_prompt->History();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].text, u"フォルダを指定してください。");
  EXPECT_NE(history[1].text.find(u" Lurabetのデータフォルダではありません。"), std::u16string::npos);
  ExpectDataFolderUntouched();
}

TEST_F(MigWizSheetTest, ALockHeldByAnotherProcessIsRefused) {
  // Declared before the sheet and so destroyed after it: the other process holds the lock for the
  // whole test.
  test::LockingChild running(m_source / "EXCL.DAT");
  auto sheet = MakeSheet();
  // Abort keeps the page; Retry asks again; Ignore goes on without the lock.
  EXPECT_EQ(NextFromFolder(*sheet, m_source), CMigWizFolderPage::kPageId);
  EXPECT_EQ(m_lockQuestions, 1);
  EXPECT_FALSE(sheet->LockHeld());
  // The lock is still held when Retry tries again, so this one press of Next asks twice: 1
  // question before plus 2 makes the 3 expected below.
  m_lockAnswers = {CMigWizSheet::LockAnswer::Retry, CMigWizSheet::LockAnswer::Ignore};
  EXPECT_EQ(NextFromFolder(*sheet, m_source), CMigWizMailBoxPage::kPageId);
  EXPECT_EQ(m_lockQuestions, 3);
  EXPECT_FALSE(sheet->LockHeld());
}

TEST_F(MigWizSheetTest, WithoutAnExclDatTheWizardGoesOnWithoutALock) {
  std::filesystem::remove(m_source / "EXCL.DAT");
  auto sheet = MakeSheet();
  EXPECT_EQ(NextFromFolder(*sheet, m_source), CMigWizMailBoxPage::kPageId);
  EXPECT_FALSE(sheet->LockHeld());
  EXPECT_FALSE(std::filesystem::exists(m_source / "EXCL.DAT"));
  EXPECT_EQ(m_lockQuestions, 0);
  // Back to the folder page and on again: still none is made.
  sheet->Back();
  EXPECT_EQ(NextFromFolder(*sheet, m_source), CMigWizMailBoxPage::kPageId);
  sheet.reset();
  EXPECT_FALSE(std::filesystem::exists(m_source / "EXCL.DAT"));
}

TEST_F(MigWizSheetTest, BackToTheFolderPageLetsTheLockGo) {
  auto sheet = MakeSheet();
  EXPECT_EQ(NextFromFolder(*sheet, m_source), CMigWizMailBoxPage::kPageId);
  EXPECT_TRUE(sheet->LockHeld());
  sheet->Back();
  // The sheet is still alive here, so it is Back that releases the lock and not the sheet's
  // destruction.
  EXPECT_FALSE(sheet->LockHeld());
  EXPECT_TRUE(std::filesystem::exists(m_source / "EXCL.DAT"));
}

TEST_F(MigWizSheetTest, CancelOnEveryPageChangesNothing) {
  // With the file gone beforehand, any EXCL.DAT found at the end of a round would have been made
  // by the wizard.
  std::filesystem::remove(m_source / "EXCL.DAT");
  // Round 0 cancels on the folder page, round 1 on the mailbox page with everything ticked, and
  // round 2 on the page after it.
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    auto sheet = MakeSheet();
    if (page >= 1) {
      ASSERT_EQ(NextFromFolder(*sheet, m_source), CMigWizMailBoxPage::kPageId);
      TickAll(*sheet);
    }
    if (page >= 2) sheet->Next();
    // "中止しますか？" answered No first: the wizard stays.
    m_prompt->Answer(false);
    sheet->reject();
    EXPECT_EQ(sheet->result(), 0);
    m_prompt->Answer(true);
    sheet->reject();
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    sheet.reset();
    ExpectDataFolderUntouched();
    EXPECT_FALSE(std::filesystem::exists(m_source / "EXCL.DAT"));
  }
}

// Escape, from whichever control has the focus, asks as キャンセル does.
TEST_F(MigWizSheetTest, EscapeAsksAsCancelDoes) {
  std::filesystem::remove(m_source / "EXCL.DAT");
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    auto sheet = MakeSheet();
    sheet->show();
    ASSERT_TRUE(test::WaitUntil([&] { return sheet->isVisible(); }));
    if (page == 1) {
      ASSERT_EQ(NextFromFolder(*sheet, m_source), CMigWizMailBoxPage::kPageId);
      sheet->findChild<QListWidget*>()->setFocus();
    } else {
      sheet->FolderPage()->Folder()->setFocus();
    }
    // focusWidget() gives the child that last took the focus within the sheet, even when the
    // window itself is not active.
    QWidget* focus = sheet->focusWidget();
    ASSERT_NE(focus, nullptr);
    // The prompt's history runs on through both rounds, so the questions are counted from this
    // mark.
    const size_t asked = m_prompt->History().size();
    for (const bool yes : {false, true}) {
      m_prompt->Answer(yes);
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // sendEvent delivers at once. A key press that the control does not accept goes on to its
      // parents, which is how Escape gets from the line edit or the list to the sheet.
      QCoreApplication::sendEvent(focus, &escape);
    }
    // One question for each of the two key presses; a greater number would mean that one Escape
    // was handled twice.
    ASSERT_EQ(m_prompt->History().size(), asked + 2);
    EXPECT_EQ(m_prompt->History().back().text, u"中止しますか？");
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_FALSE(sheet->isVisible());
  }
}

TEST_F(MigWizSheetTest, TooLittleDiskAndNothingTicked) {
  auto sheet = MakeSheet();
  ASSERT_EQ(NextFromFolder(*sheet, m_source), CMigWizMailBoxPage::kPageId);
  // Nothing ticked: 0 bytes pass on any disk; Finish then imports nothing.
  m_free = 1;
  sheet->Next();
  EXPECT_EQ(sheet->CurrentPage()->PageId(), 148);
  sheet->Back();
  // The estimate goes from 0 to more than the single free byte, so the same Next that passed
  // before is refused now.
  TickAll(*sheet);
  sheet->Next();
  EXPECT_EQ(sheet->CurrentPage()->PageId(), CMigWizMailBoxPage::kPageId);
  EXPECT_EQ(m_prompt->History().back().text, u"ディスク空き容量が足りません。");
  // Back is refused the same way while the estimate does not fit.
  const size_t told = m_prompt->History().size();
  sheet->Back();
  EXPECT_EQ(sheet->CurrentPage()->PageId(), CMigWizMailBoxPage::kPageId);
  ASSERT_EQ(m_prompt->History().size(), told + 1);
  EXPECT_EQ(m_prompt->History().back().text, u"ディスク空き容量が足りません。");
  // With room enough, Back goes back to the folder page.
  m_free = uint64_t{1} << 50;
  sheet->Back();
  EXPECT_EQ(sheet->CurrentPage()->PageId(), sheet->FolderPage()->PageId());
  EXPECT_EQ(m_prompt->History().size(), told + 1);
  // Finish was not pressed in this walk; the import is called directly with an empty choice to get
  // its message.
  sheet->chosen.clear();
  sheet->ImportCheckedMailBoxes();
  EXPECT_EQ(m_prompt->History().back().text,
            u"取り込み元のメールボックスがひとつもチェックされていないため、ログの取り込みを行いません。");
  ExpectDataFolderUntouched();
}

TEST(LogMigStateDialogTest, AtMostEightStayOpen) {
  CLogMigStateDialog::DestroyAll();
  QWidget main;
  main.show();
  OldMailBoxImportCounts counts;
  counts.numbered = true;
  // A QPointer turns null when its dialog is deleted, which shows exactly which dialogs are gone.
  std::vector<QPointer<CLogMigStateDialog>> dialogs;
  for (int i = 0; i < 9; ++i) {
    counts.sourceName = u"box" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    auto* dialog = new CLogMigStateDialog(counts, &main);
    EXPECT_FALSE(main.isEnabled());
    // Qt hands a parent's disabled state down to its children, so the dialog's own state is
    // checked apart from the main window's.
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("1543"))->isVisible());
    // Closing is refused while it imports.
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    dialog->Complete(counts);
    EXPECT_TRUE(main.isEnabled());
    dialogs.emplace_back(dialog);
  }
  // Nine were made, box0 to box8. The oldest, box0, gave way and box1 is still there. No event
  // loop runs in between, so it was deleted outright and not by a deferred delete.
  EXPECT_EQ(CLogMigStateDialog::OpenDialogs().size(), 8u);
  EXPECT_TRUE(dialogs[0].isNull());
  EXPECT_FALSE(dialogs[1].isNull());
  CLogMigStateDialog::DestroyAll();
  EXPECT_TRUE(CLogMigStateDialog::OpenDialogs().empty());
  EXPECT_TRUE(dialogs[8].isNull());
}

TEST(LogMigStateDialogTest, ACompletedDialogCloses) {
  CLogMigStateDialog::DestroyAll();
  QWidget main;
  main.show();
  OldMailBoxImportCounts counts;
  // Its Close button, Escape (reject) and the window's own close.
  const std::vector<std::function<void(CLogMigStateDialog&)>> ways = {
      [](CLogMigStateDialog& d) { d.findChild<QPushButton*>(QString::number(CLogMigStateDialog::kCloseId))->click(); },
      [](CLogMigStateDialog& d) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&d, &escape);
      },
      [](CLogMigStateDialog& d) { d.close(); },
  };
  for (size_t way = 0; way < ways.size(); ++way) {
    SCOPED_TRACE(way);
    QPointer<CLogMigStateDialog> dialog = new CLogMigStateDialog(counts, &main);
    // Must come before closing, since a dialog that is not completed refuses to close.
    dialog->Complete(counts);
    ways[way](*dialog);
    // Closing only hides the dialog and schedules its deletion. A delete inside the click would
    // destroy the button whose signal is still being handled.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());
    // No event loop runs here, so the scheduled deletion has to be delivered by hand before the
    // pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(CLogMigStateDialog::OpenDialogs().empty());
    EXPECT_TRUE(main.isEnabled());
  }
}

}  // namespace
}  // namespace taruvo
