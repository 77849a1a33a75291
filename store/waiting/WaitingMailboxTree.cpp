/*
 * Builds a flat mailbox tree that takes over the given room ids.
 */
#include "store/waiting/WaitingMailboxTree.h"

namespace taruvo {

std::unique_ptr<MailboxTree> MakeWaitingMailboxTree(std::vector<uint32_t> roomIds) {
  return std::make_unique<WaitingMailboxTree>(std::move(roomIds));
}

}  // namespace taruvo
