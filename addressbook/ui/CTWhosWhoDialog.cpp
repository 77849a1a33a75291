/*
 * Shows address entries in a table with a memo pane, and lets the person filter, sort, edit,
 * import and export them, or pick some as mail recipients. The entries belong to m_context.list;
 * each row carries only a raw pointer, so a row must go before its entry does. FillList rebuilds
 * the table through the filters, RefillKeepingList inserts what is new and selects the marked
 * entries, and SortBy reorders just the rows shown. Questions to the person mostly go through
 * function members set in the constructor. exec settles the pending automatic additions before the
 * window opens, and StoreLayout keeps geometry and sorting for the next time.
 */
#include "addressbook/ui/CTWhosWhoDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "addressbook/WhosWhoTextFile.h"
#include "addressbook/ui/CWhosWhoAddDialog.h"
#include "codec/ui/CEncodeComboBox.h"
#include "foundation/files/DialogFolders.h"
#include "foundation/ui/CExtFileDialog.h"
#include "foundation/ui/WindowPlacement.h"
#include "ui/output/COverrideConfirmDialog.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/DialogStartFolder.h"
#include "foundation/ui/QtText.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Holds the entry pointer in column 0. Qt::UserRole itself is used in column 1 for the memo flag,
// see UpdateItem.
constexpr int kEntryRole = Qt::UserRole + 1;

// The pointer travels through the item as a quintptr. It is valid only while the entry is still in
// the list, so no row may outlive its entry.
CWhosWhoData* EntryOf(const QTreeWidgetItem* item) {
  return reinterpret_cast<CWhosWhoData*>(item->data(0, kEntryRole).value<quintptr>());
}

// Buttons in a QDialog are auto-default unless told otherwise and would take over Enter on getting
// the focus. Turning that off leaves the choice of default button to BuildWidgets.
QPushButton* WhosWhoButton(int id, const QString& text) {
  auto* button = new QPushButton(text);
  button->setObjectName(IdName(id));
  button->setAutoDefault(false);
  return button;
}

// A choice among radio buttons, as the operation and format dialogs ask it;
// `extra` (with its label) below them, handed back to the caller unparented
// so that it can be read after the dialog is gone.
bool ChooseAmong(QWidget* parent, int dialogId, const QString& title, const QString& groupTitle,
                 const QStringList& texts, const std::vector<bool>& enabled, int& chosen, QComboBox* extra = nullptr,
                 const QString& extraLabel = {}) {
  // The dialog lives on the stack and deletes its child widgets when it goes, which is why `extra`
  // must be detached before every return.
  QDialog dialog(parent);
  dialog.setObjectName(IdName(dialogId));
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* box = new QGroupBox(groupTitle);
  auto* boxLayout = new QVBoxLayout(box);
  QButtonGroup group;
  for (int i = 0; i < texts.size(); ++i) {
    auto* radio = new QRadioButton(texts[i]);
    // `enabled` is indexed along with `texts`, so it needs at least as many elements.
    radio->setEnabled(enabled[static_cast<size_t>(i)]);
    radio->setChecked(i == chosen);
    group.addButton(radio, i);
    boxLayout->addWidget(radio);
  }
  layout->addWidget(box);
  if (extra != nullptr) {
    auto* label = new QLabel(extraLabel);
    label->setBuddy(extra);
    layout->addWidget(label);
    layout->addWidget(extra);
  }
  layout->addWidget(new DialogButtonRow(&dialog));
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Adding `extra` to the layout made the dialog its parent. Without this the dialog would delete
  // it, and the caller's unique_ptr would delete it a second time.
  if (extra != nullptr) extra->setParent(nullptr);
  if (!accepted) return false;
  // checkedId gives -1 when no button is checked, which becomes the first choice, 0. On cancel
  // `chosen` keeps the value it came with.
  chosen = std::max(0, group.checkedId());
  return true;
}

}  // namespace

