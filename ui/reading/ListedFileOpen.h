// Opening one listed file, the same way from every list of attached files:
// an enclosed mail in a nested-mail window, any other file through the
// shell-open gate (which refuses programs, scripts, desktop entries and
// anything marked executable, and names what it found).
#pragma once

#include <filesystem>

#include "ui/reading/CNestMailDoc.h"

namespace taruvo {

// fontSelection: the nested-mail window's lower-pane font (1 to 4); origin:
// the mail that held the part. False when nothing opened (the user was told,
// naming the file by its own name, not the folder it lies in).
bool OpenListedFile(const std::filesystem::path& path, bool messagePart, int fontSelection,
                    const NestMailOrigin& origin);

}  // namespace taruvo
