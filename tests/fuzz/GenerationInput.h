// An input laid out as a settings file the program wrote: the body of
// generation 0 of a two-generation file, framed with CRCs computed here, so
// that the loader reads the input instead of refusing its frame (the loaders
// open only NAME0 and NAME1, never the plain name).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"

namespace taruvo::fuzz {

inline void WriteGenerationFrame(const std::filesystem::path& base, const std::string& frame) {
  if (FILE* file = std::fopen(GenerationPath(base, 0).c_str(), "wb")) {
    std::fwrite(frame.data(), 1, frame.size(), file);
    std::fclose(file);
  }
}

// A text settings file (CTripleFile) whose text is body.
inline void WriteTextGenerationInput(const std::filesystem::path& base, std::string_view body) {
  WriteGenerationFrame(base, BuildTextGeneration(GenerationHeader{}, body));
}

// A guarded object file (.DAB) whose archive image is image.
inline void WriteObjectGenerationInput(const std::filesystem::path& base, std::string_view image) {
  WriteGenerationFrame(base, BuildObjectGeneration(GenerationHeader{}, image));
}

}  // namespace taruvo::fuzz
