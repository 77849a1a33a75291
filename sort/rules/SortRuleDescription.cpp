/*
 * Turns a rule into one line of text for display and tests whether a condition's text can be
 * compiled. The description walks the conditions in a fixed order and leaves out those that are
 * off.
 */
#include "sort/rules/SortRuleDescription.h"

#include "sort/expression/CTSPItem.h"
#include "sort/rules/CMailSortData.h"

namespace taruvo {

std::u16string DescribeSortRule(const CMailSortData& rule) {
  std::u16string text = u"対象:";
  const bool received = (rule.targets & CMailSortData::kTargetReceived) != 0;
  const bool sent = (rule.targets & CMailSortData::kTargetSent) != 0;
  if (received) text += u"受信メール";
  if (received && sent) text += u",";
  if (sent) text += u"送信メール";
  text += u"  ";
  if (rule.ownAccountOn != 0) text += u"自アカウント:" + rule.ownAccount + u"  ";
  if (rule.peerAddressOn != 0) text += u"相手アドレス:" + rule.peerAddress + u"  ";
  if (rule.titleOn != 0) {
    text += u"タイトル:" + rule.title;
    // The untitled switch counts only while the title condition is on. Title "A" with the switch
    // gives "タイトル:Aまたは無題"; an empty title gives "タイトル:無題".
    if (rule.untitled != 0) {
      if (!rule.title.empty()) text += u"または";
      text += u"無題";
    }
    text += u"  ";
  }
  if (rule.wholeTextOn != 0) text += u"テキスト:" + rule.wholeText + u"  ";
  for (const MailSortField& field : rule.fields) {
    if (field.on == 0) continue;
    text += u"ヘッダ";
    if (!field.names.empty()) text += u"(" + field.names + u")";
    text += u":" + field.value + u"\u3000";
  }
  return text + u"→" + rule.destination;
}

bool CheckSortCondition(std::u16string_view text, std::u16string& error) {
  // Clears what an earlier check left, so that a success does not return with an old message.
  error.clear();
  // The compiled item is dropped at once; only whether one came back matters.
  return CTSPItem::Create(text, error, false, false, true) != nullptr;
}

}  // namespace taruvo
