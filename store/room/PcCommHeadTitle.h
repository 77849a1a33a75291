// The title line of a PC-communication mail's head ("    題名：" or
// "      題名：" and the title), as the mail's decoder finds it.
#pragma once

#include <optional>
#include <string_view>

namespace taruvo {

// "回送" in code page 932: a forwarded mail, whose opening takes one line more.
inline constexpr std::string_view kPcCommForwardedMark = "\x89\xF1\x91\x97";

// The title after the label of a title line ("    題名：" or "      題名："),
// without its line end; nothing for any other line.
std::optional<std::string_view> PcCommTitleLineText(std::string_view line);

}  // namespace taruvo
