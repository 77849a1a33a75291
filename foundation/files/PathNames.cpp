// Path name arithmetic on UTF-16 text.
#include "foundation/files/PathNames.h"

#include "foundation/files/PathNoCase.h"

namespace taruvo {
namespace {

// Cuts, joins and rewrites paths purely as text around one separator. Splitting and extension
// stripping first find where the last component starts, so a dot in a folder name is not taken for
// an extension. Prefix rewriting compares without case and builds its result in a second string.
constexpr char16_t kSeparator = u'/';

// Index just past the last separator (0 when there is none).
size_t LastComponentStart(std::u16string_view path) {
  const size_t slash = path.rfind(kSeparator);
  return slash == std::u16string_view::npos ? 0 : slash + 1;
}

}  // namespace

PathParts SplitPath(std::u16string_view path) {
  const size_t start = LastComponentStart(path);
  const std::u16string_view rest = path.substr(start);
  const size_t dot = rest.rfind(u'.');
  PathParts parts;
  parts.folder = path.substr(0, start);
  // Without a dot the count is npos, which takes the whole rest; ".rc" gives an empty name and the
  // extension ".rc".
  parts.name = rest.substr(0, dot);
  if (dot != std::u16string_view::npos) {
    parts.extension = rest.substr(dot);
  }
  return parts;
}

std::u16string StripExtension(std::u16string_view path) {
  const size_t start = LastComponentStart(path);
  const size_t dot = path.rfind(u'.');
  // In "/a.b/c" the last dot is at 2 but the component starts at 5, so nothing is cut.
  if (dot == std::u16string_view::npos || dot < start) {
    return std::u16string(path);
  }
  return std::u16string(path.substr(0, dot));
}

void RemoveTrailingBackslash(std::u16string& path) {
  if (path.size() > 1 && path.back() == kSeparator) {
    path.pop_back();
  }
}

std::u16string WithoutTrailingBackslash(std::u16string_view path) {
  if (path.ends_with(kSeparator)) {
    path.remove_suffix(1);
  }
  return std::u16string(path);
}

std::u16string CombinePath(std::u16string_view folder, std::u16string_view name) {
  if (folder.empty()) {
    return std::u16string(name);
  }
  // The root becomes empty here and gets its '/' back from the join: "/" and "x" give "/x".
  while (folder.ends_with(kSeparator)) {
    folder.remove_suffix(1);
  }
  while (name.starts_with(kSeparator)) {
    name.remove_prefix(1);
  }
  std::u16string joined(folder);
  joined += kSeparator;
  joined += name;
  return joined;
}

bool ReplacePathPrefix(std::u16string& text, std::u16string_view oldFolder, std::u16string_view newFolder) {
  if (oldFolder.empty()) {
    return false;
  }
  // The loop below matches only the folder followed by '/', so the bare folder needs its own test.
  if (PathEqualsNoCase(text, oldFolder)) {
    text = newFolder;
    return true;
  }
  std::u16string prefix = WithoutTrailingBackslash(oldFolder);
  prefix += kSeparator;
  std::u16string replacement = WithoutTrailingBackslash(newFolder);
  replacement += kSeparator;
  // The root has no name of its own, so every separator would count as an
  // occurrence of it: only a leading one is taken then.
  const bool leadingOnly = prefix.size() == 1;
  std::u16string rewritten;
  bool changed = false;
  size_t at = 0;
  while (at < text.size()) {
    if ((!leadingOnly || at == 0) && PathStartsWithNoCase(std::u16string_view(text).substr(at), prefix)) {
      rewritten += replacement;
      // Continues behind the match in the old text, so inserted text is not matched again: moving
      // "/a" to "/a/b" turns "/a/x" into "/a/b/x".
      at += prefix.size();
      changed = true;
    } else {
      rewritten += text[at++];
    }
  }
  if (changed) {
    text = std::move(rewritten);
  }
  return changed;
}

}  // namespace taruvo
