#include "foundation/files/CXXMemFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/files/FileBlocks.h"

namespace taruvo {

namespace {

// Far more than any text the program builds in memory; a position past it
// is a bug in the caller, reported like a failing disk.
constexpr uint64_t kMaxMemoryFile = uint64_t{1} << 40;

}  // namespace

class MemoryFile final : public RawFile {
 public:
  std::string bytes;
  std::string_view view;  // the caller's bytes when opened as a view
  bool isView = false;

  std::string_view Contents() const { return isView ? view : std::string_view(bytes); }

  std::optional<uint32_t> ReadAt(uint64_t offset, void* buffer, uint32_t count) override {
    const std::string_view contents = Contents();
    const uint64_t start = std::min<uint64_t>(offset, contents.size());
    const uint64_t got = std::min<uint64_t>(count, contents.size() - start);
    if (got != 0) std::memcpy(buffer, contents.data() + start, got);
    return static_cast<uint32_t>(got);
  }
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) override {
    if (isView || offset > kMaxMemoryFile - count) return false;
    if (offset > bytes.size()) bytes.resize(offset);  // a gap reads back as zeros
    // What lies past the end is appended, not zero-filled first and then
    // overwritten (a whole block each time a block is written back).
    const size_t inside = static_cast<size_t>(std::min<uint64_t>(count, bytes.size() - offset));
    std::memcpy(bytes.data() + offset, buffer, inside);
    bytes.append(static_cast<const char*>(buffer) + inside, count - inside);
    return true;
  }
  std::optional<uint64_t> Size() override { return Contents().size(); }
  bool Resize(uint64_t length) override {
    if (isView || length > kMaxMemoryFile) return false;
    bytes.resize(length);
    return true;
  }
  bool Sync() override { return true; }
};

CXXMemFile::CXXMemFile()
    : CXXFile(kFileBlockSize, [this](const std::filesystem::path&, uint32_t) {
        auto memory = std::make_unique<MemoryFile>();
        if (m_view) {
          memory->view = *m_view;
          memory->isView = true;
          m_view.reset();
        }
        m_memory = memory.get();
        return memory;
      }) {}

void CXXMemFile::OpenView(std::string_view bytes, const std::filesystem::path& name) {
  m_view = bytes;
  (void)CXXFile::Open(name, CFileMode::modeRead);
}

std::string_view CXXMemFile::GetContents() {
  if (!IsOpen()) return {};
  FlushBlock();
  return m_memory->Contents();
}

}  // namespace taruvo
