// A UserPrompt for tests: answers from a script and records every question,
// so a test can check that the user was asked exactly what it expected.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/UserPrompt.h"

namespace taruvo::test {

class ScriptedPrompt final : public UserPrompt {
 public:
  struct Asked {
    std::string kind;   // "message", "yesno", "okcancel", "sharing"
    std::u16string text;
    std::u16string second;
    bool onUiThread = true;  // asked on the user-interface thread
    Kind messageKind = Kind::Information;  // the icon of a "message"
  };

  // Installs itself as the current prompt; the destructor restores the previous one.
  ScriptedPrompt();
  ~ScriptedPrompt() override;

  // Answers for the next questions, in order; when the script runs out the
  // answer is false (no, cancel, give up).
  void Answer(bool answer) { m_answers.push_back(answer); }
  // Called before each answer is given (for example to release a lock the
  // test holds when the prompt appears).
  void OnAsk(std::function<void(const Asked&)> hook) { m_hook = std::move(hook); }

  const std::vector<Asked>& History() const { return m_history; }

  void Message(std::u16string_view text, Kind kind) override;
  bool YesNo(std::u16string_view text, bool defaultYes) override;
  bool OkCancel(std::u16string_view text) override;
  bool SharingViolation(std::u16string_view first, std::u16string_view second) override;

 private:
  bool Next(std::string kind, std::u16string_view text, std::u16string_view second,
            Kind messageKind = Kind::Information);

  std::deque<bool> m_answers;
  std::vector<Asked> m_history;
  std::function<void(const Asked&)> m_hook;
  UserPrompt* m_previous;
};

}  // namespace taruvo::test
