// Small files read and written whole with the fewest system calls, for
// workers that handle thousands of them (a spool file in, its cache out):
// on a virtual machine every call costs microseconds, and creating a name
// holds the folder's lock against every other thread creating one there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace taruvo {

// Reads the regular file at path whole into buffer (its capacity is kept,
// so a reused buffer allocates nothing): one open, one fstat, one read, one
// close. A symbolic link at path (unless followLinks: a file from outside
// the data folder), anything but a regular file (a pipe is refused without
// waiting for its other end), a file of more than limit bytes and a failed
// read give false (errno tells which; EFBIG for the limit), with buffer's
// content unspecified.
[[nodiscard]] bool ReadRegularFileWhole(const std::filesystem::path& path, std::string& buffer, uint64_t limit,
                                        bool followLinks = false);

// The first bytes of a regular file and what its opened descriptor says of
// it, for a check that needs only a file's head (a signature, a header).
struct RegularFileHead {
  std::string bytes;   // at most the count asked for; fewer only at the end
  uint64_t size = 0;   // the whole file's length
  unsigned mode = 0;   // st_mode (permission bits and kind)
};
// Reads up to count bytes from the start of the regular file at path,
// judging the file by the descriptor it opened, so that nothing put at path
// after a check by name is read in its place. As ReadRegularFileWhole, a
// pipe or device is refused without waiting, and a symbolic link only with
// followLinks. Nothing on failure (errno tells why).
[[nodiscard]] std::optional<RegularFileHead> ReadRegularFileHead(const std::filesystem::path& path, size_t count,
                                                                 bool followLinks = false);

// How WriteFileWhole puts a file in place.
enum class WholeFileWay {
  // Made without a name in path's folder (O_TMPFILE, UnnamedFiles.h),
  // written, then linked as path: the name never shows a file cut short,
  // not even after a kill, and the new inode is allocated outside the
  // folder's lock.
  Unnamed,
  // Created under its name and written with its first headLength bytes
  // last (zero until then), so a reader that comes early, or after a kill,
  // finds no head.
  HeadLast,
  // Unnamed where the file system allows it and the process can name the
  // file, else HeadLast.
  Best,
};

// Writes bytes as the file at path (mode 0600, not inherited by children),
// replacing a file that is there; no symbolic link at path is followed.
// beforeName, when given, runs once every byte but the head is written and
// before the file can be found complete under path (tests kill a process
// there). False when the file could not be written whole: then nothing
// complete is left under path (errno tells why).
[[nodiscard]] bool WriteFileWhole(const std::filesystem::path& path, std::string_view bytes, size_t headLength,
                                  WholeFileWay way = WholeFileWay::Best,
                                  const std::function<void()>& beforeName = {});

}  // namespace taruvo
