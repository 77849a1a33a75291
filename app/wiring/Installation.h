// What one installer put in place, as an owner: its destruction undoes the
// installations in the reverse of the order they were made, so a run's
// teardown is the reverse of its start by construction.
#pragma once

#include <functional>
#include <vector>

namespace taruvo {

class Installation {
 public:
  Installation() = default;
  Installation(Installation&& other) noexcept;
  Installation& operator=(Installation&& other) noexcept;
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;
  ~Installation();

  // Undo runs when this owner goes, after every undo added later.
  void OnEnd(std::function<void()> undo);
  // Installs service into a process-wide slot through its setter and
  // empties the slot again at the end.
  template <class Setter, class T>
  void Slot(Setter set, T* service) {
    static_cast<void>(set(service));
    OnEnd([set] { static_cast<void>(set(nullptr)); });
  }

 private:
  void UndoAll() noexcept;
  std::vector<std::function<void()>> m_undo;
};

}  // namespace taruvo
