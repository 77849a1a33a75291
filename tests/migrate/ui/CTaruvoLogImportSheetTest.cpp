// The wizard of the import from another installation over a second data
// folder made by the store: both methods walked to Finish, the refusals of
// each page, a source whose program runs, and Cancel on every page.
#include "migrate/ui/CTaruvoLogImportSheet.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "migrate/OldMailBoxImport.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "migrate/ui/ExclusionSourceLock.h"
#include "tests/support/LockingChild.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/FolderPageBrowse.h"
#include "tests/support/ui/QtWait.h"
#include "tests/support/store/OtherDataFolder.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

// Walks the import wizard from the choice of method to either the folder and mailbox pages or the
// file page, and then runs the import. The importer carries the state between them: the method in
// pairMode, the lock on the source and what was chosen. The sheet only refers to it, so the
// importer has to outlive the sheet. After Finish has accepted, ImportChosenTaruvoLogs works from
// the importer alone, and the rooms that arrive are compared with the texts written into the
// source folder.
class SheetImportHost final : public OldMailBoxImportHost {
 public:
  void AddRoomToTree(const CRoomInfo& room) override { tree.push_back(room.id); }
  bool SaveAll() override { return true; }
  std::vector<uint32_t> tree;
};

class TaruvoLogImportSheetTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    m_previous = SetRoomRegistry(&m_registry);
    // The texts written are returned by room id, so m_texts[3] belongs to L0000003 and m_texts[5]
    // to L0000005.
    m_texts = test::WriteOtherDataFolder(m_other.Path(), m_dir.Path());
    // The importer gets a factory for its source lock. The real lock class is used here, so
    // EXCL.DAT in the source folder can be checked on disk.
    m_importer = std::make_unique<CTaruvoLogImporter>(m_registry, m_host,
                                                      [] { return std::make_unique<ExclusionSourceLock>(); });
    m_sheet = std::make_unique<CTaruvoLogImportSheet>(*m_importer, nullptr);
    // Stands in for the file dialog and returns whatever m_files holds at the time of the call;
    // the flag makes no difference to it.
    m_sheet->chooseFiles = [this](bool) { return m_files; };
    m_main.show();
  }
  void TearDown() override {
    // The sheet goes first because it holds a reference to the importer. A test that has already
    // reset both does no harm, as resetting an empty unique_ptr does nothing.
    m_sheet.reset();
    m_importer.reset();
    SetRoomRegistry(m_previous);
  }

  int Page() const { return m_sheet->CurrentPage()->PageId(); }
  // Works only while the method page is shown, since Next acts on the current page. The id decides
  // whether the folder page or the file page follows.
  void ChooseMethod(int id) {
    m_sheet->MethodPage()->Choice(id)->setChecked(true);
    m_sheet->Next();
  }
  // Gives the folder page's own id when the folder was refused.
  int NextFromFolder(const std::filesystem::path& folder) {
    m_sheet->FolderPage()->Folder()->setText(QString::fromStdString(folder.string()));
    m_sheet->Next();
    return Page();
  }
  // Builds the list anew from the prompt's history, oldest message first, so back() is the latest
  // and needs at least one message to have been shown.
  std::vector<std::u16string> Shown() const {
    std::vector<std::u16string> texts;
    for (const auto& entry : m_prompt->History()) texts.push_back(entry.text);
    return texts;
  }
  // Nothing of this data folder was touched.
  void ExpectDataFolderUntouched() {
    EXPECT_EQ(m_registry.size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "ROOMINFO.DAT0"));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "LOG"));
  }

  test::TempDir m_other;
  std::map<uint32_t, std::vector<std::string>> m_texts;
  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previous = nullptr;
  SheetImportHost m_host;
  std::unique_ptr<CTaruvoLogImporter> m_importer;
  // Declared after m_importer, so it is also destroyed before it.
  std::unique_ptr<CTaruvoLogImportSheet> m_sheet;
  std::vector<std::filesystem::path> m_files;
  QWidget m_main;
};

