// The marks page of the control center.
#include "ui/controlcenter/CMarkTree.h"

#include <QApplication>
#include <QMenu>

#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RecordChanges.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/MailboxTree.h"
#include "store/services/MailboxTreeService.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterMenu.h"
#include "ui/controlcenter/ControlCenterServices.h"
#include "ui/controlcenter/MailboxTreeAccess.h"
#include "ui/controlcenter/SVTRNode.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

// Lists the mailboxes that hold articles with the current browse mode's mark, as children of one
// root node. The browse mode is read anew at each use and turned into a flag and a label by
// GetModeMark; the flag decides whether there is a list at all, which changes call for a rebuild
// and how clearing works. A rebuild goes in two steps, first the nodes under the root, then the
// rows flattened from them. ClearMarks works on the stores of the selected mailboxes and then
// notifies the control center.
constexpr uint32_t kMarkFlagSearchHit = 0x10;
constexpr uint32_t kMarkFlagNew = 0x100000;
constexpr uint32_t kMarkFlagSavePlanned = 0x200000;
constexpr int64_t kMarksChangedHint = -3;

int CurrentBrowseMode() { return CurrentMailWindowSettings().viewModeCurrent; }

}  // namespace

// Callers take flag 0 as the sign that the mode has no mark: RebuildNodes then lists nothing and
// ClearMarks returns. A new mode needs its case here before either will handle it.
ModeMark GetModeMark(int browseMode) {
  switch (browseMode) {
    case 100: return {0x40, u"未読"};
    case 200: return {kMarkFlagNew, u"新規"};
    case 300: return {kMarkFlagSearchHit, u"検索結果"};
    case 500: return {kMarkFlagSavePlanned, u"保存予定"};
    case 600: return {0x4, u"チェック"};
    case 700: return {0x100, u"スペード"};
    case 800: return {0x200, u"ハート"};
    case 900: return {0x400, u"クラブ"};
    case 1000: return {0x800, u"ダイヤ"};
    default: return {0, u"？"};
  }
}

CMarkTree::CMarkTree(CTCCDialog& dialog, uint32_t style, QWidget* parent)
    : CTCCSVTRPage(dialog, style, parent), m_root(std::make_unique<CDummySVTRNode>(u"ROOT", u"ROOT")) {
  OnMarkDisplayChanged();
  Rebuild();
}

// The base page is given a null item list while the nodes still exist; m_root is destroyed after
// this body and before the base class's destructor runs.
CMarkTree::~CMarkTree() { SetItems(nullptr, 80, -1, -1); }

void CMarkTree::RebuildNodes() {
  CSVTRPool pool;
  // The old children are recycled before the early return below as well as before new nodes are
  // asked for, so no rebuild starts from the previous list.
  pool.RecycleChildren(*m_root);
  const int mode = CurrentBrowseMode();
  const ModeMark mark = GetModeMark(mode);
  m_rooms.clear();
  // Without a mark the root's label becomes the whole message: an unknown mode gives "？" followed
  // by kNoMarkListText. RoomList stays empty, as m_rooms was cleared just before.
  if (mark.flag == 0) {
    m_root->label = mark.label + kNoMarkListText;
    return;
  }
  m_root->label = mark.label;
  CRoomInfoArray* registry = CurrentRoomRegistry();
  // m_rooms is filled only when both the tree and the registry exist. Without a registry the loop
  // below has no ids, so it never follows the null pointer.
  if (const MailboxTree* tree = CurrentMailboxTree(); tree && registry) {
    tree->ForEachMailbox([this](uint32_t id) { m_rooms.push_back(id); });
  }
  for (const uint32_t id : m_rooms) {
    const CRoomInfo* room = registry->GetRoom(id, false);
    // The count is asked for by browse mode (100, 200 and so on), not by flag. A mailbox left out
    // here stays in m_rooms, which holds the whole tree and not just the rows shown.
    if (room == nullptr || room->GetMarkCount(static_cast<uint32_t>(mode)) == 0) continue;
    CSVTRNode* node = pool.GetRoomNode(id);
    static_cast<CRoomSVTRNode*>(node)->Refresh();
    CSVTRNode::SetParent(node, m_root.get(), -1);
  }
  // Set on every rebuild that gets this far, whatever the root's state was before.
  m_root->state |= TRIF_EXPANDED;
}

