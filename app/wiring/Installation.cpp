// The undo steps of one installer, run last first.
#include "app/wiring/Installation.h"

#include <utility>

namespace taruvo {

// Keeps the undo steps as a stack. A move hands them over and leaves the source empty, so no step
// runs twice.
Installation::Installation(Installation&& other) noexcept : m_undo(std::exchange(other.m_undo, {})) {}

Installation& Installation::operator=(Installation&& other) noexcept {
  if (this != &other) {
    UndoAll();
    m_undo = std::exchange(other.m_undo, {});
  }
  return *this;
}

Installation::~Installation() { UndoAll(); }

void Installation::OnEnd(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }

void Installation::UndoAll() noexcept {
  while (!m_undo.empty()) {
    std::function<void()> undo = std::move(m_undo.back());
    // Taken off before it runs, so a step is never found again on the stack.
    m_undo.pop_back();
    if (undo) undo();
  }
}

}  // namespace taruvo
