/*
 * Checks CCFile against real files in temporary folders: which open modes create, keep or refuse a
 * file, how failures come back, and how a file held by another object is handled. Open reports
 * failure by returning false and filling an optional CFileException, while Seek and Write throw
 * one. The sharing test needs its files opened and closed in the order shown, since each step
 * depends on who still holds the path. ScriptedPrompt stands in for the user there and records
 * each question.
 */
#include "foundation/files/CCFile.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/files/CXXFile.h"
#include "platform/services/AccessThread.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::ReadFileBytes;
using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFileBytes;

// The bits in 0x70 are cleared and 0xC0 is set; the rest of the mode stays. So 0x1012 loses its
// 0x10, keeps 0x1000 and the 2, and becomes 0x10C2.
TEST(SharedOpenMode, ReplacesDenyBitsByFullSharing) {
  struct Case {
    uint32_t mode;
    uint32_t shared;
  };
  constexpr Case kCases[] = {{0x0000, 0x00C0}, {0x0020, 0x00C0}, {0x1012, 0x10C2}, {0x0030, 0x00C0}, {0x9021, 0x90C1}, {0x0040, 0x00C0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(SharedOpenMode(c.mode), c.shared);
  }
}

TEST(CCFile, OnlyModeCreateMakesAFile) {
  TempDir dir;
  for (const uint32_t mode : {CCFile::modeWrite, CCFile::modeReadWrite, CCFile::modeWrite | CCFile::modeNoTruncate}) {
    SCOPED_TRACE(mode);
    CCFile file;
    // Starts as none, so a cause found later must come from Open.
    CFileException error(CFileException::none, 0, {});
    EXPECT_FALSE(file.Open(dir / "new.dat", mode, &error));
    EXPECT_EQ(error.GetCause(), CFileException::fileNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.dat"));
    EXPECT_FALSE(file.Open(dir / "sub" / "new.dat", mode));
    EXPECT_FALSE(std::filesystem::exists(dir / "sub")) << "no folder is made for a file that will not be";
  }
  CCFile file;
  ASSERT_TRUE(file.Open(dir / "new.dat", CCFile::modeCreate | CCFile::modeWrite));
  file.Write("abc", 3);
  file.Close();
  // Opening for writing without modeCreate also keeps the old content: one x written over "abc"
  // leaves "xbc".
  ASSERT_TRUE(file.Open(dir / "new.dat", CCFile::modeWrite)) << "an existing file opens without modeCreate";
  file.Write("x", 1);
  file.Close();
  EXPECT_EQ(ReadFileBytes(dir / "new.dat"), "xbc");
}

TEST(CCFile, MissingFolderIsCreatedOneLevelOnly) {
  TempDir dir;
  CCFile file;
  EXPECT_TRUE(file.Open(dir / "sub" / "f.dat", CCFile::modeCreate | CCFile::modeWrite));
  file.Close();
  EXPECT_TRUE(std::filesystem::exists(dir / "sub" / "f.dat"));
  // Both a and b are absent. Only the last folder of a path is made, and that fails because its
  // own parent is not there.
  EXPECT_FALSE(file.Open(dir / "a" / "b" / "f.dat", CCFile::modeCreate | CCFile::modeWrite));
  EXPECT_FALSE(file.Open(dir / "c" / "f.dat", CCFile::modeRead)) << "reads make no folder";
  EXPECT_FALSE(std::filesystem::exists(dir / "c"));
}

TEST(CCFile, FailedOpenReportsTheCause) {
  TempDir dir;
  CCFile file;
  CFileException error(CFileException::none, 0, {});
  EXPECT_FALSE(file.Open(dir / "missing.dat", CCFile::modeRead, &error));
  EXPECT_EQ(error.GetCause(), CFileException::fileNotFound);
  EXPECT_EQ(error.GetFileName(), dir / "missing.dat");
  // A folder cannot be opened as a file. The test asks for some cause and does not pin which one.
  EXPECT_FALSE(file.Open(dir.Path(), CCFile::modeRead, &error));
  EXPECT_NE(error.GetCause(), CFileException::none);
}

TEST(CCFile, ReadsSeeksAndSetsLength) {
  TempDir dir;
  WriteFileBytes(dir / "f", "0123456789");
  CCFile file;
  ASSERT_TRUE(file.Open(dir / "f", CCFile::modeReadWrite | CCFile::shareExclusive));
  char buffer[4];
  // Ten bytes less three is 7. The read of 4 then gets the 3 bytes left, and the next one returns
  // 0 instead of raising an error.
  EXPECT_EQ(file.Seek(-3, CCFile::end), 7u);
  EXPECT_EQ(file.Read(buffer, 4), 3u);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(file.Read(buffer, 4), 0u);
  EXPECT_THROW(file.Seek(-1, CCFile::begin), CFileException);
  file.SetLength(4);
  // SetLength moves the position to the new end, which is why the x lands behind "0123".
  EXPECT_EQ(file.GetPosition(), 4u);
  file.Write("x", 1);
  file.Flush();
  file.Close();
  EXPECT_EQ(ReadFileBytes(dir / "f"), "0123x");
}

TEST(CCFile, FailedWritesRaise) {
  CCFile full;
  // On Linux this device opens normally and fails each write for lack of space.
  ASSERT_TRUE(full.Open("/dev/full", CCFile::modeWrite));
  try {
    // The error must come from Write itself, not from a later Flush or Close.
    full.Write("abc", 3);
    ADD_FAILURE() << "a write to a full disk reported success";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.GetCause(), CFileException::diskFull);
  }
  CCFile closed;
  EXPECT_THROW(closed.Write("abc", 3), CFileException);
}

TEST(CCFile, SharesWithOthersButAsksWhenHeld) {
  TempDir dir;
  const auto path = dir / "held.dat";
  WriteFileBytes(path, "data");
  // This reader has to stay open until the writer asks; it is what makes the writer wait.
  CXXFile reader(65536);
  ASSERT_TRUE(reader.Open(path, CFileMode::modeRead));  // lets others read only
  // It asks for exclusive use but gets full sharing, so it neither fails beside the first reader
  // nor stands in the way of the writer below.
  CCFile sharedReader;
  EXPECT_TRUE(sharedReader.Open(path, CCFile::modeRead | CCFile::shareExclusive))
      << "share bits are replaced by full sharing";

  auto holder = std::make_unique<CXXFile>(65536);
  ScriptedPrompt prompt;
  prompt.Answer(true);
  // Runs while the question is open and lets go of the file, so the retry that the answer allows
  // succeeds after a single question.
  prompt.OnAsk([&](const ScriptedPrompt::Asked&) { reader.Close(); });
  CCFile writer;
  ASSERT_TRUE(writer.Open(path, CCFile::modeWrite));
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, "sharing");

  // Held again: the user gives up, and an access thread never asks.
  writer.Close();
  // The writer and this reader must both be gone before the holder opens, or it would itself run
  // into a conflict.
  sharedReader.Close();
  ASSERT_TRUE(holder->Open(path, CFileMode::modeReadWrite));
  CFileException error(CFileException::none, 0, {});
  CCFile second;
  // No answer is left in the script, so the second question ends the attempt.
  EXPECT_FALSE(second.Open(path, CCFile::modeRead, &error));
  EXPECT_EQ(error.GetCause(), CFileException::sharingViolation);
  EXPECT_EQ(prompt.History().size(), 2u);
  // Starts as true, so the false checked after the join can only come from Open.
  bool opened = true;
  std::thread([&] {
    // Marks this thread as an access thread, where a held file fails at once and the count of
    // questions stays at 2.
    AccessThreadScope scope;
    CCFile third;
    opened = third.Open(path, CCFile::modeRead);
  }).join();
  EXPECT_FALSE(opened);
  EXPECT_EQ(prompt.History().size(), 2u);
}

TEST(CCFile, NoFollowRefusesLinks) {
  TempDir dir;
  WriteFileBytes(dir / "target", "keep");
  std::filesystem::create_symlink(dir / "target", dir / "link");
  CCFile file;
  // With modeCreate a followed link would empty its target, so the unchanged content shows that
  // the link was refused first.
  EXPECT_FALSE(file.Open(dir / "link", CCFile::modeCreate | CCFile::modeWrite | CCFile::modeNoFollow));
  EXPECT_EQ(ReadFileBytes(dir / "target"), "keep");
}

}  // namespace
}  // namespace taruvo
