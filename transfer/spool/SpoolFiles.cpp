// Spool numbering and writing. Files are created exclusively so a number is
// never shared with a file another writer (or an earlier access) left, and
// completion is ordered by fdatasync rather than by a buffer's write-back order.
#include "transfer/spool/SpoolFiles.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "store/files/KillPoints.h"

namespace taruvo {
namespace {

// Hands out ten-digit spool numbers and writes the files that carry them. SpoolNumbering::Next
// scans the folder once and then counts up; SpoolFile::Create steps through its numbers until an
// exclusive open succeeds. AppendLine and AppendBytes collect text in m_pending, and WritePending
// empties it to the descriptor. Completion must run in the order WriteAll, SyncBytes,
// MarkComplete, then a sync of the mark, so that "T" never reaches the disk before the bytes it
// vouches for. m_failed stays set after the first error and blocks the later steps, so a damaged
// file keeps its "$".
constexpr size_t kBlock = 65536;

// Takes exactly ten digits and a four-character extension in either case: "0000000012.NE$" gives
// 12, while the cache "0000000012.ne$.uc$" fails on its length. `number` is set only when the
// result is true.
bool IsSpoolName(const std::string& name, uint64_t& number) {
  if (name.size() != 14) return false;
  uint64_t value = 0;
  for (int i = 0; i < 10; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    value = value * 10 + static_cast<uint64_t>(name[i] - '0');
  }
  std::string extension = name.substr(10);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".ne$" && extension != ".tt$") return false;
  // Read as a signed 32-bit number: anything larger counts as 2147483647, so
  // the next number still has ten digits.
  number = std::min<uint64_t>(value, 2'147'483'647);
  return true;
}

std::string TenDigits(uint64_t number) {
  char text[32];
  std::snprintf(text, sizeof text, "%010llu", static_cast<unsigned long long>(number));
  return text;
}

// The link itself is looked at, not its target, so a dangling link also counts as a taken name. A
// failed lookup counts as absent.
bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// O_EXCL makes the check for the name and the creation one step, so two writers cannot both get a
// number. EEXIST is how Create learns that it must step on.
int CreateExclusive(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

// A folder that is missing or cannot be read gives 0, so numbering then starts at 0000000001.
uint64_t ScanSpoolFolder(const std::filesystem::path& folder) {
  uint64_t largest = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    uint64_t number = 0;
    if (it->is_directory(error)) continue;
    if (IsSpoolName(it->path().filename().string(), number) && number > largest) largest = number;
  }
  return largest;
}

std::filesystem::path SpoolNumbering::Next(const std::filesystem::path& folder) {
  // Later calls do not look at the folder again, even when given another one, so one object should
  // serve one folder. A number is used up even when no file comes of it.
  if (!m_scanned) {
    m_last = ScanSpoolFolder(folder);
    m_scanned = true;
  }
  ++m_last;
  const std::string digits = TenDigits(m_last);
  std::error_code ignored;
  // A cache left from an earlier file of this number would otherwise be taken to belong to the new
  // one.
  std::filesystem::remove(folder / (digits + ".ne$.uc$"), ignored);
  std::filesystem::remove(folder / (digits + ".tt$.uc$"), ignored);
  return folder / digits;
}

// ReadUnfinishedHead looks for these exact field names, each with its colon and space, and for the
// empty line; a change here must be made there too. The values go in unescaped, so they must hold
// no line break.
std::string SpoolLeadingLines(std::string_view kind, bool newMark, std::string_view address, std::string_view uidl,
                              int64_t accessTime) {
  std::string lines = "$ype: Received-";
  lines.append(kind);
  if (newMark) lines.append(";New");
  lines.append("\r\nMy-Account: ").append(address);
  lines.append("\r\nPOP3-UIDL: ").append(uidl);
  lines.append("\r\nTaruvo-Time: ").append(std::to_string(accessTime)).append("\r\n\r\n");
  return lines;
}

// After CloseMarked or Discard the descriptor is -1 and nothing is left to do.
SpoolFile::~SpoolFile() {
  if (m_fd < 0) return;
  // An unfinished file keeps what arrived (and its "$"); nothing can be reported here.
  [[maybe_unused]] bool written = WritePending();
  ::close(m_fd);
}

std::unique_ptr<SpoolFile> SpoolFile::Create(SpoolNumbering& numbering, const std::filesystem::path& folder,
                                             std::string_view extension, bool withHeaderCopy,
                                             std::string_view leading, std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path base = numbering.Next(folder);
    path = base;
    path += std::string(extension);
    if (withHeaderCopy) {
      std::filesystem::path copy = base;
      copy += ".tt$";
      // The mail file and its header copy share a number, so a number whose .tt$ name is taken is
      // skipped before its mail file is made.
      if (Exists(copy)) continue;
    }
    const int fd = CreateExclusive(path);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return nullptr;
    std::unique_ptr<SpoolFile> file(new SpoolFile(fd, path));
    // The leading lines are only buffered here. Until the first write the file on disk is empty.
    file->m_pending.assign(leading);
    return file;
  }
  return nullptr;
}

std::unique_ptr<SpoolFile> SpoolFile::CreateAt(const std::filesystem::path& path, std::string_view leading) {
  const int fd = CreateExclusive(path);
  if (fd < 0) return nullptr;
  std::unique_ptr<SpoolFile> file(new SpoolFile(fd, path));
  file->m_pending.assign(leading);
  return file;
}

// The buffered text is dropped, not written. The descriptor becomes -1, so the destructor will not
// close it a second time.
void SpoolFile::Discard() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  m_pending.clear();
  std::error_code ignored;
  std::filesystem::remove(m_path, ignored);
}

