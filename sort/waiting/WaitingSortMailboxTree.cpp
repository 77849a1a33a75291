// The installed mailbox tree of the sort runs, with the stand-in as default.
#include "sort/waiting/WaitingSortMailboxTree.h"

#include "platform/ProcessService.h"

namespace taruvo {

namespace {

WaitingSortMailboxTree g_waitingSortTree;
ProcessService<SortMailboxTree> g_sortTree{g_waitingSortTree};

}  // namespace

SortMailboxTree& CurrentSortMailboxTree() { return g_sortTree.Current(); }
SortMailboxTree* SetSortMailboxTree(SortMailboxTree* tree) { return g_sortTree.Install(tree); }

}  // namespace taruvo
