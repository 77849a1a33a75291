// The application's default characters that may not begin or end a line, as
// the sets the line-breaking tests apply.
#pragma once

#include <string_view>

#include "codec/linebreak/CUnicodeMap.h"

namespace taruvo {

inline constexpr std::u16string_view kNoBeginDefault =
    u" .,｡､･?!)}]>｣．，。、・？！）｝］＞」〕》』】ﾟﾞ゜゛";
inline constexpr std::u16string_view kNoEndDefault = u"({[<｢（｛［＜「〔《『【";

struct DefaultBreakSets {
  DefaultBreakSets() {
    noBegin.Set(kNoBeginDefault, true);
    noEnd.Set(kNoEndDefault, true);
  }
  CUnicodeMapDynamic noBegin;
  CUnicodeMapDynamic noEnd;
};

}  // namespace taruvo