// Only the last extension goes: "0000000012.ne$" becomes "0000000012".
std::filesystem::path SpoolFile::BasePath() const {
  std::filesystem::path base = m_path;
  base.replace_extension();
  return base;
}

bool SpoolFile::WritePending() {
  std::string_view rest = m_pending;
  while (!rest.empty() && !m_failed) {
    // write may take only part of the text, so the loop goes on with the rest. An interrupted call
    // is repeated; a result of 0 counts as a failure, which keeps the loop from spinning.
    const ssize_t n = ::write(m_fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_failed = true;
      break;
    }
    rest.remove_prefix(static_cast<size_t>(n));
  }
  // Cleared after a failure too: the unwritten rest is given up and not tried again by the
  // destructor.
  m_pending.clear();
  return !m_failed;
}

bool SpoolFile::AppendLine(std::string_view line) {
  if (m_failed) return false;
  if (line.size() >= kBlock) {
    // What is already buffered goes out first, or the long line would land ahead of earlier text.
    if (!WritePending()) return false;
    m_pending.assign(line).append("\r\n");
    return WritePending();
  }
  m_pending.append(line).append("\r\n");
  // The line end counts: a line of 65534 bytes in an empty buffer makes 65536 and is written at
  // once.
  if (m_pending.size() >= kBlock) return WritePending();
  return true;
}

bool SpoolFile::AppendBytes(std::string_view bytes) {
  if (m_failed) return false;
  m_pending.append(bytes);
  if (m_pending.size() >= kBlock) return WritePending();
  return true;
}

// The chain stops at the first step that fails, so the mark is not written over bytes whose sync
// failed.
bool SpoolFile::Complete() { return WriteAll() && SyncBytes() && MarkComplete() && SyncMark(); }

bool SpoolFile::WriteAll() {
  if (m_fd < 0 || !WritePending()) return false;
  // The disk starts on the bytes now, so that the syncs of a batch of files
  // wait for writes already under way rather than start them one by one.
  (void)::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return true;
}

bool SpoolFile::SyncBytes() {
  if (m_fd < 0 || m_failed || ::fdatasync(m_fd) != 0) {
    m_failed = true;
    return false;
  }
  StoreKillPoint("spool.written");
  return true;
}

bool SpoolFile::MarkComplete() {
  // Offset 0 holds the "$" of "$ype:", which thus becomes "Type:". pwrite leaves the file position
  // where it was.
  if (m_fd < 0 || m_failed || ::pwrite(m_fd, "T", 1, 0) != 1) {
    m_failed = true;
    return false;
  }
  (void)::sync_file_range(m_fd, 0, 1, SYNC_FILE_RANGE_WRITE);
  return true;
}

bool SpoolFile::SyncMark() {
  if (m_fd < 0 || m_failed || ::fdatasync(m_fd) != 0) {
    m_failed = true;
    return false;
  }
  CloseMarked();
  return true;
}

// syncfs needs just one open descriptor on the file system. The file stays open afterwards.
bool SpoolFile::SyncFileSystem() {
  if (m_fd < 0 || m_failed || ::syncfs(m_fd) != 0) {
    m_failed = true;
    return false;
  }
  return true;
}

bool FileSystemOverwritesInPlace(int64_t type) {
  // ext2 and ext3 share the ext4 number.
  return type == EXT4_SUPER_MAGIC || type == XFS_SUPER_MAGIC;
}

bool SpoolFile::WaitMarkWritten() {
  // The wait before covers the write-back MarkComplete already started; the wait after covers the
  // one started here. The disk's own cache is not flushed by this.
  constexpr unsigned kWriteAndWait = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  if (m_fd < 0 || m_failed || ::sync_file_range(m_fd, 0, 1, kWriteAndWait) != 0) {
    m_failed = true;
    return false;
  }
  return true;
}

// A closed file or a failed query answers false, the answer that promises less.
bool SpoolFile::OverwritesInPlace() const {
  struct statfs info {};
  return m_fd >= 0 && ::fstatfs(m_fd, &info) == 0 && FileSystemOverwritesInPlace(static_cast<int64_t>(info.f_type));
}

std::optional<uint64_t> SpoolFile::Device() const {
  struct stat info {};
  if (m_fd < 0 || ::fstat(m_fd, &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_dev);
}

// Syncs nothing, so the mark must be durable before the call. Once closed, a second call does
// nothing and the completion steps return false.
void SpoolFile::CloseMarked() {
  if (m_fd < 0) return;
  StoreKillPoint("spool.completed");
  ::close(m_fd);
  m_fd = -1;
}

}  // namespace taruvo
