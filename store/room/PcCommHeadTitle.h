// The title of a PC-communication mail as its head states it: the head's own
// title line ("    題名：" or "      題名：" and the title), or, in a head
// without one, an Internet "Subject: " line that a gateway left in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

// "回送" in code page 932: a forwarded mail, whose opening takes one line more.
inline constexpr std::string_view kPcCommForwardedMark = "\x89\xF1\x91\x97";

// The title after the label of a title line ("    題名：" or "      題名："),
// without its line end; nothing for any other line.
std::optional<std::string_view> PcCommTitleLineText(std::string_view line);

// text is the article after its internal lines, starting with its first
// line (the listing line). The head is read as the mail's decoder reads it:
// from the third line (the fourth after a forwarding line "回送..."), up to
// the first blank line or a MIME content field; a field's folded lines are
// part of it. The first title line gives the title (its text after the
// label, without the line end); a head without one gives the value of its
// first "Subject: " line, unfolded and with its encoded words decoded, in
// code page 932. Nothing when the head holds neither.
std::optional<std::string> FindPcCommHeadTitle(std::string_view text);

}  // namespace taruvo
