// The control center's mailbox page over the program's mailbox tree
// (SELECTOR.DAT): folders and mailboxes in the user's order under the root
// "メールボックス一覧", and the commands that edit it: new folder, new
// mailbox, rename, move and delete, each through MailboxTreeEdits. Without
// an installed tree it shows only the root and offers no edits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/controlcenter/CTCCSVTRPage.h"

namespace taruvo {

class CDummySVTRNode;
class MailboxTreeAccess;
class MailboxTreeEdits;
class SelectorTreeDialogs;
struct SelectorNode;

class CSelectorTree final : public CTCCSVTRPage {
 public:
  CSelectorTree(CTCCDialog& dialog, uint32_t style, QWidget* parent);
  ~CSelectorTree() override;

  // The dialogs the edits ask through (null: the program's own).
  void SetDialogs(SelectorTreeDialogs* dialogs) { m_dialogs = dialogs; }
  CDummySVTRNode& Root() const { return *m_root; }
  // The tree node a page node shows, or null.
  SelectorNode* SourceOf(const CSVTRNode* node) const;

  void Rebuild() override;
  void CollapseAll() override;
  QMenu* ShowContextMenu(const std::vector<uint32_t>& selectedItems) override;
  void OnPageCommand(uint32_t id) override;

 protected:
  // The tree keeps every folder's expansion at once, so that any save
  // (the program's exit included) writes it.
  void OnExpansionChanged() override { StoreStates(); }

 private:
  SelectorTreeDialogs& Dialogs();
  // Copies the rows' flags into the page nodes and the folders' expansion
  // into the tree, which keeps it in SELECTOR.DAT.
  void StoreStates();
  std::vector<SelectorNode*> SelectedSources() const;
  // Selects exactly the rows of these tree nodes, the first one revealed
  // and current.
  void SelectSources(const std::vector<SelectorNode*>& nodes);
  void NewNode(bool mailbox);
  void Rename();
  void Move();
  void Delete();
  // The busy check of move and delete: false (told) while an access runs.
  bool NotBusy(MailboxTreeAccess& access) const;
  // The opening of move and delete: the tree's edits with the timer access
  // held back, and the selection's tree nodes (the rows' states stored
  // first); nothing while no edit may run.
  struct SelectionEdit {
    MailboxTreeAccess* access;
    MailboxTreeEdits* edits;
    std::shared_ptr<void> hold;
    std::vector<SelectorNode*> selected;
  };
  std::optional<SelectionEdit> BeginSelectionEdit();

  std::unique_ptr<CDummySVTRNode> m_root;
  std::unordered_map<const CSVTRNode*, SelectorNode*> m_source;
  // Set while an edit may have freed tree nodes the map still names.
  bool m_sourcesStale = false;
  SelectorTreeDialogs* m_dialogs = nullptr;
  std::unique_ptr<SelectorTreeDialogs> m_ownDialogs;
};

}  // namespace taruvo
