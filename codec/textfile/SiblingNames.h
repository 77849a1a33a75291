// Names for the work and backup files that lie beside a file being rewritten.
#pragma once

#include <filesystem>

namespace taruvo {

inline constexpr char kWorkFileMarker = '$';
inline constexpr char kBackupFileMarker = 'B';

// The first free name of stem + "." + marker + "AK", then stem + "." + marker
// + "00" ... "99", where stem is the path without its extension when the
// file name has a non-empty part before its last dot and an extension of at
// most three characters, else the whole path. Empty when all 101 are taken.
std::filesystem::path MakeSiblingName(const std::filesystem::path& path, char marker);

}  // namespace taruvo
