// The output file of a whole-process decode program: the command line
// checked (FOLDER OUTPUT) and the file opened with a large buffer.
#pragma once

#include <cstdio>

namespace taruvo::bench {

// The opened output, or null after saying why on stderr.
inline std::FILE* OpenDisplayOutput(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER OUTPUT\n", argv[0]);
    return nullptr;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return nullptr;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof(buffer));
  return out;
}

}  // namespace taruvo::bench
