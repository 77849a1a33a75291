/*
 * Exercises FileHandle on real files in a fresh temporary folder for each test: what each creation
 * mode does to existing content, which paths are refused, how reads and writes report their
 * results, and how share modes work between opens. Sharing is tested with two handles on one path
 * in the same process, so the locks have to conflict between opens and not merely between
 * processes. A refused open must say why, through an errno value or the sharing flag, and must
 * leave the file as it was.
 */
#include "platform/files/FileHandle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "tests/support/PipeInPlace.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;
using Access = FileHandle::Access;
using Creation = FileHandle::Creation;

TEST(FileHandle, CreationModes) {
  TempDir dir;
  struct Case {
    const char* name;
    bool exists;
    Creation creation;
    bool opens;
    std::string contentAfter;  // when the file exists afterwards
  };
  const Case kCases[] = {
      {"open existing, missing", false, Creation::OpenExisting, false, ""},
      {"open existing, present", true, Creation::OpenExisting, true, "old"},
      {"open always, missing", false, Creation::OpenAlways, true, ""},
      {"open always, present", true, Creation::OpenAlways, true, "old"},
      {"create always, missing", false, Creation::CreateAlways, true, ""},
      {"create always, present", true, Creation::CreateAlways, true, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "f";
    // All rounds use the same path, so the last round's file has to go first; removing a missing
    // file is no error.
    std::filesystem::remove(path);
    if (c.exists) WriteFileBytes(path, "old");
    FileHandle handle;
    const FileHandle::OpenResult result = handle.Open(path, Access::ReadWrite, FileHandle::kDenyNone, c.creation);
    EXPECT_EQ(result.ok, c.opens);
    EXPECT_FALSE(result.sharingViolation);
    if (!c.opens) {
      // Of these modes only OpenExisting refuses a missing file, and the refusal must not create
      // it as a side effect.
      EXPECT_EQ(result.osError, ENOENT);
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    handle.Close();
    EXPECT_EQ(ReadFileBytes(path), c.contentAfter);
  }
}

TEST(FileHandle, NewFilesArePrivateToTheirOwner) {
  TempDir dir;
  FileHandle handle;
  ASSERT_TRUE(handle.Open(dir / "new", Access::ReadWrite, FileHandle::kDenyNone, Creation::CreateAlways));
  struct stat st {};
  ASSERT_EQ(stat((dir / "new").c_str(), &st), 0);
  // The mask drops the file type bits, leaving read and write for the owner and nothing for group
  // or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileHandle, RefusesDirectoriesAndUnwantedLinks) {
  TempDir dir;
  FileHandle handle;
  EXPECT_EQ(handle.Open(dir.Path(), Access::Read, FileHandle::kDenyNone, Creation::OpenExisting).osError, EISDIR);
  WriteFileBytes(dir / "target", "data");
  std::filesystem::create_symlink(dir / "target", dir / "link");
  // The last argument, false, forbids following a link. CreateAlways is the telling mode here: had
  // the link been followed, the target would have been emptied, which the next check would show.
  EXPECT_FALSE(handle.Open(dir / "link", Access::ReadWrite, FileHandle::kDenyNone, Creation::CreateAlways, false));
  EXPECT_EQ(ReadFileBytes(dir / "target"), "data");
  // With that argument left out the link is followed, and the handle can be used again after its
  // refused opens.
  EXPECT_TRUE(handle.Open(dir / "link", Access::Read, FileHandle::kDenyNone, Creation::OpenExisting));
}

// No open waits for a pipe's other end, whatever the caller asked for, and
// an opened pipe is never read as a file's content.
TEST(FileHandle, NoOpenWaitsForAPipe) {
  TempDir dir;
  struct Case {
    const char* name;
    test::PathMaker make;  // empty: a pipe with no writer
    Access access;
    Creation creation;
    bool regularOnly;
    int error;          // errno of a refused open, 0 when it opens
    const char* bytes;  // what a read gives once opened; nullptr: the read fails
  };
  // A folder is refused with EISDIR even without regularOnly, whereas a pipe opens unless
  // regularOnly is set and then gives EINVAL. The last row shows that regularOnly lets an ordinary
  // file through.
  const Case kCases[] = {
      {"pipe read", {}, Access::Read, Creation::OpenExisting, false, 0, nullptr},
      {"pipe read and written", {}, Access::ReadWrite, Creation::OpenAlways, false, 0, nullptr},
      {"pipe, regular only", {}, Access::Read, Creation::OpenExisting, true, EINVAL, nullptr},
      {"folder", test::MakeFolderAt, Access::Read, Creation::OpenExisting, false, EISDIR, nullptr},
      {"dangling link", test::MakeDanglingLinkAt, Access::Read, Creation::OpenExisting, false, ENOENT, nullptr},
      {"ordinary", test::MakeFileWith("data"), Access::Read, Creation::OpenExisting, true, 0, "data"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = dir / c.name;
    FileHandle handle;
    // Declared outside the callback, which fills it in, so that the result can be checked once the
    // open has ended.
    FileHandle::OpenResult opened;
    EXPECT_TRUE(test::EndsWithMadeAt(path, c.make, [&] {
      opened = handle.Open(path, c.access, FileHandle::kDenyNone, c.creation, true, c.regularOnly);
    })) << "waited on the pipe";
    EXPECT_EQ(opened.osError, c.error);
    if (!opened) continue;
    std::string bytes(8, '\0');
    const std::optional<size_t> read = handle.Read(bytes.data(), bytes.size());
    // A failed read is an empty optional, distinct from a successful read of 0 bytes. A pipe must
    // give the former, or it would pass for an empty file.
    ASSERT_EQ(read.has_value(), c.bytes != nullptr);
    if (read) EXPECT_EQ(bytes.substr(0, *read), c.bytes);
  }
}

TEST(FileHandle, ReadsWritesAndSizes) {
  TempDir dir;
  FileHandle handle;
  ASSERT_TRUE(handle.Open(dir / "f", Access::ReadWrite, FileHandle::kDenyAll, Creation::CreateAlways));
  ASSERT_TRUE(handle.Write("hello world", 11));
  EXPECT_EQ(handle.Tell(), 11u);
  handle.Seek(6);
  char buffer[16] = {};
  // 16 bytes are asked for but only 11 - 6 = 5 are left, so a short count at the end of the file
  // is a success.
  EXPECT_EQ(handle.Read(buffer, sizeof buffer), std::optional<size_t>(5));
  EXPECT_EQ(std::string(buffer, 5), "world");
  // SetEnd works both ways: 5 cuts the file to "hello", then 8 lengthens it with three zero bytes.
  ASSERT_TRUE(handle.SetEnd(5));
  EXPECT_EQ(handle.Size(), std::optional<uint64_t>(5));
  ASSERT_TRUE(handle.SetEnd(8));
  EXPECT_TRUE(handle.Sync());
  handle.Close();
  // The explicit length keeps the zero bytes, at which the literal would otherwise end.
  EXPECT_EQ(ReadFileBytes(dir / "f"), std::string("hello\0\0\0", 8));
}

TEST(FileHandle, FailedWritesAreReported) {
  TempDir dir;
  WriteFileBytes(dir / "f", "abc");
  FileHandle readOnly;
  ASSERT_TRUE(readOnly.Open(dir / "f", Access::Read, FileHandle::kDenyNone, Creation::OpenExisting));
  EXPECT_FALSE(readOnly.Write("x", 1));
  EXPECT_EQ(readOnly.LastError(), EBADF);

  FileHandle full;
  // Linux fails each write to this device with ENOSPC, which gives a full disk without filling
  // one. It is no regular file, so the default open has to accept it.
  ASSERT_TRUE(full.Open("/dev/full", Access::ReadWrite, FileHandle::kDenyNone, Creation::OpenExisting));
  EXPECT_FALSE(full.Write("x", 1));
  EXPECT_EQ(full.LastError(), ENOSPC);
}

TEST(FileHandle, ShareModesBetweenOpens) {
  TempDir dir;
  const auto path = dir / "shared";
  WriteFileBytes(path, "content");
  struct Open {
    Access access;
    unsigned deny;
  };
  struct Case {
    const char* name;
    Open first;
    Open second;
    // Two opens conflict when either one denies an access the other has, whichever came first. A
    // reader that denies writing is refused after a writer, just as a writer is refused after that
    // reader; two such readers get along because neither writes.
    bool conflict;
  };
  const Open readShared{Access::Read, FileHandle::kDenyNone};
  const Open readDenyWrite{Access::Read, FileHandle::kDenyWrite};
  const Open readDenyRead{Access::Read, FileHandle::kDenyRead};
  const Open writeShared{Access::ReadWrite, FileHandle::kDenyNone};
  const Open writeDenyWrite{Access::ReadWrite, FileHandle::kDenyWrite};
  const Open writeExclusive{Access::ReadWrite, FileHandle::kDenyAll};
  const Case kCases[] = {
      {"two readers that deny writing", readDenyWrite, readDenyWrite, false},
      {"writer after a reader that denies writing", readDenyWrite, writeShared, true},
      {"reader after an exclusive writer", writeExclusive, readShared, true},
      {"reader that denies reading after a reader", readShared, readDenyRead, true},
      {"reader that denies writing after a writer", writeShared, readDenyWrite, true},
      {"two writers sharing everything", writeShared, writeShared, false},
      {"reader after a writer that denies writing", writeDenyWrite, readShared, false},
      {"writer after a writer that denies writing", writeDenyWrite, writeShared, true},
      {"exclusive writer after a reader", readShared, writeExclusive, true},
      // An unshared open takes no locks: it neither meets nor leaves any.
      {"unshared reader after an exclusive writer", writeExclusive, {Access::Read, FileHandle::kUnshared}, false},
      {"exclusive writer after an unshared writer", {Access::ReadWrite, FileHandle::kUnshared}, writeExclusive, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FileHandle first;
    ASSERT_TRUE(first.Open(path, c.first.access, c.first.deny, Creation::OpenExisting));
    FileHandle second;
    const FileHandle::OpenResult result = second.Open(path, c.second.access, c.second.deny, Creation::OpenExisting);
    EXPECT_EQ(result.ok, !c.conflict);
    // The flag has to match the conflict exactly, so that a refusal for sharing can be told from
    // one for another reason.
    EXPECT_EQ(result.sharingViolation, c.conflict);
    if (c.conflict) {
      first.Close();
      // The same handle tries again, so a refused open must also leave nothing behind in it that
      // blocks the next.
      EXPECT_TRUE(second.Open(path, c.second.access, c.second.deny, Creation::OpenExisting))
          << "closing the first open must lift its locks";
    }
  }
}

// CreateAlways empties an existing file, so the sharing check has to come before the truncation.
// Emptying the file as part of the open itself would destroy the content before the conflict was
// noticed.
TEST(FileHandle, RefusedCreateLeavesTheContent) {
  TempDir dir;
  const auto path = dir / "kept";
  WriteFileBytes(path, "precious");
  FileHandle holder;
  // The holder only reads, but it denies writing, and the creator asks for write access.
  ASSERT_TRUE(holder.Open(path, Access::Read, FileHandle::kDenyWrite, Creation::OpenExisting));
  FileHandle creator;
  EXPECT_TRUE(creator.Open(path, Access::ReadWrite, FileHandle::kDenyAll, Creation::CreateAlways).sharingViolation);
  EXPECT_EQ(ReadFileBytes(path), "precious");
}

TEST(FileHandle, LocksLeaveTheDataAlone) {
  TempDir dir;
  const auto path = dir / "data";
  FileHandle writer;
  ASSERT_TRUE(writer.Open(path, Access::ReadWrite, FileHandle::kDenyWrite, Creation::CreateAlways));
  ASSERT_TRUE(writer.Write("0123456789", 10));
  FileHandle reader;
  ASSERT_TRUE(reader.Open(path, Access::Read, FileHandle::kDenyNone, Creation::OpenExisting));
  char buffer[10];
  // The writer denies writing only, so another open may read all 10 bytes while its locks are
  // held.
  EXPECT_EQ(reader.Read(buffer, 10), std::optional<size_t>(10));
  // Locking must not lengthen the file either: the size is the 10 bytes written and no more.
  EXPECT_EQ(writer.Size(), std::optional<uint64_t>(10));
}

TEST(FileHandle, MovedHandleKeepsItsLocks) {
  TempDir dir;
  const auto path = dir / "moved";
  FileHandle original;
  ASSERT_TRUE(original.Open(path, Access::ReadWrite, FileHandle::kDenyAll, Creation::CreateAlways));
  // The locks go along with the open file. The emptied original stays in scope beside the new
  // owner, so it must neither count as open nor release anything.
  FileHandle moved = std::move(original);
  EXPECT_FALSE(original.IsOpen());
  FileHandle other;
  // A refusal here shows that the move didn't drop the locks; the open after Close shows that the
  // new owner is the one that lifts them.
  EXPECT_TRUE(other.Open(path, Access::Read, FileHandle::kDenyNone, Creation::OpenExisting).sharingViolation);
  moved.Close();
  EXPECT_TRUE(other.Open(path, Access::Read, FileHandle::kDenyNone, Creation::OpenExisting));
}

}  // namespace
}  // namespace taruvo
