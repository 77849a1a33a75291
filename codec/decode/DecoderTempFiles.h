// Where the mail decoders put their temporary files (the spill file of a
// search block, a long part being decoded): one fresh file per use, never a
// name shared between decoders or threads.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace taruvo {

// The folder for decoder temporary files; the application sets the data
// folder's "$$TEMP$$" at start-up. Until then the system's temporary folder.
void SetDecoderTempFolder(const std::filesystem::path& folder);
std::filesystem::path DecoderTempFolder();

// Creates a new empty file (mode 0600, a unique name beginning with prefix)
// in that folder, making the folder (0700) when it is missing. Nothing when
// the file cannot be created.
std::optional<std::filesystem::path> CreateDecoderTempFile(std::string_view prefix);

}  // namespace taruvo
