/*
 * Runs whole mails through the filter that turns their readable text into CP932, and tests the
 * token readers and line decoders on their own. A mail is put into a stored file, filtered from
 * its start offset, and the output compared byte for byte. Text parts are decoded in place and
 * their transfer encoding header becomes 7bit; a part that cannot or must not be decoded comes out
 * as it was stored, header included.
 */
#include "codec/decode/CMimeSJISFilter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/Cp932.h"
#include "tests/codec/StoredMail.h"

namespace taruvo {
namespace {

std::string Sjis(std::u16string_view text) { return Utf16ToCp932(text); }

// The filter reads from the file at an absolute offset, so the place of the mail within the stored
// data is added to the base. A failed run is reported here, and the text written so far is still
// returned.
std::string Filter(const std::string& mail, bool decodeMailText = true) {
  test::StoredMail stored(mail);
  std::string out;
  CMimeSJISFilter filter(decodeMailText);
  EXPECT_TRUE(filter.Filter(stored.File(), stored.Base() + stored.MailStart(), stored.Length(), out));
  return out;
}

// "こんにちは" in ISO-2022-JP, its Base64, and "日本" as UTF-8 quoted-printable.
const std::string kJisText = "\x1b$B$3$s$K$A$O\x1b(B";
// One mail with three treatments: an encoded subject, a quoted-printable text with a soft line
// break ("line=" and " two" become "line two"), and an image that must pass through untouched.
const std::string kMixed =
    "Subject: =?ISO-2022-JP?B?GyRCJDMkcyRLJEEkTxsoQg==?=\r\n"
    "Content-Type: multipart/mixed; boundary=\"bb\"\r\n\r\n"
    "--bb\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
    "=E6=97=A5=E6=9C=AC\r\nline=\r\n two\r\n"
    "--bb\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n\r\nR0lGODlh\r\n"
    "--bb--\r\n";

// The flag governs bodies only: with it off the subject is still decoded, while the
// quoted-printable part keeps its lines and its header. A file name in the type, plain or
// extended, also keeps a base64 part as stored. When a part is decoded, its folded Content-Type
// comes out joined on one line.
TEST(CMimeSJISFilterTest, Cases) {
  struct Case {
    const char* name;
    std::string got;
    std::string expected;
  };
  // The filter runs while this table is built. In the EUC-JP case the base64 holds A4 D2 A4 E8 0D
  // 0A 62, so a line break inside the decoded data starts a new output line. In the katakana case
  // 0x31 and 0x32 between shift-out and shift-in gain the high bit and become 0xB1 and 0xB2, while
  // 0x41 after shift-in stays.
  const Case kCases[] = {
      {"ISO-2022-JP body in 7bit",
       Filter("Content-Type: text/plain; charset=iso-2022-jp\r\n\r\n" + kJisText + "\r\n"),
       "Content-Type: text/plain; charset=iso-2022-jp\r\n\r\n" + Sjis(u"こんにちは") + "\r\n"},
      {"folded subject joins without a blank", Filter("Subject: ab\r\n cd\r\n\r\nx\r\n"), "Subject: abcd\r\n\r\nx\r\n"},
      {"decoded in place",
       Filter(kMixed),
       "Subject: " + Sjis(u"こんにちは") + "\r\nContent-Type: multipart/mixed; boundary=\"bb\"\r\n\r\n"
       "--bb\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" +
           Sjis(u"日本") + "\r\nline two\r\n"
           "--bb\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n\r\nR0lGODlh\r\n--bb--\r\n"},
      {"setting off",
       Filter(kMixed, false),
       "Subject: " + Sjis(u"こんにちは") + "\r\nContent-Type: multipart/mixed; boundary=\"bb\"\r\n\r\n"
       "--bb\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
       "=E6=97=A5=E6=9C=AC\r\nline=\r\n two\r\n"
       "--bb\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n\r\nR0lGODlh\r\n--bb--\r\n"},
      {"delimiter with a trailing blank is text",
       Filter("Content-Type: multipart/mixed; boundary=bb\r\n\r\n--bb \r\nContent-Type: text/plain; charset=utf-8\r\n"
              "Content-Transfer-Encoding: base64\r\n\r\nYQ==\r\n"),
       "Content-Type: multipart/mixed; boundary=bb\r\n\r\n--bb \r\nContent-Type: text/plain; charset=utf-8\r\n"
       "Content-Transfer-Encoding: base64\r\n\r\nYQ==\r\n"},
      {"bad quoted-printable shown as stored",
       Filter("Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\na=ZZb\r\n"),
       "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\na=ZZb\r\n"},
      {"base64 UTF-8 with a file name stays",
       Filter("Content-Type: text/plain; charset=utf-8; name=a.txt\r\nContent-Transfer-Encoding: base64\r\n\r\nYQ==\r\n"),
       "Content-Type: text/plain; charset=utf-8; name=a.txt\r\nContent-Transfer-Encoding: base64\r\n\r\nYQ==\r\n"},
      {"base64 EUC-JP decoded",
       Filter("Content-Type: text/plain; charset=EUC-JP\r\nContent-Transfer-Encoding: base64\r\n\r\npNKk6A0KYg==\r\n"),
       "Content-Type: text/plain; charset=EUC-JP\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + Sjis(u"ひよ") + "\r\nb\r\n"},
      {"shift-out katakana", Filter("\r\n\x0e\x31\x32\x0f\x41\r\n"), "\r\n\xb1\xb2\x41\r\n"},
      // Read as the decoder reads it: an unquoted boundary runs on over "=".
      {"unquoted boundary with an equals sign is followed",
       Filter("Content-Type: multipart/mixed; boundary=----=_Part_1\r\n\r\n------=_Part_1\r\n"
              "Content-Type: text/plain;\r\n charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\nYQ==\r\n"
              "------=_Part_1--\r\n"),
       "Content-Type: multipart/mixed; boundary=----=_Part_1\r\n\r\n------=_Part_1\r\n"
       "Content-Type: text/plain;charset=utf-8\r\nContent-Transfer-Encoding: 7bit\r\n\r\na\r\n------=_Part_1--\r\n"},
      {"an extended file name keeps the part as stored",
       Filter("Content-Type: text/plain; charset=utf-8; name*=utf-8''a.txt\r\nContent-Transfer-Encoding: base64\r\n\r\n"
              "YQ==\r\n"),
       "Content-Type: text/plain; charset=utf-8; name*=utf-8''a.txt\r\nContent-Transfer-Encoding: base64\r\n\r\n"
       "YQ==\r\n"},
      {"comments in the type are skipped",
       Filter("Content-Type: text (x) / plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\nYQ==\r\n"),
       "Content-Type: text (x) / plain; charset=utf-8\r\nContent-Transfer-Encoding: 7bit\r\n\r\na\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
  }
}

TEST(CMimeSJISFilterTest, ReadMimeToken) {
  std::string_view text = " text/plain;\r\n\tcharset=\"a\\\"b\\c\" x=y";
  std::vector<std::string> tokens;
  // Each call takes its token off the front of text, so the loop ends when only blanks are left.
  // Line folds count as blanks. A quoted string is one token without its quotes; the backslash
  // before a quote is dropped, but the one before "c" stays.
  for (std::string token; ReadMimeToken(text, token);) tokens.push_back(token);
  EXPECT_EQ(tokens, (std::vector<std::string>{"text", "/", "plain", ";", "charset", "=", "a\"b\\c", "x", "=", "y"}));
  std::string_view blank = " \t\r\n";
  std::string token;
  EXPECT_FALSE(ReadMimeToken(blank, token));
}

// All tokens at once are the tokens one at a time; two quoted strings that
// need unescaping both stay readable, and "most" stops early.
TEST(CMimeSJISFilterTest, ReadMimeTokenViews) {
  const std::string_view text = " a=\"x\\\"y\"; b=\"\\\"z\" (c) \"\x82\"\" d";
  std::vector<std::string> one;
  std::string_view rest = text;
  for (std::string token; ReadMimeToken(rest, token);) one.push_back(token);
  std::vector<std::string_view> views;
  std::string unescaped;
  ReadMimeTokenViews(text, views, unescaped);
  // Compared before the next call, which uses the same views and unescaped again.
  EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), one);
  EXPECT_EQ(one[2], "x\"y");
  EXPECT_EQ(one[6], "\"z");
  // With a most of 3 the list holds just the first three tokens, so the call replaces what an
  // earlier one left there instead of adding to it.
  ReadMimeTokenViews(text, views, unescaped, 3);
  EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), (std::vector<std::string>{"a", "=", "x\"y"}));
  ReadMimeTokenViews(" \t\r\n", views, unescaped);
  EXPECT_TRUE(views.empty());
}

