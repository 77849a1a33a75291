// The pages of the import from another installation, and the import after
// Finish.
#include "migrate/ui/CTaruvoLogImportSheet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/files/PathNoCase.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "migrate/ui/CCreatingUnicodeCacheDialog.h"
#include "foundation/ui/FolderPicker.h"
#include "migrate/ui/ExclusionSourceLock.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/services/LongOperation.h"
#include "ui/bars/WrappedLabel.h"

namespace taruvo {

namespace {

// The folder of the last file added, for the program's whole run.
std::filesystem::path& LastListedFolder() {
  // Empty until AddFiles accepts a first file. It is returned by reference so that AddFiles can
  // assign it and the next file dialog, even in a later wizard, can start there.
  static std::filesystem::path folder;
  return folder;
}

// The button has no parent yet; it gets one when its row is placed in the page's layout.
QPushButton* NamedButton(const QString& text, int id) {
  auto* button = new QPushButton(text);
  button->setObjectName(IdName(id));
  return button;
}

// In pair mode the user lists just the .IDX files, and each one stands for its .DAT as well.
std::u16string_view ExpectedExtension(bool pairMode) { return pairMode ? u".IDX" : u".DAT"; }

bool HasExtension(const std::filesystem::path& file, std::u16string_view extension) {
  const std::u16string name = WideFromPath(file);
  // Both expected extensions are four characters long, so the last four are compared: "a.idx"
  // gives ".idx", which matches ".IDX". The length test must come first, as size() - 4 would wrap
  // around for a shorter name and substr would throw.
  return name.size() >= 4 && PathEqualsNoCase(std::u16string_view(name).substr(name.size() - 4), extension);
}

}  // namespace

// ---- method

CIncludeTaruvoLogMethodDialog::CIncludeTaruvoLogMethodDialog(CTaruvoLogImportSheet& sheet)
    : CXWizardPage(kPageId), m_sheet(sheet) {
  setObjectName(IdName(kPageId));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("タルボメールログ取り込み　取り込み方法の指定")));
  layout->addWidget(WrappedLabel(QStringLiteral("別のフォルダにインストールされたタルボのメールログを取り込みます。\n"
                                              "（取り込み元のタルボが起動していない状態で行ってください）")));
  struct Choice {
    int id;
    QString text;
    QString hint;
  };
  // The order here must follow the ids, which have to be consecutive, because Choice finds a
  // button by its distance from kFolderMethodId.
  const Choice kChoices[] = {
      {kFolderMethodId, QStringLiteral("タルボのデータフォルダを指定して取り込む(&F)"),
       QStringLiteral("通常はこれを選んでください。")},
      {kPairMethodId, QStringLiteral(".IDXファイルと.DATファイルのペアを取り込む(&I)"),
       QStringLiteral("設定ファイルが破損していて上ではうまくいかない場合はこれを選んでください。")},
      {kDatMethodId, QStringLiteral(".DATファイルを取り込む(&D)"),
       QStringLiteral("上２つがだめな場合はこれを選んでください。")},
  };
  auto* group = new QButtonGroup(this);
  for (const Choice& choice : kChoices) {
    auto* radio = new QRadioButton(choice.text);
    radio->setObjectName(IdName(choice.id));
    group->addButton(radio);
    layout->addWidget(radio);
    auto* hint = WrappedLabel(choice.hint);
    hint->setContentsMargins(24, 0, 0, 0);
    layout->addWidget(hint);
    m_choices.push_back(radio);
  }
  // One button is checked from the start and the group is exclusive, so Validate finds exactly one
  // method chosen.
  m_choices.front()->setChecked(true);
  layout->addStretch(1);
}

QRadioButton* CIncludeTaruvoLogMethodDialog::Choice(int id) const {
  // For example, kDatMethodId gives 20003 - 20001 = 2, the third button. An id outside the three
  // would index past the vector.
  return m_choices[static_cast<size_t>(id - kFolderMethodId)];
}

bool CIncludeTaruvoLogMethodDialog::Validate() {
  const bool folder = Choice(kFolderMethodId)->isChecked();
  // Pair mode is off for the .DAT method alone; the folder method leaves it on, just as the pair
  // method does.
  m_sheet.Importer().pairMode = !Choice(kDatMethodId)->isChecked();
  // The pages of the other method are switched off before the wizard moves on, so the user meets
  // those of the chosen one.
  m_sheet.UseFolderMethod(folder);
  return true;
}

// ---- folder

