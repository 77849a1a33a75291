// Reading a draft file of UPLOAD/ whole as text: the byte-order mark decides
// UTF-16 little or big endian or UTF-8, else the text is Shift_JIS.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

// The bytes of a draft as text, by the mark at their start.
std::u16string DecodeDraftBytes(std::string_view bytes);

// The draft at path as text; nullopt when it cannot be opened or read, is
// a symbolic link or not a regular file, or is larger than maxBytes.
std::optional<std::u16string> ReadDraftText(const std::filesystem::path& path, uint64_t maxBytes = 64u << 20);

// The draft's modification time in seconds since 1970; nullopt when its
// status cannot be read (the file is gone).
std::optional<int64_t> DraftModifiedTime(const std::filesystem::path& path);

}  // namespace taruvo
