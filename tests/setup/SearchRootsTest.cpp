/*
 * Turns the text of a mount table into volumes and picks from them the folders to search: the home
 * folder first, then the local volumes in table order.
 */
#include "setup/SearchRoots.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

constexpr std::string_view kMounts =
    "/dev/vda1 / ext4 rw,relatime 0 0\n"
    "proc /proc proc rw 0 0\n"
    "tmpfs /run tmpfs rw 0 0\n"
    "/dev/vda2 /boot/efi vfat rw 0 0\n"
    "/dev/vdb1 /home ext4 rw 0 0\n"
    "/dev/vdc1 /mnt/My\\040Disk xfs rw 0 0\n"
    "server:/export /mnt/nfs nfs4 rw 0 0\n"
    "//host/share /mnt/smb cifs rw 0 0\n"
    "/dev/sdb1 /media/user/STICK vfat rw 0 0\n"
    "/dev/vdd1 /home/user/data btrfs rw 0 0\n"
    "/dev/vde1 /srv/archive ntfs3 rw 0 0\n"
    "broken line\n";

TEST(SearchRoots, ReadsTheMountTableWithItsEscapes) {
  // The table has 12 lines and the broken one is skipped. In the sixth, \040 is octal for 32, a
  // blank, which written plainly would split the field.
  const std::vector<MountedVolume> volumes = ParseMounts(kMounts);
  ASSERT_EQ(volumes.size(), 11u);
  EXPECT_EQ(volumes[5].mountPoint, "/mnt/My Disk");
  EXPECT_EQ(volumes[5].type, "xfs");
  EXPECT_EQ(volumes[0].device, "/dev/vda1");
}

TEST(SearchRoots, HomeFirstThenTheLocalVolumesOutsideTheSystemAndNotRemovable) {
  const auto removable = [](const std::string& device) { return device == "/dev/sdb1"; };
  // /home stays although it contains /home/user: only a volume inside a root already taken is
  // dropped, such as /home/user/data.
  EXPECT_EQ(ChooseSearchRoots("/home/user", ParseMounts(kMounts), removable),
            (std::vector<std::filesystem::path>{"/home/user", "/home", "/mnt/My Disk", "/srv/archive"}));
  // Without a home folder, the volumes alone; a volume inside one taken is left out.
  EXPECT_EQ(ChooseSearchRoots("", ParseMounts(kMounts), removable),
            (std::vector<std::filesystem::path>{"/home", "/mnt/My Disk", "/srv/archive"}));
  EXPECT_TRUE(IsLocalDiskType("ext4"));
  EXPECT_FALSE(IsLocalDiskType("nfs"));
  EXPECT_FALSE(IsLocalDiskType("tmpfs"));
}

}  // namespace
}  // namespace taruvo
