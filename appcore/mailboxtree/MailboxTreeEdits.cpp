/*
 * Carries out the edits of the mailbox tree: new folders and mailboxes, renames, moves and
 * deletes. An edit first checks its input, then keeps the tree's text, changes the nodes and
 * saves; if that save fails, the nodes are built anew from the kept text. After such a failure,
 * pointers and references to nodes other than the root are no longer valid, so callers must look
 * them up again. The registry and the tree are separate files, and SaveOrRestore keeps the two in
 * step for edits that may change both.
 */
#include "appcore/mailboxtree/MailboxTreeEdits.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "appcore/TCCNotify.h"
#include "appcore/mailboxtree/MailboxTreeHost.h"
#include "codec/header/HeaderSafety.h"
#include "platform/text/WideText.h"
#include "sort/rules/CMailSortList.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/DataFolder.h"
#include "store/files/RoomFiles.h"
#include "store/registry/CRoomInfoArray.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {

namespace {

// The path is left empty because the refusal concerns no file.
Failure BusyFailure() { return Failure{{}, kTreeBusyWithAccessMessage}; }

}  // namespace

MailboxTreeEdits::MailboxTreeEdits(CSelectorData& tree, CRoomInfoArray& rooms, CMailSortList* rules,
                                   CAccountArray* accounts, MailboxTreeHost& host)
    : m_tree(tree), m_rooms(rooms), m_rules(rules), m_accounts(accounts), m_host(host) {}

std::optional<std::u16string> MailboxTreeEdits::CheckFolderName(std::u16string_view name) {
  if (name.empty()) return std::u16string(kNameMissingMessage);
  // A tab or a line end would end the line that holds the name in the file.
  if (HasControlCharacter(name)) return std::u16string(kNameControlCharacterMessage);
  return std::nullopt;
}

std::optional<std::u16string> MailboxTreeEdits::CheckMailboxName(std::u16string_view name, uint32_t self) const {
  // A new mailbox may go without a name (a room's name is empty until one
  // is given); a rename gives one.
  if (self != 0 || !name.empty()) {
    if (std::optional<std::u16string> problem = CheckFolderName(name)) return problem;
  }
  const CRoomInfo* owner = m_rooms.FindByName(name, false);
  // A rename that keeps its name finds the mailbox's own room, which is no clash. A new mailbox
  // passes 0 as self, so whichever room is found counts as a clash.
  if (owner != nullptr && owner->id != self) return std::u16string(kNameTakenMessage);
  return std::nullopt;
}

Outcome MailboxTreeEdits::CheckPlace(SelectorNode& target, TreeInsertPosition position) const {
  // Beside the root there is no place: the nodes would be lost.
  if (target.IsRoot() && position != TreeInsertPosition::Child) return Failure{{}, kBesideRootMessage};
  if (target.IsMailbox() && position == TreeInsertPosition::Child) return Failure{{}, kUnderMailboxMessage};
  return {};
}

// CheckPlace must have passed: beside a root there is no parent to dereference. The nodes must
// already be detached, since the index is taken from the siblings as they stand now.
void MailboxTreeEdits::InsertNodes(std::vector<std::unique_ptr<SelectorNode>> nodes, SelectorNode& target,
                                   TreeInsertPosition position) {
  if (position == TreeInsertPosition::Child) {
    for (auto& node : nodes) target.Append(std::move(node));
  } else {
    SelectorNode& parent = *target.parent;
    // The index grows with each node, which keeps their order. For a target at index 2, two nodes
    // placed after it go to 3 and 4; placed before it they go to 2 and 3, and the target ends at
    // 4.
    size_t index = target.IndexInParent() + (position == TreeInsertPosition::After ? 1 : 0);
    for (auto& node : nodes) parent.Insert(index++, std::move(node));
  }
  // The nodes went in without passing through AddRoomNode, so the room lookup does not know their
  // places.
  m_tree.NoteNodesChanged();
}

Outcome MailboxTreeEdits::SaveRooms() const {
  if (!m_rooms.Save()) return Failure{StoreFilePath(kRoomInfoFileName), kSelectorCannotWrite};
  return {};
}

// Builds new node objects, and drops the reader's problem sentences, as the text came from the
// tree itself and not from a file.
void MailboxTreeEdits::RestoreTree(const std::u16string& treeText) {
  std::vector<std::u16string> problems;
  m_tree.ReadLines(SplitSelectorText(treeText), problems);
}

