/*
 * Checks the two readers that take a stored mail apart: one for the program's own lines at the top
 * of the file, one for the mail's header block behind them. Both read from the current file
 * position and stop behind an empty line, so calling them in that order leaves the file at the
 * body. Their second argument is an end offset, and 0 sets no limit. The tests write real files
 * into a temporary directory and read on afterwards to see where a reader stopped.
 */
#include "codec/header/InternalHeaderLines.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/files/CFileMode.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// A finished queue file as the access thread writes it.
constexpr std::string_view kQueueFile =
    "Type: Received-Mail;New\r\n"
    "my-account: Office\r\n"
    "POP3-UIDL: 000123abc\r\n"
    "Taruvo-Time: 86400\r\n"
    "\r\n"
    "Received: from a by b; Mon, 5 Jun 2023 10:20:30 +0900\r\n"
    "Subject: hello\r\n"
    "\tworld\r\n"
    "\r\n"
    "Body line\r\n";

// Gives each test its own temporary directory and one file object for reading.
class StoredMail : public ::testing::Test {
 protected:
  // Writes the bytes and opens them at the start. The returned reference is to the fixture's own
  // m_file, so a later call in the same test reopens the object that earlier references point to.
  CXXFile& Open(std::string_view bytes) {
    const std::filesystem::path path = m_dir / "0000000001.ne$";
    test::WriteFileBytes(path, bytes);
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one.
    EXPECT_TRUE(m_file.Open(path, CFileMode::modeRead));
    return m_file;
  }

  // Reads from the current position to the end, which shows exactly how far a reader went.
  std::string RestOfFile() {
    std::string rest;
    uint8_t byte = 0;
    while (m_file.ReadByte(byte)) rest += static_cast<char>(byte);
    return rest;
  }

  // Declared before m_file so that it is destroyed after it: members go in reverse order, and the
  // file object is gone before the directory is.
  test::TempDir m_dir;
  CXXFile m_file{65536};
};

TEST_F(StoredMail, QueueFileGivesItsInternalHeaderAndLeavesTheFileAtTheMail) {
  CXXFile& file = Open(kQueueFile);
  INTERNAL_HEADER header;
  // Must run before ReadHeaderBlock: it consumes the internal lines and the empty line behind
  // them, which would otherwise be taken for the mail's header.
  ReadInternalHeaderLines(file, 0, header);
  EXPECT_EQ(header.account, u"Office");
  EXPECT_EQ(header.uidl, "000123abc");
  EXPECT_EQ(header.defragId, "");
  EXPECT_EQ(header.time, 86400);

  HeaderLines lines;
  ReadHeaderBlock(file, 0, lines);
  // Header lines are returned as stored, without CR LF but not unfolded; "\tworld" is an entry of
  // its own.
  EXPECT_EQ(lines, (HeaderLines{"Received: from a by b; Mon, 5 Jun 2023 10:20:30 +0900",
                                "Subject: hello", "\tworld"}));
  EXPECT_EQ(RestOfFile(), "Body line\r\n");
}

