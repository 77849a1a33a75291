// Stands in for the sorting subsystem until it exists: records each run
// (room, number of records, work entries naming a replaced article) and
// moves nothing, so every mail stays in the receiving room. Answers
// success. It is the installed default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/import/ImportServices.h"

namespace taruvo {

class WaitingMailSorter final : public MailSorter {
 public:
  struct Run {
    uint32_t roomId = 0;
    size_t records = 0;
    std::vector<MAILAXDATA> replacing;
  };
  int Sort(CMailArticleData& store, std::vector<MAILAXDATA>& work, int afterImport,
           std::u16string_view text) override;
  std::vector<Run> runs;
};

// The runs the installed default saw.
const std::vector<WaitingMailSorter::Run>& DefaultSorterRuns();

}  // namespace taruvo
