// Names derived from folders: the 16-hex-digit digest that names a data
// folder's lock and socket and the desktop file of the mailto: handler, and
// the canonical spelling of a folder that it is taken over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

// CRC-64 (foundation/digests/Crc64.h) over each text's UTF-16LE units and a
// terminating NUL unit, in order, formatted as the upper then the lower 32
// bits in eight lower-case hexadecimal digits each. Letter case counts, as
// it does in Linux paths.
std::string FolderIdentityDigest(std::u16string_view first, std::u16string_view second);

// A path's bytes as UTF-16 for the digest: UTF-8 as such, every byte of an
// invalid sequence as the lone unit U+DC00 + byte, so that two different
// names never read alike.
std::u16string PathDigestText(const std::filesystem::path& path);

// The folder with symbolic links, "." and ".." resolved and no trailing
// separator; the part that does not exist yet is taken as written. A
// relative path is taken from the current folder.
std::filesystem::path CanonicalFolder(const std::filesystem::path& folder);

// The digest of the data folder alone (first text empty): the name of its
// lock and socket.
std::string DataFolderDigest(const std::filesystem::path& canonicalDataFolder);

// The digest of the program and the data folder: the name of the desktop
// file that makes this installation the mailto: handler.
std::string RegistrationDigest(const std::filesystem::path& program, const std::filesystem::path& canonicalDataFolder);

}  // namespace taruvo