CTWhosWhoDialog::CTWhosWhoDialog(WhosWhoDialogContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("Rid'o Zed"));
  setSizeGripEnabled(true);
  editEntries = [this](const std::vector<CWhosWhoData*>& entries) {
    CWhosWhoAddDialog dialog(*m_context.list, entries, this);
    return dialog.exec() == QDialog::Accepted;
  };
  askYesNoCancel = [this](std::u16string_view question) {
    const auto answer = QMessageBox::question(this, windowTitle(), ToQString(question),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Closing the box counts as Cancel, like every answer other than Yes or No.
    return answer == QMessageBox::Yes ? AutoAddAnswer::kYes
                                      : answer == QMessageBox::No ? AutoAddAnswer::kNo : AutoAddAnswer::kCancel;
  };
  chooseFile = [this](bool save) {
    if (save) return ChooseTextOutputFile(this, kFolderWhosWhoExport, m_context.addExt);
    // Qt's own dialog, which matches "*.TXT" without regard to case, so a
    // file named x.txt is listed too.
    QFileDialog dialog(this, QStringLiteral("ファイルの取り込み"), DialogStartFolder(kFolderWhosWhoImport));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QtNameFilter({u"テキストファイル (*.TXT)", u"*.TXT"}),
                           QtNameFilter({u"すべてのファイル", u"*.*"})});
    // An empty path stands for a cancelled choice; ImportFile and ExportFile both stop on it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::filesystem::path();
    return PathFromWide(FromQString(dialog.selectedFiles().first()));
  };
  // The row number is the result: 0 imports, 1 exports the selection, 2 exports all rows.
  // OnImportExport depends on this order.
  chooseOperation = [this](bool hasSelection, bool hasItems, int& operation) {
    operation = 0;
    return ChooseAmong(this, 328, QStringLiteral("ファイル入出力"), QStringLiteral("操作(&O)"),
                       {QStringLiteral("テキストファイルからメンバーを取り込む"),
                        QStringLiteral("選択されたメンバーをテキストファイルに出力する"),
                        QStringLiteral("すべてのメンバーをテキストファイルに出力する")},
                       {true, hasSelection, hasItems}, operation);
  };
  // `format` comes back as the row number and goes unchanged to the file reader or writer, so the
  // rows must keep the order of the format values. The encoding box exists only for an export; on
  // import `encoding` is left as it was.
  chooseFormat = [this](bool exporting, int& format, int& encoding) {
    format = 0;
    std::unique_ptr<CEncodeComboBox> encodings;
    if (exporting) {
      encodings = std::make_unique<CEncodeComboBox>();
      encodings->setObjectName(IdName(1332));
      // A stored number outside 0 to 3 is pulled to the nearer end before the cast, so 7 selects 3
      // and -1 selects 0.
      encodings->Fill(static_cast<TextFileEncoding>(std::clamp(encoding, 0, 3)));
    }
    if (!ChooseAmong(this, 330, QStringLiteral("ファイル形式"), QStringLiteral("行の形式(&L)"),
                     {QStringLiteral("グループ、名前、アドレスの順にタブで区切られている"),
                      QStringLiteral("名前、アドレスの順にタブで区切られている"),
                      QStringLiteral("アドレス、名前の順にタブで区切られている")},
                     {true, true, true}, format, encodings.get(), QStringLiteral("文字コード(&E)"))) {
      return false;
    }
    if (encodings != nullptr) encoding = encodings->GetEncoding();
    return true;
  };
  // The three outcomes need an optional: true appends, false overwrites, and no value gives up the
  // export.
  askAppend = [this](const std::filesystem::path&) -> std::optional<bool> {
    // The same question as every output to a file that already has text.
    COverrideConfirmDialog confirm(this);
    const int answer = confirm.Ask();
    if (answer == COverrideConfirmDialog::kAppend) return true;
    if (answer == COverrideConfirmDialog::kOverwrite) return false;
    return std::nullopt;
  };

  // Widths follow the dialog's font. With an average character of 7 pixels the columns start at
  // 112, 210 and 350 pixels.
  m_layout.groupWidth = fontMetrics().averageCharWidth() * 16;
  m_layout.nameWidth = fontMetrics().averageCharWidth() * 30;
  m_layout.addrWidth = fontMetrics().averageCharWidth() * 50;
  m_layout.sortColumn = m_context.initialSortColumn;
  m_layout.memoHeight = m_layout.memoHeightWanted = 80;
  // The settings' start, until WHOSDLG.DAT remembers the person's choice.
  m_layout.showMemo = m_context.initialShowMemo ? 1 : 0;
  // Loading comes after the defaults so that stored values can replace them, and before
  // BuildWidgets and the two sort fields, which take their start from m_layout.
  m_layout.Load(m_context.dataFolder);
  m_sortColumn = m_layout.sortColumn;
  m_descending = m_layout.descending != 0;
  BuildWidgets();
  FillGroupBox();
  FillList();
  OnSelectionChanged();
}

