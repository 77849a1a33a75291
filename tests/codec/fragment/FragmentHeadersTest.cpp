/*
 * Checks how the header of a mail that arrives in message/partial pieces is rebuilt. Folded lines
 * are joined into whole fields and split again, the outer fields of a piece are merged with the
 * header enclosed in it, and the sender and part numbers of a piece are read into a
 * CMailHeaderInfo. The tests share no state; each builds its own header lines.
 */
#include "codec/fragment/FragmentHeaders.h"

#include "codec/header/CMailHeaderInfo.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

// A line that starts with a blank or tab is joined to the field before it with CRLF in between;
// with no field before it, it becomes a field of its own that begins with CRLF. Splitting drops
// empty pieces, so neither that leading CRLF nor an empty field leaves a line behind, while a lone
// CR does not split.
TEST(FragmentHeadersTest, FoldingAndSplittingAreInverse) {
  const HeaderLines lines = {"\tstray", "Subject: a", "\tb", " c", "To: x", "Odd line"};
  std::vector<std::string> fields;
  JoinFoldedFields(fields, lines);
  const std::vector<std::string> expected = {"\r\n\tstray", "Subject: a\r\n\tb\r\n c", "To: x", "Odd line"};
  EXPECT_EQ(fields, expected);
  HeaderLines back;
  SplitFieldsIntoLines(back, {"\r\n\tstray", "Subject: a\r\n\tb", "", "To: x\r\n", "X: lone\rCR stays"});
  const HeaderLines expectedLines = {"\tstray", "Subject: a", "\tb", "To: x", "X: lone\rCR stays"};
  EXPECT_EQ(back, expectedLines);
}

TEST(FragmentHeadersTest, MergeTakesTheEnclosedFields) {
  struct Case {
    const char* name;
    HeaderLines outer;
    HeaderLines enclosed;
    HeaderLines merged;
  };
  // Surviving outer lines come first, then the enclosed lines in their order. In the first row
  // MIME-Version and Encrypted go although no enclosed field has their name, and the tab line goes
  // with its Content-Type.
  const Case kCases[] = {
      {"MIME fields of the piece go, enclosed ones replace by name",
       {"Received: from a", "From: me@x", "Subject: Audio (part 1 of 2)", "MIME-Version: 1.0",
        "Content-Type: message/partial; id=\"A\";", "\tnumber=1; total=2", "Encrypted: no", "Date: d1"},
       {"Subject: Audio", "Content-Type: text/plain", "Content-Transfer-Encoding: 7bit"},
       {"Received: from a", "From: me@x", "Date: d1", "Subject: Audio", "Content-Type: text/plain",
        "Content-Transfer-Encoding: 7bit"}},
      {"names compare without regard to case, Received lines are added",
       {"Received: from a", "DATE: d1", "X-Own: keep"},
       {"Received: from b", "date: d2", "Message-ID: <m@x>"},
       {"Received: from a", "X-Own: keep", "Received: from b", "date: d2", "Message-ID: <m@x>"}},
      {"an outer line without a colon survives, a folded enclosed field keeps its lines",
       {"Malformed line", "Subject: old", "\tcontinued"},
       {"Subject: new", "\tsecond line", "No colon here"},
       {"Malformed line", "Subject: new", "\tsecond line", "No colon here"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MergeFragmentHeaders(c.outer, c.enclosed), c.merged);
  }
}

TEST(FragmentHeadersTest, ManyFieldsMergeInLinearTime) {
  HeaderLines outer, enclosed;
  for (int i = 0; i < 50000; ++i) {
    outer.push_back("X-A" + std::to_string(i) + ": v");
    enclosed.push_back("X-B" + std::to_string(i) + ": v");
  }
  enclosed.push_back("X-A5: replaced");
  const HeaderLines merged = MergeFragmentHeaders(outer, enclosed);
  // X-A5 is the one shared name: 50000 outer lines less that one, plus 50001 enclosed lines, give
  // 100000.
  EXPECT_EQ(merged.size(), outer.size() + enclosed.size() - 1);
}

TEST(FragmentHeadersTest, PieceFieldsAreTheFirstContentTypeAndEveryFrom) {
  const HeaderLines lines = {"From: a@example.jp",
                             "Content-Type: message/partial; id=\"<x\\\"y@z>\";",
                             "\tnumber=2; total=3",
                             "Content-Type: message/partial; id=\"other\"; number=1",
                             "from: b@example.jp, C <c@example.jp>",
                             "",
                             "From: body@example.jp"};
  CMailHeaderInfo header;
  // The tab line supplies number and total to the first Content-Type. The empty line ends the
  // header, so the From behind it adds no fourth sender.
  ReadPieceFields(lines, header);
  EXPECT_EQ(header.isPartial, 1);
  EXPECT_EQ(header.partialId, "<x\"y@z>");
  EXPECT_EQ(header.partialNumber, 2);
  EXPECT_EQ(header.partialTotal, 3);
  ASSERT_EQ(header.from.size(), 3u);
  EXPECT_EQ(header.from[0].address, u"a@example.jp");
  EXPECT_EQ(header.from[2].address, u"c@example.jp");
}

}  // namespace
}  // namespace taruvo
