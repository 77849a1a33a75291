// A status line in memory for tests: what a progress display shows, in
// order, and the depth of the wait cursor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ProgressSink.h"

namespace taruvo::test {

class MemoryProgressSink final : public ProgressSink {
 public:
  std::u16string StatusText() override { return text; }
  void SetStatusText(std::u16string_view t) override {
    text = t;
    shown.push_back(text);
  }
  void BeginWait() override { ++waitDepth; }
  void EndWait() override { --waitDepth; }
  bool CancelRequested() override { return false; }

  std::u16string text = u"Ready";
  std::vector<std::u16string> shown;
  int waitDepth = 0;
};

}  // namespace taruvo::test
