// The two errors that travel as exceptions: a failed file operation and a
// damaged archive. Callers catch them around the whole operation and turn
// them into a message and a fallback (the other generation, defaults).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace taruvo {

class CFileException : public std::runtime_error {
 public:
  enum Cause {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  // osError is errno, or -1 when the failure has no system error of its own.
  CFileException(Cause cause, int osError, std::filesystem::path fileName);

  Cause GetCause() const { return m_cause; }
  int GetOsError() const { return m_osError; }
  const std::filesystem::path& GetFileName() const { return m_fileName; }

  // The cause that an errno value stands for.
  static Cause CauseFromErrno(int err);

 private:
  Cause m_cause;
  int m_osError;
  std::filesystem::path m_fileName;
};

class CArchiveException : public std::runtime_error {
 public:
  enum Cause {
    none = 0,
    genericException = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
  };

  CArchiveException(Cause cause, std::filesystem::path fileName = {});

  Cause GetCause() const { return m_cause; }
  const std::filesystem::path& GetFileName() const { return m_fileName; }

 private:
  Cause m_cause;
  std::filesystem::path m_fileName;
};

}  // namespace taruvo
