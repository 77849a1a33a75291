// Working inside opened folders (openat, unlinkat) so that a symbolic link
// put in place of a folder never leads a copy or a deletion elsewhere.
#pragma once

#include <string>
#include <vector>

namespace taruvo {

// A file descriptor that closes itself.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : m_fd(fd) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return m_fd; }
  bool IsOpen() const { return m_fd >= 0; }

 private:
  int m_fd;
};

// A folder inside `parent`, refusing a symbolic link in its place.
UniqueFd OpenSubfolder(int parent, const char* name);

// The entry names of an opened folder, without "." and "..".
std::vector<std::string> ListFolderNames(int folder);

}  // namespace taruvo
