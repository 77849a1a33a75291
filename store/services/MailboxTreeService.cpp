// The installed mailbox tree.
#include "store/services/MailboxTreeService.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {
// Has no do-nothing fallback, unlike the reference-returning slots, so Find can give null and
// callers must test for it.
ProcessService<const MailboxTree> g_tree;
}  // namespace

const MailboxTree* CurrentMailboxTree() { return g_tree.Find(); }
const MailboxTree* SetMailboxTree(const MailboxTree* tree) { return g_tree.Install(tree); }

}  // namespace taruvo
