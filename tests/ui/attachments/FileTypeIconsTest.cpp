// The type the attached-file list shows for a file: found by its content
// first, by its name alone when what is there is no regular file, and
// never by waiting on a pipe at the name (there from the start, or swapped
// in after a check).
#include "ui/attachments/FileTypeIcons.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>

#include "tests/support/PipeInPlace.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

constexpr char kPdfHead[] = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";

TEST(FileTypeIcons, TypesAFileByItsContentWithoutWaitingOnAPipe) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "report.bin", kPdfHead);
  EXPECT_EQ(FileTypeName(dir / "report.bin", false), QStringLiteral("application/pdf"));
  EXPECT_EQ(FileTypeName(dir / "report.bin", true), QStringLiteral("message/rfc822"));

  QString name;
  EXPECT_TRUE(test::EndsWithPipeInPlace(dir / "notes.txt", [&] { name = FileTypeName(dir / "notes.txt", false); }))
      << "waited on the pipe";
  EXPECT_EQ(name, QStringLiteral("text/plain"));
  EXPECT_TRUE(test::EndsWhilePipeSwapsIn(dir / "swapped.bin", kPdfHead,
                                         [&] { (void)FileTypeName(dir / "swapped.bin", false); }))
      << "opened a pipe put in place of the checked file";
}

}  // namespace
}  // namespace taruvo
