// Checks that keep outside text from starting header lines of its own in
// mail the program writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taruvo {

// True when the text holds a control character: a byte or unit below 0x20
// (CR, LF, NUL, tab included) or DEL (0x7F).
[[nodiscard]] bool HasControlCharacter(std::string_view text);
[[nodiscard]] bool HasControlCharacter(std::u16string_view text);

// The text with every control character (as above) replaced by "?", for
// outside text that goes into a line of a file of ours.
std::u16string WithoutControlCharacters(std::u16string_view text);

// The number of pieces a mail split for sending may have: past 99,999 a
// receiver that names its piece files by a five-digit number cannot join
// them. (What this program takes when it receives pieces is its fragment
// manager's own, smaller cap, CFragmentManager::kMaxPieces.)
inline constexpr int32_t kMaxPartialPieces = 99999;

}  // namespace taruvo
