// The edits of the mailbox tree the control center offers: a new folder, a
// new mailbox, rename, move and delete. Each checks its input, changes the
// tree and the room registry, and writes them; a write that fails leaves
// both files and the tree in memory as they were. The questions (the
// rename's sorting-rule question, the delete confirmation) are the
// caller's: it asks with the texts given here and passes the answer in.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appcore/mailboxtree/CSelectorData.h"
#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CAccountArray;
class CMailSortList;
class CRoomInfoArray;
class MailboxTreeHost;

// Where nodes go relative to the target node.
enum class TreeInsertPosition : int { Before = 0, After = 1, Child = 2 };

// Resource string 10079, as every command refused during an access says it.
inline constexpr char16_t kTreeBusyWithAccessMessage[] = u"通信中はこの操作はできません。";
inline constexpr char16_t kNameMissingMessage[] = u"名称を指定してください。";
inline constexpr char16_t kNameTakenMessage[] = u"その名前はすでに使われています。";
inline constexpr char16_t kNameControlCharacterMessage[] = u"名称にタブや改行などの制御文字は使えません。";
inline constexpr char16_t kRootNotRenamedMessage[] = u"この項目の名称は変えられません。";
inline constexpr char16_t kRootNotDeletedMessage[] = u"ルートは削除できません。";
inline constexpr char16_t kBesideRootMessage[] = u"ルートの前後には置けません。ルートの子として置いてください。";
inline constexpr char16_t kUnderMailboxMessage[] = u"メールボックスの下には置けません。";
inline constexpr char16_t kIntoOwnSubtreeMessage[] = u"フォルダをそれ自身の中へは移動できません。";
inline constexpr char16_t kRenameDestinationsQuestion[] =
    u"このメールボックスは振り分け先として指定されています。該当する振り分け先を新しい名前に変更しますか？";

struct DeleteCount {
  int folders = 0;
  int mailboxes = 0;
};

class MailboxTreeEdits {
 public:
  // rules and accounts may be null (not loaded): nothing names a mailbox then.
  MailboxTreeEdits(CSelectorData& tree, CRoomInfoArray& rooms, CMailSortList* rules, CAccountArray* accounts,
                   MailboxTreeHost& host);

  // Why the name cannot be a folder's (empty, control characters), or none.
  static std::optional<std::u16string> CheckFolderName(std::u16string_view name);
  // The same for a mailbox, which also needs a name no other room has
  // (letter case ignored, as the sorting rules compare); self is the room
  // being renamed (0: a new one, which may also have no name).
  std::optional<std::u16string> CheckMailboxName(std::u16string_view name, uint32_t self) const;

  // A folder (collapsed) at the place; answers it through made.
  Outcome NewFolder(std::u16string_view name, SelectorNode& target, TreeInsertPosition position,
                    SelectorNode** made = nullptr);
  // A new room with the first free id and its mailbox node at the place.
  Outcome NewMailbox(std::u16string_view name, SelectorNode& target, TreeInsertPosition position,
                     SelectorNode** made = nullptr);

  // Whether renaming the node to name would touch sorting rules or
  // accounts (ask kRenameDestinationsQuestion with Yes, No and Cancel).
  bool RenameTouchesDestinations(const SelectorNode& node, std::u16string_view name) const;
  // Renames a folder or a mailbox; with renameDestinations the rules and
  // the accounts naming the old name follow (refused while an access runs).
  Outcome Rename(SelectorNode& node, std::u16string_view name, bool renameDestinations);

  // Moves the selected nodes (each with everything below it; a node below
  // another selected one travels with that one) to the place, in tree order.
  // Refused while an access runs, for the root, beside the root, and into
  // a moved folder's own subtree.
  Outcome Move(const std::vector<SelectorNode*>& selected, SelectorNode& target, TreeInsertPosition position,
               std::vector<SelectorNode*>* moved = nullptr);

  // The folders and mailboxes a delete of the selection takes, subtrees
  // included; and the question to confirm it with (none when it takes nothing).
  DeleteCount CountForDelete(const std::vector<SelectorNode*>& selected) const;
  static std::optional<std::u16string> DeleteQuestion(const DeleteCount& count);
  // Deletes the selection with the rooms below it and their log files.
  // Refused while an access runs, for the root, and while anything besides
  // a mail window still holds one of the rooms' stores (a search, a
  // re-sort): those are told to close first, so that no index is written
  // back over deleted files.
  Outcome Delete(const std::vector<SelectorNode*>& selected);

 private:
  // Each selected node that has no selected node above it, in tree order.
  std::vector<SelectorNode*> TopmostSelected(const std::vector<SelectorNode*>& selected) const;
  Outcome CheckPlace(SelectorNode& target, TreeInsertPosition position) const;
  void InsertNodes(std::vector<std::unique_ptr<SelectorNode>> nodes, SelectorNode& target, TreeInsertPosition position);
  // Writes ROOMINFO.DAT and SELECTOR.DAT; on a failure the tree goes back
  // to treeText and what was written goes back too.
  Outcome SaveOrRestore(const std::u16string& treeText, const std::function<void()>& restoreRooms);
  Outcome SaveRooms() const;
  void RestoreTree(const std::u16string& treeText);

  CSelectorData& m_tree;
  CRoomInfoArray& m_rooms;
  CMailSortList* m_rules;
  CAccountArray* m_accounts;
  MailboxTreeHost& m_host;
};

}  // namespace taruvo
