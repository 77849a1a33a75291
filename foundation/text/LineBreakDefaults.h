// The program's first-run sets of characters that may not begin and may not
// end a line: the editor's and the mail's wrapping start from them, and the
// program's own messages are broken by them.
#pragma once

#include <string_view>

namespace taruvo {

inline constexpr std::u16string_view kDefaultNoBeginChars =
    u" .,｡､･?!)}]>｣．，。、・？！）｝］＞」〕》』】ﾟﾞ゜゛";
inline constexpr std::u16string_view kDefaultNoEndChars = u"({[<｢（｛［＜「〔《『【";

}  // namespace taruvo
