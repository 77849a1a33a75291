// The mailbox page over the registry.
#include "ui/controlcenter/RegistryMailboxPage.h"

#include <QMenu>

#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/services/FlatMailboxTree.h"
#include "store/services/MailboxTree.h"
#include "store/services/MailboxTreeService.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterMenu.h"
#include "ui/controlcenter/SVTRNode.h"

namespace taruvo {
namespace {

// The rooms the page lists, in order.
std::vector<uint32_t> MailboxPageRooms() {
  std::vector<uint32_t> ids;
  CRoomInfoArray* registry = CurrentRoomRegistry();
  // Without a registry the list is empty even when a mailbox tree is installed, and the page shows
  // its root alone.
  if (registry == nullptr) return ids;
  if (const MailboxTree* tree = CurrentMailboxTree()) {
    tree->ForEachMailbox([&ids](uint32_t id) { ids.push_back(id); });
    return ids;
  }
  std::vector<uint32_t> registered;
  for (size_t i = 0; i < registry->size(); ++i) {
    if ((*registry)[i].temporary == 0) registered.push_back((*registry)[i].id);
  }
  FlatMailboxTree(std::move(registered)).ForEachMailbox([&ids](uint32_t id) { ids.push_back(id); });
  return ids;
}

}  // namespace

RegistryMailboxPage::RegistryMailboxPage(CTCCDialog& dialog, uint32_t style, QWidget* parent)
    : CTCCSVTRPage(dialog, style, parent),
      m_root(std::make_unique<CDummySVTRNode>(u"ROOT", u"メールボックス一覧")) {
  OnMarkDisplayChanged();
  // Set before the first Rebuild, which flattens the rows from this root.
  m_root->state |= TRIF_EXPANDED;
  Rebuild();
}

// Empties the control while the nodes still exist: m_root and its children are destroyed right
// after this body, but the base class with its rows only later.
RegistryMailboxPage::~RegistryMailboxPage() { SetItems(nullptr, 80, -1, -1); }

// Moves the root's children into a pool, then takes back or creates one node per listed room and
// appends it, so the children end up in list order. Nodes of rooms no longer listed stay in the
// pool and are deleted with it at the end of this method, after the rows have been flattened
// again.
void RegistryMailboxPage::Rebuild() {
  // Nodes of rooms still listed come back out of the pool with their state.
  CSVTRPool pool;
  pool.RecycleChildren(*m_root);
  for (const uint32_t id : MailboxPageRooms()) {
    CSVTRNode* node = pool.GetRoomNode(id);
    // The cast holds because GetRoomNode returns a CRoomSVTRNode on both of its paths. A recycled
    // node still has the record pointer and name of an earlier build, so both are fetched again.
    static_cast<CRoomSVTRNode*>(node)->Refresh();
    CSVTRNode::SetParent(node, m_root.get(), -1);
  }
  FlattenFrom(m_root.get());
  SelectionHandling();
}

void RegistryMailboxPage::CollapseAll() {
  TrItemArray& items = Items();
  // Item 0 is skipped and keeps its expanded flag. The complement is computed as an int, hence the
  // cast back to the byte the flags are stored in.
  for (size_t i = 1; i < items.size(); ++i) items[i].flags &= static_cast<uint8_t>(~TRIF_EXPANDED);
  SetItems(&items, 80, -1, -1);
  if (GetRowCount() > 0) SetCurrentRow(0);
  SelectionHandling();
}

QMenu* RegistryMailboxPage::ShowContextMenu(const std::vector<uint32_t>& selectedItems) {
  const CTCCDialog& dialog = GetControlCenterDialog();
  // New mailboxes and folders, renaming, moving and deleting belong to the
  // mailbox tree, which this page stands without: their items stay grayed.
  if (selectedItems.empty()) {
    QMenu* popup = dialog.FindPopupMenu(QStringLiteral("SelectorTreeNo"));
    EnableOnly(popup, {kCmdTCCNewReservation, kCmdTCCCollapseAll, kCmdTCCProperties});
    return popup;
  }
  if (selectedItems.size() == 1) {
    QMenu* popup = dialog.FindPopupMenu(QStringLiteral("SelectorTreeSingle"));
    const int item = static_cast<int>(selectedItems.front());
    CSVTRNode* node = NodeOfItem(item);
    const int row = RowFromItem(item);
    // An item without a row leaves this null, and then it does not count as collapsed.
    const TRCTRLITEM* shown = row >= 0 ? GetRowItem(row) : nullptr;
    const bool hasChildren = node && node->ChildCount() > 0;
    const bool collapsed = shown && (shown->flags & TRIF_EXPANDED) == 0;
    std::vector<uint32_t> enabled{kCmdTCCNewReservation, kCmdTCCSearch, kCmdTCCCollapseAll, kCmdTCCProperties};
    // A mailbox can be opened whatever its children; another node only while its children are
    // folded away. An expanded root with mailboxes therefore gets "expand below" but not "open".
    if ((node && node->IsRoom()) || (hasChildren && collapsed)) enabled.push_back(kCmdTCCOpen);
    if (hasChildren) enabled.push_back(kCmdTCCExpandBelow);
    EnableOnly(popup, enabled);
    return popup;
  }
  QMenu* popup = dialog.FindPopupMenu(QStringLiteral("SelectorTreeMulti"));
  EnableOnly(popup, {kCmdTCCNewReservation, kCmdTCCSearch, kCmdTCCCollapseAll, kCmdTCCProperties});
  return popup;
}

void RegistryMailboxPage::OnPageCommand(uint32_t id) {
  if (id == kCmdTCCCollapseAll) {
    CollapseAll();
    return;
  }
  CTCCSVTRPage::OnPageCommand(id);
}

}  // namespace taruvo
