// What the tree and list logic needs of the window it runs in: repainting,
// scrolling the contents, the scroll bars, the tip, measuring and the
// system's double-click limits. The control widget implements it; tests
// record the calls.
#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

namespace taruvo {

class TrCtrlSurface {
 public:
  virtual ~TrCtrlSurface() = default;

  // Repaint one row (the logic asks only for visible rows) or everything.
  virtual void RepaintRow(int row) = 0;
  virtual void RepaintAll() = 0;
  // Ask for the row to be repainted a little later (its text was provisional).
  virtual void RepaintRowLater(int row) { RepaintRow(row); }
  // Move what is shown by dx, dy pixels (rows scrolled by less than a page).
  virtual void ScrollContents(int dx, int dy) = 0;
  // Scroll bars: positions 0..maximum, `page` per page.
  virtual void SetVerticalBar(int maximum, int page, int position) = 0;
  virtual void SetHorizontalBar(int maximum, int page, int position) = 0;
  // Measures the row's text with its font and stores it in the item; answers the width.
  virtual int MeasureRowText(int row) = 0;
  virtual void ShowTip(int row, QRect rect) {}
  virtual void HideTip() {}
  // Where the cursor is in client coordinates, when it is over the client area.
  virtual std::optional<QPoint> CursorInClient() const { return std::nullopt; }
  virtual void TakeFocus() {}
  virtual void SetWaitCursor(bool on) {}
  // Opens the context menu for a right press at this client point.
  virtual void OpenContextMenu(QPoint point) {}
  virtual int DoubleClickMs() const { return 400; }
  virtual int DoubleClickDistance() const { return 4; }
};

}  // namespace taruvo