CTWhosWhoDialog::~CTWhosWhoDialog() = default;

void CTWhosWhoDialog::BuildWidgets() {
  auto* layout = new QVBoxLayout(this);
  auto* filterRow = new QHBoxLayout;
  m_groupBox = new QComboBox;
  m_groupBox->setObjectName(IdName(kGroupFilterId));
  m_filterEdit = new QLineEdit;
  m_filterEdit->setObjectName(IdName(kFilterEditId));
  auto* apply = WhosWhoButton(kApplyFilterId, QStringLiteral("←"));
  auto* reset = WhosWhoButton(kResetId, QStringLiteral("リセット(&R)"));
  filterRow->addWidget(m_groupBox, 1);
  filterRow->addWidget(m_filterEdit, 1);
  filterRow->addWidget(apply);
  filterRow->addWidget(reset);
  layout->addLayout(filterRow);

  m_list = new QTreeWidget;
  m_list->setObjectName(IdName(kListId));
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setHeaderLabels({QStringLiteral("グループ"), QStringLiteral("名前"), QStringLiteral("アドレス")});
  m_list->setColumnWidth(0, m_layout.groupWidth);
  m_list->setColumnWidth(1, m_layout.nameWidth);
  m_list->setColumnWidth(2, m_layout.addrWidth);
  m_list->header()->setSectionsClickable(true);
  m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
  m_memo = new QPlainTextEdit;
  m_memo->setObjectName(IdName(kMemoId));
  m_splitter = new QSplitter(Qt::Vertical);
  m_splitter->setObjectName(IdName(1284));
  m_splitter->addWidget(m_list);
  m_splitter->addWidget(m_memo);
  m_splitter->setChildrenCollapsible(false);
  // The memo pane is asked for at no less than 40 pixels, so a stored height of 10 still gives a
  // pane that can be seen.
  m_splitter->setSizes({300, std::max(m_layout.memoHeightWanted, 40)});
  layout->addWidget(m_splitter, 1);

  auto* buttons = new QHBoxLayout;
  auto* add = WhosWhoButton(kAddId, QStringLiteral("追加(&A)"));
  m_modify = WhosWhoButton(kModifyId, QStringLiteral("修正(&C)"));
  m_delete = WhosWhoButton(kDeleteId, QStringLiteral("削除(&D)"));
  auto* importExport = WhosWhoButton(kImportExportId, QStringLiteral("取り込み/出力(&P)..."));
  m_showMemo = new QCheckBox(QStringLiteral("メモを表示(&I)"));
  m_showMemo->setObjectName(IdName(kShowMemoId));
  m_showMemo->setChecked(m_layout.showMemo != 0);
  m_send = WhosWhoButton(kSendId, m_context.sendCaption.isEmpty() ? QStringLiteral("メール送信(&S)...") : m_context.sendCaption);
  m_close = WhosWhoButton(kCloseId, m_context.closeCaption.isEmpty() ? QStringLiteral("閉じる") : m_context.closeCaption);
  for (QWidget* w : std::initializer_list<QWidget*>{add, m_modify, m_delete, importExport, m_showMemo}) buttons->addWidget(w);
  buttons->addStretch();
  buttons->addWidget(m_send);
  buttons->addWidget(m_close);
  // Enter sends when the dialog is opened to pick addresses, and closes it otherwise.
  layout->addLayout(buttons);
  (m_context.pickList != nullptr ? m_send : m_close)->setDefault(true);

  // The list's context menu: the three buttons' commands under texts of
  // their own, without access keys.
  const std::pair<QPushButton*, QString> menuItems[] = {
      {add, QStringLiteral("追加...")}, {m_modify, QStringLiteral("修正...")}, {m_delete, QStringLiteral("削除")}};
  // "Add" has to stay first: OnSelectionChanged skips the first action and enables the others by
  // selection. Each action clicks its button, so both ways run the same slot, and a disabled
  // button ignores the click.
  for (const auto& [button, text] : menuItems) {
    auto* action = new QAction(text, m_list);
    connect(action, &QAction::triggered, button, &QPushButton::click);
    m_list->addAction(action);
  }
  m_memo->setVisible(m_showMemo->isChecked());

  connect(m_groupBox, &QComboBox::activated, this, [this](int index) {
    // Row 0 is the "no filter" entry, so only a later row switches the group filter on. The
    // activated signal comes from the person's choice alone, so setCurrentIndex in FillGroupBox
    // and RemoveFilters does not refill the list.
    m_groupFilterOn = index > 0;
    m_groupFilter = index > 0 ? FromQString(m_groupBox->itemText(index)) : std::u16string();
    FillList();
  });
  connect(apply, &QPushButton::clicked, this, &CTWhosWhoDialog::ApplyFilter);
  // Enter in the filter edit applies the filter instead of the default
  // button; leaving the edit gives the default back.
  connect(qApp, &QApplication::focusChanged, this, [this, apply](QWidget*, QWidget* now) {
    // `now` is null when the application loses the focus; the usual default button is then
    // restored as well.
    const bool inFilter = now == m_filterEdit;
    apply->setDefault(inFilter);
    (m_context.pickList != nullptr ? m_send : m_close)->setDefault(!inFilter);
  });
  connect(reset, &QPushButton::clicked, this, &CTWhosWhoDialog::ResetFilters);
  connect(m_list->header(), &QHeaderView::sectionClicked, this, &CTWhosWhoDialog::SortBy);
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CTWhosWhoDialog::OnSelectionChanged);
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnModify(); });
  connect(m_memo, &QPlainTextEdit::textChanged, this, &CTWhosWhoDialog::OnMemoEdited);
  connect(add, &QPushButton::clicked, this, &CTWhosWhoDialog::OnAdd);
  connect(m_modify, &QPushButton::clicked, this, &CTWhosWhoDialog::OnModify);
  connect(m_delete, &QPushButton::clicked, this, &CTWhosWhoDialog::OnDelete);
  connect(importExport, &QPushButton::clicked, this, &CTWhosWhoDialog::OnImportExport);
  connect(m_send, &QPushButton::clicked, this, &CTWhosWhoDialog::OnSend);
  connect(m_close, &QPushButton::clicked, this, &CTWhosWhoDialog::reject);
  connect(m_showMemo, &QCheckBox::toggled, this, [this](bool on) {
    // Kept only in m_layout here; StoreLayout writes it to disk.
    m_layout.showMemo = on ? 1 : 0;
    m_memo->setVisible(on);
  });
  connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
    m_layout.memoHeight = m_layout.memoHeightWanted = m_splitter->sizes().value(1);
  });
  // The right and bottom values are exclusive edges, so plain subtraction gives the size: 100 to
  // 820 is 720 wide. Anything under 200 by 150 is raised to that.
  if (m_layout.hasRect) {
    // Where the user left it, kept within reach; closing stores it again.
    const QRect stored(QPoint(m_layout.rect[0], m_layout.rect[1]),
                       QSize(std::max(m_layout.rect[2] - m_layout.rect[0], 200),
                             std::max(m_layout.rect[3] - m_layout.rect[1], 150)));
    PlaceWindowOnMonitor(this, stored);
  } else {
    resize(720, 480);
  }
}

