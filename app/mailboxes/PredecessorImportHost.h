// What the import of the predecessor's mailboxes asks of the program: the
// new room goes under the root of the mailbox tree (the control center is
// told), and all data is saved after each mailbox.
#pragma once

#include "migrate/OldMailBoxImport.h"

namespace taruvo {

class MailboxTreeAccess;
class MailboxTreeHost;

class PredecessorImportHost final : public OldMailBoxImportHost {
 public:
  PredecessorImportHost(MailboxTreeAccess& tree, MailboxTreeHost& host) : m_tree(tree), m_host(host) {}
  void AddRoomToTree(const CRoomInfo& room) override;
  bool SaveAll() override;

 private:
  MailboxTreeAccess& m_tree;
  MailboxTreeHost& m_host;
};

}  // namespace taruvo
