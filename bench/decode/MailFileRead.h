// A mail file's bytes into a buffer kept from one file to the next: it only
// ever grows, so no call fills or clears bytes that the file then
// overwrites (a string resized to its capacity would zero it every time,
// which on mail with large attachments cost more than the decoding).
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>

namespace taruvo::bench {

struct FileBuffer {
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<char[], Free> data;
  size_t capacity = 0;
  size_t length = 0;
  std::string_view View() const { return {data.get(), length}; }
};

// Room for at least size bytes, not zero-filled, in whole huge pages where
// the system gives them: the kernel's copy of a mail of megabytes into it
// and the pass that reads it back then walk a few pages instead of
// thousands.
inline std::unique_ptr<char[], FileBuffer::Free> AllocateFileBuffer(size_t& size) {
  constexpr size_t kHugePage = size_t{2} << 20;
  size = (size + kHugePage - 1) / kHugePage * kHugePage;
  auto* const bytes = static_cast<char*>(std::aligned_alloc(kHugePage, size));
  if (bytes == nullptr) throw std::bad_alloc();
  (void)::madvise(bytes, size, MADV_HUGEPAGE);  // a hint: without it the pages are small
  return std::unique_ptr<char[], FileBuffer::Free>(bytes);
}

// Reads the whole regular file at path into buffer, in reads of at most
// piece bytes, calling taken(what was read so far) after each one (while
// its bytes are still in the processor's cache). A read that returns less
// than asked reached the end: a mail smaller than the buffer (which keeps
// the size of the largest so far) costs one read per piece, and its size
// is never asked for.
template <typename Taken>
bool ReadWholeFile(const std::filesystem::path& path, FileBuffer& buffer, size_t piece, Taken taken) {
  constexpr size_t kLeast = 65536;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  buffer.length = 0;
  ssize_t got = 0;
  for (;;) {
    if (buffer.length == buffer.capacity) {
      size_t capacity = std::max(2 * buffer.capacity, kLeast);
      auto grown = AllocateFileBuffer(capacity);
      if (buffer.length != 0) std::memcpy(grown.get(), buffer.data.get(), buffer.length);
      buffer.data = std::move(grown);
      buffer.capacity = capacity;
    }
    const size_t asked = std::min(piece, buffer.capacity - buffer.length);
    got = ::read(fd, buffer.data.get() + buffer.length, asked);
    if (got <= 0) break;
    buffer.length += static_cast<size_t>(got);
    taken(buffer.View());
    if (static_cast<size_t>(got) < asked) {
      got = 0;  // a regular file's read stops short only at its end
      break;
    }
  }
  ::close(fd);
  return got == 0;
}

// The same in one read where the buffer holds the file.
inline bool ReadWholeFile(const std::filesystem::path& path, FileBuffer& buffer) {
  return ReadWholeFile(path, buffer, SIZE_MAX, [](std::string_view) {});
}

}  // namespace taruvo::bench
