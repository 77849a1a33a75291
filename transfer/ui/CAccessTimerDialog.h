// The timer-access dialog, "タイマーアクセス" (dialog 161), modal: what the
// timer access does, for which accounts, and when. It edits the live
// schedule itself: "セットする" stores the entries switched on and then checks
// them (a refusal keeps the dialog open with the entries stored);
// "セットしない" (and closing) stores them with the schedule switched off.
// "ヘルプ" follows the help policy of every dialog.
#pragma once

#include <QDialog>
#include <array>

#include "transfer/access/TimerChoice.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace taruvo {

class CTimerData;

class CAccessTimerDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpId = 57670;

  CAccessTimerDialog(CTimerData& schedule, const CAccountArray& accounts, QWidget* parent = nullptr);

  TimerChoice Choice() const;

 public slots:
  void accept() override;
  void reject() override;

 signals:
  void helpRequested();

 private:
  void UpdateControls();
  QLineEdit* FieldEdit(TimerField field) const;

  CTimerData& m_schedule;
  QCheckBox* m_mail = nullptr;
  QCheckBox* m_toDo = nullptr;
  QCheckBox* m_clearNew = nullptr;
  QRadioButton* m_ownSettings = nullptr;
  QRadioButton* m_listed = nullptr;
  QListWidget* m_accounts = nullptr;
  std::array<QRadioButton*, 3> m_types{};
  QLineEdit* m_time = nullptr;
  QLineEdit* m_timeList = nullptr;
  QLineEdit* m_from = nullptr;
  QLineEdit* m_to = nullptr;
  QLineEdit* m_interval = nullptr;
};

}  // namespace taruvo
