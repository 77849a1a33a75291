#include "platform/files/WholeFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/UnnamedFiles.h"
#include "tests/support/KillInChild.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Unprivileged.h"

namespace taruvo {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(ReadRegularFileWhole, ReadsRegularFilesOnlyAndWithinTheLimit) {
  TempDir dir;
  WriteFileBytes(dir / "mail", "Type: Received-Mail\r\n\r\nbody\r\n");
  WriteFileBytes(dir / "empty", "");
  WriteFileBytes(dir / "large", std::string(5000, 'x'));
  std::filesystem::create_symlink(dir / "mail", dir / "link");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* file;
    bool read;
    int error;  // errno when not read
  };
  const Case kCases[] = {
      {"regular file", "mail", true, 0},
      {"empty file", "empty", true, 0},
      {"exactly at the limit", "large", true, 0},
      {"missing", "none", false, ENOENT},
      {"symbolic link, not followed", "link", false, ELOOP},
      {"folder", "folder", false, EISDIR},
      {"FIFO without a writer, never waited for", "fifo", false, EINVAL},
  };
  // One buffer for every row, as a worker reuses its own: a shorter file
  // after a longer one must not keep the longer one's tail.
  std::string buffer(10000, '#');
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    const bool read = ReadRegularFileWhole(dir / c.file, buffer, 5000);
    EXPECT_EQ(read, c.read);
    if (read) {
      EXPECT_EQ(buffer, ReadFileBytes(dir / c.file));
    } else {
      EXPECT_EQ(errno, c.error);
    }
  }
  errno = 0;
  EXPECT_FALSE(ReadRegularFileWhole(dir / "large", buffer, 4999));
  EXPECT_EQ(errno, EFBIG);
}

TEST(ReadRegularFileHead, ReadsTheHeadOfRegularFilesOnly) {
  TempDir dir;
  WriteFileBytes(dir / "wave", "RIFF....WAVEfmt ");
  WriteFileBytes(dir / "short", "MZ");
  std::filesystem::create_symlink(dir / "wave", dir / "link");
  std::filesystem::create_symlink("gone", dir / "dangling");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ::chmod((dir / "short").c_str(), 0700);
  struct Case {
    const char* name;
    const char* file;
    bool followLinks;
    const char* head;  // nullptr: refused
    int error;         // errno when refused
  };
  const Case kCases[] = {
      {"head of a longer file", "wave", false, "RIFF", 0},
      {"file shorter than asked", "short", false, "MZ", 0},
      {"link followed when asked", "link", true, "RIFF", 0},
      {"link refused otherwise", "link", false, nullptr, ELOOP},
      {"dangling link", "dangling", true, nullptr, ENOENT},
      {"folder", "folder", true, nullptr, EISDIR},
      {"FIFO without a writer, never waited for", "fifo", true, nullptr, EINVAL},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    const std::optional<RegularFileHead> head = ReadRegularFileHead(dir / c.file, 4, c.followLinks);
    ASSERT_EQ(head.has_value(), c.head != nullptr);
    if (head) {
      EXPECT_EQ(head->bytes, c.head);
      EXPECT_EQ(head->size, std::filesystem::file_size(dir / c.file));
      EXPECT_TRUE(S_ISREG(head->mode));
    } else {
      EXPECT_EQ(errno, c.error);
    }
  }
  EXPECT_EQ(ReadRegularFileHead(dir / "short", 4)->mode & 0777, 0700u);
}

struct WayRow {
  const char* name;
  WholeFileWay way;
};
constexpr WayRow kWays[] = {
    {"unnamed, then linked", WholeFileWay::Unnamed},
    {"head last", WholeFileWay::HeadLast},
    {"best", WholeFileWay::Best},
};

TEST(WriteFileWhole, WritesOrReplacesThePrivateFileWithExactlyTheBytes) {
  for (const WayRow& w : kWays) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    const auto path = dir / "0000000001.ne$.uc$";
    const std::string bytes = "HEAD" + std::string(9000, 'b') + "tail";
    ASSERT_TRUE(WriteFileWhole(path, bytes, 4, w.way));
    EXPECT_EQ(ReadFileBytes(path), bytes);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_nlink, 1u);
    // A stale, longer file under the name is replaced, not written into.
    ASSERT_TRUE(WriteFileWhole(path, "NEWshort", 3, w.way));
    EXPECT_EQ(ReadFileBytes(path), "NEWshort");
    // A head longer than the bytes is the whole file.
    ASSERT_TRUE(WriteFileWhole(path, "ab", 8, w.way));
    EXPECT_EQ(ReadFileBytes(path), "ab");
    // Nothing else is left in the folder (no temporary names).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  }
}

