// The program's version as outgoing mail and restructured mail name it.
#pragma once

#include <string_view>

namespace taruvo {

inline constexpr std::string_view kProgramVersionText = "2.10";
inline constexpr std::string_view kProgramVersionSuffix = "";

}  // namespace taruvo
