// Renames that ask the user to retry when they fail, and a set of renames
// done as one unit: when one fails, those already done are undone.
#pragma once

#include <filesystem>
#include <vector>

namespace taruvo {

// Renames source to target (replacing an existing target file). On failure
// asks PromptSharingViolation(source, target) and retries while the user
// asks. True when the target exists afterwards; a source that is already
// gone counts as done when the target is there.
[[nodiscard]] bool RenameFileWithPrompt(const std::filesystem::path& source, const std::filesystem::path& target);

// RenameFileWithPrompt, except that a rename whose source name has exactly
// eight characters before its extension, into a longer name of the same
// folder, extension and first eight characters (compared without case), goes
// through a temporary name "<n>#<source name>" so it cannot collide with the
// short name of the target. When the second step fails the source name is
// restored: a bounded number of tries with growing pauses, each failed try
// asking again.
[[nodiscard]] bool ReplaceFileByRename(const std::filesystem::path& source, const std::filesystem::path& target);

struct RenamePair {
  std::filesystem::path source;
  std::filesystem::path target;
  friend bool operator==(const RenamePair&, const RenamePair&) = default;
};

struct RenameSetResult {
  bool ok = false;
  // After a failure: renames that could not be undone, so their files are
  // still under the target name.
  std::vector<RenamePair> notRestored;
  explicit operator bool() const { return ok; }
};

// Renames each existing source to its target, in order (a missing source is
// skipped). On the first failure the renames already done are undone, each
// once (its prompt retries as often as the user asks); what stays undone is
// listed in the result and written to standard error. sources and targets
// have the same length.
[[nodiscard]] RenameSetResult RenameFileSet(const std::vector<std::filesystem::path>& sources,
                                            const std::vector<std::filesystem::path>& targets);

}  // namespace taruvo
