#include "codec/header/MimeTypes.h"

#include <gtest/gtest.h>

#include "tests/support/PipeInPlace.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// A program folder holding the DefTypes.txt that ships with the program.
struct Folders {
  test::TempDir program, data;
  Folders() { fs::copy_file(test::SourceDir() / "resources" / "DefTypes.txt", program / "DefTypes.txt"); }
  MimeTypeFolders Get() const { return {data.Path(), program.Path()}; }
};

TEST(MimeTypesTest, ShippedTableHoldsTheTenTypesInOrder) {
  const std::string text = test::ReadFileBytes(test::SourceDir() / "resources" / "DefTypes.txt");
  const std::string expected =
      "mp3=audio/mpeg\r\npng=image/png\r\njpg=image/jpeg\r\njpeg=image/jpeg\r\ngif=image/gif\r\n"
      "txt=text/plain\r\nhtml=text/html\r\nhtm=text/html\r\nmpg=video/mpeg\r\nmpeg=video/mpeg\r\n";
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  // Everything before the entries is comment lines beginning with a colon.
  const std::string head = text.substr(3, text.size() - expected.size() - 3);
  size_t lines = 0;
  for (size_t at = 0; at < head.size(); at = head.find("\r\n", at) + 2, ++lines) EXPECT_EQ(head[at], ':');
  EXPECT_EQ(lines, 3u);
}

TEST(MimeTypesTest, ExtensionsOfAttachments) {
  struct Case {
    const char* name;
    std::u16string_view extension;
    std::string_view userTypesInData;     // empty: no such file
    std::string_view userTypesInProgram;  // empty: no such file
    std::string_view type;
  };
  const Case kCases[] = {
      {"upper-case extension", u".JPG", ""sv, ""sv, "image/jpeg"},
      {"without dot", u"png", ""sv, ""sv, "image/png"},
      {"only the last extension counts", u".gz", ""sv, ""sv, "application/octet-stream"},
      {"no extension", u"", ""sv, ""sv, "application/octet-stream"},
      {"user table wins", u".jpg", "jpg=image/pjpeg\r\n"sv, ""sv, "image/pjpeg"},
      {"program folder's user table", u".jpg", ""sv, "jpg=image/x-own\r\n", "image/x-own"},
      {"data folder before program folder", u".jpg", "jpg=image/a\r\n"sv, "jpg=image/b\r\n", "image/a"},
      {"blanks around the type trimmed", u".pdf", "pdf= application/pdf \r\n"sv, ""sv, "application/pdf"},
      {"blank before the extension matches nothing", u".pdf", " pdf=application/pdf\r\n"sv, ""sv,
       "application/octet-stream"},
      {"comment lines skipped", u".pdf", ":pdf=x/y\r\npdf=application/pdf\r\n"sv, ""sv, "application/pdf"},
      {"first matching line wins", u".pdf", "pdf=a/b\r\npdf=c/d\r\n"sv, ""sv, "a/b"},
      {"empty type falls through", u".jpg", "jpg=\r\n"sv, ""sv, "image/jpeg"},
      {"UTF-16 table", u".pdf", "\xFF\xFEp\0d\0f\0=\0x\0/\0y\0\r\0\n\0"sv, ""sv, "x/y"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Folders folders;
    if (!c.userTypesInData.empty()) test::WriteFileBytes(folders.data / "UserTypes.txt", c.userTypesInData);
    if (!c.userTypesInProgram.empty()) test::WriteFileBytes(folders.program / "UserTypes.txt", c.userTypesInProgram);
    EXPECT_EQ(MimeTypeForExtension(c.extension, folders.Get()), c.type);
  }
}

TEST(MimeTypesTest, MissingTablesAreNoError) {
  test::TempDir empty;
  EXPECT_EQ(LookupMimeType(u".jpg", empty / "DefTypes.txt"), "");
  EXPECT_EQ(MimeTypeForExtension(u".jpg", {empty / "nowhere", empty / "nowhere"}), "application/octet-stream");
  // Looking a table up never creates anything.
  EXPECT_FALSE(fs::exists(empty / "nowhere"));
  EXPECT_EQ(MimeTypeForExtension(u".jpg", {}), "application/octet-stream");
}

// A table is judged by what its open found: what is no regular file is no
// table, and a pipe at its name, even one put there after a check of the
// name, never holds the thread that builds a mail.
TEST(MimeTypesTest, ATableThatIsNoRegularFileIsNotWaitedFor) {
  test::TempDir dir;
  const std::string table = "jpg=image/x-mine\r\n";
  struct Case {
    const char* name;
    test::PathMaker make;  // empty: a pipe with no writer
    std::string type;
  };
  const Case kCases[] = {
      {"pipe", {}, ""},
      {"folder", test::MakeFolderAt, ""},
      {"dangling link", test::MakeDanglingLinkAt, ""},
      {"ordinary", test::MakeFileWith(table), "image/x-mine"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / (std::string(c.name) + ".txt");
    std::string type = "unset";
    EXPECT_TRUE(test::EndsWithMadeAt(path, c.make, [&] { type = LookupMimeType(u".jpg", path); }))
        << "waited on the pipe";
    EXPECT_EQ(type, c.type);
  }
  EXPECT_TRUE(test::EndsWhilePipeSwapsIn(dir / "swapped.txt", table, [&] {
    (void)LookupMimeType(u".jpg", dir / "swapped.txt");
  })) << "opened a pipe put in place of the checked file";
}

}  // namespace
}  // namespace taruvo
