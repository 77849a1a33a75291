// What the store needs of the browse history when articles leave a room:
// their entries must go, so that going back never lands on a removed
// article. The browse history (owned by the application) implements it when
// it exists; until then the installed default only records each request.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace taruvo {

class BrowseHistoryRemoval {
 public:
  virtual ~BrowseHistoryRemoval() = default;
  // The articles with these ids left the room.
  virtual void RemoveArticles(uint32_t roomId, std::span<const uint32_t> ids) = 0;
};

// Keeps every request; nothing else happens.
class RecordingBrowseHistoryRemoval final : public BrowseHistoryRemoval {
 public:
  struct Request {
    uint32_t roomId = 0;
    std::vector<uint32_t> ids;
  };
  void RemoveArticles(uint32_t roomId, std::span<const uint32_t> ids) override {
    requests.push_back(Request{roomId, {ids.begin(), ids.end()}});
  }
  std::vector<Request> requests;
};

// The installed one (the recording default while none is installed).
BrowseHistoryRemoval& CurrentBrowseHistoryRemoval();
// Installs one (null restores the default) and returns the previous one.
BrowseHistoryRemoval* SetBrowseHistoryRemoval(BrowseHistoryRemoval* removal);

}  // namespace taruvo