// Saves the registry first and the tree only if that worked. If the tree then fails, the registry
// file already holds the edit, so it is written again once restoreRooms has undone the change in
// memory. restoreRooms may be empty for an edit that changes no room.
Outcome MailboxTreeEdits::SaveOrRestore(const std::u16string& treeText, const std::function<void()>& restoreRooms) {
  Outcome rooms = SaveRooms();
  // The empty Failure only marks the tree as not tried; the caller is given the registry's failure
  // instead.
  Outcome tree = rooms ? m_tree.Save(DataFolder()) : Outcome(Failure{});
  if (rooms && tree) return {};
  RestoreTree(treeText);
  if (restoreRooms) restoreRooms();
  // Whatever was written already goes back to what it held.
  if (rooms) {
    (void)SaveRooms();
    return tree;
  }
  return rooms;
}

Outcome MailboxTreeEdits::NewFolder(std::u16string_view name, SelectorNode& target, TreeInsertPosition position,
                                    SelectorNode** made) {
  if (std::optional<std::u16string> problem = CheckFolderName(name)) return Failure{{}, *problem};
  if (Outcome place = CheckPlace(target, position); !place) return place;
  const std::u16string before = m_tree.FormatText();
  std::vector<std::unique_ptr<SelectorNode>> nodes;
  nodes.push_back(SelectorNode::MakeFolder(std::u16string(name), false));
  // Taken before the unique_ptr is moved away. The node itself does not move in memory, so the
  // pointer still holds after the insert.
  SelectorNode* folder = nodes.front().get();
  InsertNodes(std::move(nodes), target, position);
  if (Outcome saved = SaveOrRestore(before, nullptr); !saved) return saved;
  m_host.NotifyControlCenter(kTCCRoomsChanged);
  if (made) *made = folder;
  return {};
}

Outcome MailboxTreeEdits::NewMailbox(std::u16string_view name, SelectorNode& target, TreeInsertPosition position,
                                     SelectorNode** made) {
  if (std::optional<std::u16string> problem = CheckMailboxName(name, 0)) return Failure{{}, *problem};
  if (Outcome place = CheckPlace(target, position); !place) return place;
  // Id 0 asks the registry for a new room. This comes after the checks, so a refused name or place
  // uses up no room.
  CRoomInfo* room = m_rooms.GetRoom(0, true);
  if (room == nullptr) return Failure{{}, u"新しいメールボックスの番号がもうありません。"};
  room->name = std::u16string(name);
  const uint32_t id = room->id;
  const std::u16string before = m_tree.FormatText();
  std::vector<std::unique_ptr<SelectorNode>> nodes;
  nodes.push_back(SelectorNode::MakeMailbox(id, room->name));
  SelectorNode* mailbox = nodes.front().get();
  InsertNodes(std::move(nodes), target, position);
  // The room was made only for this mailbox, so a failed save takes it out of the registry again.
  if (Outcome saved = SaveOrRestore(before, [this, id] { m_rooms.RemoveRoom(id); }); !saved) return saved;
  // Announced like a new folder, so that the mark page and the moves
  // across mailboxes know the room at once.
  m_host.NotifyControlCenter(kTCCRoomsChanged);
  if (made) *made = mailbox;
  return {};
}

// Sort rules and accounts refer to a mailbox by its name, not its id, so a rename can leave them
// pointing at the old name. Folders are not destinations and give false.
bool MailboxTreeEdits::RenameTouchesDestinations(const SelectorNode& node, std::u16string_view name) const {
  if (!node.IsMailbox() || node.label == name) return false;
  return (m_rules && m_rules->UsesDestination(node.label)) || (m_accounts && m_accounts->IsSortDestUsed(node.label));
}

Outcome MailboxTreeEdits::Rename(SelectorNode& node, std::u16string_view name, bool renameDestinations) {
  if (node.IsRoot()) return Failure{{}, kRootNotRenamedMessage};
  const std::optional<std::u16string> problem = node.IsMailbox() ? CheckMailboxName(name, node.roomId) : CheckFolderName(name);
  if (problem) return Failure{{}, *problem};
  const std::u16string oldName = node.label;
  const std::u16string newName(name);
  if (oldName != newName && node.IsMailbox() && renameDestinations && RenameTouchesDestinations(node, newName)) {
    if (m_rules) {
      // RenameDestination changes the rules in place, so the whole list is copied to undo it if
      // the save fails. No node or room has changed by then.
      const CMailSortList keptRules = *m_rules;
      m_rules->RenameDestination(oldName, newName);
      if (Outcome saved = m_host.SaveSortRules(); !saved) {
        *m_rules = keptRules;
        return saved;
      }
    }
    if (m_accounts) {
      std::vector<std::u16string> keptDestinations;
      // The old destinations are kept by position, so nothing up to the restore may add, remove or
      // reorder accounts.
      for (const auto& account : m_accounts->Accounts) keptDestinations.push_back(account->DefSortDest);
      m_accounts->RenameSortDest(oldName, newName);
      if (Outcome saved = m_host.SaveAccounts(); !saved) {
        for (size_t i = 0; i < keptDestinations.size(); ++i) m_accounts->Accounts[i]->DefSortDest = keptDestinations[i];
        return saved;
      }
    }
  }
  const std::u16string before = m_tree.FormatText();
  CRoomInfo* room = node.IsMailbox() ? m_rooms.GetRoom(node.roomId, true) : nullptr;
  node.label = newName;
  if (room) room->name = newName;
  // Copied because a failed save destroys the node before the restore function runs; reading
  // node.roomId there would touch freed memory.
  const uint32_t roomId = node.roomId;
  if (Outcome saved = SaveOrRestore(before, [this, roomId, oldName] {
        if (CRoomInfo* kept = m_rooms.GetRoom(roomId, false)) kept->name = oldName;
      });
      !saved) {
    return saved;
  }
  // Only a mailbox whose name really changed needs new window titles; the notification below is
  // sent for folders and unchanged names too.
  if (room && oldName != newName) m_host.RetitleRoom(roomId);
  m_host.NotifyControlCenter(kTCCRoomsChanged);
  return {};
}

