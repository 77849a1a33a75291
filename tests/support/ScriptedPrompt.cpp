/*
 * Routes each kind of question through Next, which records it, runs the hook and then takes an
 * answer off the script.
 */
#include "tests/support/ScriptedPrompt.h"

#include "platform/services/UiPost.h"

namespace taruvo::test {

ScriptedPrompt::ScriptedPrompt() : m_previous(SetCurrentPrompt(this)) {}

ScriptedPrompt::~ScriptedPrompt() { SetCurrentPrompt(m_previous); }

bool ScriptedPrompt::Next(std::string kind, std::u16string_view text, std::u16string_view second,
                          Kind messageKind) {
  m_history.push_back({std::move(kind), std::u16string(text), std::u16string(second), IsUiThread(), messageKind});
  // The hook runs before the script is looked at, so it can still queue the answer to this very
  // question.
  if (m_hook) m_hook(m_history.back());
  if (m_answers.empty()) return false;
  const bool answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

// A message uses up a scripted answer too, though its result is dropped.
void ScriptedPrompt::Message(std::u16string_view text, Kind kind) { Next("message", text, {}, kind); }

bool ScriptedPrompt::YesNo(std::u16string_view text, bool) { return Next("yesno", text, {}); }

bool ScriptedPrompt::OkCancel(std::u16string_view text) { return Next("okcancel", text, {}); }

bool ScriptedPrompt::SharingViolation(std::u16string_view first, std::u16string_view second) {
  return Next("sharing", first, second);
}

}  // namespace taruvo::test
