// The storage of an ordinary CXXFile: a file on disk opened through
// FileHandle with CFileMode's access, sharing and creation bits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "foundation/files/RawFile.h"

namespace taruvo {

// Opens path with CFileMode bits. An open that reads (modeRead,
// modeReadWrite) takes only a regular file (or a symbolic link to one,
// unless modeRegularFile): a pipe, device or socket at path is refused at
// once, without a prompt. nullptr when the file cannot be opened,
// after the sharing-violation prompt (retry as often as the user asks) and
// one retry after PrepareWritePath. Never throws.
[[nodiscard]] std::unique_ptr<RawFile> OpenDiskFile(const std::filesystem::path& path, uint32_t mode);
// The same, but a file another open holds is simply not opened (nullptr),
// without the prompt: for work that can wait for another time.
[[nodiscard]] std::unique_ptr<RawFile> OpenDiskFileWithoutAsking(const std::filesystem::path& path, uint32_t mode);
// The same as OpenDiskFile without share locks (mode's share bits are ignored), for a file
// that no other open can hold: no lock calls, and never a sharing prompt.
[[nodiscard]] std::unique_ptr<RawFile> OpenUnsharedDiskFile(const std::filesystem::path& path, uint32_t mode);

}  // namespace taruvo