// Works through the addresses handed over for automatic adding and tells exec whether to open the
// window. With nothing pending it returns true at once.
bool CTWhosWhoDialog::RunAutoAdd() {
  if (m_context.autoAdd.empty()) return true;
  AutoAddQuestions questions;
  questions.ask = [this](std::u16string_view q) { return askYesNoCancel(q); };
  questions.editEntries = [this](const std::vector<CWhosWhoData*>& entries) { return editEntries(entries); };
  const size_t before = m_context.list->GetCount();
  const bool go = AutoAddToWhosWho(*m_context.list, m_context.autoAdd, questions);
  m_changed = true;  // names may have been filled in too
  (void)before;
  // Emptied so that a second exec does not ask about the same addresses again.
  m_context.autoAdd.clear();
  // The filters go first, since RefillKeepingList adds only entries that pass them and a new entry
  // could otherwise stay hidden.
  RemoveFilters();
  RefillKeepingList();
  FillGroupBox();
  return go;
}

// The questions come before the window is shown. When RunAutoAdd returns false the caller gets
// Rejected without the dialog ever opening.
int CTWhosWhoDialog::exec() {
  if (!RunAutoAdd()) {
    StoreLayout();
    return QDialog::Rejected;
  }
  return QDialog::exec();
}

// The close button, Esc and the window's own close control all end here in a QDialog, so the
// layout is stored on each of them. Accepting does not pass through here, so OnSend stores it
// itself.
void CTWhosWhoDialog::reject() {
  StoreLayout();
  QDialog::reject();
}

