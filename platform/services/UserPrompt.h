// How core code asks the user something: the application installs a Qt
// implementation, tests install a scripted one. Only the user-interface
// thread asks; any thread may call, see CurrentPrompt.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

class UserPrompt {
 public:
  enum class Kind { Information, Warning, Error };

  virtual ~UserPrompt() = default;

  // A message with an OK button.
  virtual void Message(std::u16string_view text, Kind kind) = 0;
  // A yes/no question; true means yes.
  virtual bool YesNo(std::u16string_view text, bool defaultYes) = 0;
  // An OK/cancel confirmation; true means OK.
  virtual bool OkCancel(std::u16string_view text) = 0;
  // The "file in use" prompt: first and second text are a path and an empty
  // text, or the source and target of a rename. True means retry.
  virtual bool SharingViolation(std::u16string_view first, std::u16string_view second) = 0;
};

// The prompt core code asks through. Without one installed, a silent prompt
// answers no, cancel and give up, and writes messages to standard error.
// Off the user-interface thread (and on an access thread) no dialog is ever
// shown: a question is answered no, cancel or give up at once, and a message
// is posted to the user-interface thread (an access thread's, or one that
// cannot be posted, goes to standard error).
UserPrompt& CurrentPrompt();
// Installs a prompt (null restores the silent one) and returns the previous one.
UserPrompt* SetCurrentPrompt(UserPrompt* prompt);

// The prompt of an end nobody watches (a termination signal): each
// question takes its own default answer (yes or no as asked; cancel; give
// up), and the question, the answer and every message go to standard error.
UserPrompt& UnattendedPrompt();

// A prompt that passes each call on to the one current at that moment: what
// the program hands to a service that keeps its prompt for the whole run,
// so that the unattended end's prompt still takes over from the dialogs.
UserPrompt& FollowingPrompt();

// Shows a text through the current prompt.
void TellUser(std::u16string_view text, UserPrompt::Kind kind = UserPrompt::Kind::Error);

struct Failure;
// Shows a failure an operation returned (its path, then its text) through
// the current prompt: the caller's choice, never the failing operation's.
void ShowFailure(const Failure& failure, UserPrompt::Kind kind = UserPrompt::Kind::Error);
// The same through a given prompt.
void ShowFailure(UserPrompt& prompt, const Failure& failure, UserPrompt::Kind kind = UserPrompt::Kind::Error);

}  // namespace taruvo