TEST_F(StoredMail, ReadsEachKindOfInternalLine) {
  struct Case {
    const char* name;
    std::string_view bytes;
    INTERNAL_HEADER expected;
  };
  // The expected values stand in the order account, uidl, defrag id, time. A value needs a blank
  // behind its colon, otherwise the line is ignored. A time may have leading blanks and a tail, so
  // "    -42x" reads as -42, but one that is no number or does not fit in 64 bits changes nothing.
  // The account is converted from code page 932; the two ids stay bytes.
  const Case kCases[] = {
      {"joined mail", "My-Account: me@example.jp\r\nDefrag-ID: set-7\r\n\r\n",
       {u"me@example.jp", "", "set-7", kNoInternalTime}},
      {"no blank after the colon", "My-Account:me@example.jp\r\n\r\n", {u"", "", "", kNoInternalTime}},
      {"time in letters", "Taruvo-Time: soon\r\n\r\n", {u"", "", "", kNoInternalTime}},
      {"time with blanks and tail", "TARUVO-TIME:    -42x\r\n\r\n", {u"", "", "", -42}},
      {"a later time replaces", "Taruvo-Time: 1\r\nTaruvo-Time: 2\r\n\r\n", {u"", "", "", 2}},
      {"a later time in letters keeps the earlier", "Taruvo-Time: 1\r\nTaruvo-Time: x\r\n\r\n", {u"", "", "", 1}},
      {"later lines of each name replace",
       "My-Account: a\r\nPOP3-UIDL: u1\r\nDefrag-ID: d1\r\nmy-account: b\r\npop3-uidl: u2\r\ndefrag-id: d2\r\n\r\n",
       {u"b", "u2", "d2", kNoInternalTime}},
      {"time beyond 64 bits", "Taruvo-Time: 99999999999999999999\r\n\r\n", {u"", "", "", kNoInternalTime}},
      {"cp932 account", "My-Account: \x8e\x52\x93\x63\r\n\r\n", {u"\u5c71\u7530", "", "", kNoInternalTime}},
      {"nul ends a value", std::string_view("POP3-UIDL: ab\0cd\r\n\r\n", 20), {u"", "ab", "", kNoInternalTime}},
      {"lf line ends", "POP3-UIDL: x\n\n", {u"", "x", "", kNoInternalTime}},
      {"no empty line", "POP3-UIDL: x\r\n", {u"", "x", "", kNoInternalTime}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Filled with old values to show that the reader resets the fields for which it finds no line.
    INTERNAL_HEADER header{u"stale", "stale", "stale", 5};
    ReadInternalHeaderLines(Open(c.bytes), 0, header);
    EXPECT_EQ(header, c.expected);
  }
}

TEST_F(StoredMail, EndOffsetStopsBothReaders) {
  CXXFile& file = Open(kQueueFile);
  // "Type: Received-Mail;New" has 23 characters and CR LF makes 25, so the account line starts
  // here.
  file.Seek(25, SeekOrigin::Begin);  // behind the type line
  INTERNAL_HEADER header;
  // The position already equals the end offset, so nothing is read and the file does not move.
  ReadInternalHeaderLines(file, 25, header);
  EXPECT_EQ(header, INTERNAL_HEADER());
  EXPECT_EQ(file.GetPosition(), 25u);
  // Even when no line is read, the list is emptied of what it held before.
  HeaderLines lines = {"old"};
  ReadHeaderBlock(file, 25, lines);
  EXPECT_TRUE(lines.empty());

  // An end inside the internal lines stops before the next line is read.
  file.Seek(0, SeekOrigin::Begin);
  // The account line covers offsets 25 to 44. It starts before 30 and is read whole; the next line
  // starts at 45, past the end, so the uidl stays empty.
  ReadInternalHeaderLines(file, 30, header);
  EXPECT_EQ(header.account, u"Office");
  EXPECT_EQ(header.uidl, "");
}

TEST_F(StoredMail, HeaderOfFourMegabytesKeepsTheFirstThreeAndEndsAtTheBody) {
  std::string mail;
  const std::string line = "X-Filler: " + std::string(990, 'x');  // 1,000 bytes, 1,002 with CR LF
  size_t lineCount = 0;
  // Stops after 4,186 lines, well past the limit of 3 MB.
  while (mail.size() < 4 * 1024 * 1024) {
    mail += line + "\r\n";
    ++lineCount;
  }
  mail += "\r\nThe body\r\n";
  CXXFile& file = Open(mail);
  HeaderLines lines;
  ReadHeaderBlock(file, 0, lines);
  // Kept while the total was below 0x300000: ceil(0x300000 / 1002) lines.
  const size_t expectedKept = (0x300000 + 1002 - 1) / 1002;
  // That is 3,140 lines: after 3,139 the total is 3,145,278, still below 3,145,728, so one more is
  // kept.
  EXPECT_EQ(lines.size(), expectedKept);
  EXPECT_LT(lines.size(), lineCount);
  // The line that crosses the limit is kept whole, not cut.
  EXPECT_EQ(lines.back(), line);
  // Lines beyond the limit are dropped but still read up to the empty line; otherwise the rest of
  // the header would show up as body.
  EXPECT_EQ(RestOfFile(), "The body\r\n");
}

TEST_F(StoredMail, DamagedHeadersReadToTheEndWithoutHarm) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t lineCount;
  };
  // The end of the file ends a header that has no empty line. A bare CR does not end a line, so
  // that row comes back as one. The very long line is returned in two pieces, so an entry in the
  // list is not always a full line. The last row passes its length, 16, to get the NUL into the
  // string.
  const Case kCases[] = {
      {"no empty line", "Subject: a\r\nFrom: b@c\r\n", 2},
      {"bare CR line ends", "Subject: a\rFrom: b@c\r\rbody", 1},
      {"a 200 KB line", "Subject: " + std::string(200 * 1024, 'y') + "\r\n\r\nbody", 2},
      {"NUL bytes", std::string("Subject: a\0b\r\n\r\n", 16), 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HeaderLines lines;
    ReadHeaderBlock(Open(c.bytes), 0, lines);
    EXPECT_EQ(lines.size(), c.lineCount);
    for (const std::string& l : lines) EXPECT_EQ(l.find('\0'), std::string::npos);
  }
}

}  // namespace
}  // namespace taruvo
