/*
 * Checks CMailHeaderInfo::Parse, which takes header lines, a mask of wanted fields and a default
 * code page, fills the record and returns the mask of what it found. The fields differ in how they
 * treat repeated lines: some stop at the first usable one, some collect every line, some let later
 * lines overwrite earlier ones, and the tests pin down each rule. Decoding of names and subjects
 * is checked along with the raw text. The last tests cover reuse of one record and damaged input.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec/header/CMailHeaderInfo.h"
#include "foundation/dates/MailDate.h"

namespace taruvo {
namespace {

using Mask = HeaderFieldMask;

std::vector<std::u16string> ParsedAddresses(const std::vector<ADDRESS_NAME>& list) {
  std::vector<std::u16string> out;
  for (const ADDRESS_NAME& entry : list) out.push_back(entry.address);
  return out;
}

TEST(CMailHeaderInfoParse, SubjectKeepsAllButOneLeadingBlank) {
  struct Case {
    const char* name;
    HeaderLines lines;
    std::string raw;
    std::u16string decoded;
  };
  // One blank after the colon is removed, so two blanks leave " two". An empty subject still
  // counts as found. A fold with a tab shows up as one blank in the raw text; in the decoded text
  // it vanishes between two encoded words, but stays between plain text and an encoded word.
  const Case kCases[] = {
      {"empty subject", {"Subject:"}, "", u""},
      {"capitals and two blanks", {"SUBJECT:  two"}, " two", u" two"},
      {"encoded words folded with a tab",
       {"Subject: =?ISO-2022-JP?B?GyRCJUYbKEI=?=", "\t=?ISO-2022-JP?B?GyRCJTkbKEI=?="},
       "=?ISO-2022-JP?B?GyRCJUYbKEI=?= =?ISO-2022-JP?B?GyRCJTkbKEI=?=", u"\u30c6\u30b9"},
      // RFC 5322 section 2.2.3: the blank before a folded encoded word stays.
      {"text then a folded encoded word", {"Subject: Re:", " =?UTF-8?B?5pel5pys6Kqe?="},
       "Re: =?UTF-8?B?5pel5pys6Kqe?=", u"Re: \u65e5\u672c\u8a9e"},
      {"word folded with a tab", {"Subject: one", "\ttwo"}, "one two", u"one two"},
      {"name without colon is no subject", {"Subject line", "Subject: real"}, "real", u"real"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMailHeaderInfo h;
    EXPECT_EQ(h.Parse(c.lines, Mask::kSubject, -1), Mask::kSubject);
    EXPECT_EQ(h.rawSubject, c.raw);
    EXPECT_EQ(h.subject, c.decoded);
  }
}

TEST(CMailHeaderInfoParse, AddressFieldsMergeEveryLineOfTheirName) {
  // Names must match up to the colon, so Tomorrow is not taken for To. The Cc line holds an empty
  // group and yields no entry, and a field without entries is not reported in the returned mask.
  const HeaderLines lines = {
      "To: a@x.jp, \"B\" <b@x.jp>",
      "Tomorrow: not@an.address",
      "Cc: Undisclosed recipients:;",
      "To: c@x.jp",
      "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@ex.jp>",
      "Reply-To: r@x.jp",
      "Bcc: hidden@x.jp",
  };
  CMailHeaderInfo h;
  const uint32_t found = h.Parse(lines, Mask::kAddresses, -1);
  EXPECT_EQ(found, Mask::kFrom | Mask::kReplyTo | Mask::kTo | Mask::kBcc);  // no Cc address
  EXPECT_EQ(ParsedAddresses(h.to), (std::vector<std::u16string>{u"a@x.jp", u"b@x.jp", u"c@x.jp"}));
  EXPECT_TRUE(h.cc.empty());
  ASSERT_EQ(h.from.size(), 1u);
  EXPECT_EQ(h.from[0].rawDisplayName, "=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?=");
  EXPECT_EQ(h.from[0].displayName, u"\u5c71\u7530");
  EXPECT_EQ(h.to[1].displayName, u"B");
  EXPECT_TRUE(h.sender.empty());

  const HeaderLines ccLater = {"Cc: nobody", "To: t@x.jp", "Cc:", "Cc: c@x.jp"};
  // The empty Cc between the others adds nothing and does not end the collecting.
  EXPECT_EQ(h.Parse(ccLater, Mask::kCc, -1), Mask::kCc);
  // "nobody" is an address to the grammar (no angle brackets), so it counts.
  EXPECT_EQ(ParsedAddresses(h.cc), (std::vector<std::u16string>{u"nobody", u"c@x.jp"}));
  // A comment alone is no address, so the Cc bit stays out although the line is there.
  const HeaderLines noCc = {"Cc: (only a comment)", "To: t@x.jp"};
  EXPECT_EQ(h.Parse(noCc, Mask::kCc | Mask::kTo, -1), Mask::kTo);
}

TEST(CMailHeaderInfoParse, ArrivalDateIsTheFirstUsableReceivedElseTheLastUsableDate) {
  struct Case {
    const char* name;
    HeaderLines lines;
    std::string date;
  };
  // The first Received line with a readable date wins, even behind a Date line. In the first row
  // the line without a semicolon is passed over, and the semicolon inside the comment does not
  // start the date; the text is taken from right behind the separator, hence the leading blank.
  // Without a usable Received line the last readable Date counts, so Sunday replaces Monday and
  // the rubbish between them is skipped.
  const Case kCases[] = {
      {"received behind a date",
       {"Date: Mon, 5 Jun 2023 10:20:30 +0900", "Received: from a by b", "Received: from c (x; y)",
        "\tby d; Tue, 6 Jun 2023 01:02:03 +0000", "Received: by e; Wed, 7 Jun 2023 01:02:03 +0000"},
       " Tue, 6 Jun 2023 01:02:03 +0000"},
      {"date only as fallback",
       {"Date: Mon, 5 Jun 2023 10:20:30 +0900", "Date: rubbish", "Date: Sun, 4 Jun 2023 10:20:30 +0900",
        "Received: from a; not a date"},
       "Sun, 4 Jun 2023 10:20:30 +0900"},
      {"date lines after the received line are not looked at",
       {"Received: by e; Wed, 7 Jun 2023 01:02:03 +0000", "Date: Mon, 5 Jun 2023 10:20:30 +0900"},
       " Wed, 7 Jun 2023 01:02:03 +0000"},
      {"neither", {"Subject: x", "Date-Received: Mon, 5 Jun 2023 10:20:30 +0900"}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMailHeaderInfo h;
    // The arrival date bit is returned even when no date was found, as in the last row. Callers
    // have to look at dateText to know.
    EXPECT_EQ(h.Parse(c.lines, Mask::kArrivalDate, -1), Mask::kArrivalDate);
    EXPECT_EQ(h.dateText, c.date);
  }
}

TEST(CMailHeaderInfoParse, OnceOnlyFieldsStopTheScan) {
  // The first Message-ID that yields an identifier wins; the scan ends there.
  const HeaderLines lines = {"Message-ID:   ", "Subject: s", "Message-Id: <first@x>", "Message-ID: <second@x>"};
  CMailHeaderInfo h;
  EXPECT_EQ(h.Parse(lines, Mask::kMessageId, -1), Mask::kMessageId);
  EXPECT_EQ(h.messageId, "<first@x>");
  // The subject was not asked for, so it stays empty although its line comes before the
  // identifier.
  EXPECT_TRUE(h.rawSubject.empty());

  // A long header asked only for its Message-ID and arrival date.
  HeaderLines longHeader = {"Received: from a by b; Mon, 5 Jun 2023 10:20:30 +0900", "Message-ID: <id@x>"};
  // With both fields settled by the first two lines, the filler has no bearing on the result; the
  // late identifier behind it must not replace the first one.
  for (int i = 0; i < 100000; ++i) longHeader.push_back("X-Filler: " + std::to_string(i));
  longHeader.push_back("Message-ID: <late@x>");
  EXPECT_EQ(h.Parse(longHeader, Mask::kMessageId | Mask::kArrivalDate, -1),
            Mask::kMessageId | Mask::kArrivalDate);
  EXPECT_EQ(h.messageId, "<id@x>");
}

TEST(CMailHeaderInfoParse, ContentFieldsFollowTheirMerging) {
  const HeaderLines lines = {
      "Content-Disposition: attachment; filename=\"first.txt\"",
      "Content-Transfer-Encoding: base64",
      "Content-Type: text/plain; charset=iso-2022-jp; name=\"=?ISO-2022-JP?B?GyRCJUYbKEI=?=.txt\"",
      "Content-Transfer-Encoding: 7bit",
      "Content-Type: application/octet-stream",
      "Subject: =?ISO-2022-JP?B?GyRCJUYbKEI=?=",
  };
  CMailHeaderInfo h;
  // Only the Content-Type group: the first Content-Type ends the scan.
  EXPECT_EQ(h.Parse(lines, Mask::kContentType, -1), Mask::kContentTypeGroup);
  EXPECT_EQ(h.contentSubtype, "plain");
  // The base64 line stands before the Content-Type, so it is the mask and not the end of the scan
  // that leaves this empty.
  EXPECT_TRUE(h.transferEncoding.empty());
  // The name parameter of the Content-Type supplies the file name, with its encoded word decoded.
  EXPECT_EQ(h.fileName, u"\u30c6.txt");

  // With the transfer fields asked for, later lines overwrite earlier ones.
  EXPECT_EQ(h.Parse(lines, Mask::kTransferAndDisposition | Mask::kSubject, -1),
            Mask::kContentTypeGroup | Mask::kSubject);
  EXPECT_EQ(h.contentType, "application");
  EXPECT_EQ(h.contentSubtype, "octet-stream");
  EXPECT_EQ(h.charset, "iso-2022-jp");  // the later line did not set it
  // The 7bit line comes after the base64 line and replaces it.
  EXPECT_EQ(h.transferEncoding, "7bit");
  EXPECT_EQ(h.disposition, "attachment");
  // The name of the first Content-Type has replaced first.txt from the disposition line above it,
  // and the second Content-Type, having no name, leaves it in place.
  EXPECT_EQ(h.rawFileName, "=?ISO-2022-JP?B?GyRCJUYbKEI=?=.txt");
  EXPECT_EQ(h.subject, u"\u30c6");
}

TEST(CMailHeaderInfoParse, TheMailsCharsetDecodesRawBytes) {
  struct Case {
    const char* name;
    HeaderLines lines;
    int defaultCodePage;
    std::u16string subject;
  };
  // Raw bytes that form valid UTF-8 are read as UTF-8, even against a named charset. Otherwise the
  // named charset decides, and after it the default code page: with -1 the bytes 83 65 are read as
  // Shift_JIS, with 28591 the byte E9 as Latin-1. The charset applies even if the Content-Type
  // stands behind the Subject, so decoding cannot take place while the Subject line is being read.
  const Case kCases[] = {
      {"iso-2022-jp named", {"Content-Type: text/plain; charset=ISO-2022-JP", "Subject: \x1b$B%F\x1b(B"},
       -1, u"\u30c6"},
      {"latin-1 named", {"Subject: caf\xe9", "Content-Type: text/plain; charset=iso-8859-1"}, -1, u"caf\u00e9"},
      {"unknown charset falls back to the default", {"Content-Type: text/plain; charset=x-nonsense",
                                                     "Subject: \x83\x65"}, -1, u"\u30c6"},
      {"caller's default", {"Subject: caf\xe9"}, 28591, u"caf\u00e9"},
      {"utf-8 without a charset", {"Subject: S\xc3\xa4ying"}, -1, u"S\u00e4ying"},
      {"shift_jis without a charset", {"Subject: \x83\x65\x83\x58\x83\x67"}, -1, u"\u30c6\u30b9\u30c8"},
      // RFC 6532: raw UTF-8 whatever charset the mail names.
      {"utf-8 with iso-2022-jp named", {"Content-Type: text/plain; charset=ISO-2022-JP", "Subject: \xe6\x97\xa5"},
       -1, u"\u65e5"},
      {"utf-8 with euc-jp named", {"Content-Type: text/plain; charset=EUC-JP", "Subject: \xe6\x97\xa5"}, -1,
       u"\u65e5"},
      {"utf-8 with latin-1 named", {"Subject: S\xc3\xa4ying", "Content-Type: text/plain; charset=iso-8859-1"}, -1,
       u"S\u00e4ying"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMailHeaderInfo h;
    h.Parse(c.lines, Mask::kSubject, c.defaultCodePage);
    EXPECT_EQ(h.subject, c.subject);
  }
}

TEST(CMailHeaderInfoParse, IdentifierListsCollectEveryLine) {
  const HeaderLines lines = {"In-Reply-To: <a@x> (comment)", "References: <r1@x>", "\t<r2@x>",
                             "References: <r3@x>", "In-Reply-To: no brackets"};
  CMailHeaderInfo h;
  // Just the identifiers in angle brackets are kept, in the order of the lines and across folds.
  // The comment and the line without brackets add nothing.
  EXPECT_EQ(h.Parse(lines, Mask::kInReplyTo | Mask::kReferences, -1), Mask::kInReplyTo | Mask::kReferences);
  EXPECT_EQ(h.inReplyTo, (std::vector<std::string>{"<a@x>"}));
  EXPECT_EQ(h.references, (std::vector<std::string>{"<r1@x>", "<r2@x>", "<r3@x>"}));
}

TEST(CMailHeaderInfoParse, ParseStartsFromAnEmptyRecord) {
  CMailHeaderInfo h;
  h.Parse({"Subject: a", "To: a@x", "Message-ID: <m@x>"}, Mask::kSubject | Mask::kTo | Mask::kMessageId, -1);
  CMailHeaderInfo copy = h;
  EXPECT_EQ(copy.messageId, "<m@x>");
  // The Cc line is present but not asked for, so nothing is reported. The values of the earlier
  // call must be gone, or a reused record would mix two mails.
  EXPECT_EQ(h.Parse({"Cc: c@x"}, Mask::kSubject | Mask::kTo | Mask::kMessageId, -1), 0u);
  EXPECT_TRUE(h.rawSubject.empty());
  EXPECT_TRUE(h.to.empty());
  EXPECT_TRUE(h.messageId.empty());
  h.Clear();
  EXPECT_EQ(h.isPartial, 0);
}

TEST(CMailHeaderInfoParse, DamagedHeadersAreReadAsFarAsSound) {
  // The part behind the letters has 11 characters, which gives the address length expected further
  // down.
  const std::string hugeLine = "To: " + std::string(200 * 1024, 'x') + "@example.jp";
  std::string manyAddresses = "Cc: ";
  for (int i = 0; i < 20000; ++i) manyAddresses += "u" + std::to_string(i) + "@x.jp, ";
  struct Case {
    const char* name;
    HeaderLines lines;
  };
  const Case kCases[] = {
      {"200 KB line", {hugeLine, "Subject: after"}},
      {"bare CR line ends as one line", {"Subject: a\rFrom: b@c\rTo: d@e"}},
      {"NUL bytes", {std::string("Subject: a\0b", 12), std::string("To: x@y\0z@w", 11)}},
      {"continuation first", {"\tcontinued", "Subject: s"}},
      {"many addresses", {manyAddresses}},
      {"unterminated everything", {"From: \"a (b <c", "Content-Type: a/b; name=\"x", "Message-ID: <"}},
  };
  // No result is compared here. The loop asks for every field at once and requires just that
  // parsing damaged input comes to an end without a crash.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMailHeaderInfo h;
    h.Parse(c.lines, 0xFFFFFFFF, -1);
  }
  CMailHeaderInfo h;
  h.Parse({hugeLine, "Subject: after"}, Mask::kSubject | Mask::kTo, -1);
  ASSERT_EQ(h.to.size(), 1u);
  EXPECT_EQ(h.to[0].address.size(), 200u * 1024 + 11);
  EXPECT_EQ(h.rawSubject, "after");
  h.Parse({"Subject: a\rFrom: b@c"}, Mask::kSubject | Mask::kFrom, -1);
  // A lone CR does not end a line, so the text behind it stays part of the subject and cannot pass
  // for a From field.
  EXPECT_EQ(h.rawSubject, "a\rFrom: b@c");
  EXPECT_TRUE(h.from.empty());
  // The explicit length keeps the bytes behind the NUL in the string; the address list must still
  // end at the NUL.
  h.Parse({std::string("To: x@y\0z@w", 11)}, Mask::kTo, -1);
  EXPECT_EQ(ParsedAddresses(h.to), (std::vector<std::u16string>{u"x@y"}));
  h.Parse({manyAddresses}, Mask::kCc, -1);
  // The text ends in a comma and a blank, which must not add an empty entry.
  EXPECT_EQ(h.cc.size(), 20000u);
}

}  // namespace
}  // namespace taruvo
