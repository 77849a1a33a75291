// Dialog 173 "ツリー表示": whether a mailbox's window may switch to the
// tree view. The state is 1 allowed, 2 forbidden, 0 neither chosen; the
// caller applies it when the mailbox's window next opens.
#pragma once

#include <QDialog>
#include <cstdint>

class QRadioButton;

namespace taruvo {

class CEnableTreeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CEnableTreeDialog(int32_t state, QWidget* parent = nullptr);
  // After OK.
  int32_t State() const { return m_state; }

 public slots:
  void accept() override;

 private:
  int32_t m_state;
  QRadioButton* m_enable;
  QRadioButton* m_disable;
};

}  // namespace taruvo
