// One process-wide service (the prompt, the progress sink, the text measurer,
// ...): a fallback that is always there and the one the application installed.
// Reaching and installing it are safe from any thread. An installed service
// stays alive until it has been uninstalled and no thread uses it any more.
#pragma once

#include <atomic>

namespace taruvo {

template <class T>
class ProcessService {
 public:
  // The fallback is answered while nothing is installed; it lives as long as the slot.
  explicit constexpr ProcessService(T& fallback) noexcept : m_fallback(fallback) {}
  ProcessService(const ProcessService&) = delete;
  ProcessService& operator=(const ProcessService&) = delete;

  T& Current() const noexcept {
    T* installed = m_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : m_fallback;
  }
  // Installs service (null restores the fallback) and returns the previous one.
  T* Install(T* service) noexcept { return m_installed.exchange(service, std::memory_order_acq_rel); }

 private:
  T& m_fallback;
  std::atomic<T*> m_installed{nullptr};
};

}  // namespace taruvo
