// The decimal fields of ROOMINFO.DAT lines, read as a scanf of "%d" would
// read them but without its undefined overflow, and written as "%d".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

// Takes a leading decimal (blanks, then an optional sign, then digits) from
// text; nothing, with text unchanged, when no digits come. Values beyond
// 32 bits saturate at the int64 bounds of what was read (never wrap).
std::optional<int64_t> TakeRoomInfoNumber(std::u16string_view& text);
// The value of a single-number field; 0 when it does not parse.
int64_t RoomInfoNumber(std::u16string_view text);
// "%d" of the value.
std::u16string FormatRoomInfoNumber(int64_t value);

}  // namespace taruvo
