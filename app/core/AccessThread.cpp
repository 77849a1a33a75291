// The stand-in access thread.
#include "app/core/AccessThread.h"

#include <cstdio>

namespace taruvo {

// Records a start and ends it within the same call: finished runs before Start returns true, so
// callers must have their state ready beforehand. Refused starts leave no record.
bool ImmediateAccessThread::Start(const AccessStartRequest& request, const std::vector<uint32_t>& accounts,
                                  std::function<void()> finished) {
  if (m_refuse) return false;
  m_starts.push_back(request);
  std::fprintf(stderr, "taruvo: access over %zu account(s) recorded; the access thread is not built yet\n",
               accounts.size());
  if (finished) finished();
  return true;
}

}  // namespace taruvo
