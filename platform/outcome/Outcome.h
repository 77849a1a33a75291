// The one way an operation that can fail tells its caller: success, or a
// failure that names the file it concerns (if any) and says what went wrong.
// The operation itself shows nothing; the caller decides whether to show it
// (ShowFailure), log it or pass it on.
#pragma once

#include <cassert>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace taruvo {

struct Failure {
  std::filesystem::path path;  // the file concerned; empty when none
  std::u16string text;         // the message; follows the path when there is one

  // What the user reads: the path (when there is one) followed by the text.
  std::u16string Message() const;
};

class [[nodiscard]] Outcome {
 public:
  // Success.
  Outcome() = default;
  // A failure; implicit, so that `return Failure{path, text};` reads plainly.
  Outcome(Failure failure) : m_failure(std::move(failure)) {}

  bool Succeeded() const { return !m_failure.has_value(); }
  explicit operator bool() const { return Succeeded(); }
  // What went wrong; only for an outcome that did not succeed.
  const Failure& Error() const {
    assert(m_failure.has_value());
    return *m_failure;
  }

 private:
  std::optional<Failure> m_failure;
};

}  // namespace taruvo
