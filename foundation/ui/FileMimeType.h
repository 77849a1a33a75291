// The MIME type of a file as the MIME database finds it, by its content
// first, without the database opening the file by its name.
#pragma once

#include <QMimeType>
#include <filesystem>

namespace taruvo {

// The first bytes examined for the type.
inline constexpr size_t kMimeHeadBytes = 16384;

// The file's head is read through one non-blocking open judged by the
// opened descriptor (a symbolic link followed), so that a pipe or device at
// the name, or put there after any check, is never opened or read: what is
// no regular file by then is typed by its name alone.
QMimeType MimeTypeOfFile(const std::filesystem::path& file);

}  // namespace taruvo
