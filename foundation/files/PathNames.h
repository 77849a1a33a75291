// Splitting, joining and rewriting path names held as UTF-16 text. The
// separator is '/'; a backslash is an ordinary file-name character here, so
// paths read from Windows-written files are converted before they get here.
// None of these touch the file system.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

struct PathParts {
  std::u16string folder;     // up to and including the last '/'; empty when none
  std::u16string name;       // the rest before its last dot
  std::u16string extension;  // from the rest's last dot, dot included; empty when none
};

[[nodiscard]] PathParts SplitPath(std::u16string_view path);

// The path without the extension of its last component: cut at the last dot
// after the last '/'; unchanged when that component has no dot.
[[nodiscard]] std::u16string StripExtension(std::u16string_view path);

// Removes one final '/', except from the root "/" itself.
void RemoveTrailingBackslash(std::u16string& path);

// A copy without one final '/', with no exception for the root.
[[nodiscard]] std::u16string WithoutTrailingBackslash(std::u16string_view path);

// The folder and the relative name joined with exactly one '/' between them
// (separators at the folder's end and the name's start are merged). An empty
// folder gives the name unchanged, never a path from the root.
[[nodiscard]] std::u16string CombinePath(std::u16string_view folder, std::u16string_view name);

// Rewrites a stored path after a folder moved. A text equal to the old folder
// becomes the new folder; otherwise every occurrence of the old folder
// followed by '/', anywhere in the text (a command line holds several paths),
// gets the new folder in its place. When the old folder is the root only a
// leading occurrence counts. Folders compare without regard to case (they may have
// been recorded on Windows). Returns whether the text changed; an empty old
// folder changes nothing.
bool ReplacePathPrefix(std::u16string& text, std::u16string_view oldFolder, std::u16string_view newFolder);

}  // namespace taruvo
