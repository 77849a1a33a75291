/*
 * Checks the parsing of the MIME header fields, from the bottom up. A tokenizer splits the text, a
 * parameter parser builds name, value and charset from it and joins RFC 2231 sections, and the
 * field parsers store the results in a CMailHeaderInfo. That object gathers data across calls, so
 * the order in which Content-Type and Content-Disposition are parsed decides which file name
 * remains. Values stay bytes in their original charset, with the charset's name beside them.
 */
#include "codec/header/MimeFields.h"

#include <gtest/gtest.h>

#include <span>

namespace taruvo {
namespace {

// Takes the text by value because NextMimeToken moves the view forward as it reads. The tokens are
// views too, so they are copied into strings.
std::vector<std::string> Tokens(std::string_view text, bool skipComments) {
  std::vector<std::string> out;
  std::string_view token;
  while (NextMimeToken(text, token, skipComments)) out.emplace_back(token);
  return out;
}

TEST(NextMimeToken, DotsBelongToTokensAndCommentsAreSkippedOnRequest) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Tokens("application/vnd.ms-excel", false), (V{"application", "/", "vnd.ms-excel"}));
  // A quoted string is one token that still has its quotes and backslashes; an escaped quote does
  // not end it.
  EXPECT_EQ(Tokens(" a=\"b \\\" c\" (x)", false), (V{"a", "=", "\"b \\\" c\"", "(", "x", ")"}));
  // Comments nest: the first ")" closes the inner one, and "d" is the next token.
  EXPECT_EQ(Tokens(" a=\"b \\\" c\" (x (y)) d", true), (V{"a", "=", "\"b \\\" c\"", "d"}));
  // Control bytes separate tokens and vanish, bytes from 0x80 up belong to a token, and "?" is a
  // token by itself.
  EXPECT_EQ(Tokens("a?b\x7f\x01\xe3\x81\x82", false), (V{"a", "?", "b", "\xe3\x81\x82"}));
  // An unclosed quote runs to the end of the text, whereas a NUL ends the text early.
  EXPECT_EQ(Tokens("\"open", false), (V{"\"open"}));
  EXPECT_EQ(Tokens(std::string_view("a\0b", 3), false), (V{"a"}));
  EXPECT_EQ(Tokens("  (only comment) ", true), V{});
}

struct ParamCase {
  const char* name;
  std::string_view text;
  // The three strings of an expected parameter are its name, its value and its charset, which is
  // empty unless an RFC 2231 value names one.
  std::vector<MimeParameter> params;
};

void CheckParamCases(std::span<const ParamCase> cases) {
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The parser moves the cursor, so it gets a copy and the table stays as it is.
    std::string_view cursor = c.text;
    std::vector<MimeParameter> params;
    ParseMimeParameters(cursor, params);
    EXPECT_EQ(params, c.params);
  }
}