void CTWhosWhoDialog::StoreLayout() {
  // For a maximised window normalGeometry is the size it returns to, which is the one worth
  // keeping; geometry stands in while there is none.
  const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
  // QRect::right is left + width - 1, so one is added to store exclusive edges. A window at 100
  // and 720 wide has right 819 and stores 820, which the constructor path turns back into 720.
  m_layout.rect = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  m_layout.hasRect = true;
  m_layout.groupWidth = m_list->columnWidth(0);
  m_layout.nameWidth = m_list->columnWidth(1);
  m_layout.addrWidth = m_list->columnWidth(2);
  m_layout.sortColumn = m_sortColumn;
  m_layout.descending = m_descending ? 1 : 0;
  // An empty data folder means nothing is written. A failed write is only logged, so it cannot
  // keep the dialog from closing.
  if (!m_context.dataFolder.empty() && !m_layout.Save(m_context.dataFolder)) {
    std::fprintf(stderr, "taruvo: WHOSDLG.DAT could not be written\n");
  }
}

// Has to run after anything that can add, rename or remove a group. The active filter is found
// again by its exact text, since row numbers shift when the groups change.
void CTWhosWhoDialog::FillGroupBox() {
  m_groupBox->clear();
  m_groupBox->addItem(QStringLiteral("(フィルタなし)"));
  std::vector<std::u16string> groups;
  m_context.list->GetGroupNames(groups);
  for (const std::u16string& group : groups) {
    if (!group.empty()) m_groupBox->addItem(ToQString(group));
  }
  if (!m_groupFilterOn) {
    m_groupBox->setCurrentIndex(0);
  } else {
    m_groupBox->setCurrentIndex(m_groupBox->findText(ToQString(m_groupFilter), Qt::MatchExactly | Qt::MatchCaseSensitive));
  }
}

// Both filters must let the entry through; one that is off, or an empty matcher, lets everything
// through.
bool CTWhosWhoDialog::Passes(const CWhosWhoData& entry) const {
  if (m_groupFilterOn && entry.Group() != m_groupFilter) return false;
  if (m_matcher && !m_matcher(WhosWhoFilterText(entry))) return false;
  return true;
}

QTreeWidgetItem* CTWhosWhoDialog::AddItem(CWhosWhoData& entry, int at) {
  auto* item = new QTreeWidgetItem;
  // The pointer must be in place before UpdateItem, which reads the entry back from the item.
  item->setData(0, kEntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(&entry)));
  UpdateItem(*item);
  m_list->insertTopLevelItem(at, item);
  return item;
}

void CTWhosWhoDialog::UpdateItem(QTreeWidgetItem& item) {
  const CWhosWhoData& entry = *EntryOf(&item);
  item.setText(0, ToQString(entry.Group()));
  item.setText(1, ToQString(entry.Name()));
  item.setText(2, ToQString(entry.address));
  // The memo image tells at a glance who has a memo.
  item.setIcon(0, style()->standardIcon(entry.memo.empty() ? QStyle::SP_FileIcon : QStyle::SP_FileDialogContentsView));
  item.setData(1, Qt::UserRole, entry.memo.empty() ? 0 : 1);
}

