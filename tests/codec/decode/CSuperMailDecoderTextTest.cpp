/*
 * Checks the text the decoder produces from a decoded mail: the display text, the search text, the
 * full text and the text of single parts. Display and Search each store a mail, decode it with a
 * fresh decoder and return the result as a string, so the tables can pair a mail directly with its
 * expected text. Tests that need the failure list, the temporary folder or a second copy of the
 * mail drive the decoder themselves. Decoding comes first in each of them, since the output calls
 * walk the parts it found.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "codec/decode/DecoderTempFiles.h"
#include "foundation/files/CXXMemFile.h"
#include "tests/codec/DecoderTempFolderScope.h"
#include "tests/codec/StoredMail.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo {
namespace {


// Flag value 0 leaves HTML out of the display text altogether; one of the two HTML flags is needed
// to see it, as source or as extracted text.
constexpr uint32_t kText = DecodeOutputFlags::kHtmlAsText;
constexpr uint32_t kSource = DecodeOutputFlags::kHtmlAsSource;
constexpr uint32_t kMarkers = DecodeOutputFlags::kMarkers;
// Adds containers, closing delimiters and attachments to the search text. Without it the "--b--"
// line is missing from the expected strings, because it belongs to the part after the last text.
constexpr uint32_t kAll = DecodeOutputFlags::kNonTextParts;

// The decoder lives only as long as the call, so the text is returned as a string of its own. The
// names matter for kHeaderListed; the other modes are called without them.
std::u16string Display(std::string_view mail, uint32_t flags, HeaderDisplayMode mode,
                       const std::vector<std::string>& names = {}, bool headerOnly = false) {
  test::StoredMail stored(mail);
  CSuperMailDecoder decoder;
  EXPECT_TRUE(stored.Decode(decoder, headerOnly));
  decoder.WriteDisplayText(stored.File(), stored.Base(), flags, mode, names, nullptr, 0);
  return std::u16string(decoder.GetDisplayText().Text());
}

// Gives the whole search text whether it stayed in memory or went to a file, so a test need not
// know the size at which that changes.
std::u16string Search(std::string_view mail, uint32_t flags, bool headerOnly = false) {
  test::StoredMail stored(mail);
  CSuperMailDecoder decoder;
  EXPECT_TRUE(stored.Decode(decoder, headerOnly));
  CAMBForSearch block(true);
  decoder.OutputText(stored.File(), stored.Base(), block, flags, nullptr, 0);
  // Long texts went to the spill file; the reader takes them from there.
  CXXFile* spill = block.GetSpillFile();
  if (spill == nullptr) return block.GetText();
  std::string bytes(spill->GetLength(), '\0');
  EXPECT_EQ(spill->Read(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
  // Two bytes make one character, low byte first, so the string is half as long as the file.
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return text;
}

// In the display the line break before a delimiter is dropped and an empty line separates the
// parts, hence "one\r\n\r\ntwo" without a final break.
const std::string kTwoTexts =
    "Subject: two\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\none\r\n--b\r\n\r\ntwo\r\n--b--\r\n";
// The entity in the HTML part tells the forms apart: source keeps "a&amp;b", while extracted text
// has "a&b" followed by the two line breaks that the closing paragraph tag produces.
const std::string kAlternative =
    "Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\n\r\nplain\r\n--b\r\n"
    "Content-Type: text/html\r\n\r\n<p>a&amp;b</p>\r\n--b--\r\n";

std::u16string Rule() { return std::u16string(72, u'-') + u"\r\n"; }

// The bytes themselves decide when the charset is missing or unknown. 93 FA cannot be UTF-8, since
// 0x93 is a continuation byte and cannot begin a character, so that body is read as Shift_JIS. The
// test is applied after base64 is undone and separately for each part, as the mixed mail shows. A
// known charset is not overruled: under iso-8859-1 the pair C3 A9 gives two characters, "Ã©", even
// though it is valid UTF-8.
TEST(CSuperMailDecoderTextTest, ABodyWithoutAKnownCharsetIsReadAsUtf8WhenItIsValidUtf8) {
  struct Case {
    const char* name;
    std::string mail;
    std::u16string expected;
  };
  const Case kCases[] = {
      {"no charset, valid UTF-8", "Subject: x\r\n\r\nEnvoy\xC3\xA9\r\n", u"Envoyé\r\n"},
      {"unknown charset, valid UTF-8", "Content-Type: text/plain; charset=x-unknown\r\n\r\nEnvoy\xC3\xA9\r\n",
       u"Envoyé\r\n"},
      {"no charset, UTF-8 in base64",
       "Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\nRW52b3nDqQ0K\r\n", u"Envoyé\r\n"},
      {"no charset, Shift_JIS as before", "Subject: x\r\n\r\n\x93\xFA\x96\x7B\r\n", u"日本\r\n"},
      {"no charset, ASCII only", "Subject: x\r\n\r\nplain\r\n", u"plain\r\n"},
      {"a known charset holds", "Content-Type: text/plain; charset=iso-8859-1\r\n\r\nEnvoy\xC3\xA9\r\n",
       u"EnvoyÃ©\r\n"},
      {"UTF-8 in one part, Shift_JIS in the other",
       "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\n\xC3\xA9\r\n--b\r\n\r\n\x93\xFA\r\n--b--\r\n",
       u"é\r\n\r\n日"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Display(c.mail, 0, kHeaderNone), c.expected);
  }
}

// Listed fields come out in the order of the mail, not of the list, and match without regard to
// case: "from" is found by "From" and stays after Subject. A continuation line is joined to its
// field, so "a" and " b" give "Subject: a b". Where HTML is not shown, its separator is left out
// too.
TEST(CSuperMailDecoderTextTest, DisplayCases) {
  struct Case {
    const char* name;
    // Filled while the table is being built, so a decode failure inside Display is reported
    // without the name of its case.
    std::u16string got;
    std::u16string expected;
  };
  const Case kCases[] = {
      {"plain mail without header", Display("Subject: x\r\n\r\nline 1\r\nline 2\r\n", 0, kHeaderNone),
       u"line 1\r\nline 2\r\n"},
      {"two text parts", Display(kTwoTexts, 0, kHeaderNone), u"one\r\n\r\ntwo"},
      {"html as source with markers", Display(kAlternative, kSource | kMarkers, kHeaderNone),
       u"plain\r\n\r\n" + Rule() + u"《↓以下はhtmlのソースです↓》\r\n<p>a&amp;b</p>\r\n《↑以上はhtmlのソースです↑》\r\n" +
           Rule()},
      {"html as text without markers", Display(kAlternative, kText, kHeaderNone), u"plain\r\n\r\na&b\r\n\r\n"},
      {"html not shown", Display(kAlternative, kMarkers, kHeaderNone), u"plain"},
      {"listed fields in mail order with continuations",
       Display("Subject: a\r\n b\r\nX-Other: c\r\nfrom: d\r\nTo: e\r\n\r\nbody\r\n", 0, kHeaderListed,
               {"From", "Subject"}),
       u"Subject: a b\r\nfrom: d\r\n\r\nbody\r\n"},
      {"all fields", Display("A: 1\r\nB: 2\r\n\r\nbody\r\n", 0, kHeaderAll), u"A: 1\r\nB: 2\r\n\r\nbody\r\n"},
      {"header only", Display(kTwoTexts, 0, kHeaderAll, {}, true),
       u"Subject: two\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"},
      {"encoded words in the header", Display("Subject: =?UTF-8?B?5pel5pys?=\r\n\r\n", 0, kHeaderAll),
       u"Subject: 日本\r\n\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
  }
}

// Long attachments are shortened to a head and a tail around a marker line. Of the 100 lines, 1 to
// 3 and 98 to 100 remain. With "a, empty, b, c, empty, empty, d, e" before t1 to t5, the head
// stops ahead of d and the text resumes at t3, so d, e, t1 and t2 are what is left out. The
// attachment with four filled lines appears whole.
TEST(CSuperMailDecoderTextTest, SearchAndFullTextCases) {
  const std::string attachment100 = [] {
    std::string mail = "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: application/x-y\r\n\r\n";
    for (int i = 1; i <= 100; ++i) mail += "line " + std::to_string(i) + "\r\n";
    return mail + "--b--\r\n";
  }();
  // The five closing lines fix the tail, so a case varies only the head through its argument.
  const auto attachment = [](const std::string& lines) {
    return "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: application/x-y\r\n\r\n" + lines +
           "t1\r\nt2\r\nt3\r\nt4\r\nt5\r\n--b--\r\n";
  };
  std::string manyEmpty = "x\r\n";
  // The 200,000 empty lines stand between x and y1, inside the head, where they have to shrink to
  // ten without pushing y1 and y2 out.
  for (int i = 0; i < 200'000; ++i) manyEmpty += "\r\n";
  manyEmpty += "y1\r\ny2\r\ny3\r\ny4\r\n";
  std::u16string tenEmpty;
  for (int i = 0; i < 10; ++i) tenEmpty += u"\r\n";
  // The closing delimiter is at the end because the cases that use this string pass kAll.
  const std::u16string omitted = std::u16string(30, u' ') + u"《中略》\r\nt3\r\nt4\r\nt5\r\n--b--\r\n";
  const std::u16string attachmentHeader =
      u"Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: application/x-y\r\n\r\n";
  struct Case {
    const char* name;
    std::u16string got;
    std::u16string expected;
  };
  const Case kCases[] = {
      {"parts with headers", Search(kTwoTexts, 0),
       u"Subject: two\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\none\r\n--b\r\n\r\ntwo\r\n"},
      {"header only stops after the root", Search(kTwoTexts, 0, true),
       u"Subject: two\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"},
      {"html as text, no separators", Search(kAlternative, kText),
       u"Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\n\r\nplain\r\n--b\r\nContent-Type: "
       u"text/html\r\n\r\na&b\r\n\r\n"},
      {"html source", Search(kAlternative, kSource),
       u"Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\n\r\nplain\r\n--b\r\nContent-Type: "
       u"text/html\r\n\r\n<p>a&amp;b</p>\r\n"},
      {"containers and epilogue with flag 64", Search("Content-Type: multipart/mixed; boundary=b\r\n\r\npre\r\n--b\r\n\r\nx\r\n--b--\r\nepi\r\n", kAll),
       u"Content-Type: multipart/mixed; boundary=b\r\n\r\npre\r\n--b\r\n\r\nx\r\n--b--\r\nepi\r\n"},
      {"shortened attachment of 100 lines", Search(attachment100, kAll),
       attachmentHeader + u"line 1\r\nline 2\r\nline 3\r\n" + std::u16string(30, u' ') +
           u"《中略》\r\nline 98\r\nline 99\r\nline 100\r\n--b--\r\n"},
      // The head is all but its last two lines, empty lines counted.
      {"empty lines in the head", Search(attachment("a\r\n\r\nb\r\nc\r\n\r\n\r\nd\r\ne\r\n"), kAll),
       attachmentHeader + u"a\r\n\r\nb\r\nc\r\n\r\n\r\n" + omitted},
      {"empty lines before the last head line", Search(attachment("a\r\nb\r\nc\r\nd\r\n\r\n\r\ne\r\n"), kAll),
       attachmentHeader + u"a\r\nb\r\nc\r\nd\r\n\r\n" + omitted},
      // A run of empty lines is shown as at most ten, so neither the text
      // nor the memory grows with it.
      {"a long run of empty lines", Search(attachment(manyEmpty), kAll),
       attachmentHeader + u"x\r\n" + tenEmpty + u"y1\r\ny2\r\n" + omitted},
      {"short attachment whole",
       Search("Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: application/x-y\r\n\r\n1\r\n2\r\n\r\n3\r\n4\r\n--b--\r\n", kAll),
       attachmentHeader + u"1\r\n2\r\n\r\n3\r\n4\r\n--b--\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
  }
}

TEST(CSuperMailDecoderTextTest, FullTextAddsMarkersAndNonTextParts) {
  test::StoredMail stored(kAlternative);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  // The full text is written into the display block and read back through GetDisplayText, so the
  // test empties the block itself first.
  decoder.DisplayBlock().Reset();
  // The flags ask just for HTML as text, yet the markers and the "--b--" line are expected; a
  // search with the same flag has neither.
  decoder.WriteFullText(stored.File(), stored.Base(), kText, nullptr, 0);
  EXPECT_EQ(decoder.GetDisplayText().Text(),
            u"Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\n\r\nplain\r\n--b\r\nContent-Type: "
            u"text/html\r\n\r\n" +
                Rule() + u"《↓以下はhtmlのテキストを抽出したものです↓》\r\na&b\r\n\r\n\r\n《↑以上はhtmlのテキストを抽出したものです↑》\r\n" +
                Rule() + u"--b--\r\n");
}

// Builds a mail whose one text part decodes to the given size, rounded down to a multiple of
// three. The result starts with its own header, so it can also be placed directly after a
// delimiter line as a part of a multipart.
std::string LongBase64Mail(size_t bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string mail = "Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  // "abc\r\n" repeated, encoded: "YWJjDQph" ... in lines of 76 characters.
  std::string text;
  while (text.size() < bytes) text += "abcd efgh\r\n";
  // Whole groups of three bytes need no "=" padding, and the loop below can read text[i + 2]
  // without passing the end.
  text.resize(bytes / 3 * 3);
  std::string line;
  for (size_t i = 0; i < text.size(); i += 3) {
    const uint32_t group = static_cast<uint8_t>(text[i]) << 16 | static_cast<uint8_t>(text[i + 1]) << 8 |
                           static_cast<uint8_t>(text[i + 2]);
    // Takes the 24 bits six at a time from the top. For "abc" the group is 0x616263; its highest
    // six bits are 24, which selects "Y".
    for (int shift = 18; shift >= 0; shift -= 6) line.push_back(kAlphabet[(group >> shift) & 63]);
    // Characters arrive in fours and 76 is a multiple of four, so the length meets this value
    // exactly; a line carries 19 groups, or 57 bytes.
    if (line.size() == 76) {
      mail += line + "\r\n";
      line.clear();
    }
  }
  return mail + line + "\r\n";
}

// By the time the folder is inspected, Search has returned and its decoder and block are gone, so
// an empty folder shows that no file outlives them. is_empty throws for a missing path, so the
// folder itself must exist at that point.
TEST(CSuperMailDecoderTextTest, LongPartGoesThroughAPrivateDiskFile) {
  test::TempDir temp;
  test::DecoderTempFolderScope scope(temp / "$$TEMP$$");
  const std::string mail = LongBase64Mail(3 * 1024 * 1024);
  ASSERT_GT(mail.size(), CSuperMailDecoder::kMemoryPartLimit);
  const std::u16string text = Search(mail, 0);
  const size_t header = std::u16string_view(u"Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n").size();
  ASSERT_GT(text.size(), header);
  EXPECT_EQ(text.substr(header, 11), u"abcd efgh\r\n");
  // The text is ASCII, so one decoded byte gives one character and the count matches the rounding
  // in LongBase64Mail.
  EXPECT_EQ(text.size() - header, 3 * 1024 * 1024 / 3 * 3);
  EXPECT_TRUE(std::filesystem::is_empty(temp / "$$TEMP$$"));
}

TEST(CSuperMailDecoderTextTest, DiskFileThatCannotBeMadeIsReportedAndOtherPartsStay) {
  test::TempDir temp;
  test::WriteFileBytes(temp / "file", "x");
  // A folder below a regular file cannot be created, which makes the temporary file fail whatever
  // rights the test runs with.
  test::DecoderTempFolderScope scope(temp / "file" / "sub");
  test::ScriptedPrompt prompt;
  std::string mail = "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\nfirst\r\n--b\r\n" + LongBase64Mail(3300000) +
                     "--b--\r\n";
  test::StoredMail stored(mail);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  decoder.WriteDisplayText(stored.File(), stored.Base(), 0, kHeaderNone, {}, nullptr, 0);
  // The separator after "first" is there although the long part contributes nothing, so a failing
  // part does not take back what was written before it.
  EXPECT_EQ(decoder.GetDisplayText().Text(), u"first\r\n\r\n");
  EXPECT_TRUE(prompt.History().empty()) << "the caller decides whether to show it";
  ASSERT_EQ(decoder.Failures().size(), 1u);
  EXPECT_NE(decoder.Failures()[0].Message().find(u" 一時ファイルを作成できません。"), std::u16string::npos);
}

// A run-length BinHex part can grow far beyond its stored size, so even a
// short one is decoded through a disk file: with no temporary folder to be
// had it is reported and left out like a long part.
TEST(CSuperMailDecoderTextTest, BinHexTextPartNeverDecodesIntoMemory) {
  test::TempDir temp;
  test::WriteFileBytes(temp / "file", "x");
  test::DecoderTempFolderScope scope(temp / "file" / "sub");
  test::ScriptedPrompt prompt;
  const std::string mail =
      "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\nfirst\r\n--b\r\n"
      "Content-Type: text/plain\r\nContent-Transfer-Encoding: mac-binhex40\r\n\r\n"
      "(This file must be converted with BinHex 4.0)\r\n:!!!!\r\n--b--\r\n";
  test::StoredMail stored(mail);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  // Entry 0 is the container and entry 1 the text "first", so the BinHex part is entry 2.
  // Confirming its decoding first makes sure that the failure below comes from the path under
  // test.
  ASSERT_EQ(decoder.SelectTransferDecoding(*decoder.Parts()[2]), TransferDecoding::BinHex);
  decoder.WriteDisplayText(stored.File(), stored.Base(), 0, kHeaderNone, {}, nullptr, 0);
  EXPECT_EQ(decoder.GetDisplayText().Text(), u"first\r\n\r\n");
  EXPECT_TRUE(prompt.History().empty()) << "the caller decides whether to show it";
  ASSERT_EQ(decoder.Failures().size(), 1u);
  // The message has to be the one about the temporary file; a complaint about the very short
  // BinHex data would mean that decoding had started somewhere else.
  EXPECT_NE(decoder.Failures()[0].Message().find(u" 一時ファイルを作成できません。"), std::u16string::npos);
}

// The mail grows to 0x600000 bytes, about 6.3 million characters, in lines of 100 bytes. Output
// may pass the limit by up to 0x2000 characters before the notice, so the length is checked as a
// range.
TEST(CSuperMailDecoderTextTest, DisplayStopsAtItsLimitWithOneNotice) {
  std::string mail = "Subject: big\r\n\r\n";
  const std::string line(98, 'x');
  while (mail.size() < 0x600000) mail += line + "\r\n";
  test::StoredMail stored(mail);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(stored.Decode(decoder));
  decoder.WriteDisplayText(stored.File(), stored.Base(), 0, kHeaderNone, {}, nullptr, 0);
  const std::u16string text(decoder.GetDisplayText().Text());
  EXPECT_LE(text.size(), CAMBForDisplay::kLimit + 0x2000 + CAMBForDisplay::kNotice.size());
  EXPECT_GT(text.size(), CAMBForDisplay::kLimit);
  EXPECT_EQ(text.substr(text.size() - CAMBForDisplay::kNotice.size()), CAMBForDisplay::kNotice);
  // The search runs from the front and must land inside the notice at the very end, which proves
  // that there is no earlier one. The added 2 skips the characters of the notice that precede the
  // bracket.
  EXPECT_EQ(text.find(u"《メール"), text.size() - CAMBForDisplay::kNotice.size() + 2);
}

// HTML parts that would trap a careless filter: an unterminated comment
// swallows the rest of its part only, and a 10 MB part on one line is
// filtered in pieces, shown up to the display's limit and searched whole.
TEST(CSuperMailDecoderTextTest, HostileHtmlPartsStayBounded) {
  const std::string unterminated =
      "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/html\r\n\r\n"
      "<p>before</p><!-- never closed <p>hidden\r\n--b\r\n\r\nafter\r\n--b--\r\n";
  // "</p>" ends its paragraph, the separator follows, then the next part.
  EXPECT_EQ(Display(unterminated, kText, kHeaderNone), u"before\r\n\r\n\r\n\r\nafter");

  std::string line;
  const std::string piece = "<b>" + std::string(40, 'x') + "</b>&#x1F600;<!-- c -->";
  while (line.size() < 10 * 1024 * 1024) line += piece;
  // The line consists of whole pieces, so the division is exact. A piece has 66 bytes, and 158,876
  // of them are needed to reach 10 MiB.
  const size_t pieces = line.size() / piece.size();
  const std::string oneLine = "Content-Type: text/html; charset=utf-8\r\n\r\n" + line + "\r\n";
  const std::u16string display = Display(oneLine, kText, kHeaderNone);
  EXPECT_GT(display.size(), CAMBForDisplay::kLimit);
  EXPECT_TRUE(display.ends_with(CAMBForDisplay::kNotice));
  // 43 code units are 40 letters, the two halves of the surrogate pair and the first letter of the
  // next piece, so the tags and the comment between them left nothing behind.
  EXPECT_EQ(display.substr(0, 43), std::u16string(40, u'x') + u"\U0001F600x");

  const std::u16string search = Search(oneLine, kText);
  const std::u16string_view header = u"Content-Type: text/html; charset=utf-8\r\n\r\n";
  // Must hold before the subtraction below, which would wrap around if the text were shorter than
  // the header. With 42 characters for each of the 158,876 pieces, 6,672,792 remain.
  ASSERT_TRUE(search.starts_with(header));
  // 40 letters and a surrogate pair each; the final line break follows a
  // character above U+036F and vanishes.
  EXPECT_EQ(search.size() - header.size(), pieces * 42);
}

// Each part's body reads on its own, HTML as text or as source, without
// marker lines to cut out; the part list found once serves any copy of the
// mail (here the stored file and a view of its bytes in memory).
TEST(CSuperMailDecoderTextTest, PartTextsReadDirectlyFromAnyCopyOfTheMail) {
  test::StoredMail stored(kAlternative);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(decoder.Decode(DecodeRequest(stored.File(), stored.Base(), stored.MailStart(), stored.Length())));
  std::string bytes(stored.File().GetLength(), '\0');
  // Decoding has moved the file position, so the copy must start from the beginning. It takes the
  // whole stored file, which lets the offsets in the part list and the same Base fit both.
  stored.File().SeekToBegin();
  ASSERT_EQ(stored.File().Read(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
  CXXMemFile copy;
  // The view refers to the characters of bytes, so that string must stay alive and unchanged while
  // copy is in use.
  copy.OpenView(bytes);

  // The bar after each part makes a part without text visible as an empty field and shows where
  // its line breaks belong. The decoder is not run again for the second file.
  const auto texts = [&](CXXFile& file, CSuperMailDecoder::HtmlForm form) {
    std::u16string all;
    for (size_t i = 0; i < decoder.Parts().size(); ++i) all += decoder.PartText(file, stored.Base(), i, form) + u"|";
    return all;
  };
  const std::u16string asText = texts(stored.File(), CSuperMailDecoder::HtmlForm::Text);
  const std::u16string asSource = texts(stored.File(), CSuperMailDecoder::HtmlForm::Source);
  // The container and the empty epilogue have no body text.
  EXPECT_EQ(asText, u"|plain|a&b\r\n\r\n||");
  EXPECT_EQ(asSource, u"|plain|<p>a&amp;b</p>||");
  EXPECT_EQ(texts(copy, CSuperMailDecoder::HtmlForm::Text), asText);
  EXPECT_EQ(texts(copy, CSuperMailDecoder::HtmlForm::Source), asSource);
}

}  // namespace
}  // namespace taruvo