TEST(CMimeSJISFilterTest, LineListDecoders) {
  std::vector<std::string> out;
  // The empty line adds no output line of its own.
  EXPECT_TRUE(DecodeBase64Lines({"YWI=", ""}, out));
  EXPECT_EQ(out, (std::vector<std::string>{"ab"}));
  // The data is "a", CR LF, "b", CR LF: the breaks split it into lines, and the last one does not
  // open an empty third line.
  EXPECT_TRUE(DecodeBase64Lines({"YQ0KYg0K"}, out));
  EXPECT_EQ(out, (std::vector<std::string>{"a", "b"}));
  // The refused inputs are, in order, data after the padding, a group with a single character, a
  // group cut short without padding, and a character outside the alphabet.
  EXPECT_FALSE(DecodeBase64Lines({"YQ==YQ=="}, out));
  EXPECT_FALSE(DecodeBase64Lines({"Y==="}, out));
  EXPECT_FALSE(DecodeBase64Lines({"YWJ"}, out));
  EXPECT_FALSE(DecodeBase64Lines({"YW*j"}, out));
  // Blanks at the end of a line are dropped after "=3D" has given "=", and the soft break at the
  // end of "b=" joins it with "c".
  EXPECT_TRUE(DecodeQuotedPrintableLines({"a=3D \t", "b=", "c"}, out));
  EXPECT_EQ(out, (std::vector<std::string>{"a=", "bc"}));
  // An escape needs two hex digits.
  EXPECT_FALSE(DecodeQuotedPrintableLines({"=4"}, out));
}

// Every level opens a multipart inside the first part of the one before, 10000 deep. The test is
// that the filter comes back at all and still delivers the last line, so work per level must not
// exhaust the stack.
TEST(CMimeSJISFilterTest, DeepNestingStaysBounded) {
  std::string mail;
  for (int i = 0; i < 10000; ++i) {
    mail += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" + std::to_string(i) + "\r\n";
  }
  mail += "\r\nend\r\n";
  const std::string out = Filter(mail);
  EXPECT_EQ(out.substr(out.size() - 5), "end\r\n");
}

}  // namespace
}  // namespace taruvo
