// Moving unusable files aside under ".damaged" names.
#include "foundation/files/DamagedAside.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace taruvo {

std::filesystem::path FreeDamagedName(const std::filesystem::path& from) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path to = from;
  to += ".damaged";
  for (int n = 1; fs::exists(fs::symlink_status(to, ec)) && n < 1000; ++n) {
    to = from;
    to += ".damaged." + std::to_string(n);
  }
  return to;
}

bool MoveAsideTo(const std::filesystem::path& from, const std::filesystem::path& to, bool regular) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec)) || ::rename(from.c_str(), to.c_str()) != 0) return false;
  if (regular) fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, ec);
  return true;
}

std::optional<std::filesystem::path> MoveAsideWhatIsNoRegularFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec)) || ec) return std::nullopt;
  // Through a link: a link to a file is read as the file. A link that leads
  // nowhere is as good as no file: a save replaces it.
  const fs::file_status target = fs::status(path, ec);
  if (ec || !fs::exists(target) || fs::is_regular_file(target)) return std::nullopt;
  const fs::path to = FreeDamagedName(path);
  if (!MoveAsideTo(path, to, false)) return std::nullopt;
  return to;
}

}  // namespace taruvo
