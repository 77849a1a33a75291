// The send dialog's texts without widgets: titles per action, the pieces of
// ready text files, the default quote choice and the template parties.
#include "compose/send/SendMailText.h"

#include <gtest/gtest.h>

#include "platform/services/TextMeasurer.h"

namespace taruvo {
namespace {

// Checks the text functions behind the send dialog by calling them directly with small inputs.
// Titles, ready text pieces and quote choices run through tables of cases, while the template
// parties and the cut of a long address error are built up step by step. The tests share no state
// and can run in any order.
TEST(SendMailTextTest, TitlesFollowTheAction) {
  CMailHeaderInfo header;
  // Two reply markers are stacked on purpose: a reply strips both and puts one back, while a
  // forward keeps them and adds its prefix in front.
  header.subject = u"Re: Re^2: 会議";
  struct Case {
    const char* name;
    ReplyAction action;
    std::u16string expected;
  };
  const Case cases[] = {
      {"new mail keeps the subject", ReplyAction::newMail, u"Re: Re^2: 会議"},
      {"reply has one marker", ReplyAction::reply, u"Re: 会議"},
      {"reply to all too", ReplyAction::replyAll, u"Re: 会議"},
      {"forward prefixes", ReplyAction::forward, u"Fw: Re: Re^2: 会議"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendTitleFor(c.action, header, u"Fw: "), c.expected);
  }
}

TEST(SendMailTextTest, ReadyTextPieces) {
  struct Case {
    const char* name;
    std::vector<std::u16string> lines;
    bool split;
    std::vector<std::u16string> pieces;
  };
  // A command line ends a piece and is itself dropped, but with split off it stays as text. Each
  // kept line gets its own CRLF, and a piece without text is left out, so a list of nothing but
  // commands and empty lines gives no pieces.
  const Case cases[] = {
      {"split at a period", {u"a", u".", u"b"}, true, {u"a\r\n", u"b\r\n"}},
      {"kept whole", {u"a", u".", u"b"}, false, {u"a\r\n.\r\nb\r\n"}},
      {"leading empty lines dropped, inner kept", {u"", u"a", u"", u"b", u"/POST", u"", u"c"}, true,
       {u"a\r\n\r\nb\r\n", u"c\r\n"}},
      {"full-width commands", {u"a", u"／ｅｘ", u"b", u"．", u"c"}, true, {u"a\r\n", u"b\r\n", u"c\r\n"}},
      {"a command with a blank is text", {u"a", u". ", u"b"}, true, {u"a\r\n. \r\nb\r\n"}},
      {"only end lines", {u".", u"//", u""}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitReadyText(c.lines, c.split), c.pieces);
  }
  EXPECT_TRUE(HasTextEndCommand({u"x", u"/e"}));
  // The whole line has to match: starting with /e is not enough.
  EXPECT_FALSE(HasTextEndCommand({u"x", u"/exit"}));
}

TEST(SendMailTextTest, DefaultQuoteChoice) {
  struct Case {
    const char* name;
    QuoteDefaults defaults;
    bool selection;
    int expected;
  };
  // The first number applies with a selection, the second without one. A 5 refers to the last
  // choice, so {5, 3, 2, 0} gives the 2 in third place. Choice 1 needs a selection and falls back
  // to 0 without one.
  const Case cases[] = {
      {"setting with selection", {1, 3, 2, 2}, true, 1},
      {"last choice with selection", {5, 3, 2, 0}, true, 2},
      {"setting without selection", {3, 2, 1, 0}, false, 2},
      {"selection choice without one becomes none", {3, 5, 1, 1}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DefaultQuoteChoice(c.defaults, c.selection), c.expected);
  }
}

// %N takes the To entries that have a name, %I those that have an address,
// a bare address included; Cc is never taken.
TEST(SendMailTextTest, TemplatePartiesTakeEachToEntryThatHasThePart) {
  CMailHeaderInfo header;
  header.from = {ADDRESS_NAME{u"太郎", u"taro@example.jp", {}}};
  header.to = {ADDRESS_NAME{u"花子", u"hanako@example.jp", {}}, ADDRESS_NAME{u"", u"anon@example.jp", {}},
               ADDRESS_NAME{u"Bob", u"bob@example.jp", {}}};
  header.cc = {ADDRESS_NAME{u"Cc", u"cc@example.jp", {}}};
  const TemplateParties p = TemplatePartiesOf(header);
  EXPECT_EQ(p.ownName, u"太郎");
  EXPECT_EQ(p.ownAddress, u"taro@example.jp");
  // The nameless entry is skipped together with its separator, so no empty place is left between
  // the commas.
  EXPECT_EQ(p.otherName, u"花子, Bob");
  EXPECT_EQ(p.otherAddress, u"hanako@example.jp, anon@example.jp, bob@example.jp");
  header.to = {ADDRESS_NAME{u"", u"anon@example.jp", {}}};
  // A missing name stays empty; the address does not stand in for it.
  EXPECT_EQ(TemplatePartiesOf(header).otherName, u"");
  EXPECT_EQ(TemplatePartiesOf(header).otherAddress, u"anon@example.jp");
}

// A line with many faults gives the validator's message for each; what is
// shown of them is cut to 1,024 cells.
TEST(SendMailTextTest, ALongValidatorMessageIsCutTo1024Cells) {
  std::u16string line;
  // Each repeat is a name with empty angle brackets, which is one fault, so the uncut message
  // would be far longer than the limit.
  for (int i = 0; i < 200; ++i) line += u"名前 <>, ";
  std::vector<ADDRESS_NAME> list;
  std::u16string message;
  ASSERT_FALSE(ParseAddressEdit(u"To: ", line, list, message));
  const std::u16string prefix = u"To: 指定が間違っています。\r\n";
  ASSERT_EQ(message.rfind(prefix, 0), 0u);
  // The label and the heading line do not count towards the limit, so they are taken off before
  // measuring.
  const std::u16string_view shown = std::u16string_view(message).substr(prefix.size());
  EXPECT_LE(MeasureTextColumns(shown), 1024);
  // The lower bound shows that the text was cut close to the limit and did not merely happen to be
  // short.
  EXPECT_GT(MeasureTextColumns(shown), 1000);
  EXPECT_TRUE(shown.starts_with(u"名前だけでアドレスがありません。(1行目)"));
}

}  // namespace
}  // namespace taruvo
