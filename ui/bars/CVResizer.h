// The thin strip at the right edge of a resizable bar: dragging it shows a
// tracking line over the frame and, on release, tells the bar the new width.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class QRubberBand;

namespace taruvo {

// What the strip tells its bar.
class VResizerListener {
 public:
  virtual ~VResizerListener() = default;
  virtual void OnResizeBegin() = 0;
  // The width is already within the limits.
  virtual void OnResizeEnd(int width) = 0;
};

class CVResizer : public QWidget {
 public:
  // `frame` is the window whose client area the bar may not outgrow.
  CVResizer(QWidget* bar, VResizerListener* listener, QWidget* frame);
  ~CVResizer() override;

  bool Dragging() const { return m_dragging; }
  int Offset() const { return m_offset; }
  // The tracking line's rectangle in the frame's coordinates.
  QRect TrackingRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int FrameClientWidth() const;
  void EndDrag(bool report);

  VResizerListener* m_listener;
  QPointer<QWidget> m_frame;
  bool m_dragging = false;
  int m_pressX = 0;
  QRect m_startRect;  // the strip in the frame's coordinates when the drag began
  int m_offset = 0;
  QRubberBand* m_line = nullptr;
};

}  // namespace taruvo
