// The store's notices delivered to the control center and the mail windows.
#include "app/browsing/ProgramStoreNotices.h"

#include <utility>

#include "appcore/IdleFlags.h"
#include "platform/services/UiPost.h"

namespace taruvo {

ProgramStoreNotices::ProgramStoreNotices(IdleFlags& flags, std::function<void()> wake,
                                         std::function<void(std::uint32_t roomId)> tellWindows)
    : m_flags(flags), m_wake(std::move(wake)), m_tellWindows(std::move(tellWindows)) {}

void ProgramStoreNotices::ToDoChanged() {
  m_flags.todoChanged = true;
  if (m_wake) m_wake();
}

void ProgramStoreNotices::ArticlesRemoving(std::uint32_t roomId) {
  if (!m_tellWindows) return;
  if (IsUiThread()) {
    m_tellWindows(roomId);
    return;
  }
  // A window that hears of it late finds the records gone and keeps its
  // cursor on the nearest one left, as after any removal.
  (void)PostToUi([tell = m_tellWindows, roomId] { tell(roomId); });
}

}  // namespace taruvo
