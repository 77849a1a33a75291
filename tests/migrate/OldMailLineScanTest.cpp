// The vector scans of a predecessor mail against a byte-by-byte reading of
// the same text: line starts, line ends, head lines and marks at every
// position around the vectors' edges, and the decoder on mails whose marks lie past the first
// lines it looks at.
#include "migrate/OldMailLineScan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/files/CXXMemFile.h"
#include "migrate/COldMailTextDecoder.h"

namespace taruvo {
namespace {

OldLineStarts LineStartsByByte(std::string_view text, size_t from, size_t to) {
  OldLineStarts starts;
  for (size_t at = from; at < to; ++at) {
    if (text[at] == '\n') starts.push_back(static_cast<uint32_t>(at + 1));
  }
  return starts;
}

// For each line start, the first line start from it whose first byte is
// one a head line that means something begins with, else the text's size.
std::vector<std::pair<size_t, size_t>> HeadLinesByByte(std::string_view text) {
  std::vector<size_t> starts = {0};
  for (size_t at = 0; at + 1 < text.size(); ++at) {
    if (text[at] == '\n') starts.push_back(at + 1);
  }
  std::vector<std::pair<size_t, size_t>> next(starts.size());
  size_t found = text.size();
  for (size_t i = starts.size(); i-- > 0;) {
    if (starts[i] < text.size() && std::string_view("SsRrMmCc-X \r").find(text[starts[i]]) != std::string_view::npos) {
      found = starts[i];
    }
    next[i] = {starts[i], found};
  }
  return next;
}

OldMailTextMarks MarksByByte(std::string_view text) {
  OldMailTextMarks marks;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\0') {
      marks.firstNul = at;
      break;
    }
    if ((text[at] == 'b' || text[at] == '(') && (at == 0 || text[at - 1] == '\n')) {
      marks.openings.push_back(static_cast<uint32_t>(at));
    }
    if (at >= 3 && text.substr(at - 3, 4) == "--\r\n") marks.lastDashDash = at;
  }
  return marks;
}

// One piece put at every offset of a filler of every length up to 140
// bytes, and at some offsets up to 270: each position of a vector, the
// edges of 64-byte blocks and of the scan's 128-byte turns, and the
// overlapping last block.
void ExpectVectorScansReadAsByteByByte() {
  // A NUL ends the text: marks after it are not taken.
  const std::string pieces[] = {"\n", "\nb", "\n(", "--\r\n", "x--\r\n", "\r\n-", "-\r\n", "b", "\n\n\n\n\n\n",
                                std::string(70, '\n'), std::string("\0\nb--\r\n", 7), std::string("\nb\0", 3),
                                // Lines a head looks at, and lines it passes.
                                "\nS\n\r\n\nX-", "\nx\n \nc\nT\nm", "\n\x83\n\xd3"};
  for (const std::string& piece : pieces) {
    for (size_t length = 0; length <= 270; length += length < 140 ? 1 : 7) {
      for (size_t at = 0; at <= length; at += length > 140 ? 11 : length > 70 ? 5 : 1) {
        std::string text(length, 'a');
        // Some line feeds of the filler too, so that blocks hold several.
        for (size_t k = 13; k < length; k += 29) text[k] = '\n';
        text.insert(at, piece);
        SCOPED_TRACE(testing::Message() << "piece of " << piece.size() << " length " << length << " at " << at);
        // On the heap at its exact size, so that the address sanitizer
        // catches a vector that reads past the text's end.
        const std::unique_ptr<char[]> exact(new char[text.size()]);
        std::memcpy(exact.get(), text.data(), text.size());
        // Into marks that held another text's, as a decoder's room does.
        OldMailTextMarks marks{{1, 2}, 5, 6};
        ScanOldMailText(std::string_view(exact.get(), text.size()), marks);
        const OldMailTextMarks expected = MarksByByte(text);
        ASSERT_EQ(marks.openings, expected.openings);
        ASSERT_EQ(marks.lastDashDash, expected.lastDashDash);
        ASSERT_EQ(marks.firstNul, expected.firstNul);
        // Each line's end, and the head's next line from each line start.
        const std::vector<std::pair<size_t, size_t>> headLines = HeadLinesByByte(text);
        for (size_t i = 0; i < headLines.size(); ++i) {
          const auto [from, head] = headLines[i];
          if (from >= text.size()) break;
          const size_t end = i + 1 < headLines.size() ? headLines[i + 1].first : text.size();
          ASSERT_EQ(OldMailLineEnd(exact.get(), from, text.size()), end) << "from " << from;
          ASSERT_EQ(NextOldMailHeadLine(std::string_view(exact.get(), text.size()), from), head) << "from " << from;
        }
        for (const size_t from : {size_t{0}, at, text.size() / 2}) {
          OldLineStarts starts{7};
          FindOldMailLineStarts(std::string_view(exact.get(), text.size()), from, text.size(), starts);
          OldLineStarts wanted{7};
          const OldLineStarts found = LineStartsByByte(text, from, text.size());
          wanted.insert(wanted.end(), found.begin(), found.end());
          ASSERT_EQ(starts, wanted);
        }
      }
    }
  }
}

TEST(OldMailLineScanTest, VectorScansReadAsByteByByte) {
  // Both vector paths, whatever the processor offers.
  for (const bool avx2 : {true, false}) {
    SCOPED_TRACE(avx2 ? "AVX2 where offered" : "SSE2");
    AllowOldMailScanAvx2(avx2);
    ASSERT_NO_FATAL_FAILURE(ExpectVectorScansReadAsByteByByte());
  }
  AllowOldMailScanAvx2(true);
}

// A mail's lines are found as its analysis needs them: blocks and closing
// lines far past the head are still found, and the line table is whole
// when asked for.
TEST(OldMailLineScanTest, MarksPastTheFirstLinesAreFound) {
  std::string paragraph;
  for (int i = 0; i < 100; ++i) paragraph += "a line of the text " + std::to_string(i) + "\r\n";
  const std::string uuencode = "begin 644 far.bin\r\n#86)C\r\n`\r\nend\r\n";
  struct Case {
    const char* name;
    std::string text;
    size_t parts;
    std::string_view absent;
    bool paragraphShown = true;
  };
  const Case cases[] = {
      {"uuencode far after the head", "ABC12345\r\n\r\n" + paragraph + uuencode + "after\r\n", 1, "begin 644"},
      {"multipart closed far after the head",
       "ABC12345\r\n\r\n" + paragraph +
           "--sep\r\nContent-Type: application/octet-stream; name=\"a.bin\"\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\nYWJj\r\n--sep--\r\n",
       1, "YWJj", false},
      {"a head without a blank line", "ABC12345\r\n" + paragraph + uuencode, 0, ""},
      {"no line feed at the end", "ABC12345\r\n\r\n" + paragraph + "last", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXXMemFile file;
    file.OpenView(c.text, "log");
    COldMailTextDecoder decoder;
    ASSERT_TRUE(decoder.Decode(DecodeRequest(file, 0, 0, c.text.size())));
    EXPECT_EQ(decoder.Parts().size(), c.parts);
    if (!c.absent.empty()) EXPECT_EQ(decoder.VisibleText().find(c.absent), std::string_view::npos);
    EXPECT_EQ(decoder.VisibleText().find("a line of the text 99\r\n") != std::string_view::npos, c.paragraphShown);
    EXPECT_EQ(decoder.LineCount(), LineStartsByByte(c.text, 0, c.text.size() - 1).size() + 1);
  }
}

}  // namespace
}  // namespace taruvo
