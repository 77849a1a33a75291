// The one place where file names are compared without regard to case: names
// and folders recorded on Windows, whose file systems ignore case. Each
// character is lowered by its simple Unicode mapping, independent of locale.
#pragma once

#include <string_view>

namespace taruvo {

// True when both have the same length and equal characters once lowered.
[[nodiscard]] bool PathEqualsNoCase(std::u16string_view a, std::u16string_view b);

// True when text begins with prefix, compared as PathEqualsNoCase does.
[[nodiscard]] bool PathStartsWithNoCase(std::u16string_view text, std::u16string_view prefix);

// Matches a file name against a pattern in which '*' stands for any run of
// characters and '?' for exactly one. As on Windows, a pattern ending in ".*"
// also matches what the pattern without those two characters matches, so
// "*.*" matches every name and "readme.*" matches "README".
[[nodiscard]] bool WildcardMatchesNoCase(std::u16string_view pattern, std::u16string_view name);

}  // namespace taruvo
