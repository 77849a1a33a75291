// Keeps memory freed by the program in its heap for the next allocation
// instead of handing blocks of a few megabytes back to the system at once.
#pragma once

namespace taruvo {

// Called once at start-up, before other threads run. Blocks below 32 MiB
// (a 100,000-article room's index, its display rows and list items) come
// from the heap, and up to 64 MiB of free heap is kept: reopening a large
// mailbox then reuses memory the last one left instead of faulting in
// fresh pages, which on a virtual machine cost more than reading the index.
void KeepFreedHeapForReuse();

}  // namespace taruvo
