// A test double of an access's status side: keeps every call, for the
// protocol tests, fuzz targets and benches to read back.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "transfer/AccessContext.h"

namespace taruvo::test {

// Each override and each getter holds m_lock, and the getters return copies, so a test can read
// while another thread is still reporting. Each kind of call has its own store: the order within a
// kind is kept, but not whether an error came before or after a progress text.
class RecordingAccessReport final : public AccessReport {
 public:
  struct Error {
    std::u16string label;
    std::u16string text;
  };
  void ReportError(std::u16string_view label, std::u16string_view text) override {
    std::lock_guard guard(m_lock);
    // The views may point at text that is gone once the call returns, so both are copied into
    // strings.
    m_errors.push_back({std::u16string(label), std::u16string(text)});
  }
  void ReportProgress(std::u16string_view text) override {
    std::lock_guard guard(m_lock);
    // Nothing marks where one text ends: "ab" then "c" reads back as "abc".
    m_progress.append(text);
  }
  void SetProgress(int kind, int64_t value) override {
    std::lock_guard guard(m_lock);
    m_values.emplace_back(kind, value);
  }
  void SetNewMail() override {
    std::lock_guard guard(m_lock);
    // Set once and not cleared again, so repeated calls look like one.
    m_newMail = true;
  }
  void SetHangUpCheck(bool on) override {
    std::lock_guard guard(m_lock);
    m_hangUpChecks.push_back(on);
  }

  std::vector<Error> Errors() const {
    std::lock_guard guard(m_lock);
    return m_errors;
  }
  // All error texts joined.
  std::u16string ErrorText() const {
    std::lock_guard guard(m_lock);
    std::u16string all;
    for (const Error& error : m_errors) all += error.text;
    return all;
  }
  // All progress texts joined.
  std::u16string ProgressText() const {
    std::lock_guard guard(m_lock);
    return m_progress;
  }
  std::vector<std::pair<int, int64_t>> ProgressValues() const {
    std::lock_guard guard(m_lock);
    return m_values;
  }
  bool NewMail() const {
    std::lock_guard guard(m_lock);
    return m_newMail;
  }
  std::vector<bool> HangUpChecks() const {
    std::lock_guard guard(m_lock);
    return m_hangUpChecks;
  }

 private:
  // Mutable so that the const getters can lock it.
  mutable std::mutex m_lock;
  std::vector<Error> m_errors;
  std::u16string m_progress;
  std::vector<std::pair<int, int64_t>> m_values;
  bool m_newMail = false;
  std::vector<bool> m_hangUpChecks;
};

}  // namespace taruvo::test
