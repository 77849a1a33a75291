// A control-center page over a tree of nodes: the nodes flattened into the
// tree control's rows, mailbox rows with mark icons and counts, and the
// open, properties, string search and new-reservation commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controlcenter/CTCCPage.h"
#include "ui/treelist/TrItemArray.h"

class QWidget;

namespace taruvo {

class CRoomSVTRNode;
class CSVTRNode;

class CTCCSVTRPage : public CTCCPage {
 public:
  CTCCSVTRPage(CTCCDialog& dialog, uint32_t style, QWidget* parent);
  ~CTCCSVTRPage() override;

  virtual std::u16string GetNodeText(const CSVTRNode* node) const;
  virtual void Rebuild() {}
  // After the open command opened a mailbox's window.
  virtual void OnWindowOpened(const CRoomSVTRNode& node) {}

  CSVTRNode* NodeOfItem(int item) const;
  CSVTRNode* NodeOfRow(int row) const;
  TrItemArray& Items() { return m_items; }

  // Runs the selection handling: the properties sheet's lists and the
  // command list follow the selection.
  void SelectionHandling();

  void OnPageActivated() override { SelectionHandling(); }
  void OnPageCommand(uint32_t id) override;
  void OnActiveWindowChanged(uint32_t roomId) override;
  void OnArticleFlagsChanged(uint32_t mask) override;
  void OnRoomsChanged() override;
  void OnBrowseModeChanged() override;
  void OnMarkDisplayChanged() override;

  // Opens the one selected row: a mailbox's window, or a label row expanded.
  void OpenSelected();

 protected:
  // Empties the rows and flattens the tree below root (depth first) into
  // them, then hands them to the control.
  void FlattenFrom(CSVTRNode* root);
  // Copies every row's flags back into its node (expansion and selection
  // survive a rebuild).
  void CopyFlagsToNodes();
  // Expands every selected row that has children and selects every row
  // below it, so that a selected branch carries its whole subtree.
  void ExtendSelection();
  // The columns (bit n = column n) whose mark codes satisfy `pick`.
  uint32_t MarkColumns(bool (*pick)(int code, uint32_t mask), uint32_t mask) const;

  bool OnItemDblClk(int row, QPoint point) override;
  void OnReturnKey(int row) override;
  void OnMarkIconClick(int row, int column) override {}
  void OnSelectionChanged() override { SelectionHandling(); }
  TrTextResult GetItemText(int item, std::span<const TRCTRLMARKCELL> cells, QPainter* painter, bool wantText,
                           std::u16string& text) override;

 private:
  void OpenRow(int row);
  void SearchSelected();
  void NewReservationForSelection();

  TrItemArray m_items;
};

}  // namespace taruvo
