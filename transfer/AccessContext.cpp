// The access's reporting and stop test, and the recording status side.
#include "transfer/AccessContext.h"

#include <ctime>

#include "transfer/CMSC.h"

namespace taruvo {

AccessContext::AccessContext(AccessReport& report, CReceiveMailListsContainer& lists, std::filesystem::path folder)
    : m_report(report), serverLists(lists), dataFolder(std::move(folder)), startTime(std::time(nullptr)) {}

bool AccessContext::IsStopped() const {
  if (connection != nullptr && connection->IsAborted()) return true;
  return obeysStop && stopFlag != nullptr && stopFlag->load();
}

void AccessContext::ReportErrorUnlessStopped(std::u16string_view text) {
  if (obeysStop && stopFlag != nullptr && stopFlag->load()) return;
  m_report.ReportError(accountLabel, text);
}

void RecordedAccessReport::ReportError(std::u16string_view label, std::u16string_view text) {
  std::lock_guard guard(m_lock);
  m_errors.push_back({std::u16string(label), std::u16string(text)});
}

void RecordedAccessReport::ReportProgress(std::u16string_view text) {
  std::lock_guard guard(m_lock);
  m_progress.append(text);
}

void RecordedAccessReport::SetProgress(int kind, int64_t value) {
  std::lock_guard guard(m_lock);
  m_values.emplace_back(kind, value);
}

void RecordedAccessReport::SetNewMail() {
  std::lock_guard guard(m_lock);
  m_newMail = true;
}

void RecordedAccessReport::SetHangUpCheck(bool on) {
  std::lock_guard guard(m_lock);
  m_hangUpChecks.push_back(on);
}

std::vector<bool> RecordedAccessReport::HangUpChecks() const {
  std::lock_guard guard(m_lock);
  return m_hangUpChecks;
}

std::vector<RecordedAccessReport::Error> RecordedAccessReport::Errors() const {
  std::lock_guard guard(m_lock);
  return m_errors;
}

std::u16string RecordedAccessReport::ErrorText() const {
  std::lock_guard guard(m_lock);
  std::u16string all;
  for (const Error& error : m_errors) all += error.text;
  return all;
}

std::u16string RecordedAccessReport::ProgressText() const {
  std::lock_guard guard(m_lock);
  return m_progress;
}

std::vector<std::pair<int, int64_t>> RecordedAccessReport::ProgressValues() const {
  std::lock_guard guard(m_lock);
  return m_values;
}

bool RecordedAccessReport::NewMail() const {
  std::lock_guard guard(m_lock);
  return m_newMail;
}

}  // namespace taruvo
