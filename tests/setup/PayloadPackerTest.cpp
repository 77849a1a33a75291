/*
 * Packs files behind a stub and reads the result back with the locator and the entry reader.
 * AppendPayload works on an image in memory and is held to the hand-written fixture; PackInstaller
 * starts from paths on disk, such as those ListFolderFiles collects, and writes an executable
 * file. Both report failure by returning false and must then leave no trace: an unchanged image,
 * or no output file.
 */
#include "setup/PayloadPacker.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/outcome/Outcome.h"
#include "setup/PayloadEntries.h"
#include "setup/PayloadLocator.h"
#include "tests/setup/PayloadFixtures.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Same names, contents and time as the fixture entries; 116444736000000000 is 1970-01-01 in 100-ns
// steps since 1601, so the packed bytes can match GoodPayload exactly.
std::vector<PackedFile> FixtureFiles() {
  return {{"a.txt", "hello", 116444736000000000ull}, {"b.md", "xy", 116444736000000000ull}};
}

TEST(PayloadPacker, PacksTheHandWrittenLayoutBehindAPaddedStub) {
  std::string image(300, 'P');
  PackOptions options;
  options.version = u"2.07";
  ASSERT_TRUE(AppendPayload(image, FixtureFiles(), options));
  // 300 is not a multiple of 256, so 212 NUL bytes bring the marker to 512, where the locator
  // looks.
  EXPECT_EQ(test::ToHex(image), test::ToHex(std::string(300, 'P') + std::string(212, '\0') + test::GoodPayload()));
}

TEST(PayloadPacker, PlacesTheNoticeBeforeTheEntries) {
  std::string image;
  PackOptions options;
  options.notice = u"注意";
  ASSERT_TRUE(AppendPayload(image, FixtureFiles(), options));
  const LocatedPayload found = LocatePayloadIn(MemoryPayloadSource(image));
  ASSERT_EQ(found.code, kPayloadFound);
  // An empty stub needs no padding: the marker is at 0 and base at 24. Two notice units take 4
  // bytes and push the entries from 52 to 56.
  EXPECT_EQ(found.base, 24u);
  EXPECT_EQ(found.notice, u"注意");
  EXPECT_EQ(found.header.entryOffset, 56u);
  EXPECT_EQ(found.header.version, u"");
  EXPECT_EQ(ExtractPayloadEntries(MemoryPayloadSource(image), found.EntryStart(), found.header.entrySize,
                                  [](const PayloadEntry&) { return true; }),
            2);
}

TEST(PayloadPacker, RefusesWhatCannotBeStoredAndLeavesTheImageAlone) {
  struct Case {
    const char* name;
    std::vector<PackedFile> files;
    std::u16string version;
    std::string stub;
  };
  // The version may have 15 characters at most: 16 are refused here, while EncodePayloadHeader
  // would cut them without a word.
  const Case cases[] = {
      {"an empty file", {{"empty.txt", "", 0}}, u"", "stub"},
      {"a path as name", {{"../x", "x", 0}}, u"", "stub"},
      {"an absolute name", {{"/x", "x", 0}}, u"", "stub"},
      {"a name twice", {{"x", "1", 0}, {"x", "2", 0}}, u"", "stub"},
      {"a version of 16 characters", {{"x", "1", 0}}, u"0123456789abcdef", "stub"},
      {"a stub that holds a payload already", {{"x", "1", 0}}, u"", test::GoodPayload()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = c.stub;
    PackOptions options;
    options.version = c.version;
    EXPECT_FALSE(AppendPayload(image, c.files, options));
    EXPECT_EQ(image, c.stub);
  }
}

TEST(PayloadPacker, PacksFilesFromDiskWithTheirTimesIntoAnExecutableInstaller) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "stub", "#!stub");
  std::filesystem::create_directory(dir / "files");
  test::WriteFileBytes(dir / "files/b", "second");
  test::WriteFileBytes(dir / "files/a", "first");
  std::filesystem::create_directory(dir / "files/sub");
  // Keeps the access time and sets only the modification time; 500 ns is five 100-ns steps, so it
  // survives the round trip.
  const timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 500}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "files/a").c_str(), times, 0), 0);
  std::vector<std::filesystem::path> paths;
  ASSERT_TRUE(ListFolderFiles(dir / "files", paths));
  ASSERT_EQ(paths.size(), 2u);
  // b was written first and sub is a folder: the list comes in name order and leaves folders out.
  EXPECT_EQ(paths[0].filename(), "a");
  ASSERT_TRUE(PackInstaller(dir / "stub", paths, {}, dir / "setup"));
  struct stat info {};
  ASSERT_EQ(stat((dir / "setup").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  SetupPayload payload;
  ASSERT_EQ(payload.Locate(dir / "setup"), kPayloadFound);
  std::vector<std::pair<std::u16string, uint64_t>> seen;
  EXPECT_EQ(ExtractPayloadEntries(payload.Source(), payload.Found().EntryStart(), payload.Found().header.entrySize,
                                  [&](const PayloadEntry& e) {
                                    seen.emplace_back(e.name, e.fileTime);
                                    return true;
                                  }),
            2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, u"a");
  EXPECT_EQ(seen[0].second, ToPayloadTime({1234567890, 500}));
  EXPECT_FALSE(PackInstaller(dir / "stub", {dir / "files/sub"}, {}, dir / "bad"));
  EXPECT_FALSE(PackInstaller(dir / "stub", {dir / "files/missing"}, {}, dir / "bad"));
  EXPECT_FALSE(std::filesystem::exists(dir / "bad"));
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.new"));
}

}  // namespace
}  // namespace taruvo
