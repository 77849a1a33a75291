// One line per stand-in and process, whatever thread uses it first.
#include "foundation/WaitingNotice.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace taruvo {

void NoteWaitingUse(std::string_view standIn) {
  // Never destroyed: a stand-in may still be used while statics go away.
  static auto* const mutex = new std::mutex;
  static auto* const noted = new std::set<std::string, std::less<>>;
  {
    std::lock_guard lock(*mutex);
    if (!noted->emplace(standIn).second) return;
  }
  std::fprintf(stderr, "taruvo: not built yet: %.*s was used\n", static_cast<int>(standIn.size()), standIn.data());
}

}  // namespace taruvo
