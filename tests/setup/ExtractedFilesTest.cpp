/*
 * Tests how a payload's entries become files in a folder, and how the installer's work folders are
 * named, made and removed. The extraction tests pack an image with AppendPayload, find its entry
 * area with LocatePayloadIn and extract it into a new temporary folder through an open descriptor.
 * The result is the number of files, or a code that tells a damaged payload from a folder that
 * could not be written. In both failures the files finished earlier stay and are listed, while the
 * failing one leaves nothing behind.
 */
#include "setup/ExtractedFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/OpenedFolder.h"
#include "platform/outcome/Outcome.h"
#include "setup/PayloadPacker.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Bytes that differ in every piece of 1 MiB, so a piece out of place shows.
std::string LargeBytes(size_t size) {
  std::string bytes(size, '\0');
  // Takes the low byte of the shifted product: for i = 1, 2654435761 >> 13 is 324027, whose low
  // byte is 0xBB.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  return bytes;
}

TEST(ExtractedFiles, EntriesLargerThanAPieceArriveWholeAndADamagedOneLeavesNoFile) {
  const std::string big = LargeBytes((5u << 19) + 3);  // 2.5 MiB and 3 bytes
  std::string image;
  ASSERT_TRUE(AppendPayload(image, {{"first", "one", 0}, {"big", big, 0}}, {}));
  const LocatedPayload found = LocatePayloadIn(MemoryPayloadSource(image));
  ASSERT_EQ(found.code, kPayloadFound);
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "the big file's last byte changed" : "sound");
    std::string bytes = image;
    // The entry area closes with its end byte, so the last byte is at size - 1 and the last stored
    // byte of "big" at size - 2. Flipping one bit there leaves every field readable, and the
    // damage shows only once the whole entry has been read.
    if (damaged) bytes[found.EntryStart() + found.header.entrySize - 2] ^= 1;
    test::TempDir dir;
    const UniqueFd folder(open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> names;
    const int count = ExtractPayloadInto(MemoryPayloadSource(bytes), found, folder.Get(), names);
    if (!damaged) {
      EXPECT_EQ(count, 2);
      EXPECT_EQ(names, (std::vector<std::string>{"first", "big"}));
      EXPECT_EQ(test::ReadFileBytes(dir / "big"), big);
    } else {
      EXPECT_EQ(count, kPayloadFormatError);
      // The code replaces the count, but names still tells the caller which files were written and
      // may need removing.
      EXPECT_EQ(names, std::vector<std::string>{"first"});
      EXPECT_FALSE(std::filesystem::exists(dir / "big"));
    }
  }
}

