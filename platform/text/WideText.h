// UTF-8 <-> UTF-16 for texts that are Unicode on both sides (file names,
// messages). Code page 932 and other mail charsets have converters of their own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace taruvo {

// Invalid sequences become U+FFFD; the conversion never fails.
std::u16string Utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
// Each unit's low byte: for text already known to be ASCII.
std::string NarrowAscii(std::u16string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// A path from wide text and back (paths are UTF-8 on disk).
std::filesystem::path PathFromWide(std::u16string_view text);
std::u16string WideFromPath(const std::filesystem::path& path);

}  // namespace taruvo
