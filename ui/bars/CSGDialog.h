// A dialog with a size grip drawn in its lower-right corner, where the user
// resizes it (the address book dialog builds on it).
#pragma once

#include <QDialog>
#include <QRect>
#include <array>

namespace taruvo {

class CSGDialog : public QDialog {
 public:
  static constexpr int kGripSize = 12;

  explicit CSGDialog(QWidget* parent = nullptr);

  // The grip square of a client rectangle, and the six 2 x 2 dots drawn in it.
  static QRect GripRect(QRect client);
  static std::array<QRect, 6> GripDots(QRect client);
  // Whether a grip is drawn now (never while maximised).
  bool GripDrawn() const { return m_gripDrawn; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool m_gripDrawn = false;
  QRect m_lastGrip;
  bool m_resizing = false;
  QPoint m_pressGlobal;
  QSize m_pressSize;
};

}  // namespace taruvo
