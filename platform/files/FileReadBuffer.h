// A buffer that whole files are read into one after another (the mail files
// a program shows, one at a time): it only grows, so no read fills or
// clears bytes that the file then overwrites, and a file smaller than the
// largest so far touches no fresh page.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace taruvo {

class FileReadBuffer {
 public:
  // Reads the regular file at path whole, as far as its size when opened
  // (a symbolic link is followed), in reads of at most piece bytes, calling
  // taken, when given, with what was read so far after each one (while its
  // bytes are still in the processor's cache). False when the file cannot be opened, is no
  // regular file, cannot be read whole or is too large for the memory
  // given (beyond 8 GiB always); Bytes() is then empty.
  [[nodiscard]] bool Read(const std::filesystem::path& path, size_t piece = SIZE_MAX,
                          const std::function<void(std::string_view readSoFar)>& taken = {});

  // The bytes of the file read last, valid until the next Read.
  std::string_view Bytes() const { return {m_data.get(), m_length}; }

 private:
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  // At least doubles the room, to no less than least bytes; false when the
  // memory is not given (the room stays as it was).
  [[nodiscard]] bool Grow(size_t least);

  std::unique_ptr<char[], Free> m_data;
  size_t m_capacity = 0;
  size_t m_length = 0;
};

}  // namespace taruvo
