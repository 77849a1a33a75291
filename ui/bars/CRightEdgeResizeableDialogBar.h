// A bar docked at the left edge of the main frame whose width the user drags
// at its right edge, within limits (the control center's bar builds on it).
#pragma once

#include <QRect>
#include <QWidget>

#include "ui/bars/CVResizer.h"

namespace taruvo {

class CRightEdgeResizeableDialogBar : public QWidget, private VResizerListener {
 public:
  static constexpr int kResizerId = 101;
  static constexpr int kInitialWidth = 128;
  // The bar asks for this height, so that it stretches over the frame.
  static constexpr int kFullHeight = 32767;

  // `frame` is the window the bar is docked in (its client width limits the bar).
  explicit CRightEdgeResizeableDialogBar(QWidget* frame);

  int BarWidth() const { return m_width; }
  // Sets the width within the limits of BarWidthLimits.h.
  void SetWidth(int width);
  // The client rectangle without the strip, shrunk by twice the border on every side.
  QRect GetInnerRect() const;
  CVResizer* Resizer() const { return m_resizer; }

  QSize sizeHint() const override { return {m_width, kFullHeight}; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnResizeBegin() override {}
  void OnResizeEnd(int width) override;
  void ApplyWidth(int width);

  QWidget* m_frame;
  int m_width = kInitialWidth;
  CVResizer* m_resizer;
};

}  // namespace taruvo
