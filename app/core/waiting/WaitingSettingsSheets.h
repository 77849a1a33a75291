// Stands in for the options subsystem's settings sheets (autopilot, sending,
// mail window, control center, other settings, the colour check) until
// their pages are built: records each request and answers as if cancelled,
// so nothing changes.
#pragma once

#include <vector>

#include "app/core/SettingsSheets.h"

namespace taruvo {

class WaitingSettingsSheets final : public SettingsSheets {
 public:
  struct Request {
    SettingsSheet sheet;
    bool atSpecialPage;
  };

  bool Show(SettingsSheet sheet, bool atSpecialPage) override;
  const std::vector<Request>& Requests() const { return m_requests; }

 private:
  std::vector<Request> m_requests;
};

}  // namespace taruvo
