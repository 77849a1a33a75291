// The clipboard in the program's text forms: UTF-16, or multibyte bytes in
// code page 932 or UTF-8 (65001), converted on the way in and out.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

// Texts end at their first NUL, as clipboard text blocks always did.
void SetClipboardText(std::u16string_view text);
std::u16string ClipboardText();

// Multibyte text: code page 65001 is UTF-8, every other code page is read and
// written as 932 (characters without a form become "?"). Empty when the
// clipboard holds no text.
void SetClipboardMultiByte(std::string_view bytes, int codePage);
std::string ClipboardMultiByte(int codePage);

}  // namespace taruvo
