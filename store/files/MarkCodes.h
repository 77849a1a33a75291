// The mark codes that name an article mark across the mail window, the
// control center and the store, and the flag bit behind each one.
#pragma once

#include <cstdint>

namespace taruvo {

namespace MarkCode {
constexpr uint32_t kCurrentMode = 100;  // the current browse mode's mark
constexpr uint32_t kPreviousMode = 200; // the previous browse mode's mark
constexpr uint32_t kContent = 1000;
constexpr uint32_t kUnread = 1200;
constexpr uint32_t kNew = 1300;
constexpr uint32_t kSearchHit = 1400;
constexpr uint32_t kSavePlanned = 1500;
constexpr uint32_t kCheck = 1600;
constexpr uint32_t kSpade = 1700;
constexpr uint32_t kHeart = 1800;
constexpr uint32_t kClub = 1900;
constexpr uint32_t kDiamond = 2000;
}  // namespace MarkCode

// What setting a mark by hand does to the record's flag word.
struct MarkCodeAction {
  enum class Kind { Unknown, Refused, Toggled } kind = Kind::Unknown;
  uint32_t flag = 0;      // the flag bit the code stands for (0 for "new")
  bool inverted = false;  // the mark is shown while the bit is clear (save planned: 0x20)
};

// 1200 and 1500 to 2000 are toggled; 1000, 1300 and 1400 are refused (with
// a beep); every other code is unknown.
MarkCodeAction MarkCodeActionOf(uint32_t code);

}  // namespace taruvo
