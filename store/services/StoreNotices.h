// What the mail store tells the windows above it: the control center that
// the to-do list changed (server-mail reservations), and every mail window
// that articles of a room are about to be removed, so that it lets go of
// them first. The application installs its own; without it nobody is
// told.
#pragma once

#include <cstdint>

namespace taruvo {

class StoreNotices {
 public:
  virtual ~StoreNotices() = default;
  virtual void ToDoChanged() = 0;
  // Before the records of that room flagged for removal go.
  virtual void ArticlesRemoving(uint32_t roomId) = 0;
};

StoreNotices& CurrentStoreNotices();
// Installs notices (null uninstalls them); returns the previous.
StoreNotices* SetStoreNotices(StoreNotices* notices);

}  // namespace taruvo
