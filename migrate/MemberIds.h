// Member ids of the online service the predecessor program mailed through:
// three letters and five digits as text, a 32-bit member number in its
// records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

// Numbers from here on stand for an unknown member (26 × 26 × 26 × 100000).
inline constexpr uint32_t kMemberNumberLimit = 1757600000;
// The text of an unknown member.
inline constexpr std::string_view kUnknownMemberIdText = "********";

// "AAA00000" for 0 ... "ZZZ99999" for kMemberNumberLimit - 1;
// kUnknownMemberIdText from kMemberNumberLimit on.
std::string MemberNumberToIdText(uint32_t number);

// The member number of an id text in code page 932: full-width ASCII is
// folded first, letters of either case count alike. -1 for a text that is
// not eight characters of three letters and five digits, -2 for
// "********". Stored as u32 both read as unknown members.
int32_t IdTextToMemberNumber(std::string_view text);

// True when the first eight bytes are three ASCII letters and five digits;
// the caller checks that there are exactly eight.
bool IsMemberIdText(std::string_view bytes);

// Whether a member id typed as the answer to the unknown-id question is
// taken: eight characters that are, in code page 932, three ASCII letters
// of either case and five digits (full-width forms are refused).
bool IsAcceptableMemberIdAnswer(std::u16string_view answer);

}  // namespace taruvo
