// The access timer's view of TIMER.DAT's schedule (CTimerData).
#pragma once

#include "appcore/access/AccessPreparation.h"
#include "transfer/CTimerData.h"

namespace taruvo {

class TimerDataSchedule final : public TimerSchedule {
 public:
  // Holds a reference, so data must outlive this object; Disable writes straight into it.
  explicit TimerDataSchedule(CTimerData& data) : m_data(data) {}
  bool Enabled() const override { return m_data.TimerAccess != 0; }
  bool IsDue(int minuteOfDay) const override {
    // Splits the minute into hour and minute: 605 asks for 10 and 5. A negative minute is not due,
    // and the test keeps negative parts from reaching CTimerData.
    return minuteOfDay >= 0 && m_data.IsDue(minuteOfDay / 60, minuteOfDay % 60);
  }
  bool Once() const override { return m_data.Type == 0; }
  void Disable() override { m_data.TimerAccess = 0; }
  bool UsesListedAccounts() const override { return m_data.AccountFlag != 0; }
  bool Mail() const override { return m_data.Mail != 0; }
  bool ToDo() const override { return m_data.ToDo != 0; }
  bool ClearNew() const override { return m_data.ClearNew != 0; }

 private:
  CTimerData& m_data;
};

}  // namespace taruvo
