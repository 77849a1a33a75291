// A CXXFile that only ever creates a new file: opened with O_CREAT|O_EXCL|
// O_NOFOLLOW (mode 0600), so it can never write through a link or into a
// file that was already there. Attachments are saved through it.
#pragma once

#include <filesystem>

#include "foundation/files/CXXFile.h"

namespace taruvo {

class CXXExclusiveFile : public CXXFile {
 public:
  CXXExclusiveFile();

  // Creates path for reading and writing. False when it exists already
  // (LastError EEXIST) or cannot be made.
  [[nodiscard]] bool Open(const std::filesystem::path& path) { return CXXFile::Open(path, 0); }
  int LastError() const { return m_error; }

 private:
  int m_error = 0;
};

}  // namespace taruvo
