// The NEW/ spool files through which received mail passes to the mailboxes:
// ten-digit numbers, and files whose first byte turns from "$" to "T" only
// once everything else is on the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

// The numbering of one access: the folder is scanned on the first request,
// then numbers grow by one.
class SpoolNumbering {
 public:
  // The folder's path + "/" + ten digits, without extension; above every
  // ten-digit .ne$ or .tt$ name present at the first call. Removes stale
  // Unicode caches of the number.
  std::filesystem::path Next(const std::filesystem::path& folder);
  uint64_t Last() const { return m_last; }

 private:
  bool m_scanned = false;
  uint64_t m_last = 0;
};

// The largest number among the folder's ten-digit .ne$ and .tt$ files (0 when none).
uint64_t ScanSpoolFolder(const std::filesystem::path& folder);

// The leading lines of a received file (kind "Mail" or "Header"), up to and
// including the empty line that ends them.
std::string SpoolLeadingLines(std::string_view kind, bool newMark, std::string_view address, std::string_view uidl,
                              int64_t accessTime);

// Whether a file system of that statfs type writes an overwritten block back
// where it was, with no metadata to commit (ext2/3/4, XFS): there a byte
// rewritten in place is durable once it is on the disk and the disk's cache
// is flushed. Copy-on-write, network and unknown file systems are not.
bool FileSystemOverwritesInPlace(int64_t type);

// One spool file being written. Lines are buffered in 64 KiB and written
// with write(2); a file that is not completed keeps its "$".
class SpoolFile {
 public:
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Creates the next free number's file with O_EXCL (stepping on past names
  // that exist, also the .tt$ of that number when `withHeaderCopy`), and
  // writes `leading`. Null when it cannot be created; `path` then holds the
  // path that failed.
  static std::unique_ptr<SpoolFile> Create(SpoolNumbering& numbering, const std::filesystem::path& folder,
                                           std::string_view extension, bool withHeaderCopy, std::string_view leading,
                                           std::filesystem::path& path);
  // The same for a file of a given path (the header copy of a number).
  static std::unique_ptr<SpoolFile> CreateAt(const std::filesystem::path& path, std::string_view leading);

  // Appends the line and CR LF. False once a write failed (a full disk).
  [[nodiscard]] bool AppendLine(std::string_view line);
  // Appends the bytes as they are (a copy of a finished mail file).
  [[nodiscard]] bool AppendBytes(std::string_view bytes);
  // Writes everything, syncs, turns "$" into "T", syncs again.
  [[nodiscard]] bool Complete();
  // Complete in its steps, for many files at once (SpoolBatch): the bytes
  // written and their write-back started; the bytes synced; the "T"
  // written and its write-back started; the "T" synced and the file closed.
  [[nodiscard]] bool WriteAll();
  [[nodiscard]] bool SyncBytes();
  [[nodiscard]] bool MarkComplete();
  [[nodiscard]] bool SyncMark();
  // Instead of SyncMark for a batch: syncs the whole file system the file
  // lies on (syncfs), which makes every "T" written on it durable at once,
  // whatever the file system (an in-place write may still move blocks, so
  // one file's sync is not enough for the others). CloseMarked then closes.
  [[nodiscard]] bool SyncFileSystem();
  // Instead of SyncFileSystem where the file system writes a block back
  // where it was (OverwritesInPlace): waits until the "T" is on the disk,
  // so that one file's SyncMark afterwards (its flush of the disk's cache)
  // makes every waited mark durable, without writing out what other
  // programs left unwritten on the file system.
  [[nodiscard]] bool WaitMarkWritten();
  // Whether the file lies on such a file system.
  [[nodiscard]] bool OverwritesInPlace() const;
  // The device the file lies on, so that a batch syncs each file system once.
  [[nodiscard]] std::optional<uint64_t> Device() const;
  void CloseMarked();
  // Closes and removes the file: nothing of the mail was received (the
  // server refused it), so no unfinished file is left behind.
  void Discard();
  const std::filesystem::path& Path() const { return m_path; }
  // The path without extension (the number's base).
  std::filesystem::path BasePath() const;

 private:
  SpoolFile(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}
  [[nodiscard]] bool WritePending();

  int m_fd;
  std::filesystem::path m_path;
  std::string m_pending;
  bool m_failed = false;
};

}  // namespace taruvo
