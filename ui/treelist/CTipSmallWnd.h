// The small window a tree and list control lays exactly over a row whose
// text is cut off, drawing the same text at the same character positions.
// It hides as soon as the cursor leaves it (checked every 50 ms, so a still
// cursor is noticed too) and passes clicks and the wheel on.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace taruvo {

class CTipSmallWnd : public QWidget {
 public:
  static constexpr int kCheckMs = 50;

  // `owner` receives the clicks when click-through is off (and when nothing
  // lies under the cursor).
  explicit CTipSmallWnd(QWidget* owner);

  // Shows the tip over `rect` (in the owner's coordinates). Returns 1.
  int Show(QRect rect, std::u16string text, std::vector<int> widths, const QFont& font, QColor textColor,
           QColor background, int leftInset, int topInset);
  int Hide();
  bool IsShown() const { return m_shown; }
  const std::u16string& Text() const { return m_text; }

  // On: a click hides the tip and goes to the window under the cursor; off:
  // the tip stays and the owner gets the click at the same place of its row.
  void SetClickThrough(bool on) { m_clickThrough = on; }
  // Where the cursor is, in global coordinates (tests replace it).
  void SetCursorSource(std::function<QPoint()> source) { m_cursor = std::move(source); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void CheckCursor();
  void PassOn(QMouseEvent* event);

  QPointer<QWidget> m_owner;
  std::u16string m_text;
  std::vector<int> m_widths;
  QFont m_font;
  QColor m_textColor;
  QColor m_background;
  int m_leftInset = 0;
  int m_topInset = 0;
  bool m_shown = false;
  bool m_clickThrough = true;
  QTimer m_timer;
  std::function<QPoint()> m_cursor;
};

}  // namespace taruvo
