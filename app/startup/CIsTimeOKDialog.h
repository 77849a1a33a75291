// Dialog 511: on the first run, asks the user to confirm that the computer's
// clock is right, showing the current local time and keeping it current
// while the dialog is open.
#pragma once

#include <QDialog>
#include <QString>

#include <ctime>
#include <functional>

class QLabel;

namespace taruvo {

class CIsTimeOKDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 511;
  static constexpr int kTimeId = 1690;

  // clock gives the current time (the system clock when empty).
  explicit CIsTimeOKDialog(std::function<std::time_t()> clock = {}, QWidget* parent = nullptr);

  // Fills the time text again; the label changes only when the text does.
  void Refresh();

 private:
  std::function<std::time_t()> m_clock;
  QLabel* m_time = nullptr;
  QString m_shown;
};

}  // namespace taruvo
