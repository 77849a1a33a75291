// The program's side of the predecessor import.
#include "app/mailboxes/PredecessorImportHost.h"

#include "appcore/mailboxtree/CSelectorData.h"
#include "appcore/mailboxtree/MailboxTreeHost.h"
#include "store/registry/CRoomInfo.h"
#include "ui/controlcenter/MailboxTreeAccess.h"

namespace taruvo {

namespace {
// The control center's notification that the mailboxes or their tree changed.
constexpr uint32_t kImportedMailboxNotice = 4;
}  // namespace

void PredecessorImportHost::AddRoomToTree(const CRoomInfo& room) {
  CSelectorData* tree = m_tree.Tree();
  if (tree != nullptr && tree->AddRoomNode(room.id)) m_host.NotifyControlCenter(kImportedMailboxNotice);
}

bool PredecessorImportHost::SaveAll() { return m_host.SaveAll(); }

}  // namespace taruvo
