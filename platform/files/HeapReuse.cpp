// The allocator's thresholds through mallopt.
#include "platform/files/HeapReuse.h"

#include <malloc.h>

namespace taruvo {

void KeepFreedHeapForReuse() {
  constexpr int kMapFrom = 32 << 20;
  constexpr int kKeepFree = 64 << 20;
  // Only advice: an allocator that refuses keeps its defaults.
  (void)mallopt(M_MMAP_THRESHOLD, kMapFrom);
  (void)mallopt(M_TRIM_THRESHOLD, kKeepFree);
}

}  // namespace taruvo
