// The free space of a volume, as statvfs reports it.
#include "platform/files/VolumeSpace.h"

#include <sys/statvfs.h>

#include <limits>

namespace taruvo {

std::optional<uint64_t> VolumeFreeBytes(const std::filesystem::path& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
  const uint64_t blocks = info.f_bavail;
  const uint64_t size = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  if (size != 0 && blocks > std::numeric_limits<uint64_t>::max() / size) return std::numeric_limits<uint64_t>::max();
  return blocks * size;
}

}  // namespace taruvo