void CMarkTree::RebuildItems() {
  FlattenFrom(m_root.get());
  SelectionHandling();
}

// The nodes must come first, since RebuildItems flattens the tree that RebuildNodes has just made.
void CMarkTree::Rebuild() {
  RebuildNodes();
  RebuildItems();
}

std::u16string CMarkTree::GetNodeText(const CSVTRNode* node) const {
  // A room node with an empty label is filled on first demand. The method is const for its
  // callers, hence the cast before Refresh.
  if (auto* room = dynamic_cast<const CRoomSVTRNode*>(node); room && room->label.empty()) {
    const_cast<CRoomSVTRNode*>(room)->Refresh();
  }
  return CTCCSVTRPage::GetNodeText(node);
}

void CMarkTree::OnArticleFlagsChanged(uint32_t mask) {
  // Mailboxes may appear or vanish when the mode's own mark changed.
  if ((mask & GetModeMark(CurrentBrowseMode()).flag) != 0) {
    // Has to precede Rebuild, which recycles the present nodes and flattens a new list.
    CopyFlagsToNodes();
    Rebuild();
    return;
  }
  CTCCSVTRPage::OnArticleFlagsChanged(mask);
}

void CMarkTree::OnBrowseModeChanged() {
  CopyFlagsToNodes();
  Rebuild();
}

void CMarkTree::OnWindowOpened(const CRoomSVTRNode& node) {
  CurrentControlCenterServices().SelectFirstMarkedArticle(node.roomId);
}

QMenu* CMarkTree::ShowContextMenu(const std::vector<uint32_t>& selectedItems) {
  const CTCCDialog& dialog = GetControlCenterDialog();
  if (selectedItems.empty()) {
    QMenu* popup = dialog.FindPopupMenu(QStringLiteral("MarkTreeNo"));
    EnableOnly(popup, {kCmdTCCNewReservation, kCmdTCCProperties});
    return popup;
  }
  std::vector<uint32_t> enabled{kCmdTCCNewReservation, kCmdTCCSearch, kCmdTCCProperties};
  bool anyRoom = false;
  for (const uint32_t item : selectedItems) {
    const CSVTRNode* node = NodeOfItem(static_cast<int>(item));
    // One mailbox anywhere in the selection is enough to offer clearing; ClearMarks itself passes
    // over rows that are not mailboxes.
    anyRoom = anyRoom || (node && node->IsRoom());
  }
  if (anyRoom) enabled.push_back(kCmdTCCClearMarks);
  if (selectedItems.size() > 1) {
    QMenu* popup = dialog.FindPopupMenu(QStringLiteral("MarkTreeMulti"));
    EnableOnly(popup, enabled);
    return popup;
  }
  QMenu* popup = dialog.FindPopupMenu(QStringLiteral("MarkTreeSingle"));
  const int item = static_cast<int>(selectedItems.front());
  const CSVTRNode* node = NodeOfItem(item);
  const int row = RowFromItem(item);
  const TRCTRLITEM* shown = row >= 0 ? GetRowItem(row) : nullptr;
  // The root can be opened only while it has children and its row is closed. Without a row, shown
  // is null and the root does not count as collapsed.
  const bool collapsedRoot = node == m_root.get() && node->ChildCount() > 0 && shown &&
                             (shown->flags & TRIF_EXPANDED) == 0;
  if ((node && node->IsRoom()) || collapsedRoot) enabled.push_back(kCmdTCCOpen);
  EnableOnly(popup, enabled);
  return popup;
}

void CMarkTree::OnPageCommand(uint32_t id) {
  if (id == kCmdTCCClearMarks) {
    ClearMarks();
    return;
  }
  CTCCSVTRPage::OnPageCommand(id);
}

