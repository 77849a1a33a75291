// What the mail store tells the windows above it: the control center that
// the to-do list changed (server-mail reservations), and every mail window
// that articles of a room are about to be removed, so that it lets go of
// them first. The application installs its own; until then the recorded
// notices keep every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace taruvo {

class StoreNotices {
 public:
  virtual ~StoreNotices() = default;
  virtual void ToDoChanged() = 0;
  // Before the records of that room flagged for removal go.
  virtual void ArticlesRemoving(uint32_t roomId) = 0;
};

class RecordedStoreNotices final : public StoreNotices {
 public:
  void ToDoChanged() override { ++toDoChanged; }
  void ArticlesRemoving(uint32_t roomId) override { removing.push_back(roomId); }
  size_t toDoChanged = 0;
  std::vector<uint32_t> removing;
};

StoreNotices& CurrentStoreNotices();
// Installs notices (null restores the recorded ones); returns the previous.
StoreNotices* SetStoreNotices(StoreNotices* notices);

}  // namespace taruvo
