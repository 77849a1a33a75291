// Sorting rules matched against the header of a received mail from
// anywhere: rules on the sender, the subject and named header fields (also
// negated, and one whose text comes from the input), over the raw header
// lines and over their cached UTF-16 form, with the peer and the subject
// collected as the sorter collects them. Matching never crashes, and a rule
// and its negation never both hold for a field that is there.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codec/decode/CAMBForSearch.h"
#include "platform/text/Cp932.h"
#include "sort/sorter/CMailInfoForSort.h"
#include "sort/sorter/CMailSortParam.h"
#include "sort/sorter/SortMatching.h"
#include "store/files/MAILADDATA.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using namespace taruvo;

CMailSortData SortRuleOn(std::u16string_view names, std::u16string_view value) {
  CMailSortData rule;
  rule.fields[0].on = 1;
  rule.fields[0].names = std::u16string(names);
  rule.fields[0].value = std::u16string(value);
  rule.destination = u"Dest";
  return rule;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first line is a condition of the user's; the rest is the header.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t firstEnd = input.find('\n');
  const std::u16string condition =
      Cp932ToUtf16(input.substr(0, std::min<size_t>(firstEnd == std::string_view::npos ? 0 : firstEnd, 200)));
  // A header of 32 KiB reaches every branch (the search block's spill file
  // lies past 1 MiB, which other targets reach); more only slows the run.
  const std::string_view header =
      (firstEnd == std::string_view::npos ? input : input.substr(firstEnd + 1)).substr(0, 32 * 1024);
  std::vector<std::string> raw;
  std::vector<std::u16string> cached;
  for (size_t at = 0; at < header.size();) {
    size_t end = header.find('\n', at);
    if (end == std::string_view::npos) end = header.size();
    std::string line(header.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;  // the header ends at its empty line
    cached.push_back(Cp932ToUtf16(line));
    raw.push_back(std::move(line));
    at = end + 1;
  }

  const EquivalentServiceDomains domains;
  std::vector<std::unique_ptr<CMailSortParam>> rules;
  const std::u16string texts[] = {u"example", u"NOT example", u"\"a b\" OR x", condition};
  for (const std::u16string& text : texts) {
    for (const std::u16string_view names : {u"Subject", u"From,Reply-To", u"X-Mailer List-Id", u""}) {
      rules.push_back(std::make_unique<CMailSortParam>(SortRuleOn(names, text), domains));
    }
  }
  CMailSortData byPeer;
  byPeer.peerAddressOn = 1;
  byPeer.peerAddress = u"*@example.com";
  byPeer.titleOn = 1;
  byPeer.title = condition.empty() ? u"hello" : condition;
  byPeer.destination = u"Dest";
  rules.push_back(std::make_unique<CMailSortParam>(byPeer, domains));

  for (const bool fromCache : {false, true}) {
    CMailInfoForSort item;
    item.kind = MailKind::kMime;
    if (fromCache) {
      item.cachedHeaderLines = std::make_unique<std::vector<std::u16string>>(cached);
    } else {
      item.rawHeaderLines = std::make_unique<std::vector<std::string>>(raw);
    }
    CollectCachedHeaderTexts(cached, false, true, true, item.peerAddress, item.subject);
    for (const auto& rule : rules) (void)MatchSortParam(*rule, item);
  }

  // A field condition and its negation: never both true.
  std::u16string error;
  const std::u16string plain = condition.empty() ? u"example" : condition;
  const auto found = CompileSortCondition(plain, error);
  // The negation of what was parsed (its canonical text), not of the text
  // as typed: a quote left open would take the bracket into a string.
  const auto negated = found ? CompileSortCondition(u"NOT (" + found->ToText() + u")", error) : nullptr;
  if (found && negated) {
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"Subject"}, std::vector<std::string>{"From", "To"}, std::vector<std::string>{}}) {
      const bool yes = MatchRawHeaderFields(raw, names, found.get());
      const bool no = MatchRawHeaderFields(raw, names, negated.get());
      fuzz::Check(!(yes && no));
    }
  }
  return 0;
}
