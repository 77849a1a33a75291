// The program's name as its windows and boxes show it, and its version as
// outgoing mail and restructured mail name it.
#pragma once

#include <string_view>

namespace taruvo {

inline constexpr std::u16string_view kProgramTitle = u"タルボ";
inline constexpr std::string_view kProgramVersionText = "2.10";
inline constexpr std::string_view kProgramVersionSuffix = "";

}  // namespace taruvo
