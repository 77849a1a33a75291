// A CXXFile that only ever creates a new file: opened with O_CREAT|O_EXCL|
// O_NOFOLLOW (mode 0600), so it can never write through a link or into a
// file that was already there. Attachments are saved through it.
#pragma once

#include <filesystem>

#include "foundation/CXXFile.h"

namespace taruvo {

class CXXExclusiveFile : public CXXFile {
 public:
  CXXExclusiveFile();
  ~CXXExclusiveFile() override;

  // Creates path for reading and writing. Mode and scramble are ignored.
  // False when it exists already (errno EEXIST) or cannot be made.
  bool Open(const std::filesystem::path& path, uint32_t mode = 0, bool scramble = false) override;
  int LastError() const { return m_error; }

 protected:
  uint32_t RawRead(void* buffer, uint32_t count) override;
  void RawWrite(const void* buffer, uint32_t count) override;
  uint64_t RawGetSize() override;
  void RawSetEnd(uint64_t length) override;
  void RawSeek(uint64_t offset, uint32_t origin) override;
  uint64_t RawTell() override;
  bool RawSync() override;
  void CloseRaw() override;

 private:
  int m_fd = -1;
  uint64_t m_pointer = 0;
  int m_error = 0;
};

// A path beside target for writing it out before it replaces target: a
// hidden name of our own in the same folder (so the final rename stays on
// one file system). Each call gives another name.
std::filesystem::path TemporarySiblingPath(const std::filesystem::path& target);

}  // namespace taruvo
