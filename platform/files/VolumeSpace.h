// How many bytes an unprivileged writer may still put on the volume that
// holds a folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace taruvo {

// statvfs's f_bavail * f_frsize, computed in 64 bits (saturating); nothing
// when the folder cannot be measured.
std::optional<uint64_t> VolumeFreeBytes(const std::filesystem::path& folder);

}  // namespace taruvo
