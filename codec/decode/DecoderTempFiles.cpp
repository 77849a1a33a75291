// Unique temporary files for the decoders.
#include "codec/decode/DecoderTempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <system_error>

namespace taruvo {

namespace {

// Hands each decoder a fresh file in a folder that can be set from any thread; the mutex guards
// the folder path, which readers copy out under the lock.
std::mutex g_folderMutex;
std::filesystem::path g_folder;

}  // namespace

void SetDecoderTempFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(g_folderMutex);
  g_folder = folder;
}

std::filesystem::path DecoderTempFolder() {
  {
    std::lock_guard lock(g_folderMutex);
    if (!g_folder.empty()) return g_folder;
  }
  std::error_code error;
  std::filesystem::path system = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : system;
}

std::optional<std::filesystem::path> CreateDecoderTempFile(std::string_view prefix) {
  const std::filesystem::path folder = DecoderTempFolder();
  // Creates just the last folder level; a missing parent makes the call fail.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  std::string name = (folder / std::string(prefix)).string() + "XXXXXX";
  // mkstemp replaces the six X characters inside name, so name is the real path afterwards.
  // Removing the file is left to the caller.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::nullopt;
  ::fchmod(fd, 0600);
  ::close(fd);
  return std::filesystem::path(name);
}

}  // namespace taruvo
