// The attached-file list control (see CFIListCtrl.h).
#include "ui/reading/CFIListCtrl.h"

#include <sys/stat.h>

#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "foundation/ui/ListSelection.h"
#include "foundation/ui/QtText.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "ui/attachments/AttachmentSaveDialog.h"
#include "ui/attachments/CFileOpenWarningDialog.h"
#include "ui/attachments/FIListNames.h"
#include "ui/attachments/FileTypeIcons.h"
#include "ui/attachments/ListedFileMoves.h"
#include "ui/reading/ListedFileOpen.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Shows files as lines of a list and opens, saves, trashes, renames and drags the selected ones.
// Each line carries an index into m_records, where the file's path and kind are kept; rows may
// shift, but the indexes hold until ClearFiles. The mode flags decide what is possible:
// kModeRealFiles allows deleting, renaming and moving by drag, and kModeOnDemand has PrepareFile
// produce a file before it is used. Menu, keys and mouse all end in the same few methods, which
// work on the current selection.
constexpr char16_t kAskTrashListedFiles[] = u"選択したファイルをごみ箱へ移動しますか？";

// lstat looks at the entry itself, so a link that leads nowhere still counts as existing.
bool ListedPathExists(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

CFIListCtrl::CFIListCtrl(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setMovement(QListView::Static);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  // A double click or Return opens the selection; the line it was on is
  // part of it even when the keyboard only made it current.
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* line) {
    // Open works on the selection alone, so without this an unselected line would be passed over.
    if (line != nullptr && !line->isSelected()) setCurrentItem(line, QItemSelectionModel::ClearAndSelect);
    Open(CurrentMailWindowSettings().convertAttachedTextFile);
  });
  // The label is the control's own: a finished edit asks for a rename and
  // the label then shows what the record says, renamed or not.
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // itemChanged reports changes of a line in general, not only edits; only one that StartRename
    // began counts as a rename.
    if (!m_editing) return;
    m_editing = false;
    Rename(item);
  });
  // Also comes when an edit is cancelled, with no itemChanged before it; the flag must not survive
  // until some later change.
  connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { m_editing = false; });
}

// Returns the row really used: row is forced into 0 to count(), so a too large one appends.
int CFIListCtrl::AddFile(int row, const fs::path& path, bool messagePart, bool convertible, uint32_t attachment) {
  const FIListPathParts parts = SplitFIListPath(WideFromPath(path));
  FIListItem record{path, parts.folder, parts.name, parts.separator, messagePart, convertible, attachment};
  auto* item = new QListWidgetItem;
  // The index the record is about to get, not the row: with two records present the new line
  // carries 2 even when inserted at row 0.
  item->setData(kRecordRole, static_cast<qulonglong>(m_records.size()));
  m_records.push_back(std::move(record));
  ShowRecord(*item, m_records.back());
  row = std::clamp(row, 0, count());
  const bool blocked = blockSignals(true);
  insertItem(row, item);
  blockSignals(blocked);
  return row;
}

void CFIListCtrl::ClearFiles() {
  // Cleared first, so that no change reported while the lines go is taken for a rename into
  // records about to vanish.
  m_editing = false;
  clear();
  m_records.clear();
}

// Brings a line in step with its record and the current mode. Signals are blocked because setting
// text, icon or flags would emit itemChanged; the earlier blocking state is put back, so calls can
// nest.
void CFIListCtrl::ShowRecord(QListWidgetItem& item, const FIListItem& record) {
  const bool blocked = blockSignals(true);
  const std::u16string label = (m_mode & kModeFullPath) ? WideFromPath(record.fullPath) : NormalizeNameCase(record.name);
  item.setText(ToQString(label));
  item.setIcon(FileTypeIcon(record.fullPath, record.messagePart));
  item.setToolTip(FileTypeName(record.fullPath, record.messagePart));
  Qt::ItemFlags flags = item.flags() | Qt::ItemIsDragEnabled;
  item.setFlags((m_mode & kModeRealFiles) ? (flags | Qt::ItemIsEditable) : (flags & ~Qt::ItemIsEditable));
  blockSignals(blocked);
}

