// Case-insensitive comparison and wildcard matching of file names.
#include "foundation/files/PathNoCase.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <string>

namespace taruvo {
namespace {

// Code points of the text, each lowered; a lone surrogate stays as it is.
std::u32string Lowered(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const int32_t length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U16_NEXT(text.data(), i, length, c);
    out.push_back(static_cast<char32_t>(u_tolower(c)));
  }
  return out;
}

// Classic '*' and '?' matching, backtracking only to the most recent star.
bool MatchLowered(std::u32string_view pattern, std::u32string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t starAt = std::u32string_view::npos;
  size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starAt = p++;
      starName = n;
    } else if (starAt != std::u32string_view::npos) {
      p = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') {
    ++p;
  }
  return p == pattern.size();
}

}  // namespace

bool PathEqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && Lowered(a) == Lowered(b);
}

bool PathStartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && PathEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool WildcardMatchesNoCase(std::u16string_view pattern, std::u16string_view name) {
  const std::u32string loweredPattern = Lowered(pattern);
  const std::u32string loweredName = Lowered(name);
  if (MatchLowered(loweredPattern, loweredName)) {
    return true;
  }
  // Windows lets "name.*" match a name without a dot, and people rely on "*.*".
  const std::u32string_view view(loweredPattern);
  return view.ends_with(U".*") && MatchLowered(view.substr(0, view.size() - 2), loweredName);
}

}  // namespace taruvo