// Sets only the arrow in the header. The rows are ordered by FillList and SortBy, not by the tree
// widget. A column outside 0 to 2 shows no arrow.
void CTWhosWhoDialog::ApplySort() {
  const bool known = m_sortColumn >= 0 && m_sortColumn <= 2;
  m_list->header()->setSortIndicatorShown(known);
  if (known) m_list->header()->setSortIndicator(m_sortColumn, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Rebuilds the rows from the whole list, so both filters are applied afresh and the selection is
// lost.
void CTWhosWhoDialog::FillList() {
  std::vector<CWhosWhoData*> sorted;
  m_context.list->GetSorted(m_sortColumn, sorted);
  if (m_descending) std::reverse(sorted.begin(), sorted.end());
  m_list->clear();
  int at = 0;
  for (CWhosWhoData* entry : sorted) {
    if (Passes(*entry)) AddItem(*entry, at++);
  }
  ApplySort();
  OnSelectionChanged();
}

// Adds missing entries to the table without rebuilding it, then selects those marked in the list.
// With A and C shown and A, B, C sorted, A matches row 0, B is inserted at row 1, and C matches
// row 2. No row is removed, so a shown entry that no longer passes the filters stays.
void CTWhosWhoDialog::RefillKeepingList() {
  std::vector<CWhosWhoData*> sorted;
  m_context.list->GetSorted(m_sortColumn, sorted);
  if (m_descending) std::reverse(sorted.begin(), sorted.end());
  std::erase_if(sorted, [this](CWhosWhoData* e) { return !Passes(*e); });
  std::vector<CWhosWhoData*> shown = ShownEntries();
  int at = 0;
  for (CWhosWhoData* entry : sorted) {
    if (at < m_list->topLevelItemCount() && EntryOf(m_list->topLevelItem(at)) == entry) {
      ++at;
      continue;
    }
    if (std::find(shown.begin(), shown.end(), entry) != shown.end()) {
      // Shown elsewhere (the list was re-sorted by hand): keep its item.
      continue;
    }
    AddItem(*entry, at++);
  }
  // The marks decide the new selection alone, so callers set or clear them beforehand.
  m_list->clearSelection();
  QTreeWidgetItem* first = nullptr;
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = m_list->topLevelItem(i);
    if (!EntryOf(item)->marked) continue;
    item->setSelected(true);
    if (first == nullptr) first = item;
  }
  if (first != nullptr) {
    // NoUpdate moves only the current row; a plain setCurrentItem would replace the selection just
    // made.
    m_list->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    m_list->scrollToItem(first);
  }
  OnSelectionChanged();
}

std::vector<CWhosWhoData*> CTWhosWhoDialog::ShownEntries() const {
  std::vector<CWhosWhoData*> shown;
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) shown.push_back(EntryOf(m_list->topLevelItem(i)));
  return shown;
}

// Walks the rows from the top, so the result follows the order on screen and not the order of
// clicking. Recipients and exported lines inherit that order.
std::vector<CWhosWhoData*> CTWhosWhoDialog::SelectedEntries() const {
  std::vector<CWhosWhoData*> selected;
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
    if (m_list->topLevelItem(i)->isSelected()) selected.push_back(EntryOf(m_list->topLevelItem(i)));
  }
  return selected;
}

// Resets the filter state and its two controls but leaves the rows alone; the caller has to refill
// the list.
void CTWhosWhoDialog::RemoveFilters() {
  m_groupFilterOn = false;
  m_groupFilter.clear();
  m_matcher = nullptr;
  m_filterEdit->clear();
  m_groupBox->setCurrentIndex(0);
}

void CTWhosWhoDialog::ApplyFilter() {
  // Dropped before anything else, so an empty text or one that fails to compile ends with no text
  // filter. The group filter stays as it is.
  m_matcher = nullptr;
  const std::u16string text = FromQString(m_filterEdit->text().trimmed());
  if (!text.empty() && m_context.compileFilter) {
    std::u16string error;
    m_matcher = m_context.compileFilter(text, error);
    if (!m_matcher) CurrentPrompt().Message(error, UserPrompt::Kind::Warning);
  }
  FillList();
}

void CTWhosWhoDialog::ResetFilters() {
  // Read before RemoveFilters clears it. With no filter in force the list is not rebuilt, so the
  // selection survives.
  const bool active = m_groupFilterOn || m_matcher != nullptr;
  RemoveFilters();
  if (active) FillList();
}

void CTWhosWhoDialog::SortBy(int column) {
  // The same column again turns the direction round; another column starts ascending.
  if (column == m_sortColumn) {
    m_descending = !m_descending;
  } else {
    m_sortColumn = column;
    m_descending = false;
  }
  // The entries are remembered, not the items, because clear() destroys every item below.
  const std::vector<CWhosWhoData*> selected = SelectedEntries();
  CWhosWhoData* current = m_list->currentItem() != nullptr ? EntryOf(m_list->currentItem()) : nullptr;
  std::vector<CWhosWhoData*> shown = ShownEntries();
  // The stable sort keeps equal entries in their previous order, so sorting by name and then by
  // group leaves the names ordered within each group. The filters are not consulted.
  std::stable_sort(shown.begin(), shown.end(), [this](const CWhosWhoData* a, const CWhosWhoData* b) {
    const int c = CWhosWhoData::CompareInOrder(*a, *b, m_sortColumn);
    return m_descending ? c > 0 : c < 0;
  });
  m_list->clear();
  for (size_t i = 0; i < shown.size(); ++i) {
    QTreeWidgetItem* item = AddItem(*shown[i], static_cast<int>(i));
    if (std::find(selected.begin(), selected.end(), shown[i]) != selected.end()) item->setSelected(true);
    if (shown[i] == current) {
      m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
      m_list->scrollToItem(item);
    }
  }
  ApplySort();
}

