/*
 * Exercises an in-memory file opened in two ways: empty under a name, or as a view over a string
 * the caller keeps. Reads and writes share one position, so the tests rewind or seek before
 * reading back. Refused writes end in CFileException, thrown by Write on a closed file but by
 * Close on a view.
 */
#include "foundation/files/CXXMemFile.h"

#include <gtest/gtest.h>

#include "platform/files/FileErrors.h"

namespace taruvo {
namespace {

TEST(CXXMemFile, WritesAndReadsBackInMemory) {
  CXXMemFile file;
  file.Open("MailBuilderTemp");
  EXPECT_EQ(file.GetFilePath(), "MailBuilderTemp");
  file.WriteString("line one\r\n");
  // The explicit length 5 keeps the zero byte; the first line's 10 bytes plus these 5 make the 15
  // expected below.
  file.WriteBytes(CByteString(std::string_view("two\0\n", 5)));
  EXPECT_EQ(file.GetContents(), std::string_view("line one\r\ntwo\0\n", 15));
  file.SeekToBegin();
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "line one");
  CByteString bytes;
  // Dropping the line feed leaves four bytes, because a zero byte does not end a line.
  ASSERT_TRUE(file.ReadLineBytes(bytes));
  EXPECT_EQ(bytes.Bytes(), std::string("two\0", 4));
  EXPECT_FALSE(file.ReadLine(line));
  EXPECT_TRUE(file.Flush());
}

TEST(CXXMemFile, AViewReadsTheCallersBytesAndRefusesWrites) {
  // Larger than a block, so that reads cross block boundaries.
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  CXXMemFile file;
  file.OpenView(bytes, "mail");
  EXPECT_EQ(file.GetContents().data(), bytes.data());  // not copied
  EXPECT_EQ(file.GetLength(), bytes.size());
  file.Seek(static_cast<int64_t>(bytes.find("line 15000")), SeekOrigin::Begin);
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "line 15000");
  std::string tail(20, '\0');
  file.Seek(-20, SeekOrigin::End);
  // Only 20 bytes remain, so asking for 40 reports 20.
  EXPECT_EQ(file.Read(tail.data(), 40), 20u);
  EXPECT_EQ(tail, bytes.substr(bytes.size() - 20));

  file.SeekToBegin();
  file.Write("x", 1);
  // The write itself must return without throwing; the refusal surfaces here, and the file still
  // ends up closed.
  EXPECT_THROW(file.Close(), CFileException);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(bytes.substr(0, 6), "line 0");
}

TEST(CXXMemFile, LargeTransfersAndLength) {
  CXXMemFile file;
  file.Open("TEMP");
  std::string data(300000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  file.Write(data.data(), 100);                                              // buffered
  file.Write(data.data() + 100, static_cast<uint32_t>(data.size() - 100));  // straight through
  EXPECT_EQ(file.GetLength(), data.size());
  file.Seek(-200000, SeekOrigin::End);
  std::string back(200000, '\0');
  EXPECT_EQ(file.Read(back.data(), 200000), 200000u);
  EXPECT_TRUE(back == data.substr(100000));
  file.SetLength(10);
  EXPECT_EQ(file.GetContents(), data.substr(0, 10));
  // Bytes 10 and 11 held 70 and 77 before the cut, so growing must yield zeros, not the old
  // content.
  file.SetLength(12);
  EXPECT_EQ(file.GetContents(), data.substr(0, 10) + std::string(2, '\0'));
}

TEST(CXXMemFile, OpenStartsEmptyAndCloseDropsTheContent) {
  CXXMemFile file;
  file.Open("first");
  file.WriteString("abc");
  file.Open("second");
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_EQ(file.GetContents(), "");
  file.WriteString("xyz");
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetContents(), "");
  EXPECT_THROW(file.Write("x", 1), CFileException) << "a closed memory file cannot be written";
}

}  // namespace
}  // namespace taruvo
