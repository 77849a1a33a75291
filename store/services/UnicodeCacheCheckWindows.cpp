// The slot of the Unicode-cache check's window.
#include "store/services/UnicodeCacheCheckWindows.h"

#include "platform/services/ProcessService.h"

namespace taruvo {
namespace {

ProcessService<UnicodeCacheCheckWindows> g_windows;

}  // namespace

UnicodeCacheCheckWindows* CurrentUnicodeCacheCheckWindows() { return g_windows.Find(); }
UnicodeCacheCheckWindows* SetUnicodeCacheCheckWindows(UnicodeCacheCheckWindows* windows) {
  return g_windows.Install(windows);
}

}  // namespace taruvo