TEST(ParseMimeParameters, ReadsNameSeparatorValueTriples) {
  // An unquoted value normally ends at a blank or semicolon, so "us-ascii (Plain text)" gives
  // "us-ascii". For name and filename it runs on to the semicolon and loses its trailing blanks.
  // Behind a value the parser needs a semicolon before it takes another name, which is why "c=d"
  // is lost in "a=b c=d". A name without a value is dropped and parsing goes on. An unclosed quote
  // stays part of the value.
  const ParamCase kCases[] = {
      {"two", "; charset=utf-8; name=\"a b.txt\"", {{"charset", "utf-8", ""}, {"name", "a b.txt", ""}}},
      {"two semicolons", ";; charset=x", {{"charset", "x", ""}}},
      {"any middle token separates", "; charset x utf-8", {{"charset", "utf-8", ""}}},
      {"name then semicolon dropped", "; name; x=1", {{"x", "1", ""}}},
      {"value missing dropped", "; name=;x=1", {{"x", "1", ""}}},
      {"needs a semicolon between", "; a=b c=d", {{"a", "b", ""}}},
      {"unquoted value keeps tspecials", "; boundary=----=_x/y?z; c=d", {{"boundary", "----=_x/y?z", ""}, {"c", "d", ""}}},
      {"unquoted encoded word", "; name==?utf-8?B?YS5wZGY=?=", {{"name", "=?utf-8?B?YS5wZGY=?=", ""}}},
      {"blank ends an unquoted value", "; charset=us-ascii (Plain text)", {{"charset", "us-ascii", ""}}},
      {"unterminated quote kept", "; a=\"b c", {{"a", "\"b c", ""}}},
      // Some mailers write file names with blanks unquoted.
      {"unquoted file name with blanks", "; name=This is a test.txt", {{"name", "This is a test.txt", ""}}},
      {"unquoted file name ends at semicolon, blanks trimmed", "; filename=a b.txt  \t; size=3",
       {{"filename", "a b.txt", ""}, {"size", "3", ""}}},
      {"file name in any case", "; FileName=x y", {{"FileName", "x y", ""}}},
      {"unquoted encoded words with a blank", "; name==?utf-8?Q?a?= =?utf-8?Q?b?=",
       {{"name", "=?utf-8?Q?a?= =?utf-8?Q?b?=", ""}}},
      {"case of names kept", "; CharSet=X", {{"CharSet", "X", ""}}},
      {"cursor before the first semicolon", "text/plain; a=1", {{"a", "1", ""}}},
      {"nothing", "", {}},
  };
  CheckParamCases(kCases);
}

TEST(ParseMimeParameters, JoinsAndDecodesRfc2231Values) {
  // A name ending in "*" marks a value with percent escapes, led by charset'language' in the first
  // section. Sections are joined by number, not by position, so n*1=b before n*0=a gives "ab", and
  // a gap ends the value: n*2 is dropped when n*1 is absent. An RFC 2231 value replaces a plain
  // one of the same name in any case. The escapes become bytes without conversion, so %A3 stays
  // the single byte A3.
  const ParamCase kCases[] = {
      {"charset and percent escapes", "; filename*=UTF-8''%E3%81%82.txt",
       {{"filename", "\xe3\x81\x82.txt", "UTF-8"}}},
      {"language and quotes", "; filename*=\"iso-8859-1'en'%A3 rates\"",
       {{"filename", "\xa3 rates", "iso-8859-1"}}},
      {"plain continuations", "; name*0=\"long \"; name*1=\"name.txt\"", {{"name", "long name.txt", ""}}},
      {"mixed sections",
       "; title*0*=us-ascii'en'This%20is%20; title*1*=%2A%2Afun%2A%2A%20; title*2=\"isn't it!\"",
       {{"title", "This is **fun** isn't it!", "us-ascii"}}},
      {"preferred over the plain parameter", "; name=\"plain.txt\"; a=1; NAME*=UTF-8''x%41.txt",
       {{"a", "1", ""}, {"NAME", "xA.txt", "UTF-8"}}},
      {"sections out of order", "; n*1=b; n*0=a", {{"n", "ab", ""}}},
      {"gap ends the value", "; n*0=a; n*2=c", {{"n", "a", ""}}},
      {"without section 0 kept as written", "; n*1=b", {{"n*1", "b", ""}}},
      {"bad escapes kept", "; f*=''%G1%4", {{"f", "%G1%4", ""}}},
      {"no apostrophes: no charset", "; f*=a%20b", {{"f", "a b", ""}}},
      {"section numbers must be digits", "; f*x=1; f*1x=2", {{"f*x", "1", ""}, {"f*1x", "2", ""}}},
      {"star alone is no name", "; *=1", {{"*", "1", ""}}},
  };
  CheckParamCases(kCases);
}

TEST(ParseMimeParameters, JoinsOnlyWhatItAppends) {
  // An entry from an earlier call must survive, although its name equals that of the new RFC 2231
  // value. Replacing a plain value is limited to what one call appends.
  std::vector<MimeParameter> params = {{"name", "earlier", ""}};
  std::string_view cursor = "; name*=''later";
  ParseMimeParameters(cursor, params);
  EXPECT_EQ(params, (std::vector<MimeParameter>{{"name", "earlier", ""}, {"name", "later", ""}}));
}

