// Stands in for the access thread of the transfer subsystem until it is
// built: records each start and stop, and finishes each access at once.
#pragma once

#include <vector>

#include "app/core/access/AccessThread.h"

namespace taruvo {

class WaitingAccessThread final : public AccessThread {
 public:
  bool Start(const AccessStartRequest& request, const std::vector<uint32_t>& accounts,
             std::function<void()> finished) override;
  void Stop(bool force) override;
  bool Join(std::chrono::milliseconds) override { return true; }

  const std::vector<AccessStartRequest>& Starts() const { return m_starts; }
  const std::vector<bool>& Stops() const { return m_stops; }
  // Makes the next starts refuse (for the roll-back of a refused start).
  void SetRefuse(bool refuse) { m_refuse = refuse; }

 private:
  std::vector<AccessStartRequest> m_starts;
  std::vector<bool> m_stops;
  bool m_refuse = false;
};

}  // namespace taruvo
