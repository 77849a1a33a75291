/*
 * Keeps one process-wide pointer to the installed prompt. While it is null, a silent prompt stands
 * in that prints messages to stderr as UTF-8.
 */
#include "platform/UserPrompt.h"

#include <atomic>
#include <cstdio>

#include "platform/WideText.h"

namespace taruvo {

namespace {

class SilentPrompt final : public UserPrompt {
 public:
  void Message(std::u16string_view text, Kind) override {
    std::fprintf(stderr, "%s\n", Utf16ToUtf8(text).c_str());
  }
  // With nobody to ask, each question is answered no, whatever default the caller passes.
  bool YesNo(std::u16string_view, bool) override { return false; }
  bool OkCancel(std::u16string_view) override { return false; }
  bool SharingViolation(std::u16string_view, std::u16string_view) override { return false; }
};

SilentPrompt g_silent;
std::atomic<UserPrompt*> g_current{nullptr};

}  // namespace

UserPrompt& CurrentPrompt() {
  UserPrompt* prompt = g_current.load();
  return prompt != nullptr ? *prompt : g_silent;
}

UserPrompt* SetCurrentPrompt(UserPrompt* prompt) { return g_current.exchange(prompt); }

}  // namespace taruvo
