// Start-up's windows for tests and benchmarks that run the program's start:
// every question answered yes, nothing shown.
#pragma once

#include "appcore/startup/StartupFrontEnd.h"

namespace taruvo::test {

class AnsweringFrontEnd final : public StartupFrontEnd {
 public:
  bool CreateMainFrame() override { return true; }
  void DestroyMainFrame() override {}
  bool ConfirmClock() override { return true; }
  std::optional<std::u16string> AskStartPassword() override { return std::nullopt; }
  bool RetryWrongPassword() override { return false; }
};

}  // namespace taruvo::test
