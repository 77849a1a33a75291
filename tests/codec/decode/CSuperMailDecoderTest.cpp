/*
 * Checks how the decoder cuts a stored mail into parts and what it reports about them. The tests
 * store a mail through test::StoredMail, decode it, and compare the part list, attachment list and
 * flags with expected text; the golden files add the display and search texts. Offsets are printed
 * relative to the start of the mail, so a row can be checked by counting bytes in the mail string.
 * Decode has to come first, because the later calls work on the part list it leaves behind. The
 * last tests use oversized or odd structures to pin the limits on nesting, part count and mail
 * length.
 */
#include "codec/decode/CSuperMailDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "codec/decode/CAMBForSearch.h"
#include "foundation/files/CFileMode.h"
#include "tests/codec/StoredMail.h"

namespace taruvo {
namespace {

using test::DescribeAttachments;
using test::DescribeParts;

std::filesystem::path FixtureDir() { return test::SourceDir() / "tests" / "codec" / "data" / "mime"; }

// Everything the decoder makes of a mail, in the form of the golden files.
std::string Render(std::string_view mail) {
  test::StoredMail stored(mail);
  CSuperMailDecoder decoder;
  // A failed decode is recorded but does not stop the function: the ASSERT macros return without a
  // value, so they cannot be used in a function that returns a string.
  EXPECT_TRUE(stored.Decode(decoder));
  std::string out = "== parts\n" + DescribeParts(decoder, stored.MailStart());
  out += "== attachments\n" + DescribeAttachments(decoder);
  out += "== html flags " + std::to_string(decoder.GetHtmlFlags()) + ", no embedded files " +
         std::to_string(decoder.HasNoEmbeddedFiles()) + "\n";
  // The display text shows HTML as text between marker lines and, of the header, the From and
  // Subject fields. The search text below is made without markers, so a golden file shows both
  // forms of the same parts.
  decoder.WriteDisplayText(stored.File(), stored.Base(),
                           DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kMarkers, kHeaderListed,
                           {"From", "Subject"}, nullptr, 0);
  out += "== display\n" + test::Readable(decoder.GetDisplayText().Text());
  CAMBForSearch search(true);
  decoder.OutputText(stored.File(), stored.Base(), search, DecodeOutputFlags::kHtmlAsText, nullptr, 0);
  out += "== search\n" + test::Readable(search.GetText());
  return out;
}

// The golden files were written from the fixtures and read through by hand;
// TARUVO_GOLDEN_OUT=<folder> writes fresh ones there for review.
TEST(CSuperMailDecoderTest, FixturesMatchTheirGoldenFiles) {
  // With the variable set, the loop writes files and compares nothing, so a run in that mode says
  // nothing about the decoder. The folder must already exist, since ofstream creates files but no
  // folders.
  const char* out = std::getenv("TARUVO_GOLDEN_OUT");
  for (const char* name : test::kSampleMails) {
    SCOPED_TRACE(name);
    const std::string rendered = Render(test::ReadFileBytes(FixtureDir() / (std::string(name) + ".eml")));
    if (out != nullptr) {
      // Binary mode keeps the line ends exactly as rendered, which the byte-for-byte comparison of
      // a later run depends on.
      std::ofstream(std::filesystem::path(out) / (std::string(name) + ".golden"), std::ios::binary) << rendered;
      continue;
    }
    EXPECT_EQ(rendered, test::ReadFileBytes(FixtureDir() / (std::string(name) + ".golden")));
  }
}

// One mail with what decoding must make of it. A row of the part list reads: kind, nesting level,
// byte range with the end excluded, start of the body, an optional keep, code page (-1 when no
// charset was found) and type. In the rows below, kind 0 is text, 1 another leaf such as HTML or
// an image, 2 a multipart container, 3 its closing delimiter with what follows, 4 a uuencode block
// and 6 the text after that block.
struct WalkCase {
  const char* name;
  std::string mail;
  std::string parts;
  // One line for each attachment; an empty string means that the mail must yield none.
  std::string attachments;
  // The HTML alternative expects 3, which includes bit 0, the bit for a multipart other than
  // mixed.
  uint32_t htmlFlags;
};

// A part's range starts at its delimiter line, not at its header. In "text and image" the root
// header takes 41 + 4 = 45 bytes, so the first part starts at 45; its delimiter line (5 bytes) and
// empty header (2 bytes) put the body at 52, and "text" with its line break ends it at 58. Ranges
// follow one another without gaps, so a changed mail string shifts the numbers in the rows after
// it.
TEST(CSuperMailDecoderTest, WalkEdgeCases) {
  // The delimiter cases differ by what follows the boundary: blanks still make a delimiter, while
  // "-x" leaves the line as text. "--b--x" ends the splitting, so the later "--b" stays inside the
  // part, which runs to byte 77. In the uuencode cases a block becomes a part of its own when it
  // has a begin line, data that decodes and an end line; otherwise the whole body remains one text
  // part. The charset case gives 51932 to the part that names euc-jp, while its sibling without a
  // charset stays at -1.
  const WalkCase kCases[] = {
      {"single text part", "Subject: x\r\n\r\nbody\r\n", "0 L0 [0,20) body 14 keep cp -1 /\n", "", 0},
      {"text and image",
       "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\ntext\r\n--b\r\nContent-Type: image/gif\r\n\r\nGIF\r\n--b--\r\n",
       "2 L0 [0,45) body 45 cp -1 multipart/mixed\n"
       "0 L1 [45,58) body 52 cp -1 /\n"
       "1 L1 [58,95) body 90 cp -1 image/gif\n"
       "3 L0 [95,102) body 95 keep cp -1 multipart/mixed\n",
       "\"\" .gif image/gif charset= text=\n", 0},
      {"alternative with html",
       "Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\n\r\nt\r\n--b\r\nContent-Type: text/html\r\n\r\n<p>h\r\n--b--\r\n",
       "2 L0 [0,51) body 51 cp -1 multipart/alternative\n"
       "0 L1 [51,61) body 58 cp -1 /\n"
       "1 L1 [61,99) body 93 cp -1 text/html\n"
       "3 L0 [99,106) body 99 keep cp -1 multipart/alternative\n",
       "\"\" .html text/html charset= text=\n", 3},
      {"delimiter with trailing blanks, and one followed by -x",
       "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b \t\r\n\r\none\r\n--b-x\r\nstill one\r\n--b--\r\n",
       "2 L0 [0,45) body 45 cp -1 multipart/mixed\n"
       "0 L1 [45,77) body 54 cp -1 /\n"
       "3 L0 [77,84) body 77 keep cp -1 multipart/mixed\n",
       "", 0},
      {"closing delimiter with text after it stops without an epilogue",
       "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\none\r\n--b--x\r\n--b\r\n\r\ntwo\r\n",
       "2 L0 [0,45) body 45 cp -1 multipart/mixed\n"
       "0 L1 [45,77) body 52 keep cp -1 /\n",
       "", 0},
      {"missing closing delimiter",
       "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\none\r\n--b\r\n\r\ntwo\r\n",
       "2 L0 [0,45) body 45 cp -1 multipart/mixed\n"
       "0 L1 [45,57) body 52 cp -1 /\n"
       "0 L1 [57,69) body 64 keep cp -1 /\n",
       "", 0},
      {"message/rfc822 is one leaf",
       "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: message/rfc822\r\n\r\n"
       "Content-Type: multipart/mixed; boundary=c\r\n\r\n--c\r\n\r\ninner\r\n--c--\r\n--b--\r\n",
       "2 L0 [0,45) body 45 cp -1 multipart/mixed\n"
       "1 L1 [45,148) body 82 cp -1 message/rfc822\n"
       "3 L0 [148,155) body 148 keep cp -1 multipart/mixed\n",
       "\"\" .eml message/rfc822 charset= text= mail\n", 0},
      {"uuencode inside text",
       "\r\nbefore\r\nbegin 644 a.bin\r\n#86)C\r\n`\r\nend\r\nafter\r\n",
       "0 L0 [0,10) body 2 cp -1 /\n"
       "4 L0 [10,42) body 10 keep cp -1 / \"a.bin\"\n"
       "6 L0 [42,49) body 42 keep cp -1 /\n",
       "\"a.bin\" .txt / charset= text=\n", 0},
      // The scan skips begin lines inside data that already failed, and
      // still finds the block after it.
      {"bogus begin lines before a block",
       "\r\nbegin 644 x\r\nbegin 644 x\r\n\r\nbegin 644 a.bin\r\n#86)C\r\n`\r\nend\r\nafter\r\n",
       "0 L0 [0,30) body 2 cp -1 /\n"
       "4 L0 [30,62) body 30 keep cp -1 / \"a.bin\"\n"
       "6 L0 [62,69) body 62 keep cp -1 /\n",
       "\"a.bin\" .txt / charset= text=\n", 0},
      {"begin line whose data does not decode stays text",
       "\r\nbegin 644 a.bin\r\n#86)\r\n`\r\nend\r\n", "0 L0 [0,33) body 2 keep cp -1 /\n", "", 0},
      {"begin line without an end line stays text", "\r\nbegin 644 a.bin\r\n#86)C\r\n`\r\n",
       "0 L0 [0,29) body 2 keep cp -1 /\n", "", 0},
      {"charset names the code page, children inherit it",
       "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain; charset=euc-jp\r\n\r\nx\r\n"
       "--b\r\n\r\ny\r\n--b--\r\n",
       "2 L0 [0,45) body 45 cp -1 multipart/mixed\n"
       "0 L1 [45,97) body 94 cp 51932 text/plain\n"
       "0 L1 [97,107) body 104 cp -1 /\n"
       "3 L0 [107,114) body 107 keep cp -1 multipart/mixed\n",
       "", 0},
  };
  // The fatal ASSERT on decoding ends the whole test, so the cases after a mail that fails to
  // decode are not run; the comparisons below it let the loop go on.
  for (const WalkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    test::StoredMail stored(c.mail);
    CSuperMailDecoder decoder;
    ASSERT_TRUE(stored.Decode(decoder));
    EXPECT_EQ(DescribeParts(decoder, stored.MailStart()), c.parts);
    EXPECT_EQ(DescribeAttachments(decoder), c.attachments);
    EXPECT_EQ(decoder.GetHtmlFlags(), c.htmlFlags);
  }
}

// The same decoder is used twice on purpose. The first pass reads the header alone and must list
// nothing although the type names an image; the second must then find the attachment, so no state
// of the first may linger.
TEST(CSuperMailDecoderTest, HeaderOnlyMailHasNoAttachments) {
  test::StoredMail stored("Content-Type: image/gif; name=a.gif\r\n\r\nGIF\r\n");
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder, true));
  EXPECT_EQ(decoder.GetAttachmentCount(), 0u);
  ASSERT_TRUE(stored.Decode(decoder, false));
  EXPECT_EQ(decoder.GetAttachmentCount(), 1u);
}

