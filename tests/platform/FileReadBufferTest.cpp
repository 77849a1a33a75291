// Whole files read one after another into one growing buffer: each read
// gives exactly the file's bytes whatever came before, the pieces are seen
// as they come, and what is no readable regular file is refused at once.
#include "platform/files/FileReadBuffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(FileReadBuffer, ReadsEachFileWholeWhateverCameBefore) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string large(3 * 1024 * 1024 + 17, 'x');
  for (size_t i = 0; i < large.size(); i += 4099) large[i] = static_cast<char>('a' + i % 26);
  const Case cases[] = {
      {"small", "From: a@example.com\n\nbody\n"},
      {"larger than the first room", large},
      {"small again", "short"},
      {"empty", ""},
      {"exactly the room's size so far", std::string(4 * 1024 * 1024, 'y')},
  };
  FileReadBuffer buffer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "mail.eml";
    test::WriteFileBytes(path, c.bytes);
    ASSERT_TRUE(buffer.Read(path));
    EXPECT_EQ(buffer.Bytes(), c.bytes);
  }
}

TEST(FileReadBuffer, ShowsWhatWasReadAfterEachPiece) {
  test::TempDir dir;
  const std::string bytes(10000, 'z');
  test::WriteFileBytes(dir / "mail.eml", bytes);
  FileReadBuffer buffer;
  std::vector<size_t> seen;
  ASSERT_TRUE(buffer.Read(dir / "mail.eml", 4096, [&](std::string_view soFar) {
    EXPECT_EQ(soFar, std::string_view(bytes).substr(0, soFar.size()));
    seen.push_back(soFar.size());
  }));
  EXPECT_EQ(seen, (std::vector<size_t>{4096, 8192, 10000}));
}

// A file is read as far as its size when it was opened: one that grows
// while it is read (here: after the first piece) gives what it held then,
// and a kernel file that says 0 bytes but reads on for gigabytes gives none.
TEST(FileReadBuffer, ReadsNoFurtherThanTheSizeWhenOpened) {
  test::TempDir dir;
  const std::string bytes(10000, 'z');
  const auto path = dir / "mail.eml";
  test::WriteFileBytes(path, bytes);
  FileReadBuffer buffer;
  bool grown = false;
  ASSERT_TRUE(buffer.Read(path, 4096, [&](std::string_view) {
    if (!grown) test::WriteFileBytes(path, bytes + std::string(1 << 20, 'g'));
    grown = true;
  }));
  EXPECT_EQ(buffer.Bytes(), bytes);
  std::filesystem::create_symlink("/proc/self/pagemap", dir / "pagemap.eml");
  ASSERT_TRUE(buffer.Read(dir / "pagemap.eml"));
  EXPECT_TRUE(buffer.Bytes().empty());
}

TEST(FileReadBuffer, RefusesWhatIsNoReadableRegularFile) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  FileReadBuffer buffer;
  test::WriteFileBytes(dir / "mail.eml", "kept");
  ASSERT_TRUE(buffer.Read(dir / "mail.eml"));
  // A pipe without a writer would block an ordinary open.
  for (const char* name : {"pipe", "folder", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(buffer.Read(dir / name));
    EXPECT_TRUE(buffer.Bytes().empty());
  }
}

}  // namespace
}  // namespace taruvo
