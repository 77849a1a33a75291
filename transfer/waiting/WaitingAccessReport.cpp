// The recorded status side of an access.
#include "transfer/waiting/WaitingAccessReport.h"

#include "foundation/WaitingNotice.h"

namespace taruvo {

// Both texts are copied into owned strings, since the views need not outlive the call. Errors stay
// in the order they were reported, each under its own label.
void WaitingAccessReport::ReportError(std::u16string_view label, std::u16string_view text) {
  NoteWaitingUse("WaitingAccessReport");
  std::lock_guard guard(m_lock);
  m_errors.push_back({std::u16string(label), std::u16string(text)});
}

void WaitingAccessReport::ReportProgress(std::u16string_view text) {
  NoteWaitingUse("WaitingAccessReport");
  std::lock_guard guard(m_lock);
  // Texts run together with no separator, so the borders between calls are lost: "ab" then "c"
  // reads back as "abc".
  m_progress.append(text);
}

void WaitingAccessReport::SetProgress(int kind, int64_t value) {
  NoteWaitingUse("WaitingAccessReport");
  std::lock_guard guard(m_lock);
  // Values of the same kind are not merged; each call adds a pair, in call order.
  m_values.emplace_back(kind, value);
}

void WaitingAccessReport::SetNewMail() {
  NoteWaitingUse("WaitingAccessReport");
  std::lock_guard guard(m_lock);
  m_newMail = true;
}

void WaitingAccessReport::SetHangUpCheck(bool on) {
  NoteWaitingUse("WaitingAccessReport");
  std::lock_guard guard(m_lock);
  m_hangUpChecks.push_back(on);
}

// Like the other getters, this returns a copy made under the lock, so the caller can read it while
// another thread goes on reporting.
std::vector<bool> WaitingAccessReport::HangUpChecks() const {
  std::lock_guard guard(m_lock);
  return m_hangUpChecks;
}

std::vector<WaitingAccessReport::Error> WaitingAccessReport::Errors() const {
  std::lock_guard guard(m_lock);
  return m_errors;
}

std::u16string WaitingAccessReport::ErrorText() const {
  std::lock_guard guard(m_lock);
  std::u16string all;
  // The labels are left out, and no separator is added.
  for (const Error& error : m_errors) all += error.text;
  return all;
}

std::u16string WaitingAccessReport::ProgressText() const {
  std::lock_guard guard(m_lock);
  return m_progress;
}

std::vector<std::pair<int, int64_t>> WaitingAccessReport::ProgressValues() const {
  std::lock_guard guard(m_lock);
  return m_values;
}

bool WaitingAccessReport::NewMail() const {
  std::lock_guard guard(m_lock);
  return m_newMail;
}

}  // namespace taruvo
