// The communication log: entries are buffered and written back in 64 KiB
// pieces (or after every entry when asked), each entry whole under one lock.
#include "transfer/connection/CRawLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text/Cp932.h"

namespace taruvo {
namespace {

// Collects log entries in memory and writes them to a file descriptor in large pieces. The free
// functions reach the current log under g_currentLock, and its methods then take the log's own
// m_lock, so the locks are always taken in that order. Entries pass through Append, which decides
// when to write back; the destructor writes whatever is left.
constexpr size_t kWriteBack = 65536;
constexpr std::string_view kLogDisabled = "###LOG DISABLED\r\n";

std::mutex g_currentLock;
std::unique_ptr<CRawLog> g_current;

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes; the loop drops what was written and goes on with
    // the rest.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a failed log write is not reported
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Opens the log file, making its folder private when it has to be made.
int OpenLogFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Only the immediate parent is made, so a path with more than one missing level still fails at
  // the second open and the log stays closed.
  if (fd < 0 && errno == ENOENT && path.has_parent_path()) {
    ::mkdir(path.parent_path().c_str(), 0700);
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  return fd;
}

}  // namespace

CRawLog::CRawLog(const std::optional<std::filesystem::path>& path, bool flush) : m_flush(flush) {
  if (!path) return;
  m_fd = OpenLogFile(*path);
  if (m_fd < 0) return;
  // This also places the file offset at the end, which appending relies on because the file is
  // opened without O_APPEND.
  off_t end = ::lseek(m_fd, 0, SEEK_END);
  if (end > 0) {
    char last = 0;
    if (::pread(m_fd, &last, 1, end - 1) == 1 && last == 0x1A) {
      // In a 100-byte file ending in 0x1A, the length becomes 99 and the offset moves back to 99.
      // Without the seek the next write would start at 100 and leave a zero byte in the gap.
      if (::ftruncate(m_fd, end - 1) == 0) ::lseek(m_fd, end - 1, SEEK_SET);
    }
  }
}

CRawLog::~CRawLog() {
  if (m_fd < 0) return;
  FlushLocked();
  ::close(m_fd);
}

// The caller must hold m_lock, since m_pending is changed here.
void CRawLog::Append(std::string_view bytes) {
  if (m_fd < 0) return;
  m_pending.append(bytes);
  // With 65,000 bytes pending, a 600-byte entry makes 65,600 and the whole buffer goes out, so an
  // entry is not split at the threshold.
  if (m_flush || m_pending.size() >= kWriteBack) FlushLocked();
}

void CRawLog::FlushLocked() {
  WriteAll(m_fd, m_pending);
  // Cleared even when the write failed: those bytes are lost, but the buffer cannot grow without
  // end.
  m_pending.clear();
}

void CRawLog::WriteLine(std::string_view text) {
  std::lock_guard guard(m_lock);
  if (m_fd < 0) return;
  std::string entry;
  entry.reserve(text.size() + 5);
  entry.append("###").append(text).append("\r\n");
  Append(entry);
}

void CRawLog::WriteDataEntry(std::string_view prefix, std::string_view bytes, std::string_view suffix) {
  std::lock_guard guard(m_lock);
  if (m_fd < 0) return;
  if (!m_dataLogging) {
    Append(kLogDisabled);
    return;
  }
  std::string entry;
  entry.reserve(prefix.size() + bytes.size() + suffix.size());
  entry.append(prefix).append(bytes).append(suffix);
  Append(entry);
}

void CRawLog::WriteData(std::string_view bytes) { WriteDataEntry("*", bytes, ""); }

void CRawLog::WriteReceivedLine(std::string_view line) { WriteDataEntry(" ", line, "\r\n"); }

void CRawLog::SetDataLogging(bool on) {
  std::lock_guard guard(m_lock);
  m_dataLogging = on;
}

void SetRawLog(std::unique_ptr<CRawLog> log) {
  // Declared outside the locked block so that the old log is destroyed, and its last bytes
  // written, after g_currentLock is released.
  std::unique_ptr<CRawLog> previous;
  {
    std::lock_guard guard(g_currentLock);
    previous = std::move(g_current);
    g_current = std::move(log);
  }
}

void WriteRawLogLine(std::string_view text) {
  std::lock_guard guard(g_currentLock);
  // Held across the whole write so that SetRawLog cannot delete the log while it is in use.
  if (g_current) g_current->WriteLine(text);
}

void WriteRawLogText(std::u16string_view text) { WriteRawLogLine(Utf16ToCp932(text)); }

void WriteRawData(std::string_view bytes) {
  std::lock_guard guard(g_currentLock);
  if (g_current) g_current->WriteData(bytes);
}

void WriteRawReceivedLine(std::string_view line) {
  std::lock_guard guard(g_currentLock);
  if (g_current) g_current->WriteReceivedLine(line);
}

// The switch belongs to the current log object; a log made current later starts with data logging
// on.
void SetRawDataLogging(bool on) {
  std::lock_guard guard(g_currentLock);
  if (g_current) g_current->SetDataLogging(on);
}

}  // namespace taruvo
