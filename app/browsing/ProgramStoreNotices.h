// The store's notices in the running program: a change of the to-do list
// (a download reservation) reaches the control center's to-do page at the
// next idle pass, and the mail windows of a room whose articles are about
// to be removed step off them first.
#pragma once

#include <cstdint>
#include <functional>

#include "store/services/StoreNotices.h"

namespace taruvo {

struct IdleFlags;

class ProgramStoreNotices final : public StoreNotices {
 public:
  // flags: the idle pass's, whose to-do step tells the control center;
  // wake: asks for that pass soon (may be empty); tellWindows: sends the
  // room-store notification to every child frame (user-interface thread).
  ProgramStoreNotices(IdleFlags& flags, std::function<void()> wake,
                      std::function<void(std::uint32_t roomId)> tellWindows);

  void ToDoChanged() override;
  // On the user-interface thread the windows hear of it before the removal
  // goes on; from another thread the notice is posted to them.
  void ArticlesRemoving(std::uint32_t roomId) override;

 private:
  IdleFlags& m_flags;
  std::function<void()> m_wake;
  std::function<void(std::uint32_t roomId)> m_tellWindows;
};

}  // namespace taruvo
