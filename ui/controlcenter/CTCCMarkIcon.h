// A small window that shows one mark icon and passes clicks on it to a
// neighbouring control of the same parent, as if the click had been there.
#pragma once

#include <QWidget>
#include <cstdint>

namespace taruvo {

class CTArticleMark;

class CTCCMarkIcon final : public QWidget {
 public:
  explicit CTCCMarkIcon(QWidget* parent = nullptr);

  // The caller repaints. `source` (may be null) outlives the icon.
  void SetMark(const CTArticleMark* source, uint32_t code, uint32_t state, int siblingId);

  uint32_t Code() const { return m_code; }
  uint32_t State() const { return m_state; }
  int SiblingId() const { return m_siblingId; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PassOn(QMouseEvent* event);

  const CTArticleMark* m_source = nullptr;
  uint32_t m_code = 0;
  uint32_t m_state = 0;
  int m_siblingId = 0;
};

}  // namespace taruvo
