// A test double of the access thread whose access runs until the test ends
// it, recording each start and stop request.
#pragma once

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "appcore/access/AccessThread.h"

namespace taruvo::test {

class HeldAccessThread final : public AccessThread {
 public:
  bool Start(const AccessStartRequest& request, const std::vector<uint32_t>&, std::function<void()> finished) override {
    starts.push_back(request);
    m_finished = std::move(finished);
    return true;
  }
  void Stop(bool force) override { stops.push_back(force); }
  bool Join(std::chrono::milliseconds) override { return true; }
  // Ends the running access, as its thread does when it is done.
  void Finish() {
    if (auto finished = std::exchange(m_finished, {})) finished();
  }

  std::vector<AccessStartRequest> starts;
  std::vector<bool> stops;

 private:
  std::function<void()> m_finished;
};

}  // namespace taruvo::test