// The first decode shows that the block is found by default, which gives the second its meaning.
// There the sixth argument is true: the body stays one part and HasNoEmbeddedFiles answers true
// although the bytes still hold a block, so that answer depends on the scan having run.
TEST(CSuperMailDecoderTest, SkippingTheEmbeddedScanLeavesTextWhole) {
  test::StoredMail stored("\r\nbefore\r\nbegin 644 a.bin\r\n#86)C\r\n`\r\nend\r\nafter\r\n");
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  EXPECT_FALSE(decoder.HasNoEmbeddedFiles());
  ASSERT_TRUE(decoder.Decode(stored.File(), stored.Base(), stored.MailStart(), stored.Length(), false, true, nullptr, 0,
                             false, 0));
  EXPECT_EQ(decoder.Parts().size(), 1u);
  EXPECT_TRUE(decoder.HasNoEmbeddedFiles());
  EXPECT_EQ(decoder.GetAttachmentCount(), 0u);
}

// Names are matched without regard to case, and spellings such as "base-64" and "7-bit" count too.
// A uuencode or BinHex content type decides before the encoding field does. Unknown, given for a
// missing or unrecognised encoding, is kept apart from None, which stands for data known to need
// no decoding.
TEST(CSuperMailDecoderTest, SelectTransferDecoding) {
  struct Case {
    const char* name;
    // Given without its final line break, because the loop appends the break, the empty line and
    // the body.
    std::string header;
    TransferDecoding expected;
  };
  const Case kCases[] = {
      {"x-uuencode", "Content-Transfer-Encoding: X-UUENCODE", TransferDecoding::Uuencode},
      {"absent", "Content-Type: application/octet-stream", TransferDecoding::Unknown},
      {"base-64", "Content-Transfer-Encoding: base-64", TransferDecoding::Base64},
      {"quoted-printable", "Content-Transfer-Encoding: Quoted-Printable", TransferDecoding::QuotedPrintable},
      {"8bit", "Content-Transfer-Encoding: 8bit", TransferDecoding::None},
      {"7-bit", "Content-Transfer-Encoding: 7-bit", TransferDecoding::None},
      {"binhex type", "Content-Type: application/mac-binhex40", TransferDecoding::BinHex},
      {"uue type wins over base64", "Content-Type: application/x-uuencode\r\nContent-Transfer-Encoding: base64",
       TransferDecoding::Uuencode},
      {"binhex encoding", "Content-Transfer-Encoding: mac-binhex40", TransferDecoding::BinHex},
      {"unknown encoding", "Content-Transfer-Encoding: x-gzip", TransferDecoding::Unknown},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::StoredMail stored(c.header + "\r\n\r\nbody\r\n");
    CSuperMailDecoder decoder;
    ASSERT_TRUE(stored.Decode(decoder));
    EXPECT_EQ(decoder.SelectTransferDecoding(*decoder.Parts().front()), c.expected);
  }
}

