// The search's starting folders from the mount table.
#include "setup/SearchRoots.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace taruvo {

namespace {

// Chooses the folders where a search begins: the home folder first, then mounted local disks in
// mount table order. MachineSearchRoots reads the table and HOME, ParseMounts turns the text into
// volumes, and ChooseSearchRoots filters them by type, place and removability. The choice gets its
// volumes and its removable test as arguments, so it does not touch the machine itself. A mount
// that lies inside a root already chosen is dropped, which keeps it from being searched twice.
constexpr std::array<std::string_view, 16> kLocalDiskTypes = {
    "ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs", "reiserfs",
    "zfs", "vfat", "exfat", "ntfs", "ntfs3", "fuseblk", "hfsplus", "bcachefs"};

constexpr std::array<std::string_view, 8> kSystemTrees = {"/boot", "/usr", "/var", "/proc",
                                                           "/sys", "/dev", "/run", "/snap"};

// "\040" and the like, as the kernel writes blanks in mount points.
std::string UnescapeMountField(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      // The first digit is at most 3, so the value fits one byte. "\040" gives 0 * 64 + 4 * 8 + 0
      // = 32, a blank.
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += field[i];
  }
  return out;
}

// Compares whole path components, so "/usrlocal" is not inside "/usr" as a plain prefix test would
// say. A folder counts as inside itself.
bool IsInside(const std::filesystem::path& folder, const std::filesystem::path& root) {
  auto f = folder.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++f) {
    if (r->empty()) continue;  // a trailing separator
    if (f == folder.end() || *f != *r) return false;
  }
  return true;
}

bool IsSystemTree(const std::filesystem::path& folder) {
  // Tested on its own because every absolute path is inside "/". In the list of trees it would
  // rule out every volume.
  if (folder == "/") return true;
  for (const std::string_view tree : kSystemTrees) {
    if (IsInside(folder, tree)) return true;
  }
  return false;
}

}  // namespace

std::vector<MountedVolume> ParseMounts(std::string_view text) {
  std::vector<MountedVolume> volumes;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    // Unescaping has to wait until the line is split, or a blank in a mount point would cut the
    // field in two.
    volumes.push_back({UnescapeMountField(device), UnescapeMountField(mountPoint), type});
  }
  return volumes;
}

bool IsLocalDiskType(std::string_view type) {
  for (const std::string_view local : kLocalDiskTypes) {
    if (type == local) return true;
  }
  return false;
}

bool IsRemovableDevice(const std::string& device) {
  std::error_code error;
  // Resolves links, so a name under /dev/mapper or /dev/disk leads to the real node. A device that
  // is no path to an existing node counts as not removable.
  const std::filesystem::path real = std::filesystem::canonical(device, error);
  if (error || real.parent_path() != "/dev") return false;
  // A partition's own folder has no "removable"; its disk's folder above does.
  std::filesystem::path node = std::filesystem::canonical(std::filesystem::path("/sys/class/block") / real.filename(), error);
  // For sdb1 the first level is the partition's folder, where the flag cannot be opened, and the
  // second is sdb, whose flag answers for it.
  for (int level = 0; !error && level < 2; ++level, node = node.parent_path()) {
    std::ifstream flag(node / "removable");
    char value = '0';
    if (flag >> value) return value == '1';
  }
  return false;
}

std::vector<std::filesystem::path> ChooseSearchRoots(const std::filesystem::path& home,
                                                     const std::vector<MountedVolume>& volumes,
                                                     const std::function<bool(const std::string&)>& isRemovable) {
  std::vector<std::filesystem::path> roots;
  const auto taken = [&roots](const std::filesystem::path& folder) {
    for (const std::filesystem::path& root : roots) {
      if (IsInside(folder, root)) return true;
    }
    return false;
  };
  // Home goes in unfiltered, so it is searched whatever file system it lies on.
  if (!home.empty()) roots.push_back(home.lexically_normal());
  for (const MountedVolume& volume : volumes) {
    const std::filesystem::path folder = volume.mountPoint.lexically_normal();
    if (!IsLocalDiskType(volume.type) || IsSystemTree(folder) || taken(folder)) continue;
    // Asked last, because the real test reads the device's files under /sys. With an empty
    // function no volume is treated as removable.
    if (isRemovable && isRemovable(volume.device)) continue;
    roots.push_back(folder);
  }
  return roots;
}

std::vector<std::filesystem::path> MachineSearchRoots() {
  std::ifstream file("/proc/self/mounts");
  std::stringstream text;
  text << file.rdbuf();
  const char* home = std::getenv("HOME");
  // An unset or relative HOME becomes an empty path, which ChooseSearchRoots leaves out. If the
  // mount table cannot be read, the text is empty and only home remains.
  return ChooseSearchRoots(home != nullptr && home[0] == '/' ? home : "", ParseMounts(text.str()),
                           IsRemovableDevice);
}

}  // namespace taruvo
