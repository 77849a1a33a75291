// The mailboxes as the dialogs list them: in mailbox-tree order, or the
// registry's order while no tree is installed; temporary rooms left out.
#pragma once

#include <memory>
#include <vector>

namespace taruvo {

class CRoomInfo;
class CRoomInfoArray;
class MailboxTree;

// The tree the dialogs walk: the installed one, else `registryOrder`
// (which the caller keeps alive).
const MailboxTree& MailboxTreeOrRegistry(const CRoomInfoArray& rooms, std::unique_ptr<MailboxTree>& registryOrder);

std::vector<CRoomInfo*> MailboxesInTreeOrder(CRoomInfoArray& rooms);

}  // namespace taruvo