// Display (HTML as text, all header lines) and search text with every part
// (read back from the spill file when it went there).
std::pair<std::u16string, std::u16string> ShowAndSearch(test::StoredMail& stored, CSuperMailDecoder& decoder) {
  decoder.WriteDisplayText(stored.File(), stored.Base(), DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kMarkers,
                           kHeaderAll, {}, nullptr, 0);
  CAMBForSearch search(true);
  decoder.OutputText(stored.File(), stored.Base(), search,
                     DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kNonTextParts, nullptr, 0);
  std::u16string searchText;
  // A null spill file means that the text stayed in memory and GetText has all of it. Otherwise
  // the file is read from its current position without a seek, and the length check would show a
  // file not handed over at its start.
  if (CXXFile* spill = search.GetSpillFile()) {
    std::string bytes(spill->GetLength(), '\0');
    EXPECT_EQ(spill->Read(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    // The file holds UTF-16 with the low byte first: the bytes 42 30 become U+3042. Going through
    // uint8_t keeps a byte of 0x80 or more from being sign-extended and setting the high bits.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      searchText.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
  } else {
    searchText = search.GetText();
  }
  return {std::u16string(decoder.GetDisplayText().Text()), searchText};
}

// Crafted structures: bounded work, a bounded part list, nothing lost.
TEST(CSuperMailDecoderTest, DeepNestingIsCutIntoOneLeaf) {
  std::string mail;
  const int depth = 10000;
  for (int i = 0; i < depth; ++i) {
    mail += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" + std::to_string(i) + "\r\n";
  }
  mail += "\r\ninnermost\r\n";
  test::StoredMail stored(mail);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  // Containers fill levels 0 to kMaxNesting - 1, and the one leaf at level kMaxNesting takes the
  // remaining text, delimiter lines included. Its end must be the end of the mail, so no byte
  // drops out of the list.
  ASSERT_EQ(decoder.Parts().size(), static_cast<size_t>(CSuperMailDecoder::kMaxNesting) + 1);
  const CSMDPartInfo& last = *decoder.Parts().back();
  EXPECT_EQ(last.kind, kPartLeaf);
  EXPECT_EQ(last.level, CSuperMailDecoder::kMaxNesting);
  EXPECT_EQ(last.End(), stored.MailStart() + mail.size());
  // The leaf is no text to show; the search text shortens it and keeps its end.
  const auto [display, search] = ShowAndSearch(stored, decoder);
  EXPECT_EQ(display.find(u"innermost"), std::u16string::npos);
  EXPECT_NE(search.find(u"《中略》\r\n"), std::u16string::npos);
  EXPECT_NE(search.find(u"innermost"), std::u16string::npos);
}

TEST(CSuperMailDecoderTest, PartListIsCappedAndTheRestStaysInTheLastPart) {
  std::string mail = "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
  for (int i = 0; i < 100000; ++i) mail += "--b\r\n\r\n" + std::to_string(i) + "\r\n";
  mail += "--b--\r\n";
  test::StoredMail stored(mail);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  // The container counts towards the cap as well. Parts past the cap get no entry, and the last
  // entry is stretched to the end of the mail instead.
  EXPECT_EQ(decoder.Parts().size(), CSuperMailDecoder::kMaxParts);
  EXPECT_EQ(decoder.Parts().back()->End(), stored.MailStart() + mail.size());
  const auto [display, search] = ShowAndSearch(stored, decoder);
  EXPECT_TRUE(display.starts_with(u"Content-Type: multipart/mixed; boundary=b\r\n\r\n0\r\n\r\n1\r\n\r\n2"));
  // Delimiter lines between listed parts are not displayed, so finding "--b--" here shows that the
  // last part carries the rest of the mail as plain text.
  EXPECT_NE(display.find(u"\r\n99999\r\n--b--"), std::u16string::npos);
  EXPECT_NE(search.find(u"\r\n99999\r\n--b--"), std::u16string::npos);
}

TEST(CSuperMailDecoderTest, BoundaryThatIsAPrefixOfAnother) {
  // "--abc" must not pass for the outer delimiter "--ab" followed by a letter. If it did, the
  // outer level would cut the inner multipart at byte 99; instead the inner one closes with its
  // own row at [115,124) and "outer" follows at level 1.
  const std::string mail =
      "Content-Type: multipart/mixed; boundary=ab\r\n\r\n--ab\r\nContent-Type: multipart/mixed; boundary=abc\r\n\r\n"
      "--abc\r\n\r\ninner\r\n--abc--\r\n--ab\r\n\r\nouter\r\n--ab--\r\n";
  test::StoredMail stored(mail);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  EXPECT_EQ(DescribeParts(decoder, stored.MailStart()),
            "2 L0 [0,46) body 46 cp -1 multipart/mixed\n"
            "2 L1 [46,99) body 99 cp -1 multipart/mixed\n"
            "0 L2 [99,115) body 108 cp -1 /\n"
            "3 L1 [115,124) body 115 cp -1 multipart/mixed\n"
            "0 L1 [124,139) body 132 cp -1 /\n"
            "3 L0 [139,147) body 139 keep cp -1 multipart/mixed\n");
}

TEST(CSuperMailDecoderTest, EmptyBoundaryFindsNoDelimiters) {
  for (const char* subtype : {"mixed", "alternative"}) {
    SCOPED_TRACE(subtype);
    // The lines "--" and "----" are what a delimiter and a closing delimiter would look like with
    // nothing after the dashes. Accepting them would split the body, so the container has to
    // remain the single part.
    test::StoredMail stored(std::string("Content-Type: multipart/") + subtype +
                            "; boundary=\"\"\r\n\r\n--\r\n\r\nx\r\n----\r\n");
    CSuperMailDecoder decoder;
    ASSERT_TRUE(stored.Decode(decoder));
    ASSERT_EQ(decoder.Parts().size(), 1u);
    EXPECT_EQ(decoder.Parts().front()->kind, kPartContainer);
    // A multipart other than mixed is told as such even when it cannot be split.
    EXPECT_EQ(decoder.GetHtmlFlags() & 1u, std::string_view(subtype) == "mixed" ? 0u : 1u);
  }
}

TEST(CSuperMailDecoderTest, MailOverFourGibibytesIsRefused) {
  // A real file of 4 GiB and a little more, sparse so it costs no disk: the
  // decoder refuses it before reading anything and keeps no parts.
  test::TempDir temp;
  const std::filesystem::path path = temp / "huge.eml";
  test::WriteFileBytes(path, "Subject: x\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\nbody\r\n");
  // The sum is made in 64 bits, and its low 32 bits are 4096. A length cut to 32 bits would look
  // like a small, valid mail, so this size tells a real check from a truncated one.
  const uint64_t length = (uint64_t{1} << 32) + 4096;
  std::filesystem::resize_file(path, length);
  CXXFile file(65536);
  ASSERT_TRUE(file.Open(path, CFileMode::modeRead));
  ASSERT_EQ(file.GetLength(), length);
  CSuperMailDecoder decoder;
  EXPECT_FALSE(decoder.Decode(file, 0, 0, length, false, false, nullptr, 0, false, 0));
  EXPECT_TRUE(decoder.Parts().empty());
  EXPECT_EQ(decoder.GetAttachmentCount(), 0u);
  // The later operations find nothing to do.
  decoder.WriteDisplayText(file, 0, 0, kHeaderAll, {}, nullptr, 0);
  EXPECT_EQ(decoder.DisplayBlock().GetLength(), 0u);
  CAMBForSearch search(true);
  decoder.OutputText(file, 0, search, 0, nullptr, 0);
  EXPECT_EQ(search.GetLength(), 0u);
}

}  // namespace
}  // namespace taruvo
