// Stands in for the browse history until it exists: keeps every request to
// remove articles; nothing else happens. It is the installed default.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/WaitingNotice.h"
#include "store/services/BrowseHistoryRemoval.h"

namespace taruvo {

class WaitingBrowseHistoryRemoval final : public BrowseHistoryRemoval {
 public:
  struct Request {
    uint32_t roomId = 0;
    std::vector<uint32_t> ids;
  };
  void RemoveArticles(uint32_t roomId, std::span<const uint32_t> ids) override {
    NoteWaitingUse("WaitingBrowseHistoryRemoval");
    requests.push_back(Request{roomId, {ids.begin(), ids.end()}});
  }
  std::vector<Request> requests;
};

}  // namespace taruvo