// Goes from checks to confirmations to the work itself, so a refusal at any prompt leaves all
// marks as they were. The search mark is cleared in the registry alone; the other marks are
// cleared store by store.
void CMarkTree::ClearMarks() {
  MailboxTreeAccess* access = CurrentMailboxTreeAccess();
  // Taken before asking whether an access is running and kept until this method returns, so it
  // spans the prompts and the whole loop.
  const std::shared_ptr<void> hold = access ? access->HoldTimerAccess() : nullptr;
  if (access && access->AccessRunning()) {
    TellUser(u"通信中はこの操作はできません。", UserPrompt::Kind::Warning);
    return;
  }
  const ModeMark mark = GetModeMark(CurrentBrowseMode());
  if (mark.flag == 0) return;
  // The "new" mark asks twice: this warning first, then the general question below.
  if (mark.flag == kMarkFlagNew &&
      !CurrentPrompt().OkCancel(u"「新規でなくする」は，パソコンの時計の設定を間違えて巡回したため新規アーティクルマークが"
                                u"消えなくなった場合の救済のための機能です。それ以外の目的に使用しないでください。")) {
    return;
  }
  const std::u16string question =
      mark.flag == kMarkFlagSavePlanned
          ? u"選択されたウィンドウの中のすべてのアーティクルの保存予定マークを削除予定マークに変更します。"
          : u"選択されたウィンドウの中のすべてのアーティクルの" + mark.label + u"マークをクリアします。";
  if (!CurrentPrompt().OkCancel(question)) return;
  // The ids are copied out before the work starts, because rows and nodes may be rebuilt while
  // events are handled between mailboxes. The cast drops the root if it is selected too.
  std::vector<uint32_t> rooms;
  for (const uint32_t item : SelectedItems()) {
    if (auto* node = dynamic_cast<CRoomSVTRNode*>(NodeOfItem(static_cast<int>(item)))) rooms.push_back(node->roomId);
  }
  CRoomInfoArray* registry = CurrentRoomRegistry();
  if (registry == nullptr) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (mark.flag == kMarkFlagSearchHit) {
    // The search results just stop counting; no store is touched.
    for (const uint32_t id : rooms) {
      if (CRoomInfo* room = registry->GetRoom(id, false)) room->searchValid = 0;
    }
    CurrentControlCenterServices().BroadcastMarksCleared();
    NotifyControlCenter(kTCCArticleFlags, kMarkFlagSearchHit);
    QApplication::restoreOverrideCursor();
    return;
  }
  std::u16string skipped;
  for (const uint32_t id : rooms) {
    // Looked up again for each mailbox, since events handled after the previous one may have
    // changed the registry. An id that is no longer found is passed over without a message.
    const CRoomInfo* room = registry->GetRoom(id, false);
    if (room == nullptr) continue;
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*room);
    auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
    // A store another window or a search holds is left as it is, and told.
    if (store == nullptr || !handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
      skipped += (skipped.empty() ? u"" : u"、") + room->ShownName();
      if (handle) (void)handle->Release();
      continue;
    }
    (void)store->ImportPending();
    // The new and save-planned marks have operations of their own; the others, such as 0x4 or
    // 0x100, are cleared by their flag.
    if (mark.flag == kMarkFlagNew) {
      RecordChanges(*store).MakeAllNotNew();
    } else if (mark.flag == kMarkFlagSavePlanned) {
      RecordChanges(*store).ClearSavePlanned();
    } else {
      RecordChanges(*store).ClearMarks(mark.flag);
    }
    // The counts are published while the store is still locked, so they match the change just
    // made.
    store->PublishCounts(room->searchValid != 0);
    handle->Unlock(kMarksChangedHint);
    // A failed release is shown, but the loop goes on with the remaining mailboxes.
    if (Outcome released = handle->Release(); !released) ShowFailure(released.Error(), UserPrompt::Kind::Warning);
    // Other commands may run between two mailboxes, not within one.
    QApplication::processEvents();
  }
  QApplication::restoreOverrideCursor();
  // One notice covers all mailboxes, and it is sent even when some or all of them were skipped.
  NotifyControlCenter(kTCCArticleFlags, mark.flag);
  if (!skipped.empty()) {
    TellUser(u"次のメールボックスは使用中のため、マークをクリアできませんでした: " + skipped,
             UserPrompt::Kind::Warning);
  }
}

}  // namespace taruvo
