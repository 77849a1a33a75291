/*
 * Checks the handling of header lines before their values are decoded: splitting off a field name,
 * joining folded lines, looking up a field, and thinning a header down to the fields used as a
 * duplicate key. The name reader and the lookup work on views into the caller's line, the unfolder
 * builds a new string, and the filter changes the list it is given. The rule they share is that a
 * line starting with a blank continues the line before it.
 */
#include "codec/header/HeaderFieldLines.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(ReadHeaderFieldName, AcceptsOnlyANameFollowedByAColon) {
  struct Case {
    const char* name;
    std::string_view line;
    bool ok;
    std::string_view field;
    std::string_view rest;  // the cursor afterwards
  };
  const Case kCases[] = {
      {"plain", "Subject: hi", true, "Subject", " hi"},
      {"blank before colon", "Subject \t: hi", true, "Subject", " hi"},
      {"empty value", "To:", true, "To", ""},
      {"no colon", "From someone@example.com", false, "", "someone@example.com"},
      {"name only", "From", false, "", ""},
      {"leading blank", " Subject: x", false, "", " Subject: x"},
      {"leading colon", ":x", false, "", ":x"},
      {"nul in name", std::string_view("Sub\0ject: x", 11), false, "", std::string_view("\0ject: x", 8)},
      {"8-bit name", "\x8a\xbf: x", true, "\x8a\xbf", " x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string_view cursor = c.line;
    std::string_view name;
    EXPECT_EQ(ReadHeaderFieldName(cursor, name), c.ok);
    // The name is compared on success alone, while the cursor is checked in both outcomes.
    if (c.ok) {
      EXPECT_EQ(name, c.field);
    }
    EXPECT_EQ(cursor, c.rest);
  }
}

TEST(ReadHeaderFieldName, ReadsUtf16LinesAlike) {
  std::u16string_view cursor = u"Reply-To : x";
  std::u16string_view name;
  ASSERT_TRUE(ReadHeaderFieldName(cursor, name));
  EXPECT_EQ(name, u"Reply-To");
  EXPECT_EQ(cursor, u" x");
}

TEST(UnfoldHeaderField, JoinsContinuationsAndReportsTheNextLine) {
  struct Case {
    const char* name;
    HeaderLines lines;
    std::string field;
    // Index of the first line that does not belong to the field, where a loop over the header goes
    // on.
    size_t next;
  };
  // The leading blanks of a continuation shrink to one, so "\t  b" adds " b", and a line of three
  // blanks adds a single blank. An empty line ends the field even if an indented line follows it.
  const Case kCases[] = {
      {"single", {"Subject: a", "To: b"}, "Subject: a", 1},
      {"word", {"Subject: a", "\t  b", "To: x"}, "Subject: a b", 2},
      {"encoded words keep a blank, which decoding drops",
       {"Subject: =?UTF-8?B?44GC?=", "\t=?UTF-8?B?44GE?="},
       "Subject: =?UTF-8?B?44GC?= =?UTF-8?B?44GE?=", 2},
      // RFC 5322 section 2.2.3: unfolding removes only the line break.
      {"text then encoded word keeps the blank",
       {"Subject: Re:", " =?UTF-8?B?5pel5pys6Kqe?="},
       "Subject: Re: =?UTF-8?B?5pel5pys6Kqe?=", 2},
      {"stops at empty line", {"Subject: a", "", " b"}, "Subject: a", 1},
      {"blank-only continuation", {"Subject: a", "   ", "X: y"}, "Subject: a ", 2},
      {"last line", {"Subject: a", " b"}, "Subject: a b", 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The expected values are 1 or 2, so a call that never set this would be caught.
    size_t next = 0;
    EXPECT_EQ(UnfoldHeaderField(c.lines, 0, next), c.field);
    EXPECT_EQ(next, c.next);
  }
}

TEST(FindHeaderField, SkipsOneBlankAndMatchesTheWholeName) {
  const std::u16string_view line = u"reply-to:  value";
  const std::optional<std::u16string_view> value = FindHeaderField(line, u"Reply-To");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, u" value");
  EXPECT_EQ(value->data(), line.data() + 10);  // points into the line at the second blank
  // Neither a longer name that begins with the wanted one nor a name without a colon counts as a
  // match.
  EXPECT_FALSE(FindHeaderField(u"Reply-To-X: v", u"Reply-To").has_value());
  EXPECT_FALSE(FindHeaderField(u"Reply-To value", u"Reply-To").has_value());
  // A field with an empty value is found: the optional holds an empty view, which is not the same
  // as no value.
  EXPECT_EQ(FindHeaderField(u"TO:", u"to"), std::u16string_view());
}

TEST(KeepDuplicateKeyHeaderLines, KeepsKeyFieldsWithTheirContinuations) {
  // A continuation shares the fate of the line it belongs to: "by b" stays with Received, "more of
  // X" goes with X-Mailer. Names match whole and in any case, so DATE and cc stay while
  // Received-SPF and Toll go, though they begin like Received and To. An indented first line has
  // no field and is dropped.
  HeaderLines lines = {
      " orphan continuation",
      "Received: from a",
      "\tby b; Mon, 5 Jun 2023 10:20:30 +0900",
      "X-Mailer: thing",
      "  more of X",
      "Received-SPF: pass",
      "  continued",
      "Toll: free",
      "To: a@example.com",
      "References: <x@y>",
      "DATE: Mon, 5 Jun 2023 10:20:30 +0900",
      "Message-ID: <m@x>",
      "Subject : spaced name",
      "From someone without colon",
      "cc: c@example.com",
  };
  // Filters in place. The lines that stay keep their order and their folding.
  KeepDuplicateKeyHeaderLines(lines);
  const HeaderLines expected = {
      "Received: from a",
      "\tby b; Mon, 5 Jun 2023 10:20:30 +0900",
      "To: a@example.com",
      "DATE: Mon, 5 Jun 2023 10:20:30 +0900",
      "Message-ID: <m@x>",
      "Subject : spaced name",
      "cc: c@example.com",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace taruvo
