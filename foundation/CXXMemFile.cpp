#include "foundation/CXXMemFile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/FileErrors.h"

namespace taruvo {

namespace {

// Far more than any text the program builds in memory; a position past it
// is a bug in the caller, reported like a failing disk.
constexpr uint64_t kMaxMemoryFile = uint64_t{1} << 40;

}  // namespace

struct CXXMemFile::Memory {
  std::string bytes;
  std::string_view view;  // the caller's bytes when opened as a view
  bool isView = false;
  uint64_t pointer = 0;

  std::string_view Contents() const { return isView ? view : std::string_view(bytes); }
};

CXXMemFile::CXXMemFile() : CXXFile(65536) {}

CXXMemFile::~CXXMemFile() { CloseQuietly(); }

bool CXXMemFile::Open(const std::filesystem::path& path, uint32_t, bool) {
  CloseQuietly();
  m_memory = std::make_unique<Memory>();
  StartOpen(path, true, 0);
  return true;
}

void CXXMemFile::OpenView(std::string_view bytes, const std::filesystem::path& name) {
  CloseQuietly();
  m_memory = std::make_unique<Memory>();
  m_memory->view = bytes;
  m_memory->isView = true;
  StartOpen(name, false, bytes.size());
}

std::string_view CXXMemFile::GetContents() {
  if (!m_memory) return {};
  FlushBlock();
  return m_memory->Contents();
}

uint32_t CXXMemFile::RawRead(void* buffer, uint32_t count) {
  if (!m_memory) ThrowFileError();
  const std::string_view contents = m_memory->Contents();
  const uint64_t size = contents.size();
  const uint64_t start = std::min(m_memory->pointer, size);
  const uint64_t got = std::min<uint64_t>(count, size - start);
  if (got != 0) std::memcpy(buffer, contents.data() + start, got);
  m_memory->pointer = start + got;
  return static_cast<uint32_t>(got);
}

void CXXMemFile::RawWrite(const void* buffer, uint32_t count) {
  if (!m_memory || m_memory->isView || m_memory->pointer > kMaxMemoryFile - count) ThrowFileError();
  std::string& bytes = m_memory->bytes;
  const uint64_t at = m_memory->pointer;
  if (at > bytes.size()) bytes.resize(at);  // a gap reads back as zeros
  // What lies past the end is appended, not zero-filled first and then
  // overwritten (a whole block each time a block is written back).
  const size_t inside = static_cast<size_t>(std::min<uint64_t>(count, bytes.size() - at));
  std::memcpy(bytes.data() + at, buffer, inside);
  bytes.append(static_cast<const char*>(buffer) + inside, count - inside);
  m_memory->pointer = at + count;
}

uint64_t CXXMemFile::RawGetSize() {
  if (!m_memory) ThrowFileError();
  return m_memory->Contents().size();
}

void CXXMemFile::RawSetEnd(uint64_t length) {
  if (!m_memory || m_memory->isView || length > kMaxMemoryFile) ThrowFileError();
  m_memory->bytes.resize(length);
  m_memory->pointer = length;
}

void CXXMemFile::RawSeek(uint64_t offset, uint32_t origin) {
  if (!m_memory) ThrowFileError();
  switch (origin) {
    case 0: m_memory->pointer = offset; break;
    case 1: m_memory->pointer += offset; break;
    default: m_memory->pointer = m_memory->Contents().size() + offset; break;
  }
}

uint64_t CXXMemFile::RawTell() {
  if (!m_memory) ThrowFileError();
  return m_memory->pointer;
}

bool CXXMemFile::RawSync() { return m_memory != nullptr; }

void CXXMemFile::CloseRaw() {
  m_memory.reset();
  CXXFile::CloseRaw();
}

}  // namespace taruvo
