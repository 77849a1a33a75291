// Answers to files that another open holds or that cannot be written yet:
// the retry prompt, making a path writable, and a delete that falls back to
// emptying the file.
#pragma once

#include <filesystem>

namespace taruvo {

// Asks the user whether to retry an operation on a file in use; true means
// retry. first is the file (or a rename's source), second empty or the
// rename's target. On an access thread it gives up at once without asking.
[[nodiscard]] bool PromptSharingViolation(const std::filesystem::path& first,
                                          const std::filesystem::path& second = {});

// Tries to make a write to path possible: a missing file gets its parent
// folder created (one level only, mode 0700); an existing file without the
// owner's write permission gets it. True when it changed something.
[[nodiscard]] bool PrepareWritePath(const std::filesystem::path& path);

// Deletes the file; when that fails and the file still exists, empties it.
// A symbolic link is deleted itself and never followed or emptied. True when
// the file is gone or empty afterwards.
[[nodiscard]] bool DeleteOrTruncateFile(const std::filesystem::path& path);

}  // namespace taruvo
