// "既定値の色の設定": whether the fonts-and-colours page resets the
// selected item's colours or every item's.
#pragma once

#include <QDialog>

class QButtonGroup;

namespace taruvo {

class CResetColorDialog final : public QDialog {
  Q_OBJECT

 public:
  enum Choice { kSelectedOnly = 0, kEveryItem = 1 };

  explicit CResetColorDialog(QWidget* parent = nullptr);
  // -1 (no choice) until set; the page sets kSelectedOnly before showing it.
  int value = -1;

  int exec() override;

 public slots:
  void accept() override;

 private:
  QButtonGroup* m_choice;
};

}  // namespace taruvo
