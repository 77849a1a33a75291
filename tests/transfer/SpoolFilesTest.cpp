// NEW/ numbering and the hand-over by the first byte, also of spool files
// committed a batch at a time: nothing turns complete before the commit,
// what the files depend on is made durable before any "T", and a header
// copy never outlives its mail.
#include "transfer/spool/SpoolFiles.h"

#include <gtest/gtest.h>
#include <linux/magic.h>

#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "transfer/spool/SpoolBatch.h"

namespace taruvo {
namespace {

// Every case gets a fresh folder and a fresh numbering, so the result depends on the folder alone:
// the highest number that counts, plus one, written with ten digits. With 41 and 7 present the
// first number is 42.
TEST(SpoolNumbering, StartsAboveEveryTenDigitSpoolName) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    const char* first;
  };
  // In the third case the tt$ file numbered 3 is the one name that counts, which gives 4; the
  // entry numbered 50 is a folder. In the last case 4294967299 is 2^32 + 3, so cutting it to 32
  // bits would give 4 as the next number; counted as 2147483647 it gives 2147483648.
  const Case cases[] = {
      {"empty folder", {}, {}, "0000000001"},
      {"both kinds, any case", {"0000000041.ne$", "0000000007.TT$"}, {}, "0000000042"},
      {"names that do not count",
       {"41.ne$", "00000000041.ne$", "0000000041.ne$.uc$", "0000000041.txt", "000000004x.ne$", "0000000003.tt$"},
       {"0000000050.ne$"},
       "0000000004"},
      {"the largest signed 32-bit number", {"2147483646.ne$"}, {}, "2147483647"},
      {"numbers past it count as it", {"4294967299.ne$", "9999999999.tt$"}, {}, "2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    for (const std::string& name : c.files) test::WriteFileBytes(dir / name, "x");
    for (const std::string& name : c.folders) std::filesystem::create_directory(dir / name);
    SpoolNumbering numbering;
    EXPECT_EQ(numbering.Next(dir.Path()).filename().string(), c.first);
  }
}

// The caches do not count as spool files, so numbering still starts at 1 although names with 1 and
// 2 exist. Handing out 1 clears the leftovers of both kinds under that number, which would
// otherwise sit beside the new file under a matching name.
TEST(SpoolNumbering, RemovesStaleCachesOfTheNewNumber) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "0000000001.ne$.uc$", "old");
  test::WriteFileBytes(dir / "0000000001.tt$.uc$", "old");
  test::WriteFileBytes(dir / "0000000002.ne$.uc$", "keep");
  SpoolNumbering numbering;
  EXPECT_EQ(numbering.Next(dir.Path()), dir / "0000000001");
  EXPECT_FALSE(std::filesystem::exists(dir / "0000000001.ne$.uc$"));
  EXPECT_FALSE(std::filesystem::exists(dir / "0000000001.tt$.uc$"));
  EXPECT_TRUE(std::filesystem::exists(dir / "0000000002.ne$.uc$"));
}

TEST(SpoolFile, CreatesExclusivelyAndTurnsDollarIntoTOnlyAtTheEnd) {
  test::TempDir dir;
  SpoolNumbering numbering;
  std::filesystem::path path;
  auto first = SpoolFile::Create(numbering, dir.Path(), ".ne$", true, "$ype: Received-Mail\r\n\r\n", path);
  ASSERT_TRUE(first);
  EXPECT_EQ(path, dir / "0000000001.ne$");
  // Someone else took the next numbers meanwhile: creation steps on past them.
  test::WriteFileBytes(dir / "0000000002.ne$", "theirs");
  test::WriteFileBytes(dir / "0000000003.tt$", "theirs");
  // The numbering has given out 1. Number 2 is taken as .ne$, and 3 is skipped although just its
  // .tt$ exists, because a mail and its header copy share one number; the first number free in
  // both kinds is 4.
  auto second = SpoolFile::Create(numbering, dir.Path(), ".ne$", true, "$ype: Received-Mail\r\n\r\n", path);
  ASSERT_TRUE(second);
  EXPECT_EQ(path, dir / "0000000004.ne$");
  EXPECT_EQ(test::ReadFileBytes(dir / "0000000002.ne$"), "theirs");

  ASSERT_TRUE(first->AppendLine("line"));
  const std::string big(100000, 'b');
  ASSERT_TRUE(first->AppendLine(big));
  first.reset();  // unfinished
  // Destroying the file object without Complete keeps what was appended and leaves the first byte
  // as '$', so the file still reads as unfinished.
  EXPECT_EQ(test::ReadFileBytes(dir / "0000000001.ne$"), "$ype: Received-Mail\r\n\r\nline\r\n" + big + "\r\n");

  ASSERT_TRUE(second->AppendLine(""));
  ASSERT_TRUE(second->Complete());
  // Complete swaps one byte, '$' for 'T', so the length stays the same. The three line ends are
  // the type line's, the empty line after it and the empty line appended above.
  EXPECT_EQ(test::ReadFileBytes(dir / "0000000004.ne$"), "Type: Received-Mail\r\n\r\n\r\n");
  EXPECT_EQ(second->BasePath(), dir / "0000000004");
}

TEST(SpoolFile, LeadingLines) {
  EXPECT_EQ(SpoolLeadingLines("Mail", true, "a@b", "U1", 1700000000),
            "$ype: Received-Mail;New\r\nMy-Account: a@b\r\nPOP3-UIDL: U1\r\nTaruvo-Time: 1700000000\r\n\r\n");
  EXPECT_EQ(SpoolLeadingLines("Header", false, "a@b", "U1", 5),
            "$ype: Received-Header\r\nMy-Account: a@b\r\nPOP3-UIDL: U1\r\nTaruvo-Time: 5\r\n\r\n");
}

