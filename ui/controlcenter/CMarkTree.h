// The control center's marks page: the mailboxes that hold articles with
// the mark of the current browse mode, in the mailbox tree's order, opened
// at their first such article; and clearing that mark in the selected
// mailboxes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/controlcenter/CTCCSVTRPage.h"

namespace taruvo {

class CDummySVTRNode;

// A browse mode's article flag and label ("未読" for 100); flag 0 and "？"
// for a mode without a mark.
struct ModeMark {
  uint32_t flag = 0;
  std::u16string label;
};
ModeMark GetModeMark(int browseMode);

inline constexpr char16_t kNoMarkListText[] = u"マークのあるウィンドウの一覧は表示できません";

class CMarkTree final : public CTCCSVTRPage {
 public:
  CMarkTree(CTCCDialog& dialog, uint32_t style, QWidget* parent);
  ~CMarkTree() override;

  CDummySVTRNode& Root() const { return *m_root; }
  // Every mailbox of the tree, in tree order, as of the last rebuild.
  const std::vector<uint32_t>& RoomList() const { return m_rooms; }

  void RebuildNodes();
  void RebuildItems();
  void Rebuild() override;
  std::u16string GetNodeText(const CSVTRNode* node) const override;
  QMenu* ShowContextMenu(const std::vector<uint32_t>& selectedItems) override;
  void OnPageCommand(uint32_t id) override;
  void OnWindowOpened(const CRoomSVTRNode& node) override;
  void OnArticleFlagsChanged(uint32_t mask) override;
  void OnBrowseModeChanged() override;
  void OnKind13() override { Rebuild(); }

  // Clears the current mode's mark in the selected mailboxes after the
  // confirmations; a store that cannot be locked is skipped and told.
  void ClearMarks();

 private:
  std::unique_ptr<CDummySVTRNode> m_root;
  std::vector<uint32_t> m_rooms;
};

}  // namespace taruvo
