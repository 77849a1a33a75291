/*
 * Checks how a decoded mail is rewritten without its non-text parts and with a note added. Each
 * mail goes through StoredMail and CSuperMailDecoder, then Restructure writes the new mail into a
 * memory file. Small mails are compared with exact expected bytes once the varying date and
 * boundary are masked; fixtures and corpus mails are decoded a second time and their texts
 * compared with the old ones. The last test covers header line filtering without a mail.
 */
#include "codec/decode/MailRestructure.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "codec/decode/CAMBForSearch.h"
#include "foundation/files/CXXMemFile.h"
#include "tests/codec/StoredMail.h"

namespace taruvo {
namespace {


struct Result {
  bool written = false;
  std::string mail;
};

// Restructure reads from the same stored file and base offset as the decoder did, so `stored` has
// to outlive that call. The output is copied because `out` ends with this function.
Result RestructureMail(const std::string& mail, std::u16string_view note) {
  test::StoredMail stored(mail);
  CSuperMailDecoder decoder;
  EXPECT_TRUE(stored.Decode(decoder));
  CXXMemFile out;
  out.Open("out");
  Result result;
  result.written = Restructure(decoder, stored.File(), stored.Base(), note, out);
  result.mail = std::string(out.GetContents());
  return result;
}

// The mark line's date and the drawn boundary vary; the rest is fixed.
std::string Normalised(std::string mail) {
  // The match stops before the CR, so the line end is still compared.
  mail = std::regex_replace(mail, std::regex("Comments: restructured by Taruvo 2\\.10; [^\r]*"),
                            "Comments: restructured by Taruvo 2.10; <date>");
  // Every boundary becomes the same <b>, so the masked text cannot show whether header and
  // delimiters agree on one; decoding the new mail again does that.
  return std::regex_replace(mail, std::regex("=_\\d{5}\\.\\d{5}\\.\\d{5}\\.\\d{5}=_"), "<b>");
}

// The preamble, the X-Part line and the PDF part are there to be dropped, while Caf=C3=A9 must
// come through still encoded.
const std::string kTextAndPdf =
    "From: a@example.com\r\nSubject: report\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed;\r\n boundary=\"b\"\r\n\r\npreamble\r\n"
    "--b\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n"
    "X-Part: kept? no\r\n\r\nCaf=C3=A9\r\n"
    "--b\r\nContent-Type: application/pdf; name=r.pdf\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERg==\r\n"
    "--b--\r\n";

TEST(MailRestructureTest, TextPartsStayByteForByteAndTheNoteIsAdded) {
  const Result result = RestructureMail(kTextAndPdf, u"添付ファイルを削除しました。");
  ASSERT_TRUE(result.written);
  EXPECT_EQ(Normalised(result.mail),
            "From: a@example.com\r\nSubject: report\r\nMIME-Version: 1.0\r\n"
            "Comments: restructured by Taruvo 2.10; <date>\r\n"
            "Content-Type: multipart/mixed; boundary=\"<b>\"\r\n\r\n"
            "\r\n--<b>\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
            "Caf=C3=A9"
            "\r\n--<b>\r\nContent-Type: text/plain; charset=\"UTF-8\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n\r\n"
            "添付ファイルを削除しました。"
            "\r\n--<b>--\r\n");

  // The new mail parses to its text parts and the note, nothing else.
  test::StoredMail again(result.mail);
  CSuperMailDecoder decoder;
  ASSERT_TRUE(again.Decode(decoder));
  EXPECT_EQ(decoder.GetAttachmentCount(), 0u);
  ASSERT_EQ(decoder.Parts().size(), 4u);
  EXPECT_EQ(decoder.Parts()[1]->kind, kPartInlineText);
  EXPECT_EQ(decoder.Parts()[2]->kind, kPartInlineText);
  decoder.WriteDisplayText(again.File(), again.Base(), 0, kHeaderNone, {}, nullptr, 0);
  // The last of the three line breaks before the note belongs to the note part itself, whose body
  // starts with an empty line.
  EXPECT_EQ(decoder.GetDisplayText().Text(), u"Café\r\n\r\n\r\n添付ファイルを削除しました。");
}

TEST(MailRestructureTest, Cases) {
  struct Case {
    const char* name;
    std::string mail;
    std::u16string note;
    bool written;
    std::string expected;
  };
  // An HTML part counts as something to remove. When no text part is left, the mail becomes a
  // single text/plain body holding the note, not a multipart. In the uuencode case the texts
  // around the block join into one part, and the empty note adds no part.
  const Case kCases[] = {
      {"only text parts", "Subject: x\r\n\r\nbody\r\n", u"note", false, ""},
      {"html only becomes the note",
       "Subject: h\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n", u"note\r\n", true,
       "Subject: h\r\nMime-Version: 1.0\r\nComments: restructured by Taruvo 2.10; <date>\r\n"
       "Content-Type: text/plain; charset=\"UTF-8\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\nnote\r\n"},
      {"empty note, no line", "Subject: h\r\nContent-Type: image/gif\r\n\r\nGIF\r\n", u"", true,
       "Subject: h\r\nMime-Version: 1.0\r\nComments: restructured by Taruvo 2.10; <date>\r\n"
       "Content-Type: text/plain; charset=\"UTF-8\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"},
      {"uuencode block removed, text after follows",
       "Subject: u\r\nMIME-version: 1.0\r\n\r\nbefore\r\nbegin 644 a\r\n#86)C\r\n`\r\nend\r\nafter\r\n", u"", true,
       "Subject: u\r\nMIME-version: 1.0\r\nComments: restructured by Taruvo 2.10; <date>\r\n"
       "Content-Type: multipart/mixed; boundary=\"<b>\"\r\n\r\n\r\n--<b>\r\n\r\nbefore\r\nafter\r\n\r\n--<b>--\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result result = RestructureMail(c.mail, c.note);
    EXPECT_EQ(result.written, c.written);
    EXPECT_EQ(Normalised(result.mail), c.expected);
  }
}

// The decoded text of an inline text part; withBreak adds back a final
// line break that was left to a following delimiter or block.
std::u16string PartText(CSuperMailDecoder& decoder, test::StoredMail& stored, size_t part, bool withBreak) {
  CAMBForSearch block(true);
  bool dropped = false;
  decoder.DecodePartToText(stored.File(), stored.Base(), block, part, dropped);
  // The break is added only if the decoder reported one as dropped, so a text that had none does
  // not gain one.
  return block.GetText() + (dropped && withBreak ? u"\r\n" : u"");
}

// The inline texts of a decoded mail; the text after an embedded block
// continues the text before it (with that text's own last line break), as
// the restructured mail keeps them.
std::vector<std::u16string> InlineTexts(CSuperMailDecoder& decoder, test::StoredMail& stored) {
  std::vector<std::u16string> texts;
  const auto& parts = decoder.Parts();
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartKind kind = parts[i]->kind;
    if (kind != kPartInlineText && kind != kPartTextAfter) continue;
    // The comparison relies on the order of PartKind: the kinds of embedded blocks must start at
    // kPartUuencode. With "before", a uuencode block and "after", the break left to the block is
    // put back, so the single entry reads "before", CR LF, "after".
    const bool continued = i + 1 < parts.size() && parts[i + 1]->kind >= kPartUuencode;
    if (kind == kPartInlineText || texts.empty()) texts.emplace_back();
    texts.back() += PartText(decoder, stored, i, continued);
  }
  return texts;
}

// Puts a CR before each LF that lacks one: "a\nb\r\n" becomes "a\r\nb\r\n". A lone CR stays as it
// is.
std::string WithCrLf(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out.push_back('\r');
    out.push_back(bytes[i]);
  }
  return out;
}

// Every fixture and every corpus mail with something to remove: the new
// mail parses to no attachments and no embedded blocks, its text parts say
// what the old mail's said, and the note comes last.
TEST(MailRestructureTest, RestructuredMailsReparseToTheirTextsAndTheNote) {
  std::vector<std::pair<std::string, std::string>> mails;
  for (const char* name : {"mixed", "alternative", "nested-rfc822", "nested-multipart", "partial", "uuencode-in-text",
                           "binhex-in-text", "missing-closing", "html-only", "iso-2022-jp", "shift_jis", "euc-jp"}) {
    mails.emplace_back(name, test::ReadFileBytes(test::SourceDir() / "tests/codec/data/mime" /
                                                  (std::string(name) + ".eml")));
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::MailCorpusDir())) {
    if (entry.path().extension() != ".eml") continue;
    mails.emplace_back(std::filesystem::relative(entry.path(), test::MailCorpusDir()).string(),
                       WithCrLf(test::ReadFileBytes(entry.path())));
  }
  const std::u16string note = u"添付ファイルを削除しました。";
  size_t restructured = 0;
  for (const auto& [name, mail] : mails) {
    SCOPED_TRACE(name);
    test::StoredMail stored(mail);
    CSuperMailDecoder decoder;
    ASSERT_TRUE(stored.Decode(decoder));
    CXXMemFile out;
    out.Open("out");
    const bool written = Restructure(decoder, stored.File(), stored.Base(), note, out);
    EXPECT_EQ(written, decoder.HasNonTextParts());
    if (!written) continue;
    ++restructured;
    std::vector<std::u16string> expected = InlineTexts(decoder, stored);
    // Beside other texts the note is a part of its own, opening with an empty line. Without any,
    // `expected` stays empty and selects the single-part check below.
    if (!expected.empty()) expected.push_back(u"\r\n" + note);

    test::StoredMail again{std::string(out.GetContents())};
    CSuperMailDecoder reparsed;
    ASSERT_TRUE(again.Decode(reparsed));
    EXPECT_EQ(reparsed.GetAttachmentCount(), 0u);
    EXPECT_FALSE(reparsed.HasNonTextParts());
    EXPECT_TRUE(reparsed.HasNoEmbeddedFiles());
    for (const auto& part : reparsed.Parts()) {
      EXPECT_TRUE(part->kind == kPartInlineText || part->kind == kPartContainer || part->kind == kPartEpilogue)
          << "part of kind " << part->kind;
    }
    if (expected.empty()) {
      // No text part: a single text/plain part holding only the note.
      ASSERT_EQ(reparsed.Parts().size(), 1u);
      // No empty line precedes the note in this form, and the text read back ends in a line break
      // that `note` lacks.
      EXPECT_EQ(PartText(reparsed, again, 0, false), note + u"\r\n");
      continue;
    }
    // Comparing whole vectors also catches a lost, extra or reordered text.
    EXPECT_EQ(InlineTexts(reparsed, again), expected);
  }
  // Keeps the test from passing on skipped mails: even if all twelve fixtures are rewritten, at
  // least 19 corpus mails must be too.
  EXPECT_GT(restructured, 30u);
}

TEST(MailRestructureTest, FilterHeaderLines) {
  // Field names match in any case, and a continuation line shares the fate of its field. The empty
  // line ends the header, so Content-After is missing even where Content- fields are kept.
  const HeaderLines lines = {"Subject: s", "Content-Type: text/plain;", " charset=x", "X-A: 1", "\tcont",
                             "content-transfer-encoding: 7bit", "", "Content-After: ignored"};
  EXPECT_EQ(FilterHeaderLines(lines, true, false),
            (HeaderLines{"Content-Type: text/plain;", " charset=x", "content-transfer-encoding: 7bit"}));
  EXPECT_EQ(FilterHeaderLines(lines, false, true), (HeaderLines{"Subject: s", "X-A: 1", "\tcont", "Mime-Version: 1.0"}));
  // A version field already present, however its letters are cased, keeps the default line from
  // being added.
  EXPECT_EQ(FilterHeaderLines({"MIME-Version: 1.0"}, false, true), (HeaderLines{"MIME-Version: 1.0"}));
}

}  // namespace
}  // namespace taruvo
