// The chooser of every open window.
#include "app/frames/WindowChooserDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/ListSelection.h"

namespace taruvo {

// Lists an area's windows in a dialog and activates the one picked. The constructor fills the list
// widget and m_windows in step, so one row number indexes both, and accept() turns the selected
// row back into a window. ShowWindowChooser returns without waiting for an answer, so the
// activation happens in accept() and not in the caller.
WindowChooserDialog::WindowChooserDialog(QMdiArea& area, QWidget* parent) : QDialog(parent), m_area(&area) {
  setObjectName(QStringLiteral("WindowChooser"));
  setWindowTitle(QStringLiteral("ウィンドウの選択"));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(QStringLiteral("ウィンドウ(&W)"));
  m_list = new QListWidget;
  m_list->setObjectName(QStringLiteral("WindowList"));
  caption->setBuddy(m_list);
  layout->addWidget(caption);
  layout->addWidget(m_list);
  auto* buttons = new DialogButtonRow(this);
  layout->addWidget(buttons);
  for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
    if (window->isHidden()) continue;
    m_windows.append(window);
    m_list->addItem(window->windowTitle());
    if (window == area.activeSubWindow()) m_list->setCurrentRow(m_list->count() - 1);
  }
  const auto chosen = [this, buttons] { buttons->Ok()->setEnabled(SelectedRow(*m_list) >= 0); };
  connect(m_list, &QListWidget::itemSelectionChanged, this, chosen);
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  // The initial row was selected before the signal was connected, so the button's state is set
  // once directly.
  chosen();
}

void WindowChooserDialog::accept() {
  const int row = SelectedRow(*m_list);
  // With no row selected the dialog stays open.
  if (row < 0) return;
  QPointer<QMdiSubWindow> target = m_windows.value(row);
  QDialog::accept();
  // A window closed while the chooser was open is simply not activated.
  if (target.isNull() || m_area.isNull()) return;
  if (target->isMinimized()) target->showNormal();
  m_area->setActiveSubWindow(target);
}

WindowChooserDialog* ShowWindowChooser(QMdiArea& area, QWidget* parent) {
  auto* dialog = new WindowChooserDialog(area, parent);
  // The dialog deletes itself, so the returned pointer must not be used once it has closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(true);
  dialog->show();
  return dialog;
}

}  // namespace taruvo
