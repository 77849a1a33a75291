// Where the automatic search for an installation starts, in place of the
// fixed drives: the home folder first, then every mounted local disk volume
// that is neither the system's own tree nor removable (remote and removable
// volumes are left to the manual choice, as the dialog says).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

struct MountedVolume {
  std::string device;
  std::filesystem::path mountPoint;
  std::string type;
};

// The lines of /proc/self/mounts (fields separated by blanks, "\040" and the
// other octal escapes undone); malformed lines are skipped.
std::vector<MountedVolume> ParseMounts(std::string_view text);

// True for the file-system types of local disks (ext4, xfs, btrfs, vfat,
// ntfs, ...); false for network, memory and pseudo file systems.
bool IsLocalDiskType(std::string_view type);

// True when the device is a removable disk (from /sys/class/block).
bool IsRemovableDevice(const std::string& device);

// home (when not empty), then the mount points of the local volumes in the
// order listed, leaving out "/", the system's trees (/boot, /usr, /var,
// /proc, /sys, /dev, /run, /snap), removable devices, and any folder that
// lies inside a root already taken.
std::vector<std::filesystem::path> ChooseSearchRoots(const std::filesystem::path& home,
                                                     const std::vector<MountedVolume>& volumes,
                                                     const std::function<bool(const std::string&)>& isRemovable);

// The roots of this machine: $HOME and /proc/self/mounts.
std::vector<std::filesystem::path> MachineSearchRoots();

}  // namespace taruvo
