// The temporary files a nested-mail window reads: one per window, in the
// data folder's "$$TEMP$$" folder, named NESTMAIL00000001.tmp, …02.tmp… in
// the order of the run, made new (never over a file or through a link),
// readable by the user alone, and removed when the window closes.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

// Follows the path of the file that could not be made.
inline constexpr char16_t kCannotMakeNestMailFile[] = u"を作成できません。";

// The next name of the run: dataFolder/"$$TEMP$$"/"NESTMAIL%08d.tmp" with
// the counter incremented first (so the first name ends in 00000001).
std::filesystem::path MakeNestMailTempPath(const std::filesystem::path& dataFolder);
// A new run's counter (0); the start of the program and tests use it.
void ResetNestMailTempCounter();

// Copies the part file (an extracted message/rfc822 part) into the next
// temporary file and gives its path in made. The file is created with
// O_EXCL|O_NOFOLLOW and mode 0600; a name that is taken (a file left by a
// run that ended abruptly) is passed over for the next one. Every write is
// checked: a short copy removes what was made and fails with the file's name.
[[nodiscard]] Outcome CreateNestMailTempFile(const std::filesystem::path& dataFolder,
                                             const std::filesystem::path& partFile, std::filesystem::path& made);

// Removes a temporary file made above (a link in its place is removed, never
// followed). Nothing happens for an empty path.
void RemoveNestMailTempFile(const std::filesystem::path& path);

}  // namespace taruvo