void CFIListCtrl::SetMode(uint32_t flags) {
  m_mode = flags;
  setEditTriggers((m_mode & kModeRealFiles) ? QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers);
  // Label and editable flag depend on the mode, so the lines already present are shown anew.
  for (int row = 0; row < count(); ++row) ShowRecord(*item(row), RecordOf(row));
}

void CFIListCtrl::Arrange() {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(item(i)->text()));
  if (viewMode() == QListView::IconMode) {
    // Cells fit the widest label and two lines of text: a widest label of 100, icons 32 high and a
    // font height of 15 give 148 by 70.
    setGridSize(QSize(widest + 48, iconSize().height() + metrics.height() * 2 + 8));
  } else {
    // An empty size switches the grid off.
    setGridSize(QSize());
  }
  doItemsLayout();
}

// Returns a copy, and an empty record for a row or index that does not exist, so callers need not
// check first. Changes to the copy do not reach the list; Rename therefore goes to m_records
// itself.
FIListItem CFIListCtrl::RecordOf(int row) const {
  const QListWidgetItem* line = item(row);
  if (line == nullptr) return {};
  const std::size_t index = line->data(kRecordRole).toULongLong();
  return index < m_records.size() ? m_records[index] : FIListItem{};
}

// Opens the selected lines in turn. convert matters only in kModeOnDemand, where it is passed to
// PrepareFile; otherwise the file is opened as it is.
void CFIListCtrl::Open(bool convert) {
  const std::vector<int> rows = GetListSelection(*this);
  if (rows.empty()) return;
  // The warning concerns files only; a selection made up of message parts opens without it.
  const bool anyFile = std::any_of(rows.begin(), rows.end(), [this](int row) { return !RecordOf(row).messagePart; });
  if (CurrentMailWindowSettings().fileOpenWarning && m_warnBeforeOpen && anyFile) {
    bool dontShowAgain = false;
    // A refusal opens nothing at all, not even message parts in the same selection.
    if (!ConfirmOpen(dontShowAgain)) return;
    if (dontShowAgain) TurnOffFileOpenWarning();
  }
  for (int row : rows) {
    const FIListItem record = RecordOf(row);
    // A file that could not be prepared is skipped and the rest still open.
    if ((m_mode & kModeOnDemand) && !PrepareFile(row, record.fullPath, convert)) continue;
    OpenPrepared(row, record, record.fullPath);
  }
}

void CFIListCtrl::OpenPrepared(int, const FIListItem& record, const fs::path& path) {
  (void)OpenListedFile(path, record.messagePart, NestMailFontSelection(), m_origin);
}

// Asks for a path for each selected line and has PrepareFile write there. Cancelling one question
// skips only that file.
void CFIListCtrl::SaveAs(bool convert) {
  fs::path folder = InitialAttachmentSaveFolder();
  for (int row : GetListSelection(*this)) {
    const FIListItem record = RecordOf(row);
    const std::optional<fs::path> chosen = AskSavePath(record.name, folder);
    if (!chosen) continue;
    (void)PrepareFile(row, *chosen, convert);
    // The next question starts in the folder just chosen.
    folder = chosen->parent_path();
  }
}

// Moves the selected files to the trash after one question for all. A failure is reported and the
// remaining files are still tried.
void CFIListCtrl::DeleteFiles() {
  if (!(m_mode & kModeRealFiles)) return;
  const std::vector<int> rows = GetListSelection(*this);
  if (rows.empty() || !CurrentPrompt().YesNo(kAskTrashListedFiles, true)) return;
  for (int row : rows) {
    const Outcome moved = MoveListedFileToTrash(RecordOf(row).fullPath);
    if (!moved) ShowFailure(moved.Error(), UserPrompt::Kind::Warning);
  }
  // What is gone is judged by the disk, not by the results above, so a file that could not be
  // moved keeps its line. Rows are collected first because removing lines would shift those still
  // to be looked at.
  std::vector<int> gone;
  for (int row : rows) {
    if (!ListedPathExists(RecordOf(row).fullPath)) gone.push_back(row);
  }
  RemoveRows(std::move(gone));
}

