// The program's owner-drawn tree and list window over an owner's array of
// TRCTRLITEM rows: tree lines and expand boxes, a band of mark-icon cells
// the owner paints, the row text, a multiple selection with an anchor, and
// in-place tips for cut-off texts. It paints only the visible rows of its
// viewport; its logic is TrCtrlLogic. Owners derive from it and override
// the TrCtrlOwner notifications.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <memory>
#include <optional>
#include <vector>

#include "ui/treelist/TrCtrlLogic.h"
#include "ui/treelist/TrCtrlOwner.h"
#include "ui/treelist/TrCtrlSurface.h"

class QMimeData;
class QScrollBar;

namespace taruvo {

class CTipSmallWnd;

struct TrColors {
  QColor text, selectedText, background, selectedBackground;
  QColor line{128, 128, 128};
  QColor selectedLine{128, 128, 128};
};

class CTrCtrl : public QAbstractScrollArea, public TrCtrlOwner, private TrCtrlSurface {
 public:
  // `style` holds the TRCS_* bits.
  explicit CTrCtrl(uint32_t style = 0, QWidget* parent = nullptr);
  ~CTrCtrl() override;

  // Attaching the owner's rows; see TrCtrlLogic::SetItems.
  void SetItems(TrItemArray* items, int textWidth, int firstSelected, int lastSelected);
  void SetStyle(uint32_t style);
  uint32_t Style() const { return m_logic.Style(); }
  // `second` may be null.
  void SetFonts(const QFont& main, const QFont* second);
  void SetColors(const TrColors& colors);
  const TrColors& Colors() const { return m_colors; }
  void SetMarkIconLayout(QSize cellSize, int count);
  void GetMarkIconLayout(QSize& cellSize, int& count) const;
  void SetTabStops(std::vector<int> widths);
  void ResetTextCache();
  // Repaints every visible row (the scroll area's own update() repaints only
  // its frame, never the rows in its viewport).
  void RepaintAll() override;
  // Repaints the mark cells of the columns in `markMask` (bit n = column n,
  // ~0u = all) and the text of one row or of every visible row; with
  // refreshText the text is asked for again.
  void RedrawRow(int row, uint32_t markMask, bool refreshText);
  void RedrawMarkColumns(uint32_t markMask, bool refreshText);
  // Whether a click on a tip hides it and reaches the window under it.
  void SetClickThroughTip(bool on);
  bool ClickThroughTip() const { return m_clickThroughTip; }

  int GetRowCount() const { return m_logic.GetRowCount(); }
  TRCTRLITEM* GetRowItem(int row, int* itemIndex = nullptr) const;
  int RowFromItem(int itemIndex) const { return m_logic.RowFromItem(itemIndex); }
  int GetParentRow(int row) const { return m_logic.GetParentRow(row); }
  int GetTopRow() const { return m_logic.GetTopRow(); }
  void GetCurrentAndAnchor(int& current, int& anchor) const;
  void SetCurrentRow(int row) { m_logic.SetCurrentRow(row); }
  void SetCurrentAndAnchor(int current, int anchor) { m_logic.SetCurrentAndAnchor(current, anchor); }
  void SetRowSelected(int row, bool selected) { m_logic.SetRowSelected(row, selected); }
  void GetSelectedItems(std::vector<uint32_t>& items) const { m_logic.GetSelectedItems(items); }
  int GetSelectedCount(int limit) const { return m_logic.GetSelectedCount(limit); }
  int Expand(int row) { return m_logic.Expand(row); }
  int ExpandAll(int row) { return m_logic.ExpandAll(row); }
  int Collapse(int row) { return m_logic.Collapse(row); }
  int RevealItem(int itemIndex) { return m_logic.RevealItem(itemIndex); }
  void SetTopRow(int row, bool updateBar) { m_logic.SetTopRow(row, updateBar); }
  void SetHScrollPos(int position, bool updateBar) { m_logic.SetHScrollPos(position, updateBar); }
  void SetScrollPositions(int top, int position) { m_logic.SetScrollPositions(top, position); }
  void HideTip() override;
  std::optional<TrHit> HitTest(QPoint point) const { return m_logic.HitTest(point); }
  void SetSelectionActive(bool active) { m_logic.SetSelectionActive(active); }

  TrCtrlLogic& Logic() { return m_logic; }
  const TrCtrlLogic& Logic() const { return m_logic; }
  CTipSmallWnd* Tip() const { return m_tip.get(); }
  // The rectangle of a visible row's strip in viewport coordinates.
  QRect RowRect(int row) const;

  // Focus defaults: the selection look follows the focus.
  void OnSetFocus() override { SetSelectionActive(true); }
  void OnKillFocus() override { SetSelectionActive(false); }

  // Drag and drop, called from the viewport's drag events; the defaults refuse.
  virtual Qt::DropAction OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point);
  virtual void OnDragLeave();
  virtual Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point);
  virtual Qt::DropAction OnDragScroll(Qt::KeyboardModifiers keys, QPoint point);
  virtual bool OnDrop(const QMimeData* data, Qt::DropAction action, QPoint point);
  // Answers the effect, or nothing to fall back on OnDrop.
  virtual std::optional<Qt::DropAction> OnDropEx(const QMimeData* data, Qt::DropAction proposed,
                                                 Qt::DropActions allowed, QPoint point);
  // A right click the owner answered with a context-menu request; by
  // default the parent window gets a context-menu event.
  virtual void OnContextMenu(QPoint globalPoint);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  // Draws one row (full: also its margin, tree lines and the band around the icons).
  void DrawRow(QPainter& painter, QRect clip, int row, bool full, uint32_t markMask, bool focusFrame);
  // The wheel as the control handles it; a hosted control asks its view first.
  bool ScrollByWheel(QWheelEvent* event);

 private:
  // TrCtrlSurface.
  void RepaintRow(int row) override;
  void RepaintRowLater(int row) override;
  void ScrollContents(int dx, int dy) override;
  void SetVerticalBar(int maximum, int page, int position) override;
  void SetHorizontalBar(int maximum, int page, int position) override;
  int MeasureRowText(int row) override;
  void ShowTip(int row, QRect rect) override;
  std::optional<QPoint> CursorInClient() const override;
  void TakeFocus() override;
  void SetWaitCursor(bool on) override;
  void OpenContextMenu(QPoint point) override;
  int DoubleClickMs() const override;
  int DoubleClickDistance() const override;

  void SetBar(QScrollBar& bar, int maximum, int page, int position);
  void SettleScrollBars();
  void RecalcMetrics();
  const QFont& RowFont(const TRCTRLITEM& item) const;
  void DrawTreeLines(QPainter& painter, QRect clip, int row, const TRCTRLITEM& item, int x, int top);
  const QPixmap& GlyphStrip(qreal dpr);
  void UpdateTipWindow();

  TrCtrlLogic m_logic;
  QFont m_font;
  std::optional<QFont> m_secondFont;
  TrColors m_colors;
  QPixmap m_glyphStrip;
  QImage m_focusPattern;
  bool m_glyphsStale = true;
  std::unique_ptr<CTipSmallWnd> m_tip;
  bool m_clickThroughTip = true;
  bool m_settingBars = false;
  bool m_settlingBars = false;
  QElapsedTimer m_clock;
  std::vector<int> m_widths;
};

}  // namespace taruvo