void CTWhosWhoDialog::OnSelectionChanged() {
  const std::vector<CWhosWhoData*> selected = SelectedEntries();
  // setPlainText fires textChanged. The flag keeps OnMemoEdited from taking a freshly loaded memo
  // for typing and setting m_changed.
  m_settingMemo = true;
  if (selected.size() == 1) {
    m_memoTarget = selected.front();
    m_memo->setPlainText(ToQString(m_memoTarget->memo));
    m_memo->setReadOnly(false);
  } else {
    // With no single target the pane shows a notice, read-only, so that text can never be stored
    // as a memo.
    m_memoTarget = nullptr;
    m_memo->setPlainText(selected.empty() ? QStringLiteral("(選択されていません)") : QStringLiteral("(複数選択されています。)"));
    m_memo->setReadOnly(true);
  }
  m_settingMemo = false;
  for (QPushButton* b : {m_modify, m_delete, m_send}) b->setEnabled(!selected.empty());
  for (QAction* action : m_list->actions().mid(1)) action->setEnabled(!selected.empty());
}

// Each change is written straight to the entry, so there is no separate step to save a memo.
void CTWhosWhoDialog::OnMemoEdited() {
  if (m_settingMemo || m_memoTarget == nullptr) return;
  const bool had = !m_memoTarget->memo.empty();
  m_memoTarget->memo = FromQString(m_memo->toPlainText());
  m_changed = true;
  // The icon depends only on whether a memo exists, so the row is updated just when that changes:
  // from empty to "a" it is, from "a" to "ab" it is not.
  if (had != !m_memoTarget->memo.empty()) {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
      if (EntryOf(m_list->topLevelItem(i)) == m_memoTarget) UpdateItem(*m_list->topLevelItem(i));
    }
  }
}

void CTWhosWhoDialog::OnAdd() {
  // Old marks are cleared so that RefillKeepingList selects the new entry alone.
  m_context.list->ClearMarks();
  auto entry = std::make_unique<CWhosWhoData>();
  // The entry still belongs to this function here, so cancelling discards it and the list never
  // sees it.
  if (!editEntries({entry.get()})) return;
  CWhosWhoData& added = m_context.list->AddEntry(std::move(entry));
  added.marked = true;
  m_changed = true;
  // A new entry that the filters would hide switches them off, so that it can be shown and
  // selected.
  if (!Passes(added)) RemoveFilters();
  RefillKeepingList();
  FillGroupBox();
}

void CTWhosWhoDialog::OnModify() {
  const std::vector<CWhosWhoData*> selected = SelectedEntries();
  if (selected.empty() || !editEntries(selected)) return;
  m_changed = true;
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) UpdateItem(*m_list->topLevelItem(i));
  // Re-sorted as they stand; the filter is not applied again.
  m_descending = !m_descending;
  // SortBy flips the direction when given the current column. Having flipped it once already, the
  // two cancel out: ascending becomes descending and then ascending again.
  SortBy(m_sortColumn);
  FillGroupBox();
}

void CTWhosWhoDialog::OnDelete() {
  const std::vector<CWhosWhoData*> selected = SelectedEntries();
  if (selected.empty()) return;
  if (!CurrentPrompt().YesNo(u"選択されているデータをリストから削除します。よろしいですか？", false)) return;
  // RemoveMarked goes by the marks, so any left from an earlier add or import would delete entries
  // nobody selected.
  m_context.list->ClearMarks();
  for (CWhosWhoData* entry : selected) entry->marked = true;
  // Runs from the bottom up, as taking a row out moves the ones below it. The rows go before
  // RemoveMarked because they point to the entries it removes.
  for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
    if (m_list->topLevelItem(i)->isSelected()) delete m_list->takeTopLevelItem(i);
  }
  // Cleared before the entries go, so the memo pane holds no pointer to a removed one.
  m_memoTarget = nullptr;
  m_context.list->RemoveMarked();
  m_changed = true;
  FillGroupBox();
  OnSelectionChanged();
}