void CFIListCtrl::StartRename() {
  if (!(m_mode & kModeRealFiles)) return;
  const std::vector<int> rows = GetListSelection(*this);
  if (rows.size() != 1) return;
  QListWidgetItem* line = item(rows.front());
  setCurrentItem(line);
  // Set before the editor opens, so that its result is recognised as a rename.
  m_editing = true;
  editItem(line);
}

void CFIListCtrl::Rename(QListWidgetItem* line) {
  const int row = this->row(line);
  const std::size_t index = line->data(kRecordRole).toULongLong();
  if (row < 0 || index >= m_records.size()) return;
  // A reference, since the new path must be stored in the list's own record.
  FIListItem& record = m_records[index];
  const std::u16string typed = FromQString(line->text());
  // An empty or unchanged name renames nothing; ShowRecord at the end then restores the label.
  if (!typed.empty() && typed != record.name) {
    // A typed path is taken from the line's folder, an absolute one as it is.
    const fs::path newPath = PathFromWide(record.folder) / PathFromWide(typed);
    const Outcome renamed = RenameListedFile(record.fullPath, newPath);
    if (renamed) {
      // The typed text may lead to another folder, so folder and separator are taken anew along
      // with the name.
      const FIListPathParts parts = SplitFIListPath(WideFromPath(newPath));
      record.fullPath = newPath;
      record.folder = parts.folder;
      record.name = parts.name;
      record.separator = parts.separator;
      OnFileRenamed(row, newPath);
    } else {
      ShowFailure(renamed.Error(), UserPrompt::Kind::Warning);
    }
  }
  ShowRecord(*line, record);
}

void CFIListCtrl::RemoveRows(std::vector<int> rows) {
  // Highest row first: of rows 1 and 3, removing 1 first would turn 3 into 2 and the wrong line
  // would go.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  // takeItem hands the line to the caller, who must delete it. Its record stays in m_records, as
  // erasing it would shift the indexes held by other lines.
  for (int row : rows) delete takeItem(row);
}

void CFIListCtrl::BuildContextMenu(QMenu& menu) {
  const std::vector<int> rows = GetListSelection(*this);
  const bool any = !rows.empty();
  // One convertible file in the selection is enough to enable the converting commands.
  const bool convertible = std::any_of(rows.begin(), rows.end(), [this](int row) { return RecordOf(row).convertible; });
  const auto add = [&menu](const char* text, int id, bool enabled) {
    QAction* action = menu.addAction(QString::fromUtf8(text));
    // contextMenuEvent picks the action by this id, so the texts can change freely.
    action->setData(id);
    action->setEnabled(enabled);
    return action;
  };
  QAction* open = add("開く", kCmdOpen, any);
  QAction* openConverted = add("コード変換して開く", kCmdOpenConverted, convertible);
  if (m_mode & kModeOnDemand) {
    add("名前をつけて保存", kCmdSaveAs, any);
    add("コード変換して名前をつけて保存", kCmdSaveAsConverted, convertible);
  } else {
    add("削除", kCmdDelete, any && (m_mode & kModeRealFiles));
    add("名前の変更", kCmdRename, rows.size() == 1 && (m_mode & kModeRealFiles));
  }
  menu.setDefaultAction(convertible && CurrentMailWindowSettings().convertAttachedTextFile ? openConverted : open);
}

void CFIListCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // A mouse press on a line that is not selected selects it alone first.
  if (event->reason() == QContextMenuEvent::Mouse) {
    if (QListWidgetItem* line = itemAt(event->pos()); line && !line->isSelected()) setCurrentItem(line);
  } else if (selectedItems().isEmpty() && currentItem() != nullptr) {
    // The menu key on a line the keyboard only made current acts on it, as
    // a click would; otherwise every command of the menu is unavailable.
    currentItem()->setSelected(true);
  }
  // The menu key has no mouse position to go by, so the menu opens at the middle of the list.
  const QPoint where = event->reason() == QContextMenuEvent::Mouse
                           ? event->globalPos()
                           : viewport()->mapToGlobal(viewport()->rect().center());
  QMenu menu(this);
  BuildContextMenu(menu);
  const QAction* chosen = menu.exec(where);
  if (chosen == nullptr) return;
  switch (chosen->data().toInt()) {
    case kCmdOpen: Open(false); break;
    case kCmdOpenConverted: Open(true); break;
    case kCmdDelete: DeleteFiles(); break;
    case kCmdRename: StartRename(); break;
    case kCmdSaveAs: SaveAs(false); break;
    case kCmdSaveAsConverted: SaveAs(true); break;
    default: break;
  }
}

void CFIListCtrl::keyPressEvent(QKeyEvent* event) {
  // F2 is consumed in every mode; StartRename itself decides whether a rename is possible.
  if (event->key() == Qt::Key_F2) {
    StartRename();
    return;
  }
  if (event->key() == Qt::Key_Delete && (m_mode & kModeRealFiles)) {
    DeleteFiles();
    return;
  }
  QListWidget::keyPressEvent(event);
}

// Builds the URLs of the selected files, or returns null when there is none to drag. The caller
// owns the result until a QDrag takes it.
QMimeData* CFIListCtrl::FillDragData() {
  QList<QUrl> urls;
  for (int row : GetListSelection(*this)) {
    const FIListItem record = RecordOf(row);
    // The URLs name files on disk, so these must be written before the drag starts, here without
    // conversion.
    if ((m_mode & kModeOnDemand) && !PrepareFile(row, record.fullPath, false)) continue;
    urls.push_back(QUrl::fromLocalFile(ToQString(WideFromPath(record.fullPath))));
  }
  if (urls.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  data->setUrls(urls);  // text/uri-list
  return data;
}

void CFIListCtrl::startDrag(Qt::DropActions) {
  QMimeData* data = FillDragData();
  if (data == nullptr) return;
  // Taken before the drag runs, so the rows are those of the selection at its start.
  const std::vector<int> rows = GetListSelection(*this);
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  if (const QListWidgetItem* line = currentItem()) drag->setPixmap(line->icon().pixmap(iconSize()));
  // Moving is offered only for real files; otherwise a drop can only copy.
  const Qt::DropActions allowed = (m_mode & kModeRealFiles) ? (Qt::CopyAction | Qt::MoveAction) : Qt::CopyAction;
  // The drop target moves the files; the lines of moved files go.
  if (drag->exec(allowed, Qt::CopyAction) == Qt::MoveAction) RemoveRows(rows);
}

void CFIListCtrl::OnFileRenamed(int, const fs::path&) {}

// Writes nothing and reports failure, which in kModeOnDemand makes Open and FillDragData pass over
// the line.
bool CFIListCtrl::PrepareFile(int, const fs::path&, bool) { return false; }

// dontShowAgain is written only on acceptance, so cancelling with the box ticked leaves the
// warning on.
bool CFIListCtrl::ConfirmOpen(bool& dontShowAgain) {
  CFileOpenWarningDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return false;
  dontShowAgain = dialog.DontShowAgain();
  return true;
}

std::optional<fs::path> CFIListCtrl::AskSavePath(const std::u16string& name, const fs::path& folder) {
  return AskAttachmentSavePath(this, name, folder);
}

}  // namespace taruvo
