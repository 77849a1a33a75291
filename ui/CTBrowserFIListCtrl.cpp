// The attached-file icon list (see CTBrowserFIListCtrl.h).
#include "ui/CTBrowserFIListCtrl.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

#include "foundation/ui/QtText.h"
#include "platform/WideText.h"
#include "ui/FileTypeIcons.h"

namespace taruvo {

CTBrowserFIListCtrl::CTBrowserFIListCtrl(AttachmentListOwner* owner, QWidget* parent)
    : QListWidget(parent), m_owner(owner) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMovement(QListView::Static);
  // The activated item is not passed on; OpenCurrent goes by the list's current item.
  connect(this, &QListWidget::itemActivated, this, [this] { OpenCurrent(); });
}

void CTBrowserFIListCtrl::AddFile(uint32_t index, const std::filesystem::path& path, bool enclosedMail, bool text) {
  auto* item = new QListWidgetItem(FileTypeIcon(path, enclosedMail), ToQString(WideFromPath(path.filename())));
  item->setData(kPathRole, ToQString(WideFromPath(path)));
  // The attachment index travels with the item and is what later requests to the frame use, so the
  // row number need not match it.
  item->setData(kIndexRole, index);
  item->setData(kMailRole, enclosedMail);
  item->setData(kTextRole, text);
  item->setToolTip(FileTypeName(path, enclosedMail));
  // The item was made without a parent; from here on the list owns and deletes it.
  addItem(item);
}

void CTBrowserFIListCtrl::Arrange() {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(item(i)->text()));
  if (viewMode() == QListView::IconMode) {
    // Room for two lines of text below the icon. With a widest name of 100, an icon height of 32
    // and a font height of 15, a cell is 148 by 70.
    setGridSize(QSize(widest + 48, iconSize().height() + metrics.height() * 2 + 8));
  } else {
    // An empty size switches the grid off, so outside icon mode each item takes its own size.
    setGridSize(QSize());
  }
  doItemsLayout();
}

bool CTBrowserFIListCtrl::RequestExtract(uint32_t index, const std::filesystem::path& path, bool convert) {
  // False means either that no frame is set or that the frame did not carry out the request.
  return m_frame != nullptr && m_frame->ExtractAttachment(index, path, convert);
}

void CTBrowserFIListCtrl::OpenCurrent() {
  const QListWidgetItem* item = currentItem();
  if (item == nullptr || m_frame == nullptr) return;
  m_frame->OpenAttachment(item->data(kIndexRole).toUInt());
}

void CTBrowserFIListCtrl::SaveCurrentAs() {
  const QListWidgetItem* item = currentItem();
  if (item == nullptr) return;
  // The item's text is the bare file name, which AskSavePath offers inside the home folder. The
  // extraction then asks for no conversion.
  const std::optional<std::filesystem::path> path = AskSavePath(item->text());
  if (!path) return;
  (void)RequestExtract(item->data(kIndexRole).toUInt(), *path, false);
}

std::optional<std::filesystem::path> CTBrowserFIListCtrl::AskSavePath(const QString& suggested) {
  const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("添付ファイルの保存"),
                                                      QDir::home().filePath(suggested));
  // Qt returns an empty string when the user cancels, which becomes "no path" for the caller.
  if (chosen.isEmpty()) return std::nullopt;
  return PathFromWide(FromQString(chosen));
}

void CTBrowserFIListCtrl::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  if (m_owner) m_owner->NoteFileListFocus();
}

void CTBrowserFIListCtrl::wheelEvent(QWheelEvent* event) {
  // The owner is asked first. A turn it takes is accepted and ends here, so the list does not
  // scroll as well.
  if (m_owner && m_owner->FileListWheel(event)) {
    event->accept();
    return;
  }
  QListWidget::wheelEvent(event);
}

void CTBrowserFIListCtrl::keyPressEvent(QKeyEvent* event) {
  // Renaming in place is never offered: F2 does nothing here.
  if (event->key() == Qt::Key_F2) return;
  QListWidget::keyPressEvent(event);
}

void CTBrowserFIListCtrl::contextMenuEvent(QContextMenuEvent* event) {
  QListWidgetItem* item = itemAt(event->pos());
  if (item == nullptr) return;
  // Both menu commands work on the current item, so the item under the pointer must become current
  // before the menu runs.
  setCurrentItem(item);
  QMenu menu(this);
  QAction* open = menu.addAction(QStringLiteral("開く(&O)"));
  QAction* save = menu.addAction(QStringLiteral("名前を付けて保存(&A)..."));
  // A dismissed menu returns null, which matches neither action, so nothing happens.
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == open) OpenCurrent();
  else if (chosen == save) SaveCurrentAs();
}

}  // namespace taruvo
