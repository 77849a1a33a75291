// Folder sync on a real folder.
#include "platform/files/FolderSync.h"

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(FolderSyncTest, SyncsAFolderAndRefusesWhatIsNone) {
  test::TempDir dir;
  EXPECT_TRUE(SyncFolder(dir.Path()));
  EXPECT_FALSE(SyncFolder(dir / "missing"));
  test::WriteFileBytes(dir / "file", "x");
  EXPECT_FALSE(SyncFolder(dir / "file"));
}

}  // namespace
}  // namespace taruvo
