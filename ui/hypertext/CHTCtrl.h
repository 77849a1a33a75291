// The read-only hypertext window for mail bodies: wrapped UTF-16 text in
// colour runs (quote lines, links, search hits) from a table of 128 colour
// kinds, a caret it draws itself, selection by characters, words and lines,
// copy and drag-out. Owners refine it through the virtual operations.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QPoint>
#include <QRgb>
#include <array>
#include <memory>
#include <string>

#include "ui/hypertext/HTCtrlLogic.h"

class QMimeData;

namespace taruvo {

class CUnicodeMap;

struct HTCOLOR {
  QRgb text = 0;
  QRgb back = 0;
  QRgb selectedText = 0;
  QRgb selectedBack = 0;
  bool link = false;
};

class CHTCtrl : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kDragTimerMs = 100;
  static constexpr int kContextMenuSlop = 5;

  explicit CHTCtrl(QWidget* parent = nullptr, double marginFactor = 1.0);
  ~CHTCtrl() override;

  // Shows the text (see HTCtrlLogic::SetText): the control keeps a share of it.
  void SetText(std::shared_ptr<CUniStr> text);
  void SetText(std::u16string_view text);
  void AddColorRun(uint32_t offset, uint32_t length, int kind);
  // The first count kinds take entries, the others the desktop's defaults.
  void SetColorTable(const HTCOLOR* entries, int count);
  const HTCOLOR& ColorOf(int kind) const { return m_colors[static_cast<size_t>(kind)]; }
  // font null: the own fixed-pitch font. extraSpacing: a fraction of the text height.
  void SetTextFont(const QFont* font, double extraSpacing);
  // Kept for the texts set later; null: no rule.
  void SetBreakRules(std::shared_ptr<const CUnicodeMap> noBegin, std::shared_ptr<const CUnicodeMap> noEnd);
  void SetWrapLimits(int minColumns, int maxColumns, int hangingColumns);

  void Copy();
  std::u16string GetSelectedText() const { return m_logic.SelectedText(); }
  bool HasSelection() const { return m_logic.HasSelection(); }
  void SelectAll();
  void MoveToStart(bool extend);
  void MoveToEnd(bool extend);
  bool ScrollLinesDown(int n);
  bool ScrollLinesUp(int n);
  bool ScrollPageDown();
  bool ScrollPageUp();
  bool ScrollLineDown() { return ScrollLinesDown(1); }
  bool ScrollLineUp() { return ScrollLinesUp(1); }
  bool NextRunOfKind(int kind);
  bool PrevRunOfKind(int kind);
  bool GetLinkAt(int line, int column, std::u16string& text) const;

  const HTCtrlLogic& Logic() const { return m_logic; }
  // The data a drag of the selection offers: UTF-8 text with LF line ends.
  static QMimeData* MakeDragData(std::u16string_view text);
  // Repaints since the widget was shown, for tests of what a move repaints.
  int PaintedLines() const { return m_paintedLines; }

 protected:
  virtual void OnContextMenuSelection(QWidget* window, QPoint point);
  virtual void OnContextMenuLink(QWidget* window, QPoint point, const std::u16string& link);
  virtual void OnContextMenuPlain(QWidget* window, QPoint point);
  virtual void OnLinkClick(const std::u16string& link);
  virtual int GetPageScrollPercent() { return 100; }
  virtual int GetWheelScrollLines(Qt::KeyboardModifiers modifiers, int delta, QPoint point);
  virtual int GetRightClickMode() { return 1; }
  virtual bool CanDragSelection() { return true; }
  // Runs a drag of the selection; true when something was dropped. Tests replace it.
  virtual bool RunDragOut();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool event(QEvent* event) override;

  HTCtrlLogic& MutableLogic() { return m_logic; }
  // Repaints what the last operation changed and updates the scroll bar.
  void Refresh();

 private:
  void ApplyMetrics();
  void PaintLine(class QPainter& painter, int line, int y, const QRect& clip);
  void UpdateScrollBar();
  // A point of the window in the text's own x: the pane may be scrolled sideways.
  QPoint ToText(QPoint point) const { return {point.x() + m_left, point.y()}; }
  // Scrolls sideways just enough for the caret to show.
  void ShowCaretSideways();
  void UpdateCursorShape(QPoint point, Qt::KeyboardModifiers modifiers);
  void EndDrag();
  void StartDragOut(QPoint point);

  HTCtrlLogic m_logic;
  std::array<HTCOLOR, kHTColorKinds> m_colors{};
  double m_marginFactor;
  QFont m_font;
  double m_extraSpacing = 0.0;
  int m_ascent = 12;
  std::shared_ptr<const CUnicodeMap> m_noBegin;
  std::shared_ptr<const CUnicodeMap> m_noEnd;
  QBasicTimer m_dragTimer;
  QPoint m_lastMouse;
  int m_wheelRest = 0;
  bool m_syncingScrollBar = false;
  int m_paintedLines = 0;
  int m_shownTop = 0;  // the top line the window contents show
  int m_left = 0;      // pixels of the text scrolled off to the left
};

}  // namespace taruvo