CIncludeTaruvoLogFolderDialog::CIncludeTaruvoLogFolderDialog(CTaruvoLogImportSheet& sheet)
    : CXWizardFolderPage(
          kIds,
          {QStringLiteral("タルボメールログ取り込み　取り込み元フォルダの指定"),
           {QStringLiteral("取り込み元のタルボが起動していない状態で行ってください。")},
           QStringLiteral("取り込み元のタルボのデータフォルダ(SETTING.DAT0があるフォルダ）を指定してください。(&F)"),
           QStringLiteral("参照(&R)...")},
          [&sheet] { return sheet.browse(); }),
      m_sheet(sheet) {}

// A source taken earlier is let go whenever the page is shown again.
void CIncludeTaruvoLogFolderDialog::OnSetActive() { m_sheet.Importer().Reset(); }

bool CIncludeTaruvoLogFolderDialog::Validate() {
  const std::optional<std::u16string> text = FolderText();
  if (!text) return false;
  // OpenSource can fail on a folder that was typed correctly. Its own failure is shown then, and
  // the page is not passed.
  if (Outcome opened = m_sheet.Importer().OpenSource(PathFromWide(*text)); !opened) {
    ShowFailure(opened.Error(), UserPrompt::Kind::Warning);
    return false;
  }
  return true;
}

// ---- mailboxes

CIncludeTaruvoLogMailBoxDialog::CIncludeTaruvoLogMailBoxDialog(CTaruvoLogImportSheet& sheet)
    : CXWizardPage(kPageId), m_sheet(sheet) {
  setObjectName(IdName(kPageId));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("タルボメールログ取り込み　取り込み元メールボックスの指定")));
  auto* label = new QLabel(QStringLiteral("メールボックス一覧(&L)"));
  layout->addWidget(label);
  m_list = new QListWidget;
  m_list->setObjectName(IdName(kListId));
  // The &L in the label's text moves the keyboard focus to its buddy, the list.
  label->setBuddy(m_list);
  layout->addWidget(m_list, 1);
  auto* row = new QHBoxLayout;
  QPushButton* all = NamedButton(QStringLiteral("全てつける(&C)"), kCheckAllId);
  QPushButton* none = NamedButton(QStringLiteral("全て外す(&U)"), kUncheckAllId);
  row->addWidget(all);
  row->addWidget(none);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addWidget(WrappedLabel(
      QStringLiteral("取り込むメールボックスの頭にチェックをつけてください。「完了」を押すと取り込みます。")));
  connect(all, &QPushButton::clicked, this, [this] { CheckAll(true); });
  connect(none, &QPushButton::clicked, this, [this] { CheckAll(false); });
}

void CIncludeTaruvoLogMailBoxDialog::OnSetActive() {
  // The items belong to the source opened on the folder page, so the list is rebuilt at each
  // showing and earlier ticks are lost.
  m_list->clear();
  for (const CTLIMailBoxItem& item : m_sheet.Importer().Items()) {
    auto* entry = new QListWidgetItem(ToQString(item.name), m_list);
    entry->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    entry->setCheckState(Qt::Unchecked);
  }
  if (m_list->count() > 0) m_list->setCurrentRow(0);
}

void CIncludeTaruvoLogMailBoxDialog::CheckAll(bool checked) {
  for (int i = 0; i < m_list->count(); ++i) m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool CIncludeTaruvoLogMailBoxDialog::Validate() {
  // Row numbers are handed to the importer instead of names. They fit because OnSetActive added
  // the rows in the order of Items(), which must not change in between.
  std::vector<size_t> ticked;
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->checkState() == Qt::Checked) ticked.push_back(static_cast<size_t>(i));
  }
  // Unlike the migration wizard, this one refuses to go on with nothing ticked.
  if (ticked.empty()) {
    CurrentPrompt().Message(u"取り込むメールボックスが指定されていません。", UserPrompt::Kind::Warning);
    return false;
  }
  m_sheet.Importer().Choose(ticked);
  return true;
}

// ---- files

