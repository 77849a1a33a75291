// Making an installer: the installer program's image (the stub) with a
// payload appended, its marker on a 256-byte boundary.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

struct PackedFile {
  std::string name;      // UTF-8, a plain file name
  std::string bytes;     // not empty
  uint64_t fileTime = 0;  // last-write time, 100-ns steps since 1601
};

struct PackOptions {
  std::u16string version;  // at most 15 units; empty: none
  std::u16string notice;   // shown when the installer starts; empty: none
};

// Appends the payload to image (which holds the stub): zero bytes up to the
// next multiple of 256, the marker, the header, the notice, the entries in
// the given order and the end byte. A failure names what cannot be packed
// (an empty file, a name that is not plain, twice the same name, a version
// too long, an archive past the 32-bit sizes, a stub that already holds a
// marker) and leaves image as it was.
[[nodiscard]] Outcome AppendPayload(std::string& image, const std::vector<PackedFile>& files,
                                    const PackOptions& options);

// The files to pack from paths: each read whole with its modification time
// and named by its file name. A missing, unreadable or non-regular file
// fails.
[[nodiscard]] Outcome ReadPackedFiles(const std::vector<std::filesystem::path>& paths,
                                      std::vector<PackedFile>& files);

// The regular files directly in a folder, by name in byte order.
[[nodiscard]] Outcome ListFolderFiles(const std::filesystem::path& folder,
                                      std::vector<std::filesystem::path>& paths);

// Writes the stub with the payload as output (mode 0755), through a new file
// renamed into place.
[[nodiscard]] Outcome PackInstaller(const std::filesystem::path& stub, const std::vector<std::filesystem::path>& paths,
                                    const PackOptions& options, const std::filesystem::path& output);

}  // namespace taruvo
