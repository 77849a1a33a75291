// A test double of the dial-up line for the access thread's tests: every
// dial fails with "not available" (or, when told, succeeds on a line new or
// found up), and dials, hang-ups and the system's own dialling are counted;
// nothing is dialled or hung up.
#pragma once

#include "appcore/access/DialUpConnection.h"

namespace taruvo::test {

class FakeDialUp final : public DialUpConnection {
 public:
  bool Dial(const std::u16string& /*entry*/, const std::u16string& /*user*/, const std::u16string& /*password*/,
            const std::atomic<bool>& /*stop*/, std::u16string& statusText, bool& reused) override {
    ++dials;
    reused = connects && lineUp;
    statusText = connects ? u"ダイヤルアップ接続を完了しました。" : kDialUpNotAvailableText;
    return connects;
  }
  void HangUp() override { ++hangUps; }
  void AutoDial() override { ++autoDials; }
  bool connects = false;  // true: a dial brings the line up
  bool lineUp = false;    // with connects: the line was up already
  int dials = 0;
  int hangUps = 0;
  int autoDials = 0;
};

}  // namespace taruvo::test
