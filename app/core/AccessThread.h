// The access thread as the application starts and stops it. The thread
// belongs to the transfer subsystem, whose thread object is not built yet:
// until it is, ImmediateAccessThread records each start and finishes at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace taruvo {

struct AccessStartRequest {
  bool receive = true;       // M
  bool reservations = true;  // R
  bool clearNew = true;      // C
  bool hangUp = true;        // U
  bool timer = false;        // T: started by the timer
  uint64_t parameter = 0;    // handed on unchanged
  bool quitAfter = false;    // Q
  // The accounts by id in this order; none: the active accounts.
  std::optional<std::vector<uint32_t>> accounts;
  friend bool operator==(const AccessStartRequest&, const AccessStartRequest&) = default;
};

class AccessThread {
 public:
  virtual ~AccessThread() = default;
  // Starts an access over the chosen accounts; finished is called on the
  // user-interface thread once it has ended. False when the thread refuses
  // (another access still exists); finished is then never called.
  [[nodiscard]] virtual bool Start(const AccessStartRequest& request, const std::vector<uint32_t>& accounts,
                                   std::function<void()> finished) = 0;
  // Asks the access to end at its next stopping point, or at once (the live
  // connection aborted) with force.
  virtual void Stop(bool force) = 0;
  // Waits at most timeout for the thread to end; true when it has.
  [[nodiscard]] virtual bool Join(std::chrono::milliseconds timeout) = 0;
};

class ImmediateAccessThread final : public AccessThread {
 public:
  bool Start(const AccessStartRequest& request, const std::vector<uint32_t>& accounts,
             std::function<void()> finished) override;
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

}  // namespace taruvo
