/*
 * Turns a stored rule into compiled expressions plus the flags that say which texts of a mail they
 * need. The constructor takes the switched-on conditions one by one and passes their texts to
 * Compile, which also records the first failure. Conditions that are off leave their expression
 * null and set no flag.
 */
#include "sort/sorter/CMailSortParam.h"

#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

bool IsFieldNameBreak(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

}  // namespace

void ParseFieldNameList(std::u16string_view text, std::vector<std::string>& namesA,
                        std::vector<std::u16string>& names) {
  namesA.clear();
  names.clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsFieldNameBreak(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !IsFieldNameBreak(text[end])) ++end;
    // Breaks at the end of the text leave end equal to i and add no name. Both lists grow
    // together, so an index means the same name in either form.
    if (end > i) {
      names.emplace_back(text.substr(i, end - i));
      namesA.push_back(Utf16ToCp932(names.back()));
    }
    i = end;
  }
}

std::unique_ptr<CTSPItem> CompileSortCondition(std::u16string_view text, std::u16string& error) {
  return CTSPItem::Create(text, error, false, false, true);
}

std::unique_ptr<CTSPItem> CMailSortParam::Compile(std::u16string_view text, std::u16string_view what) {
  std::u16string error;
  std::unique_ptr<CTSPItem> item = CompileSortCondition(text, error);
  // Later failures change nothing, so the problem text names the first condition that failed, in
  // the constructor's order.
  if (!item && !broken) {
    broken = true;
    problem = std::u16string(what) + u": " + error;
  }
  return item;
}

CMailSortParam::CMailSortParam(const CMailSortData& rule, const EquivalentServiceDomains& domains)
    : targets(rule.targets), destination(rule.destination) {
  if (rule.ownAccountOn != 0) {
    ownAccount = Compile(NormalizeAddressPattern(rule.ownAccount, domains), u"自分のアカウント");
    neededTexts |= SortNeeds::kOwnAccount;
  }
  if (rule.peerAddressOn != 0) {
    peerAddress = Compile(NormalizeAddressPattern(rule.peerAddress, domains), u"相手のアドレス");
    neededTexts |= SortNeeds::kPeerAddress;
  }
  if (rule.titleOn != 0) {
    untitled = rule.untitled != 0;
    // An empty title is a condition only with the untitled switch (mail
    // without a subject); without it, it is a text that does not compile.
    if (!rule.title.empty() || !untitled) title = Compile(rule.title, u"タイトル");
    neededTexts |= SortNeeds::kSubject;
  }
  if (rule.wholeTextOn != 0) {
    wholeText = Compile(rule.wholeText, u"全文");
    wholeTextNeeded = true;
  }
  for (int k = 0; k < CMailSortData::kFieldCount; ++k) {
    const MailSortField& field = rule.fields[k];
    // A field that is off keeps its place with empty names and a null expression, so index k means
    // the same in fields and rule.fields.
    if (field.on == 0) continue;
    ParseFieldNameList(field.names, fields[k].namesA, fields[k].names);
    fields[k].expression = Compile(field.value, u"メールヘッダ");
    headerLinesNeeded = true;
  }
}

}  // namespace taruvo
