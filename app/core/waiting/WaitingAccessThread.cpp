// The stand-in access thread.
#include "app/core/waiting/WaitingAccessThread.h"

#include <cstdio>

#include "foundation/WaitingNotice.h"

namespace taruvo {

// Records starts and stops without running an access; finished is called before Start returns, so
// the caller must be ready for it by then.
bool WaitingAccessThread::Start(const AccessStartRequest& request, const std::vector<uint32_t>& accounts,
                                std::function<void()> finished) {
  NoteWaitingUse("WaitingAccessThread");
  // A refused start leaves no record and never calls finished.
  if (m_refuse) return false;
  m_starts.push_back(request);
  std::fprintf(stderr, "taruvo: access over %zu account(s) recorded; the access thread is not built yet\n",
               accounts.size());
  if (finished) finished();
  return true;
}

void WaitingAccessThread::Stop(bool force) {
  NoteWaitingUse("WaitingAccessThread");
  m_stops.push_back(force);
}

}  // namespace taruvo
