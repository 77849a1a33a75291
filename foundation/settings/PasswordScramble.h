// The printable scrambled form of passwords in settings files written by
// other installations. It hides a password from a casual look only and is no
// protection: new passwords go to the desktop keyring, and these functions
// exist to read the old stored texts once and move them there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

// Four characters per UTF-16 unit (two per byte, low byte first).
std::u16string ScramblePassword(std::u16string_view password);
// The older form: two characters per byte of a cp932 password.
std::u16string ScramblePasswordBytes(std::string_view password);

// The password back from a stored text of ScramblePassword; nullopt when the
// text is not one (a length that is not a multiple of four, a character
// outside the alphabets).
std::optional<std::u16string> UnscramblePasswordWide(std::u16string_view stored);
// The cp932 password back from a stored text of the older keys; nullopt when
// the text is not one.
std::optional<std::string> UnscramblePassword(std::u16string_view stored);

}  // namespace taruvo
