// A test double of the dial-up line for the access thread's tests: every
// dial fails with "not available", counted, and nothing is dialled or hung up.
#pragma once

#include "appcore/access/DialUpConnection.h"

namespace taruvo::test {

class FakeDialUp final : public DialUpConnection {
 public:
  bool Dial(const std::u16string& /*entry*/, const std::u16string& /*user*/, const std::u16string& /*password*/,
            const std::atomic<bool>& /*stop*/, std::u16string& statusText, bool& reused) override {
    ++dials;
    reused = false;
    statusText = kDialUpNotAvailableText;
    return false;
  }
  void HangUp() override { ++hangUps; }
  bool Available() const override { return available; }
  bool available = true;  // false: as a system without dial-up
  int dials = 0;
  int hangUps = 0;
};

}  // namespace taruvo::test
