// The installed mailbox tree.
#include "store/services/MailboxTreeService.h"

#include <atomic>

namespace taruvo {

namespace {
std::atomic<const MailboxTree*> g_tree{nullptr};
}  // namespace

const MailboxTree* CurrentMailboxTree() { return g_tree.load(std::memory_order_acquire); }
const MailboxTree* SetMailboxTree(const MailboxTree* tree) { return g_tree.exchange(tree); }

}  // namespace taruvo
