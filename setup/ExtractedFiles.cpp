// Writing extracted files and making work folders.
#include "setup/ExtractedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/files/DescriptorWrites.h"
#include "platform/files/OpenedFolder.h"
#include "platform/text/WideText.h"
#include "setup/PayloadFormat.h"

namespace taruvo {

namespace {

// Writes payload entries as files into a folder held by descriptor, and creates, recognises and
// removes numbered work folders. The sink takes an entry as Begin, then Write for its pieces, then
// Finish; a file is open only between Begin and Finish, and Abandon deletes one that was not
// finished. The damaged and no-space flags keep the reason for a refusal.
constexpr int kWorkFolderCount = 100;
// Enough of a file's start to tell a program.
constexpr size_t kProgramHeadBytes = 4;

}  // namespace

bool IsProgramImage(std::string_view firstBytes) {
  // The literal is split because "E" is a hex digit and would otherwise be read as part of the
  // \x7f escape.
  return firstBytes.starts_with("\x7f" "ELF") || firstBytes.starts_with("#!");
}

FolderEntrySink::~FolderEntrySink() { Abandon(); }

uint64_t FreeBytesIn(int folder) {
  struct statvfs volume {};
  // A volume that cannot be queried counts as full, so Begin then refuses any entry that is not
  // empty.
  if (fstatvfs(folder, &volume) != 0) return 0;
  return uint64_t{volume.f_bavail} * volume.f_frsize;
}

bool FolderEntrySink::Begin(const std::u16string& name, uint64_t fileTime, uint32_t size) {
  // Must come before m_name changes, since Abandon deletes the unfinished file by that name.
  Abandon();
  if (m_beforeEach && !m_beforeEach()) return false;
  m_name = Utf16ToUtf8(name);
  m_fileTime = fileTime;
  m_head.clear();
  // The work folder starts empty, so a name met again was in the payload
  // twice; the archive allows longer names than a Linux file name.
  if (m_name.size() > NAME_MAX || std::find(m_names.begin(), m_names.end(), m_name) != m_names.end()) {
    m_damaged = true;
    return false;
  }
  if (size > (m_freeBytes ? m_freeBytes() : FreeBytesIn(m_folder))) {
    m_noSpace = true;
    errno = ENOSPC;
    return false;
  }
  // O_EXCL makes an existing name fail instead of being overwritten. The descriptor then stays
  // negative, so Abandon does not delete a file this sink did not create.
  m_fd = openat(m_folder, m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  return m_fd >= 0;
}

bool FolderEntrySink::Write(std::string_view piece) {
  // The head may arrive in parts: after pieces of 3 and 5 bytes it holds the first 3 and then 1
  // more.
  if (m_head.size() < kProgramHeadBytes) m_head += piece.substr(0, kProgramHeadBytes - m_head.size());
  if (m_fd >= 0 && WriteAllToDescriptor(m_fd, piece)) return true;
  m_noSpace = m_noSpace || errno == ENOSPC || errno == EDQUOT;
  return false;
}

bool FolderEntrySink::Finish() {
  // The time is kept as well as the file system can; a volume that cannot
  // store it does not stop the installation.
  const PayloadTime time = FromPayloadTime(m_fileTime);
  // Set after the last write, because a write would move the modification time again.
  const timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)}};
  (void)futimens(m_fd, times);
  struct stat info {};
  bool done = true;
  // Each read bit is copied to its execute bit: mode 0644 becomes 0755, and 0600 becomes 0700.
  if (IsProgramImage(m_head)) {
    // Executable wherever the umask left it readable.
    done = fstat(m_fd, &info) == 0 && fchmod(m_fd, info.st_mode | ((info.st_mode & 0444) >> 2)) == 0;
  }
  const int fd = m_fd;
  m_fd = -1;
  // close comes first in the condition so that it runs even when the mode change failed; it can
  // also report a late write error.
  if (close(fd) != 0 || !done) {
    (void)unlinkat(m_folder, m_name.c_str(), 0);
    return false;
  }
  // Only completed files are listed, and Begin checks new names against this list.
  m_names.push_back(m_name);
  return true;
}

void FolderEntrySink::Abandon() {
  if (m_fd < 0) return;
  close(m_fd);
  m_fd = -1;
  (void)unlinkat(m_folder, m_name.c_str(), 0);
}

int ExtractPayloadInto(const PayloadSource& source, const LocatedPayload& payload, int folder,
                       std::vector<std::string>& names) {
  FolderEntrySink sink(folder);
  const int count = ExtractPayloadEntries(source, payload.EntryStart(), payload.header.entrySize, sink);
  // Names are added whatever the count says, so files finished before a failure are reported too.
  names.insert(names.end(), sink.Names().begin(), sink.Names().end());
  return count;
}

std::string CreateWorkFolder(int parent, std::string_view prefix) {
  for (int n = 0; n < kWorkFolderCount; ++n) {
    std::string name = std::string(prefix) + std::string(kWorkFolderPrefix) + std::to_string(n);
    // Any failure moves on to the next number, from 0 to 99; an empty result means none could be
    // made.
    if (mkdirat(parent, name.c_str(), 0700) == 0) return name;
  }
  return {};
}

void RemoveWorkFoldersOf(int parent, std::string_view prefix) {
  for (const std::string& name : ListFolderNames(parent)) {
    if (!name.starts_with(prefix)) continue;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    // The work prefix must follow directly and only digits may come after it, so folders made
    // under a longer prefix are left alone.
    if (rest.starts_with(kWorkFolderPrefix) && IsWorkFolderName(rest) &&
        rest.find_first_not_of("0123456789", kWorkFolderPrefix.size()) == std::string_view::npos) {
      RemoveWorkFolder(parent, name);
    }
  }
}

bool LiesInWorkFolder(const std::filesystem::path& path) {
  // Compares names only, at any depth; the disk is not consulted.
  for (const std::filesystem::path& part : path) {
    if (IsWorkFolderName(part.string())) return true;
  }
  return false;
}

}  // namespace taruvo
