#include "foundation/files/CCFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "foundation/files/SharedFileAccess.h"

namespace taruvo {

namespace {

bool Writes(uint32_t mode) { return (mode & CFileMode::modeAccessMask) != 0; }

unsigned DenyBits(uint32_t mode) {
  switch (mode & CFileMode::shareMask) {
    case CFileMode::shareDenyNone: return FileHandle::kDenyNone;
    case CFileMode::shareDenyWrite: return FileHandle::kDenyWrite;
    case CFileMode::shareDenyRead: return FileHandle::kDenyRead;
    default: return FileHandle::kDenyAll;  // exclusive and compatibility mode
  }
}

FileHandle::Creation CreationOf(uint32_t mode) {
  if ((mode & CFileMode::modeCreate) == 0) return FileHandle::Creation::OpenExisting;
  return (mode & CFileMode::modeNoTruncate) != 0 ? FileHandle::Creation::OpenAlways
                                                 : FileHandle::Creation::CreateAlways;
}

}  // namespace

uint32_t SharedOpenMode(uint32_t mode) {
  return (mode & ~uint32_t{CFileMode::shareExclusive | CFileMode::shareDenyWrite}) | CFileMode::shareDenyNone |
         CFileMode::modeNoInherit;
}

bool CCFile::OpenOnce(const std::filesystem::path& path, uint32_t mode, CFileException* error) {
  m_handle.Close();
  // A read takes only a regular file: a pipe would block the open (and the
  // thread that asked, often the user's) until another program opened its
  // other end, and a device has no end to read to.
  const FileHandle::OpenResult result =
      m_handle.Open(path, Writes(mode) ? FileHandle::Access::ReadWrite : FileHandle::Access::Read, DenyBits(mode),
                    CreationOf(mode), (mode & modeNoFollow) == 0, !Writes(mode));
  if (result) {
    m_path = path;
    return true;
  }
  if (error != nullptr) {
    const CFileException::Cause cause =
        result.sharingViolation ? CFileException::sharingViolation : CFileException::CauseFromErrno(result.osError);
    *error = CFileException(cause, result.osError, path);
  }
  return false;
}

bool CCFile::OpenShared(const std::filesystem::path& path, uint32_t mode, CFileException* error) {
  // Only modeCreate makes a file: a write to a missing one fails, as every
  // other file class here does, so a mistyped or vanished path is reported
  // instead of becoming a new empty file.
  const uint32_t shared = (mode & ~shareMask) | shareDenyNone | modeNoInherit;
  CFileException local(CFileException::none, 0, {});
  CFileException& report = error != nullptr ? *error : local;
  while (!OpenOnce(path, shared, &report)) {
    if (report.GetCause() != CFileException::sharingViolation) return false;
    if (!PromptSharingViolation(path)) return false;
  }
  return true;
}

bool CCFile::Open(const std::filesystem::path& path, uint32_t mode, CFileException* error) {
  if (OpenShared(path, mode, error)) return true;
  if (!Writes(mode)) return false;
  // Without modeCreate a missing file stays missing, so making its folder
  // could not help and would only leave an empty folder behind.
  struct stat st {};
  if ((mode & modeCreate) == 0 && stat(path.c_str(), &st) != 0) return false;
  if (!PrepareWritePath(path)) return false;
  return OpenShared(path, mode, error);
}

void CCFile::Throw(int osError) const {
  throw CFileException(CFileException::CauseFromErrno(osError), osError, m_path);
}

uint32_t CCFile::Read(void* buffer, uint32_t count) {
  const std::optional<size_t> got = m_handle.Read(buffer, count);
  if (!got) Throw(m_handle.LastError());
  return static_cast<uint32_t>(*got);
}

void CCFile::Write(const void* buffer, uint32_t count) {
  if (!m_handle.Write(buffer, count)) Throw(m_handle.LastError());
}

uint64_t CCFile::Seek(int64_t offset, uint32_t from) {
  if (!m_handle.IsOpen()) Throw(EBADF);
  int64_t base = 0;
  if (from == current) base = static_cast<int64_t>(m_handle.Tell());
  if (from == end) base = static_cast<int64_t>(GetLength());
  const bool overflows = offset > 0 ? base > INT64_MAX - offset : false;
  if (overflows || base + offset < 0) {
    throw CFileException(CFileException::badSeek, EINVAL, m_path);
  }
  m_handle.Seek(static_cast<uint64_t>(base + offset));
  return m_handle.Tell();
}

uint64_t CCFile::GetLength() {
  const std::optional<uint64_t> size = m_handle.Size();
  if (!size) Throw(m_handle.LastError());
  return *size;
}

void CCFile::SetLength(uint64_t length) {
  if (!m_handle.SetEnd(length)) Throw(m_handle.LastError());
  m_handle.Seek(length);
}

void CCFile::Flush() {
  if (!m_handle.Sync()) Throw(m_handle.LastError());
}

}  // namespace taruvo
