// The control center's mailbox page until the mailbox tree of SELECTOR.DAT
// is built: the root "メールボックス一覧" with one row per mailbox, in the
// order of the installed mailbox tree, or, without one, of the registry
// (its receiving rooms left out). Mailbox nodes are kept across rebuilds.
#pragma once

#include <memory>

#include "ui/controlcenter/CTCCSVTRPage.h"

namespace taruvo {

class CDummySVTRNode;

class RegistryMailboxPage final : public CTCCSVTRPage {
 public:
  RegistryMailboxPage(CTCCDialog& dialog, uint32_t style, QWidget* parent);
  ~RegistryMailboxPage() override;

  CDummySVTRNode& Root() const { return *m_root; }

  void Rebuild() override;
  void CollapseAll() override;
  QMenu* ShowContextMenu(const std::vector<uint32_t>& selectedItems) override;
  void OnPageCommand(uint32_t id) override;

 private:
  std::unique_ptr<CDummySVTRNode> m_root;
};

}  // namespace taruvo