// With a pickList the addresses go back to the caller and the dialog closes. Otherwise the person
// chooses To, Cc or Bcc (0, 1 or 2) and startMail gets that number; the dialog closes only if it
// returns true.
void CTWhosWhoDialog::OnSend() {
  std::vector<CWhosWhoData*> selected = SelectedEntries();
  if (selected.empty()) {
    CurrentPrompt().Message(u"宛先が指定されていません。", UserPrompt::Kind::Warning);
    return;
  }
  StoreLayout();
  const std::vector<ADDRESS_NAME> picked =
      PickedAddresses(std::vector<const CWhosWhoData*>(selected.begin(), selected.end()));
  if (m_context.pickList != nullptr) {
    *m_context.pickList = picked;
    accept();
    return;
  }
  int field = 0;
  if (!ChooseAmong(this, 149, QStringLiteral("メール送信"), QStringLiteral("宛先の指定方法"),
                   {QStringLiteral("&To:"), QStringLiteral("&Cc:"), QStringLiteral("&Bcc:")}, {true, true, true}, field)) {
    return;
  }
  if (m_context.startMail && m_context.startMail(field, picked)) accept();
}

void CTWhosWhoDialog::OnImportExport() {
  int operation = 0;
  // "All" is offered only while rows are shown, since ExportFile takes the rows and not the whole
  // list.
  if (!chooseOperation(!SelectedEntries().empty(), m_list->topLevelItemCount() > 0, operation)) return;
  if (operation == 0) {
    ImportFile();
  } else {
    ExportFile(operation == 1);
  }
}

void CTWhosWhoDialog::ExportFile(bool selectedOnly) {
  int format = 0;
  int encoding = m_context.outputEncoding != nullptr ? std::clamp(*m_context.outputEncoding, 0, 3) : kTextUtf16LE;
  if (!chooseFormat(true, format, encoding)) return;
  // Remembered as soon as the format is confirmed, even if choosing the file is then cancelled.
  if (m_context.outputEncoding != nullptr) *m_context.outputEncoding = encoding;
  const std::filesystem::path path = chooseFile(true);
  if (path.empty()) return;
  bool append = false;
  // The question is asked only when the file already has text; otherwise `append` stays false.
  if (WhosWhoExportTargetHasText(path)) {
    const std::optional<bool> choice = askAppend(path);
    if (!choice) return;
    append = *choice;
  }
  // "All" means the rows that are shown, in their present order, so filtered-out entries are not
  // written.
  const std::vector<CWhosWhoData*> entries = selectedOnly ? SelectedEntries() : ShownEntries();
  const Outcome written = ExportWhosWhoFile(path, std::vector<const CWhosWhoData*>(entries.begin(), entries.end()),
                                            format, static_cast<TextFileEncoding>(encoding), append);
  if (!written) {
    ShowFailure(written.Error(), UserPrompt::Kind::Warning);
    return;
  }
  CurrentPrompt().Message(u"出力が完了しました。", UserPrompt::Kind::Information);
}

void CTWhosWhoDialog::ImportFile() {
  int format = 0;
  int encoding = 0;
  if (!chooseFormat(false, format, encoding)) return;
  const std::filesystem::path path = chooseFile(false);
  if (path.empty()) return;
  std::vector<std::unique_ptr<CWhosWhoData>> entries;
  const Outcome read = ReadWhosWhoImportFile(path, format, entries);
  if (!read) {
    ShowFailure(read.Error(), UserPrompt::Kind::Warning);
    return;
  }
  // The other two formats carry no group, so their entries go through the edit dialog first.
  // Cancelling there drops them all before the list is touched.
  if (format != kWhosWhoGroupNameAddress) {
    std::vector<CWhosWhoData*> pointers;
    for (const auto& e : entries) pointers.push_back(e.get());
    if (!editEntries(pointers)) return;
  }
  // Checked before the merge, which takes the entries out of this vector. A single entry the
  // filters would hide is enough to remove them.
  bool allPass = true;
  for (const auto& e : entries) allPass = allPass && Passes(*e);
  (void)MergeWhosWhoImport(*m_context.list, std::move(entries));
  m_changed = true;
  if (!allPass) RemoveFilters();
  RefillKeepingList();
  FillGroupBox();
}

}  // namespace taruvo
