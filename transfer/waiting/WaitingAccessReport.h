// Stands in for the status window's side of an access until the window
// exists: keeps every call, for tests and for the access thread to hand on.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "transfer/AccessContext.h"

namespace taruvo {

class WaitingAccessReport final : public AccessReport {
 public:
  struct Error {
    std::u16string label;
    std::u16string text;
  };
  void ReportError(std::u16string_view label, std::u16string_view text) override;
  void ReportProgress(std::u16string_view text) override;
  void SetProgress(int kind, int64_t value) override;
  void SetNewMail() override;
  void SetHangUpCheck(bool on) override;

  std::vector<Error> Errors() const;
  std::u16string ErrorText() const;     // all error texts joined
  std::u16string ProgressText() const;  // all progress texts joined
  std::vector<std::pair<int, int64_t>> ProgressValues() const;
  bool NewMail() const;
  std::vector<bool> HangUpChecks() const;

 private:
  mutable std::mutex m_lock;
  std::vector<Error> m_errors;
  std::u16string m_progress;
  std::vector<std::pair<int, int64_t>> m_values;
  bool m_newMail = false;
  std::vector<bool> m_hangUpChecks;
};

}  // namespace taruvo
