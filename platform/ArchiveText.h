// How archives turn their 8-bit strings into wide text and back: the 8-bit
// form holds code page 932 text.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

std::u16string ArchiveAnsiToWide(std::string_view bytes);
std::string ArchiveWideToAnsi(std::u16string_view text);

}  // namespace taruvo
