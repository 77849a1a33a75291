// CXXFile's interface over bytes in memory, for texts built whole before
// they are written out (settings containers, mail parts being encoded).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "foundation/CXXFile.h"

namespace taruvo {

class MemoryFile;

class CXXMemFile : public CXXFile {
 public:
  CXXMemFile();

  // Starts a new, empty memory file; path is only a name for messages. Mode
  // and scramble flag are ignored; the file is always writable. Never fails.
  void Open(const std::filesystem::path& path) { (void)CXXFile::Open(path, 0); }

  // The whole content, the buffered block included; valid until the next
  // write or Close. Empty when closed.
  std::string_view GetContents();

 private:
  // The storage of the current Open, owned by CXXFile; null before the first.
  MemoryFile* m_memory = nullptr;
};

}  // namespace taruvo