TEST_F(TaruvoLogImportSheetTest, TheFolderMethodImportsTheTickedMailboxes) {
  EXPECT_EQ(m_sheet->windowTitle(), QStringLiteral("タルボログ取り込み"));
  EXPECT_TRUE(m_sheet->MethodPage()->Choice(CIncludeTaruvoLogMethodDialog::kFolderMethodId)->isChecked());
  ChooseMethod(CIncludeTaruvoLogMethodDialog::kFolderMethodId);
  EXPECT_EQ(Page(), CIncludeTaruvoLogFolderDialog::kPageId);
  EXPECT_EQ(NextFromFolder(""), CIncludeTaruvoLogFolderDialog::kPageId);
  // LOG lies inside a data folder but is not one itself, so it is refused with a message other
  // than the one for an empty entry.
  EXPECT_EQ(NextFromFolder(m_other / "LOG"), CIncludeTaruvoLogFolderDialog::kPageId);
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"フォルダを指定してください。", std::u16string(kNotTaruvoFolder)}));
  // The source has no EXCL.DAT: one is made for the lock, and it stays
  // (holding "YES") when the lock is let go, as every data folder keeps one.
  EXPECT_EQ(NextFromFolder(m_other.Path()), CIncludeTaruvoLogMailBoxDialog::kPageId);
  EXPECT_TRUE(m_importer->SourceLocked());
  EXPECT_TRUE(std::filesystem::exists(m_other / "EXCL.DAT"));
  QListWidget* list = m_sheet->MailBoxPage()->List();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("仕事"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("Inbox"));
  // Nothing is ticked yet, so Finish only shows its message and the walk goes on.
  m_sheet->Finish();
  EXPECT_EQ(Shown().back(), u"取り込むメールボックスが指定されていません。");
  m_sheet->MailBoxPage()->CheckAll(true);
  // Of the two mailboxes only Inbox stays ticked, which is why one room in the registry and one id
  // in the tree are expected.
  list->item(0)->setCheckState(Qt::Unchecked);
  m_sheet->Finish();
  ASSERT_EQ(m_sheet->result(), QDialog::Accepted);
  ImportChosenTaruvoLogs(*m_importer, &m_main);
  EXPECT_TRUE(m_main.isEnabled());
  CRoomInfo* inbox = m_registry.FindByName(u"Inbox", false);
  ASSERT_NE(inbox, nullptr);
  EXPECT_EQ(m_registry.size(), 1u);
  EXPECT_EQ(m_host.tree, std::vector<uint32_t>{inbox->id});
  EXPECT_EQ(inbox->Count(RoomCount::Records), m_texts[3].size());
  // Sheet and importer are destroyed before EXCL.DAT is examined, so that the importer's lock is
  // gone by then.
  m_sheet.reset();
  m_importer.reset();
  EXPECT_EQ(test::ReadFileBytes(m_other / "EXCL.DAT"), "YES");
  // A fresh open has a lock of its own under flock, so taking it succeeds only if nobody else
  // holds one. LOCK_NB makes a lock still held fail at once instead of hanging the test.
  const int excl = ::open((m_other / "EXCL.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(::flock(excl, LOCK_EX | LOCK_NB), 0) << "the lock itself is let go";
  ::close(excl);
}

// "参照" on the folder page opens the folder browser at the folder typed
// there, and the folder chosen replaces the text.
TEST_F(TaruvoLogImportSheetTest, TheFolderBrowserStartsAtTheTypedFolder) {
  ChooseMethod(CIncludeTaruvoLogMethodDialog::kFolderMethodId);
  test::ExpectTheFolderBrowserStartsAtTheTypedFolder(*m_sheet->FolderPage(), m_sheet->FolderPage()->Folder(),
                                                     CIncludeTaruvoLogFolderDialog::kIds.browse, m_other.Path(),
                                                     m_other / "LOG");
}

// The file page's dialog offers the one type of its method, as "IDXファイル
// (*.IDX)" or "DATファイル (*.DAT)", and gives back what was chosen.
TEST_F(TaruvoLogImportSheetTest, TheFileDialogOffersTheTypeOfItsMethod) {
  // A second sheet is needed because SetUp replaced chooseFiles on m_sheet; this one still opens
  // the real file dialog.
  CTaruvoLogImportSheet sheet(*m_importer, nullptr);
  for (const bool pair : {true, false}) {
    SCOPED_TRACE(pair ? "pairs" : ".DAT files");
    // Set directly on the importer, without walking the method page; the dialog takes its file
    // type from it.
    m_importer->pairMode = pair;
    const std::filesystem::path chosen = m_other / "LOG" / (pair ? "L0000005.IDX" : "L0000005.DAT");
    QStringList filters;
    // The handler is registered first, because chooseFiles returns only after the dialog has been
    // closed.
    test::WhenDialogNamed(QStringLiteral("chooseFiles"), [&](QWidget* widget) {
      auto* dialog = static_cast<QFileDialog*>(widget);
      filters = dialog->nameFilters();
      dialog->selectFile(QString::fromStdString(chosen.string()));
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(sheet.chooseFiles(false), std::vector<std::filesystem::path>{chosen});
    EXPECT_EQ(filters, QStringList{pair ? QStringLiteral("IDXファイル (*.IDX)") : QStringLiteral("DATファイル (*.DAT)")});
  }
}

TEST_F(TaruvoLogImportSheetTest, ListedFilesAreCheckedForTheirExtensionAndImported) {
  ChooseMethod(CIncludeTaruvoLogMethodDialog::kPairMethodId);
  EXPECT_EQ(Page(), CIncludeTaruvoLogFileDialog::kPageId);
  EXPECT_TRUE(m_sheet->FilePage()->Instruction()->text().startsWith(QStringLiteral(".IDXファイルのみ")));
  m_sheet->Finish();
  EXPECT_EQ(Shown().back(), u"取り込むファイルが指定されていません。");
  m_files = {m_other / "LOG" / "L0000005.DAT"};
  // The text checked next has no closing 。, while the one after AddFiles(true) has it: the two
  // ways of adding files have separate messages.
  m_sheet->FilePage()->AddFiles(false);
  EXPECT_EQ(Shown().back(), u".IDXファイルのみを指定してください");
  // The .DAT in the middle is refused without stopping the rest, so the two .IDX files around it
  // make the count of 2.
  m_files = {m_other / "LOG" / "L0000005.IDX", m_other / "LOG" / "L0000003.DAT", m_other / "LOG" / "L0000003.IDX"};
  m_sheet->FilePage()->AddFiles(true);
  EXPECT_EQ(Shown().back(), u".IDXファイルのみを指定してください。");
  QListWidget* list = m_sheet->FilePage()->List();
  ASSERT_EQ(list->count(), 2);
  list->item(1)->setSelected(true);
  m_sheet->FilePage()->RemoveSelected();
  ASSERT_EQ(list->count(), 1);
  // Back, the .DAT method and forth again: the list starts empty, for .DAT files.
  m_sheet->Back();
  EXPECT_EQ(Page(), CIncludeTaruvoLogMethodDialog::kPageId);
  ChooseMethod(CIncludeTaruvoLogMethodDialog::kDatMethodId);
  // One file was left in the list before Back. The page object is the same, so the list pointer
  // taken earlier is still good.
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(m_importer->pairMode);
  m_sheet->Back();
  ChooseMethod(CIncludeTaruvoLogMethodDialog::kPairMethodId);
  m_files = {m_other / "LOG" / "L0000005.IDX"};
  m_sheet->FilePage()->AddFiles(false);
  m_sheet->Finish();
  ASSERT_EQ(m_sheet->result(), QDialog::Accepted);
  ImportChosenTaruvoLogs(*m_importer, &m_main);
  // No mailbox name is chosen with this method; the room is named after the file without its
  // extension.
  CRoomInfo* room = m_registry.FindByName(u"L0000005", false);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->Count(RoomCount::Records), m_texts[5].size());
  // The listed file's folder was locked for it and let go.
  EXPECT_FALSE(std::filesystem::exists(m_other / "EXCL.DAT"));
}

TEST_F(TaruvoLogImportSheetTest, ASourceWhoseProgramRunsIsRefused) {
  test::LockingChild running(m_other / "EXCL.DAT");
  ChooseMethod(CIncludeTaruvoLogMethodDialog::kFolderMethodId);
  EXPECT_EQ(NextFromFolder(m_other.Path()), CIncludeTaruvoLogFolderDialog::kPageId);
  EXPECT_EQ(Shown().back(), kSourceRunning);
  EXPECT_FALSE(m_importer->SourceLocked());
  // A listed file of its LOG is skipped with the message; the others come.
  m_sheet->Back();
  ChooseMethod(CIncludeTaruvoLogMethodDialog::kDatMethodId);
  // A copy outside the source folder, so the lock held there does not concern it.
  const std::filesystem::path elsewhere = m_dir / "elsewhere.DAT";
  std::filesystem::copy_file(m_other / "LOG" / "L0000003.DAT", elsewhere);
  // The file that will be skipped comes first, which shows that the run goes on to the next one.
  m_files = {m_other / "LOG" / "L0000005.DAT", elsewhere};
  m_sheet->FilePage()->AddFiles(true);
  m_sheet->Finish();
  ImportChosenTaruvoLogs(*m_importer, &m_main);
  EXPECT_EQ(m_registry.FindByName(u"L0000005", false), nullptr);
  ASSERT_NE(m_registry.FindByName(u"elsewhere", false), nullptr);
  // The message names the file by its full path without the extension, then a blank and the
  // reason.
  const std::u16string skipped = (m_other / "LOG" / "L0000005").u16string() + u" " + std::u16string(kSourceRunning);
  EXPECT_NE(std::find(Shown().begin(), Shown().end(), skipped), Shown().end());
}

TEST_F(TaruvoLogImportSheetTest, CancelOnEveryPageChangesNothing) {
  const std::vector<std::function<void()>> kWalks = {
      [] {},
      [this] { ChooseMethod(CIncludeTaruvoLogMethodDialog::kFolderMethodId); },
      [this] {
        ChooseMethod(CIncludeTaruvoLogMethodDialog::kFolderMethodId);
        // A failed ASSERT leaves only this lambda, not the test; the check of the page after the
        // walk then fails as well.
        ASSERT_EQ(NextFromFolder(m_other.Path()), CIncludeTaruvoLogMailBoxDialog::kPageId);
        m_sheet->MailBoxPage()->CheckAll(true);
      },
      [this] {
        ChooseMethod(CIncludeTaruvoLogMethodDialog::kPairMethodId);
        m_files = {m_other / "LOG" / "L0000003.IDX"};
        m_sheet->FilePage()->AddFiles(false);
      },
  };
  // Runs parallel to kWalks: entry i is the page on which walk i must end, so a new walk needs its
  // page at the same place.
  const int kPages[] = {CIncludeTaruvoLogMethodDialog::kPageId, CIncludeTaruvoLogFolderDialog::kPageId,
                        CIncludeTaruvoLogMailBoxDialog::kPageId, CIncludeTaruvoLogFileDialog::kPageId};
  // Each walk has an importer and a sheet of its own, so no choice or lock is carried over from
  // the one before.
  for (size_t i = 0; i < kWalks.size(); ++i) {
    SCOPED_TRACE(i);
    m_importer = std::make_unique<CTaruvoLogImporter>(m_registry, m_host,
                                                      [] { return std::make_unique<ExclusionSourceLock>(); });
    m_sheet = std::make_unique<CTaruvoLogImportSheet>(*m_importer, nullptr);
    m_sheet->chooseFiles = [this](bool) { return m_files; };
    kWalks[i]();
    EXPECT_EQ(Page(), kPages[i]);
    m_sheet->reject();
    EXPECT_EQ(m_sheet->result(), QDialog::Rejected);
    m_sheet.reset();
    m_importer.reset();
    ExpectDataFolderUntouched();
    // Only the walk that took the source folder's lock made its EXCL.DAT.
    EXPECT_EQ(std::filesystem::exists(m_other / "EXCL.DAT"), i == 2);
    // The next walk has to start without the file for the check above to mean anything; remove
    // does nothing if it is not there.
    std::filesystem::remove(m_other / "EXCL.DAT");
  }
}

}  // namespace
}  // namespace taruvo