// Drops nodes that lie under another selected node: with folder A and its mailbox 5 both selected,
// only A is returned. The result is in tree order and without duplicates, whatever the order of
// the selection. A selected root is therefore the first and only entry, which is why the callers
// test just the front.
std::vector<SelectorNode*> MailboxTreeEdits::TopmostSelected(const std::vector<SelectorNode*>& selected) const {
  const std::unordered_set<const SelectorNode*> chosen(selected.begin(), selected.end());
  std::vector<SelectorNode*> topmost;
  WalkSelectorNodes(m_tree.Root(), [&](SelectorNode& node, size_t) {
    if (!chosen.contains(&node)) return true;
    for (const SelectorNode* up = node.parent; up != nullptr; up = up->parent) {
      if (chosen.contains(up)) return true;
    }
    topmost.push_back(&node);
    return true;
  });
  return topmost;
}

Outcome MailboxTreeEdits::Move(const std::vector<SelectorNode*>& selected, SelectorNode& target,
                               TreeInsertPosition position, std::vector<SelectorNode*>* moved) {
  if (m_host.AccessRunning()) return BusyFailure();
  const std::vector<SelectorNode*> nodes = TopmostSelected(selected);
  if (nodes.empty()) return {};
  if (nodes.front()->IsRoot()) return Failure{{}, kRootNotDeletedMessage};
  if (Outcome place = CheckPlace(target, position); !place) return place;
  // Checked for every node before one is detached. A folder put below itself would be cut off from
  // the root.
  for (const SelectorNode* node : nodes) {
    if (node->Holds(&target)) return Failure{{}, kIntoOwnSubtreeMessage};
  }
  const std::u16string before = m_tree.FormatText();
  std::vector<std::unique_ptr<SelectorNode>> detached;
  // All nodes leave the tree before the insert position is worked out. Moving A after C among A,
  // B, C leaves C at index 1, so A goes to 2; an index taken earlier would be 3, past the end.
  for (SelectorNode* node : nodes) detached.push_back(node->Detach());
  InsertNodes(std::move(detached), target, position);
  // A move changes no room, so only the tree file is written.
  if (Outcome saved = m_tree.Save(DataFolder()); !saved) {
    RestoreTree(before);
    return saved;
  }
  // The same node objects were put back in, so the selected pointers are still good after a
  // successful move.
  if (moved) *moved = nodes;
  return {};
}

DeleteCount MailboxTreeEdits::CountForDelete(const std::vector<SelectorNode*>& selected) const {
  DeleteCount count;
  // Starting from the topmost nodes counts a mailbox once even when its folder is selected as
  // well.
  for (SelectorNode* top : TopmostSelected(selected)) {
    WalkSelectorNodes(*top, [&count](const SelectorNode& node, size_t) {
      if (node.IsFolder()) ++count.folders;
      if (node.IsMailbox()) ++count.mailboxes;
      return true;
    });
  }
  return count;
}

std::optional<std::u16string> MailboxTreeEdits::DeleteQuestion(const DeleteCount& count) {
  const std::u16string folders = Utf8ToUtf16(std::to_string(count.folders));
  const std::u16string mailboxes = Utf8ToUtf16(std::to_string(count.mailboxes));
  const std::u16string warning = u"よろしいですか？\r\n\r\n注意：削除したログは復活できません。";
  if (count.folders > 0 && count.mailboxes > 0) {
    return u"選択された" + folders + u"個のフォルダと" + mailboxes +
           u"個のメールウィンドウを削除します。フォルダの下のメールウィンドウはすべて削除されます。メールのログも削除されます。" +
           warning;
  }
  if (count.mailboxes > 0) {
    return u"選択された" + mailboxes + u"個のメールウィンドウを削除します。メールのログはすべて削除されます。" + warning;
  }
  if (count.folders > 0) return u"選択された" + folders + u"個のフォルダを削除します。よろしいですか？";
  // With nothing to delete there is no question to ask.
  return std::nullopt;
}

