// One sorting rule compiled for a sort run: its expressions and the texts
// of a mail they read. Workers only read it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sort/expression/CTSPItem.h"
#include "sort/rules/CMailSortData.h"
#include "sort/rules/SortPattern.h"

namespace taruvo {

// Bits of the texts a rule reads.
struct SortNeeds {
  static constexpr uint32_t kSubject = 0x1;
  static constexpr uint32_t kPeerAddress = 0x100000;
  static constexpr uint32_t kOwnAccount = 0x800000;
};

struct SortFieldCondition {
  std::vector<std::string> namesA;      // code page 932
  std::vector<std::u16string> names;    // as written
  std::unique_ptr<CTSPItem> expression;
};

// Splits at runs of space, TAB and U+3000 (not CR or LF) into both lists,
// which are emptied first.
void ParseFieldNameList(std::u16string_view text, std::vector<std::string>& namesA,
                        std::vector<std::u16string>& names);

class CMailSortParam {
 public:
  CMailSortParam(const CMailSortData& rule, const EquivalentServiceDomains& domains);

  uint32_t neededTexts = 0;
  bool wholeTextNeeded = false;
  bool headerLinesNeeded = false;
  uint32_t targets = 0;
  std::unique_ptr<CTSPItem> ownAccount;
  std::unique_ptr<CTSPItem> peerAddress;
  std::unique_ptr<CTSPItem> title;  // none when the title text is empty
  bool untitled = false;
  std::unique_ptr<CTSPItem> wholeText;
  SortFieldCondition fields[CMailSortData::kFieldCount];
  std::u16string destination;
  // A condition that is on did not compile: the rule never matches (it
  // would otherwise match every mail and misfile it). Why, for the log.
  bool broken = false;
  std::u16string problem;

 private:
  std::unique_ptr<CTSPItem> Compile(std::u16string_view text, std::u16string_view what);
};

// Compiles a condition as every rule does: case and width ignored, blanks
// skipped. Null with the message in error when the text is rejected.
std::unique_ptr<CTSPItem> CompileSortCondition(std::u16string_view text, std::u16string& error);

}  // namespace taruvo
