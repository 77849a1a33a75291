// The names an attached-file list shows: a line's path split into folder
// and name, and old upper-case short names shown in a friendlier case.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

struct FIListPathParts {
  std::u16string folder;  // empty when the path names no folder
  std::u16string name;
  bool separator = false;  // the path held a "/" between folder and name
};

// Splits at the last "/": the folder is the text before it ("/" for a file
// in the root), the name the text after it. Without one the whole path is
// the name.
FIListPathParts SplitFIListPath(std::u16string_view path);

// A name that looks like an old upper-case short name (no lower-case ASCII
// letter, none of tab, LF, CR, space, '"', '*', '+', ',', '/', ':', ';',
// '<', '=', '>', '?', '[', ']', '|', at most one dot, at most 8 characters
// before it and 3 after it) keeps its first character and has every later
// A-Z lowered: README.TXT becomes Readme.txt. Any other name is unchanged.
std::u16string NormalizeNameCase(std::u16string_view name);

}  // namespace taruvo