CIncludeTaruvoLogFileDialog::CIncludeTaruvoLogFileDialog(CTaruvoLogImportSheet& sheet)
    : CXWizardPage(kPageId), m_sheet(sheet) {
  setObjectName(IdName(kPageId));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("タルボメールログ取り込み　取り込み元ファイルの指定")));
  // The text stays empty until OnSetActive, since it depends on the mode picked on the method
  // page.
  m_instruction = WrappedLabel(QString());
  m_instruction->setObjectName(IdName(kInstructionId));
  layout->addWidget(m_instruction);
  m_list = new QListWidget;
  m_list->setObjectName(IdName(kListId));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_instruction->setBuddy(m_list);
  layout->addWidget(m_list, 1);
  auto* row = new QHBoxLayout;
  QPushButton* one = NamedButton(QStringLiteral("1ファイル追加(&S)..."), kAddOneId);
  QPushButton* many = NamedButton(QStringLiteral("複数ファイル追加(&M)..."), kAddManyId);
  m_remove = NamedButton(QStringLiteral("リストから削除(&D)"), kRemoveId);
  row->addWidget(one);
  row->addWidget(many);
  row->addWidget(m_remove);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addWidget(WrappedLabel(QStringLiteral("取り込むファイルを上のリストに入れてください。「完了」を押すと取り込みます。\n"
                                              "（取り込み元のタルボが起動していない状態で行ってください。）")));
  connect(one, &QPushButton::clicked, this, [this] { AddFiles(false); });
  connect(many, &QPushButton::clicked, this, [this] { AddFiles(true); });
  connect(m_remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  // The remove button follows the selection, so it can be pressed only while there is something to
  // remove.
  connect(m_list, &QListWidget::itemSelectionChanged, this,
          [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); });
  m_remove->setEnabled(false);
}

void CIncludeTaruvoLogFileDialog::OnSetActive() {
  // The mode may have changed since the last showing, and .IDX paths gathered for pairs would be
  // wrong in a list of .DAT files.
  m_list->clear();
  m_remove->setEnabled(false);
  m_instruction->setText(m_sheet.Importer().pairMode
                             ? QStringLiteral(".IDXファイルのみを以下のリストに入れてください。同名の.DATとペアで取り込みます。(&L)")
                             : QStringLiteral(".DATファイルを以下のリストに入れてください。(&L)"));
}

void CIncludeTaruvoLogFileDialog::AddFiles(bool multiple) {
  const std::u16string_view extension = ExpectedExtension(m_sheet.Importer().pairMode);
  bool skipped = false;
  // A cancelled dialog gives an empty list, so nothing is added and no message appears.
  for (const std::filesystem::path& file : m_sheet.chooseFiles(multiple)) {
    // The dialog's filter limits what is displayed, but a name can also be typed, so each answer
    // is checked here. A wrong single file ends the call with a message; among several, the wrong
    // ones are passed over and reported once after the loop. In pair mode, A.IDX with B.DAT adds
    // A.IDX and gives one warning.
    if (!HasExtension(file, extension)) {
      if (!multiple) {
        CurrentPrompt().Message(std::u16string(extension) + u"ファイルのみを指定してください",
                                UserPrompt::Kind::Warning);
        return;
      }
      skipped = true;
      continue;
    }
    m_list->addItem(ToQString(WideFromPath(file)));
    // Set for accepted files only, so a rejected one does not move the dialog's next start folder.
    LastListedFolder() = file.parent_path();
  }
  if (skipped) {
    CurrentPrompt().Message(std::u16string(extension) + u"ファイルのみを指定してください。", UserPrompt::Kind::Warning);
  }
}

void CIncludeTaruvoLogFileDialog::RemoveSelected() {
  // Runs from the end because taking a row out shifts those below it: going forward, removing row
  // 1 would move row 2 to 1 and the loop would pass it by. takeItem hands the item over to the
  // caller, hence the delete.
  for (int i = m_list->count() - 1; i >= 0; --i) {
    if (m_list->item(i)->isSelected()) delete m_list->takeItem(i);
  }
  m_remove->setEnabled(!m_list->selectedItems().isEmpty());
}

bool CIncludeTaruvoLogFileDialog::Validate() {
  if (m_list->count() == 0) {
    CurrentPrompt().Message(u"取り込むファイルが指定されていません。", UserPrompt::Kind::Warning);
    return false;
  }
  std::vector<std::filesystem::path> files;
  // The row text is the full path itself, so it is turned back into a path without any separate
  // record.
  for (int i = 0; i < m_list->count(); ++i) files.push_back(PathFromWide(FromQString(m_list->item(i)->text())));
  // The reset comes before the files are added, so that what an earlier pass gave the importer is
  // not mixed with this list.
  m_sheet.Importer().Reset();
  m_sheet.Importer().AddListedFiles(files);
  return true;
}

// ---- the sheet