Outcome MailboxTreeEdits::Delete(const std::vector<SelectorNode*>& selected) {
  if (m_host.AccessRunning()) return BusyFailure();
  const std::vector<SelectorNode*> nodes = TopmostSelected(selected);
  if (nodes.empty()) return {};
  if (nodes.front()->IsRoot()) return Failure{{}, kRootNotDeletedMessage};
  // The ids are gathered while the nodes are still in the tree; the later steps work by id alone.
  std::vector<uint32_t> roomIds;
  for (SelectorNode* top : nodes) {
    WalkSelectorNodes(*top, [&roomIds](const SelectorNode& node, size_t) {
      if (node.IsMailbox()) roomIds.push_back(node.roomId);
      return true;
    });
  }
  // The mail windows close first; anything still holding a store after
  // that (a search, a re-sort) would write its index back over the
  // deleted files, so the delete waits for it. A store kept only because
  // its last save failed holds changes of a mailbox the person deletes: it
  // goes with the files.
  for (const uint32_t id : roomIds) m_host.CloseRoomWindows(MakeRoomLogBase(id).concat(".IDX"));
  // Every room is tested before the tree or registry changes, so one busy mailbox refuses the
  // whole delete. The windows closed above stay closed.
  for (const uint32_t id : roomIds) {
    if (!IsObjectInUse(MakeRoomLogBase(id).concat(".IDX"))) continue;
    const CRoomInfo* room = m_rooms.GetRoom(id, false);
    return Failure{{}, u"メールボックス「" + (room ? room->ShownName() : std::u16string()) +
                           u"」は検索などでまだ使われています。終わってから削除してください。"};
  }
  const std::u16string before = m_tree.FormatText();
  // Copies, since RemoveRoom takes the records away. They serve to restore the registry, and later
  // to name mailboxes whose files remain.
  std::vector<CRoomInfo> keptRooms;
  for (const uint32_t id : roomIds) {
    if (const CRoomInfo* room = m_rooms.GetRoom(id, false)) keptRooms.push_back(*room);
  }
  std::vector<std::unique_ptr<SelectorNode>> detached;
  for (SelectorNode* node : nodes) detached.push_back(node->Detach());
  // The lookup still points at the detached nodes until it is rebuilt.
  m_tree.NoteNodesChanged();
  for (const uint32_t id : roomIds) m_rooms.RemoveRoom(id);
  // The registry and the tree are written before any log goes, so that a
  // failed write leaves every mailbox as it was, files included.
  if (Outcome saved = SaveOrRestore(before, [this, &keptRooms] {
        for (const CRoomInfo& kept : keptRooms) {
          if (CRoomInfo* room = m_rooms.GetRoom(kept.id, true)) *room = kept;
        }
      });
      !saved) {
    return saved;
  }
  // Each mailbox by its name, with its files for the person who removes them.
  std::u16string notDeleted;
  for (const uint32_t id : roomIds) {
    DropUnheldObjects(MakeRoomLogBase(id).concat(".IDX"));
    // A file that cannot be removed does not stop the loop or bring the mailbox back; its name and
    // path are gathered for the message at the end.
    if (DeleteRoomLogFiles(id)) continue;
    const auto kept = std::find_if(keptRooms.begin(), keptRooms.end(), [id](const CRoomInfo& r) { return r.id == id; });
    if (kept != keptRooms.end()) notDeleted += u" 「" + kept->ShownName() + u"」";
    notDeleted += u" (" + Utf8ToUtf16(MakeRoomLogBase(id).generic_string()) + u")";
  }
  m_host.NotifyControlCenter(kTCCRoomsChanged);
  m_host.NotifyControlCenter(kTCCToDoChanged);
  for (const uint32_t id : roomIds) m_host.ForgetRoom(id);
  // The nodes are freed only after the notifications and ForgetRoom, so a pointer to one stays
  // valid during those calls.
  detached.clear();
  (void)m_host.SaveAll();
  // This failure does not mean that nothing happened: the mailboxes have left the tree and the
  // registry, and only log files remain.
  if (!notDeleted.empty()) return Failure{{}, u"次のメールボックスのログを削除できませんでした:" + notDeleted};
  return {};
}

}  // namespace taruvo
