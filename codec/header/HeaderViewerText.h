// The raw header of a mail as the header viewer shows it: every line
// decoded with the header's charset and hostile control characters made
// visible.
#pragma once

#include <string>
#include <string_view>

#include "codec/header/HeaderFieldLines.h"

namespace taruvo {

// The code page the lines are read with: the charset the header names when
// the table knows it, else ISO-2022-JP recognised by its escapes (which also
// reads ASCII and Shift_JIS bytes).
int HeaderViewerCodePage(const HeaderLines& lines);

// Each line decoded and followed by CR LF. Without a named charset a line
// whose 8-bit bytes form valid UTF-8 is read as UTF-8. Control characters
// other than tab (C0, DEL and C1) become visible escapes such as "\x1B", so
// that a header cannot hide text or fake line ends in the window.
std::u16string HeaderViewerText(const HeaderLines& lines);

// The escaping alone.
std::u16string EscapeControlCharacters(std::u16string_view text);

}  // namespace taruvo
