// Files written as a batch replace their targets only at Commit, and only
// whole: a file not whole, or a batch never committed, leaves the target as
// it was and no temporary file beside it.
#include "codec/textfile/SiblingWriteBatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/DiskThatFailsWrites.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

size_t FilesIn(const std::filesystem::path& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

std::function<bool(CXXFile&)> Writer(std::string bytes, bool whole) {
  return [bytes = std::move(bytes), whole](CXXFile& file) {
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return whole;
  };
}

TEST(SiblingWriteBatchTest, TargetsChangeOnlyAtCommitAndOnlyWhole) {
  struct Case {
    const char* name;
    bool whole;
    bool commit;
    std::string after;  // the target's content when all is done
  };
  const Case kCases[] = {
      {"whole and committed: replaced", true, true, "new"},
      {"not whole: kept", false, true, "old"},
      {"never committed: kept", true, false, "old"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::WriteFileBytes(dir / "target", "old");
    {
      SiblingWriteBatch batch;
      Failure failure;
      const SiblingWriteResult written = batch.Write(dir / "target", Writer("new", c.whole), failure);
      EXPECT_EQ(written, c.whole ? SiblingWriteResult::Replaced : SiblingWriteResult::NotWhole);
      EXPECT_EQ(test::ReadFileBytes(dir / "target"), "old") << "nothing replaced before Commit";
      if (c.commit) {
        std::vector<Failure> failures;
        EXPECT_EQ(batch.Commit(failures), std::vector<bool>(c.whole ? 1 : 0, true));
        EXPECT_TRUE(failures.empty());
      }
    }
    EXPECT_EQ(test::ReadFileBytes(dir / "target"), c.after);
    EXPECT_EQ(FilesIn(dir.Path()), 1u) << "no temporary file left";
  }
}

TEST(SiblingWriteBatchTest, ATargetThatCannotBeReplacedFailsAloneAndIsReported) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "a-folder");
  test::WriteFileBytes(dir / "a-folder" / "inside", "x");
  SiblingWriteBatch batch;
  Failure failure;
  for (const char* name : {"one", "a-folder", "two"}) {
    EXPECT_EQ(batch.Write(dir / name, Writer(name, true), failure), SiblingWriteResult::Replaced);
  }
  std::vector<Failure> failures;
  EXPECT_EQ(batch.Commit(failures), (std::vector<bool>{true, false, true}));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].path, dir / "a-folder");
  EXPECT_EQ(test::ReadFileBytes(dir / "one"), "one");
  EXPECT_EQ(test::ReadFileBytes(dir / "two"), "two");
  EXPECT_EQ(FilesIn(dir.Path()), 3u);
}

// A disk that fails the batch's bytes in its write-back, and another
// program's flush that was told of it first: Commit still hears of it and
// replaces nothing, where a flush opened only at Commit heard nothing and
// put a file whose bytes were lost over the target.
TEST(SiblingWriteBatchTest, AWriteBackFailureToldFirstToAnotherProgramStillKeepsTheTarget) {
  test::DiskThatFailsWrites disk;
  if (!disk.Unavailable().empty()) GTEST_SKIP() << disk.Unavailable();
  const std::filesystem::path target = disk.Folder() / "target";
  test::WriteFileBytes(target, "old");
  test::AnotherProgramFlushes(disk.Folder());
  SiblingWriteBatch batch;
  Failure failure;
  ASSERT_EQ(batch.Write(target, Writer(std::string(size_t{16} << 20, 'n'), true), failure),
            SiblingWriteResult::Replaced);
  test::AnotherProgramFlushes(disk.Folder());
  std::vector<Failure> failures;
  EXPECT_EQ(batch.Commit(failures), std::vector<bool>{false});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].path, target);
  EXPECT_EQ(test::ReadFileBytes(target), "old");
  EXPECT_EQ(FilesIn(disk.Folder()), 2u) << "the target and the file system's lost+found only";
}

}  // namespace
}  // namespace taruvo
