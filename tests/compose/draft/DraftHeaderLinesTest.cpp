// A draft's header lines: address lists with the messages and line numbers
// the user sees, the header's end, the sender, and the lines written for a
// new draft.
#include <gtest/gtest.h>

#include "compose/draft/DistributionGroups.h"
#include "compose/draft/DraftHeaderLines.h"

namespace taruvo {
namespace {

constexpr std::u16string_view kSeveral = u"複数の宛先を指定する場合は、行を分けるか半角カンマで区切ってください。(";

TEST(DraftHeaderLinesTest, AddressListsGiveTheirAddressesAndMessages) {
  struct Case {
    const char* name;
    std::u16string_view text;
    bool ok;
    std::vector<ADDRESS_NAME> addresses;
    std::u16string message;
  };
  const Case cases[] = {
      {"bare address", u"a@b.jp", true, {{u"", u"a@b.jp", {}}}, u""},
      {"name and angle", u"山田 太郎 <y@b.jp>", true, {{u"山田 太郎", u"y@b.jp", {}}}, u""},
      {"angle alone", u"<y@b.jp>", true, {{u"", u"y@b.jp", {}}}, u""},
      {"quoted name with a comma", u"\"Yamada, T\" <y@b.jp>, c@d", true,
       {{u"Yamada, T", u"y@b.jp", {}}, {u"", u"c@d", {}}}, u""},
      {"escaped quote in name", u"\"a\\\"b\" <y@b>", true, {{u"a\"b", u"y@b", {}}}, u""},
      {"domain literal with a comma", u"u@[1,2] , v@w", true, {{u"", u"u@[1,2]", {}}, {u"", u"v@w", {}}}, u""},
      {"bracket not after at", u"[x] <a@b>", true, {{u"[x]", u"a@b", {}}}, u""},
      {"empty parts", u",, a@b ,", true, {{u"", u"a@b", {}}}, u""},
      {"ideographic blanks", u"\u3000a@b\u3000", true, {{u"", u"a@b", {}}}, u""},
      {"two angles no comma", u"<a@b> <c@d>", false, {{u"", u"a@b", {}}}, std::u16string(kSeveral) + u"3行目)\r\n"},
      {"text after the angle", u"<a@b> x", false, {{u"", u"a@b", {}}}, std::u16string(kSeveral) + u"3行目)\r\n"},
      {"tab after the angle", u"<a@b>\t", false, {{u"", u"a@b", {}}}, std::u16string(kSeveral) + u"3行目)\r\n"},
      {"blank after the angle", u"<a@b>  ", true, {{u"", u"a@b", {}}}, u""},
      {"angle not closed", u"名前 <a@b", false, {{u"名前", u"a@b", {}}}, u"<と>の対応が間違っています。(3行目)\r\n"},
      {"quote not closed", u"\"name <a@b>", false, {}, u"\"の対応が間違っています。(3行目)\r\n"},
      {"backslash at the end", u"\"name\\", false, {}, u"\"の対応が間違っています。(3行目)\r\n"},
      {"literal not closed", u"u@[1.2", false, {}, u"[と]の対応が間違っています。(3行目)\r\n"},
      {"name only", u"山田 <>", false, {}, u"名前だけでアドレスがありません。(3行目)\r\n"},
      {"one bad part of two", u"a@b, <c@d> <e@f>", false, {{u"", u"a@b", {}}, {u"", u"c@d", {}}},
       std::u16string(kSeveral) + u"3行目)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ADDRESS_NAME> list;
    std::u16string error;
    EXPECT_EQ(ValidateAddressList(c.text, list, 3, &error), c.ok);
    EXPECT_EQ(list, c.addresses);
    EXPECT_EQ(error, c.message);
    std::vector<ADDRESS_NAME> silent;
    EXPECT_EQ(ValidateAddressList(c.text, silent, 3, nullptr), c.ok);
  }
}

struct ParsedDraft {
  bool ok;
  CMailHeaderInfo header;
  std::u16string body, error;
};

ParsedDraft ParseDraftForTest(std::u16string_view text, bool userMessageId = false) {
  ParsedDraft parsed;
  parsed.ok = ParseMailHeaderLines(text, u"me@example.jp", parsed.header, parsed.body, parsed.error, false,
                                   DraftParseOptions{userMessageId, nullptr});
  return parsed;
}

TEST(DraftHeaderLinesTest, TheHeaderEndsAtTheFirstLineThatIsNoHeaderLine) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::u16string_view subject;
    std::u16string_view body;
    size_t to;
  };
  const Case cases[] = {
      {"lower-case to", u"to: a@b\r\n\r\nbody", u"", u"body", 1},
      {"Sub and Subject agree", u"Sub: 件名\n\nb", u"件名", u"b", 0},
      {"Subject without a blank", u"Subject:件名\n\nb", u"件名", u"b", 0},
      {"two blanks keep one", u"Subject:  件名\n\nb", u" 件名", u"b", 0},
      {"later subject wins", u"Subject: a\nSubject: b\n\n", u"b", u"", 0},
      {"no empty line", u"To: a@b\nHello\nworld", u"", u"Hello\nworld", 1},
      {"Bcc without colon", u"To: a@b\nBcc x@y\n", u"", u"Bcc x@y\n", 1},
      {"continuation ends it", u"To: a@b\n c@d\n", u"", u" c@d\n", 1},
      {"lists collect", u"To: a@b\nTO: c@d, e@f\n", u"", u"", 3},
      {"Message-ID off ends it", u"Message-ID: <x@y>\nTo: a@b\n", u"", u"Message-ID: <x@y>\nTo: a@b\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedDraft parsed = ParseDraftForTest(c.text);
    EXPECT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.header.subject, c.subject);
    EXPECT_EQ(parsed.body, c.body);
    EXPECT_EQ(parsed.header.to.size(), c.to);
  }
  const ParsedDraft withId = ParseDraftForTest(u"Message-ID:  <x@y>\u3000\nTo: a@b\n", true);
  EXPECT_EQ(withId.header.messageId, "<x@y>");
  EXPECT_EQ(withId.header.to.size(), 1u);
}

TEST(DraftHeaderLinesTest, TheSenderFallsBackToTheAccountsAddress) {
  struct Case {
    const char* name;
    std::u16string_view line;
    bool ok;
    ADDRESS_NAME from;
    std::u16string_view error;
  };
  const Case cases[] = {
      {"name only", u"From: 山田", true, {u"山田", u"me@example.jp", {}}, u""},
      {"name and address", u"From: 山田 <y@b.jp>", true, {u"山田", u"y@b.jp", {}}, u""},
      {"angle address", u"From: <y@b.jp>", true, {u"", u"y@b.jp", {}}, u""},
      {"bare address is a name", u"From: y@b.jp", true, {u"y@b.jp", u"me@example.jp", {}}, u""},
      {"angle without at", u"From: <yamada>", false, {u"", u"yamada", {}},
       u"From:のアドレスは@以下をつけて指定してください。\r\n"},
      {"quoted name", u"From: \"a\\\"b\"", true, {u"a\"b", u"me@example.jp", {}}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedDraft parsed = ParseDraftForTest(std::u16string(c.line) + u"\r\nTo: a@b\r\n\r\n");
    EXPECT_EQ(parsed.ok, c.ok);
    ASSERT_EQ(parsed.header.from.size(), 1u);
    EXPECT_EQ(parsed.header.from[0], c.from);
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(DraftHeaderLinesTest, MessagesCarryTheLineOfTheDraft) {
  const ParsedDraft parsed = ParseDraftForTest(u"Subject: s\r\nCc: ok@b\r\nTo: <a@b> <c@d>\r\nBcc: \"x\r\n\r\nbody");
  EXPECT_FALSE(parsed.ok);
  EXPECT_EQ(parsed.error, std::u16string(kSeveral) + u"3行目)\r\n\"の対応が間違っています。(4行目)\r\n");
  EXPECT_EQ(parsed.body, u"body");
}

class FailingGroupsForTest final : public DistributionGroups {
 public:
  bool ExpandGroups(std::vector<ADDRESS_NAME>& list) override { return list.empty(); }
};

TEST(DraftHeaderLinesTest, AGroupThatCannotBeExpandedIsToldPerList) {
  FailingGroupsForTest groups;
  CMailHeaderInfo header;
  std::u16string body, error;
  EXPECT_FALSE(ParseMailHeaderLines(u"To: a@b\nBcc: c@d\n\n", u"", header, body, error, true,
                                    DraftParseOptions{false, &groups}));
  EXPECT_EQ(error, u"To:の同報グループ名の展開に失敗しました。\r\nBcc:の同報グループ名の展開に失敗しました。\r\n");
}

TEST(DraftHeaderLinesTest, ANewDraftsHeaderIsWrittenInItsOrderAndReadsBack) {
  CMailHeaderInfo header;
  header.to = {{u"山田 \"T\"", u"y@b.jp", {}}, {u"", u"a@b", {}}};
  header.bcc = {{u"", u"c@d", {}}};
  header.subject = u"件名\r\nBcc: evil@x";
  header.from = {{u"Me", u"me@x", {}}};
  const std::u16string text = BuildDraftHeaderText(header);
  EXPECT_EQ(text,
            u"To: \"山田 \\\"T\\\"\" <y@b.jp>\r\nTo:  <a@b>\r\nBcc:  <c@d>\r\nSubject: 件名  Bcc: evil@x\r\n"
            u"From: \"Me\" <me@x>\r\n");
  const ParsedDraft parsed = ParseDraftForTest(text + u"\r\nbody");
  EXPECT_TRUE(parsed.ok) << std::string(parsed.error.begin(), parsed.error.end());
  EXPECT_EQ(parsed.header.to, header.to);
  EXPECT_EQ(parsed.header.bcc, header.bcc);
  for (std::u16string_view line : {u"to:", u"SUB:", u"reply-to: x", u"Sender:"}) EXPECT_TRUE(IsDraftHeaderLine(line, false));
  EXPECT_FALSE(IsDraftHeaderLine(u"Message-ID: <a@b>", false));
  EXPECT_TRUE(IsDraftHeaderLine(u"message-id: <a@b>", true));
  EXPECT_FALSE(IsDraftHeaderLine(u"Bcc x", false));
}

}  // namespace
}  // namespace taruvo
