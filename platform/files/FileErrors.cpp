/*
 * Composes the message of the two exception types when they are constructed and sorts errno values
 * into file error causes. Cause, error number and path stay readable beside the text.
 */
#include "platform/files/FileErrors.h"

#include <cerrno>
#include <cstring>

namespace taruvo {

namespace {

std::string DescribeFileError(int cause, int osError, const std::filesystem::path& name) {
  std::string text = "file error " + std::to_string(cause);
  // Both 0 and -1 mean no system error, so nothing is added for them.
  if (osError > 0) text += std::string(" (") + std::strerror(osError) + ")";
  if (!name.empty()) text += ": " + name.string();
  return text;
}

}  // namespace

// The base class is initialised first, so the message is built before the path is moved into its
// member.
CFileException::CFileException(Cause cause, int osError, std::filesystem::path fileName)
    : std::runtime_error(DescribeFileError(cause, osError, fileName)),
      m_cause(cause),
      m_osError(osError),
      m_fileName(std::move(fileName)) {}

CFileException::Cause CFileException::CauseFromErrno(int err) {
  switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case ESPIPE:
    case EINVAL: return badSeek;
    // FileHandle::Open reports a share lock conflict as EAGAIN, which becomes a sharing violation
    // here.
    case EAGAIN: return sharingViolation;
    default: return genericException;
  }
}

CArchiveException::CArchiveException(Cause cause, std::filesystem::path fileName)
    : std::runtime_error("archive error " + std::to_string(cause) +
                         (fileName.empty() ? std::string() : ": " + fileName.string())),
      m_cause(cause),
      m_fileName(std::move(fileName)) {}

}  // namespace taruvo
