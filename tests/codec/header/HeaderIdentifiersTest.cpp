/*
 * Checks the extraction of identifiers and dates from single header fields. The Message-ID parser
 * yields one id and mends missing brackets, the angle-id collector appends the ids it finds in
 * free text and mends nothing, and the Received reader returns the text behind the semicolon. The
 * two parsers that return a flag leave their output alone when they fail.
 */
#include "codec/header/HeaderIdentifiers.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(ParseMessageId, TakesOrRepairsOneBracketedId) {
  struct Case {
    const char* name;
    std::string_view field;
    bool ok;
    std::string_view id;
  };
  constexpr Case kCases[] = {
      {"plain", "Message-ID: <a.b@c.jp>", true, "<a.b@c.jp>"},
      {"comment behind", "Message-Id: <a@c.jp> (added by relay)", true, "<a@c.jp>"},
      {"inner blanks stay", "MESSAGE-ID:<a b@c.jp>", true, "<a b@c.jp>"},
      {"missing close", "Message-ID: <a@c.jp  ", true, "<a@c.jp>"},
      {"missing open", "Message-ID:   a@c.jp> trailing", true, "<a@c.jp>"},
      {"bare", "Message-ID: \t a@c.jp \t", true, "<a@c.jp>"},
      {"stray close before open", "Message-ID: x> <a@c.jp>", true, "<a@c.jp>"},
      {"lone open", "Message-ID: <   ", false, ""},
      {"lone close", "Message-ID: >", false, ""},
      {"empty", "Message-ID: ", false, ""},
      {"other field", "Message-IDs: <a@c.jp>", false, ""},
      {"no colon", "Message-ID <a@c.jp>", false, ""},
      {"nul ends the value", std::string_view("Message-ID: <a@c\0.jp>", 21), true, "<a@c>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A marker that must survive a failed parse.
    std::string id = "unchanged";
    EXPECT_EQ(ParseMessageId(c.field, id), c.ok);
    EXPECT_EQ(id, c.ok ? c.id : "unchanged");
  }
}

TEST(ExtractAngleIds, CollectsEveryBracketedIdInOrder) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<std::string> ids;
  };
  // An id runs from the first "<" to the next ">", so a second "<" in between becomes part of it.
  // An open bracket that is never closed gives no id here, unlike in ParseMessageId.
  const Case kCases[] = {
      {"two across a fold", "<a@x>  <b@y>", {"<a@x>", "<b@y>"}},
      {"inner open stays", "<a<b@x> c", {"<a<b@x>"}},
      {"open without close", "<a@x", {}},
      {"no brackets", "a@x b@y", {}},
      {"text around", "Your mail <a@x> of Monday, and <b@y>.", {"<a@x>", "<b@y>"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The list starts with an entry to show that new ids are appended and earlier ones kept.
    std::vector<std::string> ids = {"<old@z>"};
    ExtractAngleIds(c.text, ids);
    std::vector<std::string> expected = {"<old@z>"};
    expected.insert(expected.end(), c.ids.begin(), c.ids.end());
    EXPECT_EQ(ids, expected);
  }
}

TEST(ExtractReceivedDate, TakesTheTextBehindTheFirstRealSemicolon) {
  struct Case {
    const char* name;
    std::string_view field;
    bool ok;
    std::string_view date;
  };
  // Semicolons inside parentheses or quotes are passed over, since either may hold free text. The
  // date is returned untrimmed: the blank behind the semicolon stays in the first two rows, and
  // the third has none to keep.
  constexpr Case kCases[] = {
      {"plain", "Received: from a by b; Mon, 5 Jun 2023 10:20:30 +0900", true,
       " Mon, 5 Jun 2023 10:20:30 +0900"},
      {"semicolon in a comment", "Received: from a (x; y) by b; Tue, 6 Jun 2023 01:02:03 +0000", true,
       " Tue, 6 Jun 2023 01:02:03 +0000"},
      {"semicolon in a quoted string", "Received: from \"a;b\" by c;Wed, 7 Jun 2023 01:02:03 +0000",
       true, "Wed, 7 Jun 2023 01:02:03 +0000"},
      {"no semicolon", "Received: from a by b", false, ""},
      {"only in a comment", "Received: from a (x; y)", false, ""},
      {"other field", "Received-SPF: pass; x", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string date = "unchanged";
    EXPECT_EQ(ExtractReceivedDate(c.field, date), c.ok);
    // A failed call must leave the marker in place, so the caller's earlier date survives.
    EXPECT_EQ(date, c.ok ? c.date : "unchanged");
  }
}

}  // namespace
}  // namespace taruvo
