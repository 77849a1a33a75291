/*
 * Checks the one-line Japanese summary that DescribeSortRule builds from a rule, and the verdict
 * and message of CheckSortCondition. Table rows edit a fresh rule whose destination is already
 * "box", and the whole text is compared, so the order and the spacing of the parts count as much
 * as their wording.
 */
#include "sort/rules/SortRuleDescription.h"

#include <gtest/gtest.h>

#include "platform/text/WideText.h"
#include "sort/rules/CMailSortData.h"

namespace taruvo {
namespace {

TEST(SortRuleDescription, EachConditionInItsPlace) {
  struct Case {
    const char* name;
    void (*setUp)(CMailSortData&);
    const char16_t* text;
  };
  const Case kCases[] = {
      {"both targets joined by a comma", [](CMailSortData&) {}, u"対象:受信メール,送信メール  →box"},
      {"sent only, own account and peer",
       [](CMailSortData& r) {
         r.targets = CMailSortData::kTargetSent;
         r.ownAccountOn = 1;
         r.ownAccount = u"me";
         r.peerAddressOn = 1;
         r.peerAddress = u"you";
       },
       u"対象:送信メール  自アカウント:me  相手アドレス:you  →box"},
      {"title or untitled",
       [](CMailSortData& r) {
         r.targets = CMailSortData::kTargetReceived;
         r.titleOn = 1;
         r.title = u"news";
         r.untitled = 1;
       },
       u"対象:受信メール  タイトル:newsまたは無題  →box"},
      {"untitled alone",
       [](CMailSortData& r) {
         r.targets = CMailSortData::kTargetReceived;
         r.titleOn = 1;
         r.untitled = 1;
       },
       u"対象:受信メール  タイトル:無題  →box"},
      {"whole text and fields, with and without names",
       [](CMailSortData& r) {
         r.targets = CMailSortData::kTargetReceived;
         r.wholeTextOn = 1;
         r.wholeText = u"x";
         r.fields[0] = {1, u"List-Id", u"ml"};
         // A field whose switch is 0 leaves no trace in the text, though its name and value are
         // set. A field without names prints its label without brackets, and a header part brings
         // its own ideographic space, even before the arrow.
         r.fields[1] = {0, u"X-Off", u"never"};
         r.fields[2] = {1, u"", u"any"};
       },
       u"対象:受信メール  テキスト:x  ヘッダ(List-Id):ml\u3000ヘッダ:any\u3000→box"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The default rule must have both targets on: the first row edits nothing and expects both
    // names.
    CMailSortData rule;
    rule.destination = u"box";
    c.setUp(rule);
    EXPECT_EQ(Utf16ToUtf8(DescribeSortRule(rule)), Utf16ToUtf8(c.text));
  }
}

TEST(SortRuleDescription, ConditionsAreCheckedAsMatchExpressions) {
  std::u16string error;
  EXPECT_TRUE(CheckSortCondition(u"\"a b\" OR c", error)) << Utf16ToUtf8(error);
  EXPECT_FALSE(CheckSortCondition(u"", error));
  EXPECT_EQ(error, u"検索文字列が指定されていません。");
}

}  // namespace
}  // namespace taruvo
