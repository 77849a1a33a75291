// Keeping a program folder's file where no hard link can be made (the two
// folders on different file systems): a regular file is copied with its
// bytes and mode, and a pipe put at the name is refused at once instead of
// holding the installer until a writer comes.
#include "setup/KeptFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/OpenedFolder.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// A folder on the memory file system, when there is one apart from the
// temporary folder's; removed with the object.
class OtherVolumeFolder {
 public:
  OtherVolumeFolder() {
    std::string pattern = "/dev/shm/taruvo-test-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~OtherVolumeFolder() {
    std::error_code error;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

dev_t VolumeOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_dev : 0;
}

TEST(KeptFiles, CopiesOnlyARegularFileWhereNoLinkCanBeMade) {
  OtherVolumeFolder from;
  test::TempDir to;
  if (from.Path().empty() || VolumeOf(from.Path()) == VolumeOf(to.Path())) {
    GTEST_SKIP() << "no second file system to copy across";
  }
  struct Case {
    const char* name;
    test::PathMaker make;  // empty: a pipe with no writer
    bool kept;
  };
  const Case kCases[] = {
      {"regular file", test::MakeFileWith("program bytes\n"), true},
      {"pipe", {}, false},
      {"socket", test::MakeSocketAt, false},
  };
  const UniqueFd fromFolder = OpenSubfolder(AT_FDCWD, from.Path().c_str());
  const UniqueFd toFolder = OpenSubfolder(AT_FDCWD, to.Path().c_str());
  ASSERT_TRUE(fromFolder.IsOpen());
  ASSERT_TRUE(toFolder.IsOpen());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bool kept = !c.kept;
    EXPECT_TRUE(test::EndsWithMadeAt(from.Path() / c.name, c.make,
                                     [&] { kept = LinkOrCopyFile(fromFolder.Get(), toFolder.Get(), c.name); }))
        << "waited on the pipe";
    EXPECT_EQ(kept, c.kept);
    if (c.kept) {
      EXPECT_EQ(test::ReadFileBytes(to / c.name), "program bytes\n");
    }
  }
}

}  // namespace
}  // namespace taruvo