constexpr std::string_view kMailHead = "$ype: Received-Mail\r\n\r\n";
constexpr std::string_view kCopyHead = "$ype: Received-Header\r\n\r\n";

TEST(SpoolBatch, CompletesTheMailsThenTheirCopiesOnlyOnceWhatTheyNeedIsDurable) {
  struct Case {
    const char* name;
    bool dependedDurable;  // what beforeMarks returns
    char mailsFirstByte;   // of the mails and copies after the commit
    bool copiesKept;
  };
  const Case cases[] = {
      {"the items are durable", true, 'T', true},
      {"the items could not be made durable", false, '$', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    SpoolNumbering numbering;
    SpoolBatch batch;
    std::vector<std::filesystem::path> mails;
    std::vector<std::filesystem::path> copies;
    for (int i = 0; i < 2; ++i) {
      std::filesystem::path path;
      auto mail = SpoolFile::Create(numbering, dir.Path(), ".ne$", true, kMailHead, path);
      ASSERT_TRUE(mail);
      ASSERT_TRUE(mail->AppendLine("Subject: " + std::to_string(i)));
      // The base path is read before the std::move below leaves mail null; the copy's name is
      // built from it.
      const std::filesystem::path base = mail->BasePath();
      const std::optional<size_t> entry = batch.Add(std::move(mail), 64);
      ASSERT_TRUE(entry);
      mails.push_back(path);
      std::filesystem::path copyPath = base;
      copyPath += ".tt$";
      auto copy = SpoolFile::CreateAt(copyPath, kCopyHead);
      ASSERT_TRUE(copy);
      // Passing the mail's entry ties the copy to that mail, so the commit can remove the copy
      // when the mail does not complete.
      ASSERT_TRUE(batch.Add(std::move(copy), 32, *entry));
      copies.push_back(copyPath);
    }
    // Written whole, but none complete before the commit.
    for (const auto& path : mails) {
      EXPECT_EQ(test::ReadFileBytes(path), std::string(kMailHead) + "Subject: " + (path == mails[0] ? "0" : "1") +
                                               "\r\n");
    }
    // The callback sets this to true and then only and-s it, so a single 'T' in one of the four
    // files turns it false for good. A Commit that skipped the callback would leave it false as
    // well.
    bool askedBeforeAnyMark = false;
    const SpoolBatch::Committed committed = batch.Commit([&] {
      askedBeforeAnyMark = true;
      for (const auto* paths : {&mails, &copies}) {
        for (const auto& path : *paths) askedBeforeAnyMark = askedBeforeAnyMark && test::ReadFileBytes(path)[0] == '$';
      }
      return c.dependedDurable;
    });
    EXPECT_TRUE(askedBeforeAnyMark);
    EXPECT_TRUE(batch.Empty());
    for (const auto& path : mails) EXPECT_EQ(test::ReadFileBytes(path)[0], c.mailsFirstByte) << path;
    for (const auto& path : copies) {
      EXPECT_EQ(std::filesystem::exists(path), c.copiesKept) << path;
      if (c.copiesKept) EXPECT_EQ(test::ReadFileBytes(path)[0], 'T') << path;
    }
    if (c.dependedDurable) {
      // The result follows the order of adding, a mail and then its copy. When the callback says
      // false, the mails stay on disk with '$' and the copies are deleted, yet both are reported.
      EXPECT_EQ(committed.completed, (std::vector<std::filesystem::path>{mails[0], copies[0], mails[1], copies[1]}));
      EXPECT_TRUE(committed.failedMails.empty());
    } else {
      EXPECT_TRUE(committed.completed.empty());
      EXPECT_EQ(committed.failedMails, mails);
      EXPECT_EQ(committed.failedCopies, copies);
    }
  }
}

// Only where a rewritten byte stays in its block may a batch's marks be
// made durable by one file's flush; anywhere else the whole file system is
// synced.
TEST(SpoolBatch, FlushesOnlyTheMarksOfFileSystemsThatOverwriteInPlace) {
  struct Case {
    const char* name;
    int64_t type;
    bool inPlace;
  };
  const Case cases[] = {
      {"ext2, ext3 and ext4", EXT4_SUPER_MAGIC, true},
      {"XFS", XFS_SUPER_MAGIC, true},
      {"Btrfs (copy on write)", BTRFS_SUPER_MAGIC, false},
      {"F2FS (log-structured)", F2FS_SUPER_MAGIC, false},
      {"NFS", NFS_SUPER_MAGIC, false},
      {"FUSE", FUSE_SUPER_MAGIC, false},
      {"tmpfs", TMPFS_MAGIC, false},
      {"ZFS (not in the kernel's list)", 0x2FC12FC1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The number is the type that statfs reports. A wrong true would risk losing a mark, while a
    // wrong false just costs a sync of the whole file system.
    EXPECT_EQ(FileSystemOverwritesInPlace(c.type), c.inPlace);
  }
}

TEST(SpoolBatch, IsFullAtItsFileBound) {
  test::TempDir dir;
  SpoolNumbering numbering;
  SpoolBatch batch;
  for (size_t i = 0; i < SpoolBatch::kMaxFiles; ++i) {
    EXPECT_FALSE(batch.Full()) << i;
    std::filesystem::path path;
    ASSERT_TRUE(batch.Add(SpoolFile::Create(numbering, dir.Path(), ".ne$", false, kMailHead, path), 1));
  }
  EXPECT_TRUE(batch.Full());
  // Without a callback there is nothing to make durable first, and the commit completes the whole
  // batch; the emptied batch then takes files again.
  EXPECT_EQ(batch.Commit(nullptr).completed.size(), SpoolBatch::kMaxFiles);
  EXPECT_FALSE(batch.Full());
}

}  // namespace
}  // namespace taruvo
