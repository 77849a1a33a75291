// Asks the kernel to back a large block with huge pages before it is first
// written, so that filling tens of megabytes (a room's index records) costs
// a few hundred page faults instead of tens of thousands.
#pragma once

#include <cstddef>

namespace taruvo {

// Advises huge pages for the whole 2 MiB pages inside [data, data + bytes).
// Only a hint: blocks below 2 MiB and refusals are ignored.
void AdviseHugePages(const void* data, size_t bytes);

}  // namespace taruvo
