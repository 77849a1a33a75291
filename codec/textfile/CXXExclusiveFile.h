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

// A path beside target for writing it out before it replaces target: a
// hidden name of our own in the same folder (so the final rename stays on
// one file system). Each call gives another name.
std::filesystem::path TemporarySiblingPath(const std::filesystem::path& target);

}  // namespace taruvo
