// One process-wide service (the prompt, the progress sink, the text measurer,
// ...): a fallback that is always there, or none, and the one the application
// installed. Reaching and installing it are safe from any thread. An installed
// service stays alive until it has been uninstalled and no thread uses it any
// more. Every installable service of the program is one of these.
#pragma once

#include <atomic>
#include <cassert>

namespace taruvo {

template <class T>
class ProcessService {
 public:
  // A slot without a fallback: Find() answers null while nothing is installed.
  constexpr ProcessService() noexcept = default;
  // The fallback is answered while nothing is installed; it lives as long as the slot.
  explicit constexpr ProcessService(T& fallback) noexcept : m_fallback(&fallback) {}
  ProcessService(const ProcessService&) = delete;
  ProcessService& operator=(const ProcessService&) = delete;

  // Only for a slot with a fallback, or one known to hold a service.
  T& Current() const noexcept {
    T* service = Find();
    assert(service != nullptr);
    return *service;
  }
  // The installed service, else the fallback, else null.
  T* Find() const noexcept {
    T* installed = m_installed.load(std::memory_order_acquire);
    return installed != nullptr ? installed : m_fallback;
  }
  // The installed service alone (null while the fallback answers).
  T* Installed() const noexcept { return m_installed.load(std::memory_order_acquire); }
  // Installs service (null restores the fallback) and returns the previous one.
  T* Install(T* service) noexcept { return m_installed.exchange(service, std::memory_order_acq_rel); }
  // Uninstalls service if it is still the one installed (a window closing
  // after another took its place leaves the newer one).
  void Uninstall(T* service) noexcept {
    (void)m_installed.compare_exchange_strong(service, nullptr, std::memory_order_acq_rel);
  }

 private:
  T* m_fallback = nullptr;
  std::atomic<T*> m_installed{nullptr};
};

}  // namespace taruvo
