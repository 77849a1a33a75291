// Saving a draft of the compose window: the text (.STX), then its line flags
// (.ST$); the text's save alone says whether the draft is saved.
#pragma once

#include <filesystem>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CTediData;
class UserPrompt;

// The line-flag file and the autosave file that go with a draft path.
std::filesystem::path LineFlagPath(const std::filesystem::path& draft);   // .ST$
std::filesystem::path AutoBackupPath(const std::filesystem::path& draft);  // .CC$

// The question asked before a truncated text replaces the file it came from.
inline constexpr std::u16string_view kSaveTruncatedQuestion =
    u"行数が多すぎたため、テキストの一部が切り捨てられています。このまま保存すると切り捨てた部分は失われます。保存しますか？";

// Writes the draft's text and then its line flags (which clears the change
// bits), the flags also when the text could not be written; answers the
// text's outcome. A truncated text asks first through prompt; a "no" leaves
// both files as they were and returns a failure without text. Each file is
// replaced through a synced sibling.
[[nodiscard]] Outcome SaveDraft(CTediData& data, const std::filesystem::path& draft, UserPrompt& prompt);

}  // namespace taruvo
