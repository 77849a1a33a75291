// A test double of the access thread for the gate tests: records each start
// and stop, and finishes each access at once.
#pragma once

#include <functional>
#include <vector>

#include "appcore/access/AccessThread.h"

namespace taruvo::test {

class FakeAccessThread final : public AccessThread {
 public:
  bool Start(const AccessStartRequest& request, const std::vector<uint32_t>& /*accounts*/,
             std::function<void()> finished) override {
    if (m_refuse) return false;
    m_starts.push_back(request);
    if (finished) finished();
    return true;
  }
  void Stop(bool force) override { m_stops.push_back(force); }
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

}  // namespace taruvo::test
