// The mailbox page over the mailbox tree, and its edits.
#include "ui/controlcenter/CSelectorTree.h"

#include <QMenu>
#include <unordered_set>

#include "appcore/mailboxtree/CSelectorData.h"
#include "appcore/mailboxtree/MailboxTreeEdits.h"
#include "platform/services/UserPrompt.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterMenu.h"
#include "ui/controlcenter/MailboxTreeAccess.h"
#include "ui/controlcenter/SVTRNode.h"
#include "ui/controlcenter/SelectorTreeDialogs.h"

namespace taruvo {
namespace {

// Shows the mailbox tree as page nodes and passes the user's changes to MailboxTreeEdits. Rebuild
// copies the tree under m_root and fills m_source, which leads from a page node back to the tree
// node it shows. The four edits share one order: store the row states, ask the user, set
// m_sourcesStale, edit, Rebuild, then report a failure. The tree nodes can change during an edit,
// so old pointers in m_source are not followed again until Rebuild has replaced them.
constexpr uint8_t kFolderState = 0x18;  // no mark icons, bold, as every label row

// A failure without text is passed over in silence.
void TellSelectorFailure(const Outcome& outcome) {
  if (!outcome && !outcome.Error().text.empty()) ShowFailure(outcome.Error(), UserPrompt::Kind::Warning);
}

}  // namespace

CSelectorTree::CSelectorTree(CTCCDialog& dialog, uint32_t style, QWidget* parent)
    : CTCCSVTRPage(dialog, style, parent), m_root(std::make_unique<CDummySVTRNode>(u"ROOT", kSelectorRootLabel)) {
  OnMarkDisplayChanged();
  // Rebuild replaces the root's children but keeps the root itself, so this flag lasts into the
  // first flattening.
  m_root->state |= TRIF_EXPANDED;
  Rebuild();
}

// The rows are taken away while the page nodes still exist: m_root is destroyed after this body,
// but before the base class.
CSelectorTree::~CSelectorTree() { SetItems(nullptr, 80, -1, -1); }

// Dialogs given through SetDialogs win. Otherwise the page makes its own on first use and keeps
// them.
SelectorTreeDialogs& CSelectorTree::Dialogs() {
  if (m_dialogs != nullptr) return *m_dialogs;
  if (!m_ownDialogs) m_ownDialogs = MakeQtSelectorTreeDialogs(window());
  return *m_ownDialogs;
}

// The pointer serves only as a key and is not followed. Null means an unknown node, or the root
// while no tree is installed.
SelectorNode* CSelectorTree::SourceOf(const CSVTRNode* node) const {
  const auto found = m_source.find(node);
  return found == m_source.end() ? nullptr : found->second;
}

void CSelectorTree::StoreStates() {
  CopyFlagsToNodes();
  // The page nodes have their flags by now, but during an edit the tree nodes may be gone, so
  // nothing is written to them.
  if (m_sourcesStale) return;
  for (const auto& [page, source] : m_source) {
    if (source != nullptr && source->IsFolder()) source->expanded = (page->state & TRIF_EXPANDED) != 0;
  }
}

void CSelectorTree::Rebuild() {
  StoreStates();
  // Cleared only after StoreStates, which must still see it set. From here to the clearing of
  // m_source the old tree pointers are used as keys only.
  m_sourcesStale = false;
  // Selection survives by what a row shows: a room by its id, a folder by
  // its node (compared, never followed).
  std::unordered_map<uint32_t, uint8_t> roomStates;
  std::unordered_map<const SelectorNode*, uint8_t> folderStates;
  for (const auto& [page, source] : m_source) {
    if (const auto* room = dynamic_cast<const CRoomSVTRNode*>(page)) {
      roomStates[room->roomId] = page->state;
    } else if (page != m_root.get()) {
      folderStates[source] = page->state;
    }
  }
  while (m_root->ChildCount() > 0) delete m_root->ChildAt(0);
  // Its keys were just deleted. The map is filled again below, starting with the root.
  m_source.clear();
  MailboxTreeAccess* access = CurrentMailboxTreeAccess();
  CSelectorData* tree = access ? access->Tree() : nullptr;
  m_source[m_root.get()] = tree ? &tree->Root() : nullptr;
  if (tree != nullptr) {
    // Entry d is the page node at depth d on the way to the current node, so the walk must give
    // parents before their children.
    std::vector<CSVTRNode*> parents{m_root.get()};
    WalkSelectorNodes(tree->Root(), [&](SelectorNode& node, size_t depth) {
      if (depth == 0) return true;
      CSVTRNode* made = nullptr;
      if (node.IsMailbox()) {
        made = new CRoomSVTRNode(node.roomId);
        const auto kept = roomStates.find(node.roomId);
        made->state = kept == roomStates.end() ? 0 : (kept->second & TRIF_SELECTED);
      } else {
        made = new CDummySVTRNode(u"B", node.label);
        const auto kept = folderStates.find(&node);
        // Expansion comes from the tree node, where StoreStates has put it, and only the selection
        // comes from the old row.
        made->state = static_cast<uint8_t>(kFolderState | (node.expanded ? TRIF_EXPANDED : 0) |
                                           (kept == folderStates.end() ? 0 : (kept->second & TRIF_SELECTED)));
      }
      // Cutting to the node's depth leaves its parent last. After a folder at depth 1 and a room
      // in it at depth 2 there are three entries; the next node of depth 1 cuts them to the root
      // alone and goes under it.
      parents.resize(depth);
      CSVTRNode::SetParent(made, parents.back(), -1);
      parents.push_back(made);
      m_source[made] = &node;
      return true;
    });
  }
  FlattenFrom(m_root.get());
  SelectionHandling();
}

void CSelectorTree::CollapseAll() {
  TrItemArray& items = Items();
  // Starts at 1, so that item 0, the root, stays open and its direct children stay in view.
  for (size_t i = 1; i < items.size(); ++i) items[i].flags &= static_cast<uint8_t>(~TRIF_EXPANDED);
  SetItems(&items, 80, -1, -1);
  // Only after the flags were cleared, so that the folders in the tree are stored as collapsed
  // too.
  StoreStates();
  if (GetRowCount() > 0) SetCurrentRow(0);
  SelectionHandling();
}

// Rows without a tree node are left out, so the result can be shorter than the selection.
std::vector<SelectorNode*> CSelectorTree::SelectedSources() const {
  std::vector<SelectorNode*> nodes;
  for (const uint32_t item : SelectedItems()) {
    if (SelectorNode* source = SourceOf(NodeOfItem(static_cast<int>(item)))) nodes.push_back(source);
  }
  return nodes;
}

void CSelectorTree::SelectSources(const std::vector<SelectorNode*>& nodes) {
  const std::unordered_set<const SelectorNode*> wanted(nodes.begin(), nodes.end());
  std::vector<int> items;
  for (size_t i = 0; i < Items().size(); ++i) {
    if (wanted.contains(SourceOf(NodeOfItem(static_cast<int>(i))))) items.push_back(static_cast<int>(i));
  }
  // With nothing found, the selection that Rebuild restored stays as it is.
  if (items.empty()) return;
  // Revealing selects one row: the others first, the first one last.
  for (size_t i = items.size(); i-- > 0;) (void)RevealItem(items[i]);
  // Rows are looked up after all the revealing, since opening a folder shifts the rows below it.
  // Items 4 and 7 are revealed as 7, then 4, and then both are selected.
  for (const int item : items) {
    if (const int row = RowFromItem(item); row >= 0) SetRowSelected(row, true);
  }
  SelectionHandling();
}

QMenu* CSelectorTree::ShowContextMenu(const std::vector<uint32_t>& selectedItems) {
  const CTCCDialog& dialog = GetControlCenterDialog();
  const bool editable = CurrentMailboxTreeAccess() && CurrentMailboxTreeAccess()->Edits();
  std::vector<uint32_t> enabled{kCmdTCCNewReservation, kCmdTCCCollapseAll, kCmdTCCProperties};
  if (editable) enabled.insert(enabled.end(), {kCmdTCCNewMailbox, kCmdTCCNewFolder});
  if (selectedItems.empty()) {
    QMenu* popup = dialog.FindPopupMenu(QStringLiteral("SelectorTreeNo"));
    EnableOnly(popup, enabled);
    return popup;
  }
  const int first = static_cast<int>(selectedItems.front());
  CSVTRNode* node = NodeOfItem(first);
  // The first selected item decides for the whole selection: if it is the root, move and delete
  // stay disabled.
  const bool isRoot = node == m_root.get();
  enabled.push_back(kCmdTCCSearch);
  if (editable && !isRoot) enabled.insert(enabled.end(), {kCmdTCCMoveMailbox, kCmdTCCDelete});
  if (selectedItems.size() > 1) {
    QMenu* popup = dialog.FindPopupMenu(QStringLiteral("SelectorTreeMulti"));
    EnableOnly(popup, enabled);
    return popup;
  }
  QMenu* popup = dialog.FindPopupMenu(QStringLiteral("SelectorTreeSingle"));
  const int row = RowFromItem(first);
  const TRCTRLITEM* shown = row >= 0 ? GetRowItem(row) : nullptr;
  const bool hasChildren = node && node->ChildCount() > 0;
  const bool collapsed = shown && (shown->flags & TRIF_EXPANDED) == 0;
  // A room can be opened, and so can a collapsed folder with children. An empty folder gets
  // neither this nor the expand command, and an open one only the latter.
  if ((node && node->IsRoom()) || (hasChildren && collapsed)) enabled.push_back(kCmdTCCOpen);
  if (hasChildren) enabled.push_back(kCmdTCCExpandBelow);
  if (editable && !isRoot) enabled.push_back(kCmdTCCRename);
  EnableOnly(popup, enabled);
  return popup;
}

void CSelectorTree::OnPageCommand(uint32_t id) {
  switch (id) {
    case kCmdTCCCollapseAll: CollapseAll(); break;
    case kCmdTCCNewFolder: NewNode(false); break;
    case kCmdTCCNewMailbox: NewNode(true); break;
    case kCmdTCCRename: Rename(); break;
    case kCmdTCCMoveMailbox: Move(); break;
    case kCmdTCCDelete: Delete(); break;
    default: CTCCSVTRPage::OnPageCommand(id); break;
  }
}

bool CSelectorTree::NotBusy(MailboxTreeAccess& access) const {
  if (!access.AccessRunning()) return true;
  TellUser(kTreeBusyWithAccessMessage, UserPrompt::Kind::Warning);
  return false;
}

void CSelectorTree::NewNode(bool mailbox) {
  MailboxTreeAccess* access = CurrentMailboxTreeAccess();
  MailboxTreeEdits* edits = access ? access->Edits() : nullptr;
  if (edits == nullptr) return;
  StoreStates();
  // A new mailbox has no room yet and is checked with id 0, while Rename passes the room's own id.
  SelectorNameCheck check = [edits, mailbox](std::u16string_view name) {
    return mailbox ? edits->CheckMailboxName(name, 0) : MailboxTreeEdits::CheckFolderName(name);
  };
  const std::optional<SelectorNewNode> answer =
      Dialogs().AskNewNode(mailbox, access->Tree()->Root(), SelectedSources(), check);
  if (!answer || answer->place.target == nullptr) return;
  SelectorNode* made = nullptr;
  // Set just before the edit, so that the StoreStates inside Rebuild writes nothing through the
  // old pointers. Rebuild also runs after a failure and clears it.
  m_sourcesStale = true;
  const Outcome outcome = mailbox ? edits->NewMailbox(answer->name, *answer->place.target, answer->place.position, &made)
                                  : edits->NewFolder(answer->name, *answer->place.target, answer->place.position, &made);
  Rebuild();
  // Told after Rebuild, so the page does not show outdated nodes while the message is open.
  TellSelectorFailure(outcome);
  // Must follow Rebuild, which gives the new node its row and its entry in the map.
  if (made != nullptr) SelectSources({made});
}

void CSelectorTree::Rename() {
  MailboxTreeAccess* access = CurrentMailboxTreeAccess();
  MailboxTreeEdits* edits = access ? access->Edits() : nullptr;
  const std::vector<SelectorNode*> selected = SelectedSources();
  if (edits == nullptr || selected.size() != 1) return;
  SelectorNode& node = *selected.front();
  if (node.IsRoot()) {
    TellUser(kRootNotRenamedMessage, UserPrompt::Kind::Warning);
    return;
  }
  StoreStates();
  // The check refers to the node itself, so it may be used only while the dialog is open, before
  // the edit.
  SelectorNameCheck check = [edits, &node](std::u16string_view name) {
    return node.IsMailbox() ? edits->CheckMailboxName(name, node.roomId) : MailboxTreeEdits::CheckFolderName(name);
  };
  const std::optional<std::u16string> name = Dialogs().AskRename(node.label, check);
  if (!name) return;
  bool renameDestinations = false;
  // Asked only if the new name affects destinations. No renames the node and leaves them, Cancel
  // gives up the whole rename.
  if (edits->RenameTouchesDestinations(node, *name)) {
    const SelectorAnswer answer = Dialogs().AskYesNoCancel(kRenameDestinationsQuestion);
    if (answer == SelectorAnswer::Cancel) return;
    renameDestinations = answer == SelectorAnswer::Yes;
  }
  m_sourcesStale = true;
  const Outcome outcome = edits->Rename(node, *name, renameDestinations);
  Rebuild();
  TellSelectorFailure(outcome);
}

std::optional<CSelectorTree::SelectionEdit> CSelectorTree::BeginSelectionEdit() {
  MailboxTreeAccess* access = CurrentMailboxTreeAccess();
  MailboxTreeEdits* edits = access ? access->Edits() : nullptr;
  if (edits == nullptr || !NotBusy(*access)) return std::nullopt;
  // The hold is taken once no access runs. It travels in the result, so it lasts through the
  // caller's questions, the edit and Rebuild.
  SelectionEdit edit{access, edits, access->HoldTimerAccess(), {}};
  // Extended before it is read, so that the selected nodes include what was added.
  ExtendSelection();
  StoreStates();
  edit.selected = SelectedSources();
  return edit;
}

void CSelectorTree::Move() {
  const std::optional<SelectionEdit> edit = BeginSelectionEdit();
  if (!edit || edit->selected.empty()) return;
  const std::vector<SelectorNode*>& selected = edit->selected;
  const std::optional<SelectorPlace> place = Dialogs().AskMovePlace(edit->access->Tree()->Root(), selected);
  if (!place || place->target == nullptr) return;
  std::vector<SelectorNode*> moved;
  m_sourcesStale = true;
  const Outcome outcome = edit->edits->Move(selected, *place->target, place->position, &moved);
  Rebuild();
  TellSelectorFailure(outcome);
  // If the edit reported no moved nodes, this changes nothing.
  SelectSources(moved);
}

void CSelectorTree::Delete() {
  const std::optional<SelectionEdit> edit = BeginSelectionEdit();
  if (!edit) return;
  MailboxTreeEdits* edits = edit->edits;
  const std::vector<SelectorNode*>& selected = edit->selected;
  // One root among the selected nodes refuses the whole deletion, before any question is asked.
  for (const SelectorNode* node : selected) {
    if (node->IsRoot()) {
      TellUser(kRootNotDeletedMessage, UserPrompt::Kind::Warning);
      return;
    }
  }
  // Without a question there is nothing to confirm, and nothing is deleted.
  const std::optional<std::u16string> question = MailboxTreeEdits::DeleteQuestion(edits->CountForDelete(selected));
  if (!question || !CurrentPrompt().OkCancel(*question)) return;
  m_sourcesStale = true;
  const Outcome outcome = edits->Delete(selected);
  Rebuild();
  TellSelectorFailure(outcome);
}

}  // namespace taruvo
