// CXXFile's interface over bytes in memory, for texts built whole before
// they are written out (settings containers, mail parts being encoded), and
// for reading bytes the caller already holds (a mail just received or
// normalised) without copying them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "foundation/CXXFile.h"

namespace taruvo {

class CXXMemFile : public CXXFile {
 public:
  CXXMemFile();
  ~CXXMemFile() override;

  // Starts a new, empty memory file; path is only a name for messages. Mode
  // and scramble flag are ignored; the file is always writable. Always true.
  bool Open(const std::filesystem::path& path, uint32_t mode = CFileMode::modeCreate | CFileMode::modeReadWrite,
            bool scramble = false) override;

  // Opens bytes that stay the caller's, for reading only: nothing is copied
  // or allocated beyond a small record, and a write fails like a write to a
  // file opened for reading. The bytes must outlive the open file.
  void OpenView(std::string_view bytes, const std::filesystem::path& name = {});

  // The whole content, the buffered block included; valid until the next
  // write or Close. Empty when closed.
  std::string_view GetContents();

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
  struct Memory;
  std::unique_ptr<Memory> m_memory;
};

}  // namespace taruvo
