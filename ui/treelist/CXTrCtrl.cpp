// The hosted tree and list control: notifications go to its view.
#include "ui/treelist/CXTrCtrl.h"

#include <QWheelEvent>

#include "ui/treelist/CTrView.h"

namespace taruvo {

// Each notification looks up the parent widget as a CTrView at the moment of the call and passes
// its arguments on unchanged. Without such a parent, those that return a value and the two focus
// ones use the CTrCtrl defaults, while the remaining void ones do nothing. The lookup is not
// cached, so a change of parent takes effect with the next notification.
CTrView* CXTrCtrl::View() const { return dynamic_cast<CTrView*>(parentWidget()); }

bool CXTrCtrl::OnItemMouseDown(int item, QPoint point) {
  return View() ? View()->OnItemMouseDown(item, point) : CTrCtrl::OnItemMouseDown(item, point);
}
// The logic sends a row here but an item index for mouse-down and context-menu notifications, so a
// view must not mix the two numbers.
bool CXTrCtrl::OnItemDblClk(int row, QPoint point) {
  return View() ? View()->OnItemDblClk(row, point) : CTrCtrl::OnItemDblClk(row, point);
}
bool CXTrCtrl::OnItemContextMenu(int item, QPoint point) {
  return View() ? View()->OnItemContextMenu(item, point) : CTrCtrl::OnItemContextMenu(item, point);
}
void CXTrCtrl::OnReturnKey(int row) {
  if (View()) View()->OnReturnKey(row);
}
void CXTrCtrl::OnCurrentRowChanged(int row) {
  if (View()) View()->OnCurrentRowChanged(row);
}
void CXTrCtrl::OnMarkIconClick(int row, int column) {
  if (View()) View()->OnMarkIconClick(row, column);
}
bool CXTrCtrl::OnExpandItem(int item, int& textWidth) {
  return View() ? View()->OnExpandItem(item, textWidth) : CTrCtrl::OnExpandItem(item, textWidth);
}
void CXTrCtrl::OnSelectionChanged() {
  if (View()) View()->OnSelectionChanged();
}
void CXTrCtrl::OnScrolled(int top, int hpos) {
  if (View()) View()->OnScrolled(top, hpos);
}
bool CXTrCtrl::OnMouseDownFilter(Qt::KeyboardModifiers modifiers, QPoint point) {
  return View() ? View()->OnMouseDownFilter(modifiers, point) : CTrCtrl::OnMouseDownFilter(modifiers, point);
}
int CXTrCtrl::GetWheelScrollLines(Qt::KeyboardModifiers modifiers, int delta, QPoint point) {
  return View() ? View()->GetWheelScrollLines(modifiers, delta, point)
                : CTrCtrl::GetWheelScrollLines(modifiers, delta, point);
}
// The view gets the control's own painter and cells, so it both paints the marks and supplies the
// text in one call.
TrTextResult CXTrCtrl::GetItemText(int item, std::span<const TRCTRLMARKCELL> cells, QPainter* painter,
                                   bool wantText, std::u16string& text) {
  return View() ? View()->GetItemText(item, cells, painter, wantText, text)
                : CTrCtrl::GetItemText(item, cells, painter, wantText, text);
}
// The view's own default turns the selection look on through Ctrl(). A view that overrides this
// without calling the base version leaves the look as it was.
void CXTrCtrl::OnSetFocus() {
  if (View()) {
    View()->OnSetFocus();
  } else {
    CTrCtrl::OnSetFocus();
  }
}
void CXTrCtrl::OnKillFocus() {
  if (View()) {
    View()->OnKillFocus();
  } else {
    CTrCtrl::OnKillFocus();
  }
}
Qt::DropAction CXTrCtrl::OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point) {
  return View() ? View()->OnDragEnter(data, keys, point) : CTrCtrl::OnDragEnter(data, keys, point);
}
void CXTrCtrl::OnDragLeave() {
  if (View()) View()->OnDragLeave();
}
Qt::DropAction CXTrCtrl::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point) {
  return View() ? View()->OnDragOver(data, keys, point) : CTrCtrl::OnDragOver(data, keys, point);
}
Qt::DropAction CXTrCtrl::OnDragScroll(Qt::KeyboardModifiers keys, QPoint point) {
  return View() ? View()->OnDragScroll(keys, point) : CTrCtrl::OnDragScroll(keys, point);
}
bool CXTrCtrl::OnDrop(const QMimeData* data, Qt::DropAction action, QPoint point) {
  return View() ? View()->OnDrop(data, action, point) : CTrCtrl::OnDrop(data, action, point);
}
// An empty answer from the view is passed on as it is, not replaced by the control's default; the
// fallback OnDrop then reaches the same view.
std::optional<Qt::DropAction> CXTrCtrl::OnDropEx(const QMimeData* data, Qt::DropAction proposed,
                                                 Qt::DropActions allowed, QPoint point) {
  return View() ? View()->OnDropEx(data, proposed, allowed, point)
                : CTrCtrl::OnDropEx(data, proposed, allowed, point);
}

// When the view handles the wheel, the event is accepted and the base handler is skipped, so the
// control's logic sees nothing of that delta.
void CXTrCtrl::wheelEvent(QWheelEvent* event) {
  if (CTrView* view = View(); view && view->OnCtrlWheel(event)) {
    event->accept();
    return;
  }
  CTrCtrl::wheelEvent(event);
}

}  // namespace taruvo