// An entry larger than the volume's free space is refused before a byte of
// it is written; the entries before it are written.
TEST(ExtractedFiles, AnEntryLargerThanTheFreeSpaceIsRefusedBeforeItIsWritten) {
  std::string image;
  ASSERT_TRUE(AppendPayload(image, {{"small", std::string(100, 's'), 0}, {"big", LargeBytes(5000), 0}}, {}));
  const LocatedPayload found = LocatePayloadIn(MemoryPayloadSource(image));
  test::TempDir dir;
  const UniqueFd folder(open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Shows that the real volume has room, so the refusal below can only come from the figure set on
  // the sink.
  EXPECT_GT(FreeBytesIn(folder.Get()), 5000u);
  FolderEntrySink sink(folder.Get());
  // One byte short of the 5000 that "big" needs, yet ample for the 100 bytes of "small".
  sink.SetFreeSpace([] { return uint64_t{4999}; });
  EXPECT_EQ(ExtractPayloadEntries(MemoryPayloadSource(image), found.EntryStart(), found.header.entrySize, sink),
            kPayloadWriterFailed);
  // The reason travels in errno, so nothing that could change it may come between the extraction
  // and this check.
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(sink.RefusedADamagedEntry()) << "the folder's volume, not the payload, is at fault";
  EXPECT_EQ(sink.Names(), std::vector<std::string>{"small"});
  EXPECT_FALSE(std::filesystem::exists(dir / "big"));
}

TEST(ExtractedFiles, ALinkInTheWayFailsTheWriter) {
  std::string image;
  ASSERT_TRUE(AppendPayload(image, {{"a", "1", 0}, {"b", "2", 0}}, {}));
  const LocatedPayload found = LocatePayloadIn(MemoryPayloadSource(image));
  test::TempDir dir;
  // The link's target does not exist: a writer that followed the link would create "elsewhere",
  // which the check below would see.
  std::filesystem::create_symlink(dir / "elsewhere", dir / "b");
  const UniqueFd folder(open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::vector<std::string> names;
  EXPECT_EQ(ExtractPayloadInto(MemoryPayloadSource(image), found, folder.Get(), names), kPayloadWriterFailed);
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere")) << "no file is made through a link";
  EXPECT_EQ(names, std::vector<std::string>{"a"});
}

TEST(ExtractedFiles, ProgramsAreMadeExecutableAndWorkFoldersNamedAndRemoved) {
  // The literal is split because E is a hex digit: written in one piece, the escape would run on
  // into the letters of ELF.
  EXPECT_TRUE(IsProgramImage("\x7f" "ELF\x02"));
  EXPECT_TRUE(IsProgramImage("#!/bin/sh"));
  EXPECT_FALSE(IsProgramImage("<html>"));
  EXPECT_FALSE(IsProgramImage("#"));
  // Digits alone must follow the mark up to the end of the name, so both a bare mark and "1a"
  // fail. Text before the mark is allowed.
  EXPECT_TRUE(IsWorkFolderName("$$TEMP$$0"));
  EXPECT_TRUE(IsWorkFolderName("$$TEMP$$99"));
  EXPECT_FALSE(IsWorkFolderName("$$TEMP$$"));
  EXPECT_FALSE(IsWorkFolderName("$$TEMP$$1a"));
  EXPECT_TRUE(IsWorkFolderName(".opt.$$TEMP$$3"));
  EXPECT_FALSE(IsWorkFolderName("12"));
  test::TempDir dir;
  const UniqueFd folder(open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  EXPECT_EQ(CreateWorkFolder(folder.Get()), "$$TEMP$$0");
  // Number 0 is taken by the call before, so the next number is used.
  EXPECT_EQ(CreateWorkFolder(folder.Get()), "$$TEMP$$1");
  std::filesystem::create_directories(dir / "$$TEMP$$1/old/sub/deeper");
  test::WriteFileBytes(dir / "$$TEMP$$1/old/x", "x");
  test::WriteFileBytes(dir / "$$TEMP$$1/old/sub/deeper/y", "y");
  test::WriteFileBytes(dir / "keep", "k");
  // Removal must delete the link itself and leave the file it points to, which lies outside the
  // work folder.
  std::filesystem::create_symlink(dir / "keep", dir / "$$TEMP$$1/link");
  RemoveWorkFolder(folder.Get(), "$$TEMP$$1");
  EXPECT_FALSE(std::filesystem::exists(dir / "$$TEMP$$1"));
  EXPECT_EQ(test::ReadFileBytes(dir / "keep"), "k");
  // The work folders of one program folder beside it, and only those.
  for (const char* name : {".opt.$$TEMP$$0", ".opt.$$TEMP$$12", ".opt.x.$$TEMP$$0", ".opt.$$TEMP$$0x", "opt"}) {
    std::filesystem::create_directories(dir / name / "sub");
  }
  // The mark must come straight after the prefix and end in digits: ".opt.x.$$TEMP$$0" has "x." in
  // between and ".opt.$$TEMP$$0x" ends in a letter, so both stay.
  RemoveWorkFoldersOf(folder.Get(), ".opt.");
  EXPECT_FALSE(std::filesystem::exists(dir / ".opt.$$TEMP$$0"));
  EXPECT_FALSE(std::filesystem::exists(dir / ".opt.$$TEMP$$12"));
  EXPECT_TRUE(std::filesystem::exists(dir / ".opt.x.$$TEMP$$0/sub"));
  EXPECT_TRUE(std::filesystem::exists(dir / ".opt.$$TEMP$$0x/sub"));
  EXPECT_TRUE(std::filesystem::exists(dir / "opt/sub"));
}

}  // namespace
}  // namespace taruvo
