// File descriptors and folder listings for the openat-based file code.
#include "platform/files/OpenedFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string_view>

namespace taruvo {

UniqueFd::~UniqueFd() {
  if (m_fd >= 0) close(m_fd);
}

UniqueFd OpenSubfolder(int parent, const char* name) {
  return UniqueFd(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::vector<std::string> ListFolderNames(int folder) {
  std::vector<std::string> names;
  // closedir closes the descriptor it works on, so it gets a duplicate and the caller's stays
  // open.
  const int copy = dup(folder);
  if (copy < 0) return names;
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    // fdopendir takes the descriptor over only when it succeeds.
    close(copy);
    return names;
  }
  // A duplicate shares its read position with the original, so a second listing would otherwise
  // start where the first ended.
  rewinddir(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

}  // namespace taruvo