TEST(WriteFileWhole, NeverWritesThroughASymbolicLinkAndFailsWithoutItsFolder) {
  for (const WayRow& w : kWays) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    WriteFileBytes(dir / "target", "kept");
    std::filesystem::create_symlink(dir / "target", dir / "link");
    // Either the link itself is replaced or the write is refused; the file
    // it points to is never touched.
    (void)WriteFileWhole(dir / "link", "new bytes", 2, w.way);
    EXPECT_EQ(ReadFileBytes(dir / "target"), "kept");
    errno = 0;
    EXPECT_FALSE(WriteFileWhole(dir / "missing" / "file", "bytes", 2, w.way));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  }
}

// A process killed once the bytes are written but before the file is whole
// under its name: an unnamed file leaves no name at all; one written under
// its name has a zero head, which a reader refuses.
TEST(WriteFileWhole, AKillBeforeTheNameLeavesNothingAReaderWouldTake) {
  const std::string bytes = "MAGC" + std::string(6000, 'r');
  struct Case {
    const char* name;
    WholeFileWay way;
    bool nameLeft;
  };
  const Case kCases[] = {
      {"unnamed", WholeFileWay::Unnamed, false},
      {"head last", WholeFileWay::HeadLast, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = dir / "cache";
    const int status = test::RunInChild([&] {
      (void)WriteFileWhole(path, bytes, 4, c.way, [] { ::raise(SIGKILL); });
      return 0;
    });
    ASSERT_EQ(status, -SIGKILL);
    ASSERT_EQ(std::filesystem::exists(path), c.nameLeft);
    if (c.nameLeft) {
      EXPECT_EQ(ReadFileBytes(path), std::string(4, '\0') + bytes.substr(4));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), c.nameLeft ? 1 : 0);
    // The next write puts the whole file in place.
    ASSERT_TRUE(WriteFileWhole(path, bytes, 4, c.way));
    EXPECT_EQ(ReadFileBytes(path), bytes);
  }
}

// An ordinary user may not link a file by its descriptor on every kernel
// (before 6.10): the write still succeeds, through /proc or by descriptor.
TEST(WriteFileWhole, WorksWithoutTheSuperusersRightsInEitherLinkForm) {
  const struct {
    const char* name;
    UnnamedLinkForm form;
  } kForms[] = {
      {"learnt", UnnamedLinkForm::Learn},
      {"through /proc", UnnamedLinkForm::ThroughProc},
  };
  for (const auto& f : kForms) {
    SCOPED_TRACE(f.name);
    TempDir dir;
    SetUnnamedLinkForm(f.form);
    test::RunUnprivileged(dir.Path(), [&] {
      for (int i = 0; i < 3; ++i) {
        const auto path = dir / ("file" + std::to_string(i));
        ASSERT_TRUE(WriteFileWhole(path, "bytes " + std::to_string(i), 2, WholeFileWay::Unnamed));
        EXPECT_EQ(ReadFileBytes(path), "bytes " + std::to_string(i));
      }
      // Replacing goes the same way.
      ASSERT_TRUE(WriteFileWhole(dir / "file0", "again", 2, WholeFileWay::Unnamed));
      EXPECT_EQ(ReadFileBytes(dir / "file0"), "again");
    });
    SetUnnamedLinkForm(UnnamedLinkForm::Learn);
  }
}

// Where no unnamed file can be made (a file system without them) or none
// can be named (no /proc, no right to link by descriptor), an unnamed
// write fails with an errno that says so and leaves nothing, and the best
// way writes the file under its name instead.
TEST(WriteFileWhole, WhereUnnamedFilesCannotBeMadeOrNamedTheBestWayWritesUnderTheName) {
  struct Case {
    const char* name;
    bool refused;
    UnnamedLinkForm form;
  };
  const Case kCases[] = {
      {"none made", true, UnnamedLinkForm::Learn},
      {"none named", false, UnnamedLinkForm::Neither},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SetUnnamedFilesRefused(c.refused);
    SetUnnamedLinkForm(c.form);
    const auto path = dir / "cache";
    errno = 0;
    const bool unnamed = WriteFileWhole(path, "MAGCbytes", 4, WholeFileWay::Unnamed);
    const int error = errno;
    int announced = 0;
    const bool best = WriteFileWhole(path, "MAGCbytes", 4, WholeFileWay::Best, [&] { ++announced; });
    SetUnnamedFilesRefused(false);
    SetUnnamedLinkForm(UnnamedLinkForm::Learn);
    EXPECT_FALSE(unnamed);
    EXPECT_TRUE(c.refused ? UnnamedOpenUnsupported(error) : UnnamedLinkUnsupported(error)) << error;
    EXPECT_TRUE(best);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(ReadFileBytes(path), "MAGCbytes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  }
}

}  // namespace
}  // namespace taruvo
