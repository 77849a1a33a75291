// The tree and list control as a view hosts it: every notification goes to
// the CTrView it lives in (the defaults when it has none), and the wheel is
// offered to that view before the control scrolls.
#pragma once

#include "ui/treelist/CTrCtrl.h"

namespace taruvo {

class CTrView;

class CXTrCtrl : public CTrCtrl {
 public:
  explicit CXTrCtrl(uint32_t style, QWidget* parent = nullptr) : CTrCtrl(style, parent) {}

  bool OnItemMouseDown(int item, QPoint point) override;
  bool OnItemDblClk(int row, QPoint point) override;
  bool OnItemContextMenu(int item, QPoint point) override;
  void OnReturnKey(int row) override;
  void OnCurrentRowChanged(int row) override;
  void OnMarkIconClick(int row, int column) override;
  bool OnExpandItem(int item, int& textWidth) override;
  void OnSelectionChanged() override;
  void OnScrolled(int top, int hpos) override;
  bool OnMouseDownFilter(Qt::KeyboardModifiers modifiers, QPoint point) override;
  int GetWheelScrollLines(Qt::KeyboardModifiers modifiers, int delta, QPoint point) override;
  TrTextResult GetItemText(int item, std::span<const TRCTRLMARKCELL> cells, QPainter* painter, bool wantText,
                           std::u16string& text) override;
  void OnSetFocus() override;
  void OnKillFocus() override;
  Qt::DropAction OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point) override;
  void OnDragLeave() override;
  Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point) override;
  Qt::DropAction OnDragScroll(Qt::KeyboardModifiers keys, QPoint point) override;
  bool OnDrop(const QMimeData* data, Qt::DropAction action, QPoint point) override;
  std::optional<Qt::DropAction> OnDropEx(const QMimeData* data, Qt::DropAction proposed, Qt::DropActions allowed,
                                         QPoint point) override;

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  CTrView* View() const;
};

}  // namespace taruvo