CTaruvoLogImportSheet::CTaruvoLogImportSheet(CTaruvoLogImporter& importer, QWidget* parent)
    : CXWizardSheet(parent), m_importer(importer) {
  setWindowTitle(QStringLiteral("タルボログ取り込み"));
  // The folder browser starts at the folder typed on the page.
  browse = [this]() -> std::optional<std::filesystem::path> {
    const std::optional<std::u16string> folder = ShowFolderBrowser(this, FromQString(m_folder->Folder()->text()));
    if (!folder) return std::nullopt;
    return PathFromWide(*folder);
  };
  chooseFiles = [this](bool multiple) {
    // The mode is read at each call, because the user can go back and choose another method while
    // the sheet is open.
    const bool pair = m_importer.pairMode;
    // Qt's own dialog, which matches the pattern without regard to case, as
    // the files of an installation on Windows may be named either way.
    QFileDialog dialog(this, QString(), ToQString(WideFromPath(LastListedFolder())),
                       pair ? QStringLiteral("IDXファイル (*.IDX)") : QStringLiteral("DATファイル (*.DAT)"));
    dialog.setObjectName(QStringLiteral("chooseFiles"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    std::vector<std::filesystem::path> files;
    // Cancel returns the still empty vector, which AddFiles treats as nothing to add.
    if (dialog.exec() != QDialog::Accepted) return files;
    for (const QString& name : dialog.selectedFiles()) files.push_back(PathFromWide(FromQString(name)));
    return files;
  };
  m_method = new CIncludeTaruvoLogMethodDialog(*this);
  m_folder = new CIncludeTaruvoLogFolderDialog(*this);
  m_mailBox = new CIncludeTaruvoLogMailBoxDialog(*this);
  m_file = new CIncludeTaruvoLogFileDialog(*this);
  AddPage(m_method);
  AddPage(m_folder);
  AddPage(m_mailBox);
  AddPage(m_file);
  // Matches the method page's initial choice, so the enabled pages and the checked button agree
  // before any Validate has run.
  UseFolderMethod(true);
  resize(520, 400);
}

void CTaruvoLogImportSheet::UseFolderMethod(bool folder) {
  // The folder and mailbox pages go together and the file page is their opposite, so one of the
  // two paths is open at any time.
  m_folder->SetPageEnabled(folder);
  m_mailBox->SetPageEnabled(folder);
  m_file->SetPageEnabled(!folder);
}

void ImportChosenTaruvoLogs(CTaruvoLogImporter& importer, QWidget* mainWindow,
                            const std::function<void()>& cachePhaseCompleted) {
  // Declared outside the block so that the messages are shown after the window and the cursor are
  // back to normal.
  TaruvoLogImportResult result;
  {
    // Idle work waits, and the main window with it, while files are copied.
    const LongOperationScope longOperation;
    if (mainWindow != nullptr) mainWindow->setEnabled(false);
    // Qt keeps override cursors on a stack, so this call needs exactly one restoreOverrideCursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    result = importer.ImportChosen();
    QApplication::restoreOverrideCursor();
    if (mainWindow != nullptr) mainWindow->setEnabled(true);
  }
  for (const Failure& message : result.messages) ShowFailure(message, UserPrompt::Kind::Warning);
  // Without new rooms there is no cache phase, and cachePhaseCompleted is not called.
  if (result.rooms.empty()) return;
  RoomScanResult caches;
  {
    // The dialog lives only in this block, so it is gone before the reports are shown.
    CCreatingUnicodeCacheDialog dialog(false, mainWindow);
    caches = RebuildImportedCaches(result.rooms, dialog, cachePhaseCompleted);
  }
  for (const StoreReport& report : caches.reports) ShowFailure(report.failure, report.kind);
}

void RunTaruvoLogImport(const MigrationServices& services, QWidget* parent) {
  // The importer takes both by reference, so without either one the command ends before a wizard
  // appears.
  if (services.registry == nullptr || services.host == nullptr) return;
  // The importer is created outside the sheet's block because the sheet and its pages refer to it
  // and the choices made there are kept in it. It gets a function that makes source locks, not a
  // finished lock.
  CTaruvoLogImporter importer(*services.registry, *services.host,
                              [] { return std::make_unique<ExclusionSourceLock>(); });
  {
    CTaruvoLogImportSheet sheet(importer, parent);
    // On Cancel the importer is destroyed on return without ImportChosen having run.
    if (sheet.exec() != QDialog::Accepted) return;
  }
  ImportChosenTaruvoLogs(importer, services.mainWindow, services.cachePhaseCompleted);
}

}  // namespace taruvo
