// CXXFile's interface over bytes in memory, for texts built whole before
// they are written out (settings containers, mail parts being encoded), and
// for reading bytes the caller already holds (a mail just received or
// normalised) without copying them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "foundation/files/CXXFile.h"

namespace taruvo {

class MemoryFile;

class CXXMemFile : public CXXFile {
 public:
  CXXMemFile();

  // Starts a new, empty memory file; path is only a name for messages. Mode
  // and scramble flag are ignored; the file is always writable. Never fails.
  void Open(const std::filesystem::path& path) { (void)CXXFile::Open(path, 0); }

  // Opens bytes that stay the caller's, for reading only: nothing is copied
  // or allocated beyond a small record, and a write fails like a write to a
  // file opened for reading. The bytes must outlive the open file.
  void OpenView(std::string_view bytes, const std::filesystem::path& name = {});

  // The whole content, the buffered block included; valid until the next
  // write or Close. Empty when closed.
  std::string_view GetContents();

 private:
  // The storage of the current Open, owned by CXXFile; null before the first.
  MemoryFile* m_memory = nullptr;
  // The bytes OpenView hands to the next storage the opener makes.
  std::optional<std::string_view> m_view;
};

}  // namespace taruvo
