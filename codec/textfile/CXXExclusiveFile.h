// A CXXFile that only ever creates a new file: opened with O_CREAT|O_EXCL|
// O_NOFOLLOW (mode 0600), so it can never write through a link or into a
// file that was already there. Attachments are saved through it; the text
// output writes one without a name and names it once it is whole.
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
  // Creates a file without a name in folder (O_TMPFILE, UnnamedFiles.h)
  // with the given permission bits: a kill before LinkTo leaves nothing
  // behind. False (LastError) where the file system cannot
  // (UnnamedOpenUnsupported), or the folder cannot be written.
  [[nodiscard]] bool OpenUnnamedIn(const std::filesystem::path& folder, unsigned mode);
  // Gives the unnamed file, written and flushed, the name path, which must
  // not exist: 0, or the errno (EEXIST when it does; one for which
  // UnnamedLinkUnsupported holds where no unnamed file can be named here).
  int LinkTo(const std::filesystem::path& path);
  int LastError() const { return m_error; }

 private:
  int m_error = 0;
  int m_fd = -1;  // the open file's descriptor while open; owned by the storage
  bool m_unnamed = false;
  unsigned m_mode = 0600;
};

}  // namespace taruvo
