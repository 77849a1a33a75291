// The virtual-key codes that key-map files and one-key browsing keys store.
// They keep the values of the files, whatever keyboard the program runs on.
#pragma once

#include <cstdint>

namespace taruvo::vk {

constexpr std::uint8_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11,
                       kMenu = 0x12, kPause = 0x13, kCapital = 0x14, kConvert = 0x1C,
                       kNonConvert = 0x1D, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21, kNext = 0x22,
                       kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27,
                       kDown = 0x28, kInsert = 0x2D, kDelete = 0x2E, kLeftWin = 0x5B, kApps = 0x5D;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr std::uint8_t kNumpad0 = 0x60, kMultiply = 0x6A, kAdd = 0x6B, kSeparator = 0x6C,
                       kSubtract = 0x6D, kDecimal = 0x6E, kDivide = 0x6F, kF1 = 0x70;
constexpr std::uint8_t kOemNecEqual = 0x92;
// The punctuation keys, named by what they carry on the Japanese (JIS) layout.
constexpr std::uint8_t kOem1 = 0xBA /* : * */, kOemPlus = 0xBB /* ; + */, kOemComma = 0xBC,
                       kOemMinus = 0xBD /* - = */, kOemPeriod = 0xBE, kOem2 = 0xBF /* / ? */,
                       kOem3 = 0xC0 /* @ ` */, kOem4 = 0xDB /* [ { */, kOem5 = 0xDC /* \ | */,
                       kOem6 = 0xDD /* ] } */, kOem7 = 0xDE /* ^ ~ */, kOem102 = 0xE2 /* \ _ */;

}  // namespace taruvo::vk