TEST(ParseContentType, FillsTypeSubtypeAndTheParametersOfItsKind) {
  struct Case {
    const char* name;
    std::string_view field;
    CMailHeaderInfo expected;
  };
  // Starts from a default object and sets the fields a row is about, so the comparison also
  // catches a parser that fills a field it should leave alone.
  const auto make = [](auto fill) {
    CMailHeaderInfo h;
    fill(h);
    return h;
  };
  const Case kCases[] = {
      {"quoted charset", "Content-Type: text/plain; charset=\"ISO-2022-JP\"", make([](auto& h) {
         h.contentType = "text", h.contentSubtype = "plain", h.charset = "ISO-2022-JP";
       })},
      {"case kept", "content-type:TEXT/Plain", make([](auto& h) {
         h.contentType = "TEXT", h.contentSubtype = "Plain";
       })},
      {"partial", "Content-Type: message/partial; id=\"abc@x\"; number=2; total=3; charset=x",
       make([](auto& h) {
         // The charset in this row is expected to be ignored: for message/partial the id, number
         // and total are taken instead.
         h.contentType = "message", h.contentSubtype = "partial", h.isPartial = 1;
         h.partialId = "abc@x", h.partialNumber = 2, h.partialTotal = 3;
       })},
      {"partial without total", "Content-Type: Message/Partial; number=\" 4x\"; id=q", make([](auto& h) {
         // The number " 4x" reads as 4, with the blank and the tail skipped. The missing total
         // keeps its default and does not stop the mail from counting as a part.
         h.contentType = "Message", h.contentSubtype = "Partial", h.isPartial = 1;
         h.partialId = "q", h.partialNumber = 4;
       })},
      {"partial without id", "Content-Type: message/partial; number=2; total=3", make([](auto& h) {
         // Without an id the pieces could not be matched, so the mail does not count as partial,
         // and its number 2 and total 3 are not stored either.
         h.contentType = "message", h.contentSubtype = "partial";
       })},
      {"partial number 0", "Content-Type: message/partial; id=a; number=0", make([](auto& h) {
         // Parts are numbered from 1, so 0 is refused like a missing number.
         h.contentType = "message", h.contentSubtype = "partial";
       })},
      {"partial number not numeric", "Content-Type: message/partial; id=a; number=two", make([](auto& h) {
         h.contentType = "message", h.contentSubtype = "partial";
       })},
      {"multipart", "Content-Type: multipart/mixed; boundary=\"--=_b c\"; charset=x", make([](auto& h) {
         // A multipart type yields its boundary, unquoted but with the inner blank, and its
         // charset is ignored.
         h.contentType = "multipart", h.contentSubtype = "mixed", h.isMultipart = 1;
         h.boundary = "--=_b c";
       })},
      {"no slash", "Content-Type: text", make([](auto& h) { h.contentType = "text"; })},
      {"comment before semicolon", "Content-Type: text/html (the web) ; charset=utf-8", make([](auto& h) {
         h.contentType = "text", h.contentSubtype = "html", h.charset = "utf-8";
       })},
      {"dotted subtype stays whole", "Content-Type: application/vnd.ms-excel; name=a.xls", make([](auto& h) {
         h.contentType = "application", h.contentSubtype = "vnd.ms-excel", h.rawFileName = "a.xls";
       })},
      {"rfc 2231 name", "Content-Type: application/pdf; name=\"x.pdf\"; name*=UTF-8''%E8%A6%8B.pdf",
       make([](auto& h) {
         h.contentType = "application", h.contentSubtype = "pdf";
         // The RFC 2231 form wins over the plain name, and its charset is kept because the file
         // name is still undecoded bytes.
         h.rawFileName = "\xe8\xa6\x8b.pdf", h.fileNameCharset = "UTF-8";
       })},
      {"filename then name", "Content-Type: a/b; filename=one; name=two", make([](auto& h) {
         // Both parameters feed the same field, so the later one in the text wins.
         h.contentType = "a", h.contentSubtype = "b", h.rawFileName = "two";
       })},
      {"empty value", "Content-Type:", CMailHeaderInfo()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMailHeaderInfo h;
    // True means the field is a Content-Type, even with nothing behind the colon.
    EXPECT_TRUE(ParseContentType(h, c.field));
    // Fields are compared one by one so that a failure names the one that differs.
    EXPECT_EQ(h.contentType, c.expected.contentType);
    EXPECT_EQ(h.contentSubtype, c.expected.contentSubtype);
    EXPECT_EQ(h.charset, c.expected.charset);
    EXPECT_EQ(h.isPartial, c.expected.isPartial);
    EXPECT_EQ(h.partialId, c.expected.partialId);
    EXPECT_EQ(h.partialNumber, c.expected.partialNumber);
    EXPECT_EQ(h.partialTotal, c.expected.partialTotal);
    EXPECT_EQ(h.isMultipart, c.expected.isMultipart);
    EXPECT_EQ(h.boundary, c.expected.boundary);
    EXPECT_EQ(h.rawFileName, c.expected.rawFileName);
    EXPECT_EQ(h.fileNameCharset, c.expected.fileNameCharset);
  }
}

TEST(ParseContentType, RefusesOtherFields) {
  CMailHeaderInfo h;
  EXPECT_FALSE(ParseContentType(h, "Content-Types: text/plain"));
  EXPECT_FALSE(ParseContentType(h, "Content-Type text/plain"));
  EXPECT_TRUE(h.contentType.empty());
}

TEST(ParseContentTransferEncoding, TakesTheFirstToken) {
  struct Case { const char* name; std::string_view field; bool ok; std::string_view token; };
  // Quotes are taken off and a leading comment is skipped, so "(x) quoted-printable" gives the
  // second part. Unlike ParseContentType, a field without a value is refused.
  constexpr Case kCases[] = {
      {"plain", "Content-Transfer-Encoding: Base64", true, "Base64"},
      {"quoted", "Content-Transfer-Encoding: \"7bit\"", true, "7bit"},
      {"semicolon behind", "Content-Transfer-Encoding: 7bit;", true, "7bit"},
      {"dot belongs to the token", "Content-Transfer-Encoding: x-a.b", true, "x-a.b"},
      {"comment first", "Content-Transfer-Encoding: (x) quoted-printable", true, "quoted-printable"},
      {"empty", "Content-Transfer-Encoding:   ", false, ""},
      {"other name", "Content-Transfer-Encodings: 8bit", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new object for each row, so an empty encoding after a refusal shows that nothing was
    // stored.
    CMailHeaderInfo h;
    EXPECT_EQ(ParseContentTransferEncoding(h, c.field), c.ok);
    EXPECT_EQ(h.transferEncoding, c.token);
  }
}

TEST(ParseContentDisposition, TakesTypeAndFileName) {
  // One object serves all the calls below, and their order matters: each check sees what the
  // earlier fields left.
  CMailHeaderInfo h;
  ASSERT_TRUE(ParseContentDisposition(h, "Content-Disposition: attachment; filename=\"a b.txt\""));
  EXPECT_EQ(h.disposition, "attachment");
  EXPECT_EQ(h.rawFileName, "a b.txt");
  // A Content-Type parsed after it with a name parameter wins.
  ASSERT_TRUE(ParseContentType(h, "Content-Type: text/plain; name=other.txt"));
  EXPECT_EQ(h.rawFileName, "other.txt");
  ASSERT_TRUE(ParseContentDisposition(
      h, "Content-Disposition: inline; filename*0*=UTF-8''%E6%97%A5; filename*1=.txt"));
  EXPECT_EQ(h.disposition, "inline");
  // Section 0 is escaped and names the charset, section 1 is plain; the joined value replaces the
  // name set by the Content-Type before it.
  EXPECT_EQ(h.rawFileName, "\xe6\x97\xa5.txt");
  EXPECT_EQ(h.fileNameCharset, "UTF-8");
  // An empty field is accepted but brings no type, so "inline" from the call before remains.
  ASSERT_TRUE(ParseContentDisposition(h, "Content-Disposition:"));
  EXPECT_EQ(h.disposition, "inline");
  EXPECT_FALSE(ParseContentDisposition(h, "Content-Dispositions: x"));
}

}  // namespace
}  // namespace taruvo
