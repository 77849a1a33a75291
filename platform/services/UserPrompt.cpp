/*
 * Routes messages and questions to a prompt chosen anew on each CurrentPrompt call. The
 * user-interface thread gets the installed prompt, or the silent one while none is installed;
 * access threads and other workers get one that answers questions with false at once. A worker's
 * message is posted to the user-interface thread, where a fresh lookup finds the prompt that shows
 * it.
 */
#include "platform/services/UserPrompt.h"

#include <cstdio>
#include <string>

#include "platform/services/AccessThread.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/ProcessService.h"
#include "platform/services/UiPost.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

void WriteToStandardError(std::u16string_view text) {
  std::fprintf(stderr, "%s\n", Utf16ToUtf8(text).c_str());
}

class SilentPrompt final : public UserPrompt {
 public:
  void Message(std::u16string_view text, Kind) override { WriteToStandardError(text); }
  // Refuses even when the default is yes, unlike the unattended prompt.
  bool YesNo(std::u16string_view, bool) override { return false; }
  bool OkCancel(std::u16string_view) override { return false; }
  bool SharingViolation(std::u16string_view, std::u16string_view) override { return false; }
};

class UnattendedUserPrompt final : public UserPrompt {
 public:
  void Message(std::u16string_view text, Kind) override { WriteToStandardError(text); }
  // Takes the caller's default as the answer and logs it: a question with defaultYes true is
  // written with " -> yes" after it and returns true.
  bool YesNo(std::u16string_view text, bool defaultYes) override {
    WriteToStandardError(std::u16string(text) + (defaultYes ? u" -> yes" : u" -> no"));
    return defaultYes;
  }
  bool OkCancel(std::u16string_view text) override {
    WriteToStandardError(std::u16string(text) + u" -> cancel");
    return false;
  }
  bool SharingViolation(std::u16string_view first, std::u16string_view second) override {
    WriteToStandardError(std::u16string(first) + u" " + std::u16string(second) + u" -> give up");
    return false;
  }
};

// What a worker or access thread reaches: it never waits for the user.
class OffUiThreadPrompt final : public UserPrompt {
 public:
  void Message(std::u16string_view text, Kind kind) override;
  bool YesNo(std::u16string_view, bool) override { return false; }
  bool OkCancel(std::u16string_view) override { return false; }
  bool SharingViolation(std::u16string_view, std::u16string_view) override { return false; }
};

// Passes each call on to the prompt current at that moment.
class FollowingUserPrompt final : public UserPrompt {
 public:
  void Message(std::u16string_view text, Kind kind) override { CurrentPrompt().Message(text, kind); }
  bool YesNo(std::u16string_view text, bool defaultYes) override { return CurrentPrompt().YesNo(text, defaultYes); }
  bool OkCancel(std::u16string_view text) override { return CurrentPrompt().OkCancel(text); }
  bool SharingViolation(std::u16string_view first, std::u16string_view second) override {
    return CurrentPrompt().SharingViolation(first, second);
  }
};

SilentPrompt g_silentPrompt;
FollowingUserPrompt g_following;
OffUiThreadPrompt g_offUiThreadPrompt;
UnattendedUserPrompt g_unattended;
ProcessService<UserPrompt> g_prompt{g_silentPrompt};

void OffUiThreadPrompt::Message(std::u16string_view text, Kind kind) {
  if (!IsAutoPilotThread()) {
    // The prompt is looked up when the message is shown, so a prompt
    // uninstalled meanwhile is never reached.
    if (PostToUi([text = std::u16string(text), kind] { CurrentPrompt().Message(text, kind); })) return;
  }
  // Reached on an access thread, which never posts, and on another worker when the post was
  // refused, so the text still comes out somewhere.
  WriteToStandardError(text);
}

}  // namespace

UserPrompt& CurrentPrompt() {
  // The access mark counts before the thread does: even the user-interface thread gets the prompt
  // that never waits while an AccessThreadScope is alive on it.
  if (IsAutoPilotThread() || !IsUiThread()) return g_offUiThreadPrompt;
  return g_prompt.Current();
}

UserPrompt* SetCurrentPrompt(UserPrompt* prompt) { return g_prompt.Install(prompt); }

// Handing it out does not install it; it takes effect only where a caller passes it on or installs
// it.
UserPrompt& UnattendedPrompt() { return g_unattended; }

// Must not be installed with SetCurrentPrompt: on the user-interface thread CurrentPrompt would
// then return this same object, and each call would recurse without end.
UserPrompt& FollowingPrompt() { return g_following; }

void TellUser(std::u16string_view text, UserPrompt::Kind kind) { CurrentPrompt().Message(text, kind); }

void ShowFailure(const Failure& failure, UserPrompt::Kind kind) { ShowFailure(CurrentPrompt(), failure, kind); }

void ShowFailure(UserPrompt& prompt, const Failure& failure, UserPrompt::Kind kind) {
  // A failure without text is a refusal that has nothing to tell.
  const std::u16string message = failure.Message();
  if (!message.empty()) prompt.Message(message, kind);
}

}  // namespace taruvo
