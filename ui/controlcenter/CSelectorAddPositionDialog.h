// The position page of the mailbox tree's wizards ("挿入位置", page 135):
// a list (237) of the tree and three choices, before (1006), after (1008)
// and as child (1009), kept to what the chosen row allows.
#pragma once

#include <optional>
#include <vector>

#include "ui/bars/CXWizardSheet.h"
#include "ui/controlcenter/SelectorPositionChoice.h"
#include "ui/controlcenter/SelectorTreeDialogs.h"

class QButtonGroup;
class QListWidget;
class QRadioButton;

namespace taruvo {

class CSelectorAddPositionDialog final : public CXWizardPage {
 public:
  static constexpr int kPageId = 135;
  static constexpr int kListId = 237;
  static constexpr int kBeforeId = 1006;
  static constexpr int kAfterId = 1008;
  static constexpr int kChildId = 1009;

  CSelectorAddPositionDialog(SelectorNode& root, const std::vector<SelectorNode*>& selected, bool moveMode,
                             QWidget* parent = nullptr);
  ~CSelectorAddPositionDialog() override;

  // The chosen place after the page was left forward.
  std::optional<SelectorPlace> Place() const { return m_place; }
  QListWidget& List() const { return *m_list; }
  QRadioButton& Button(TreeInsertPosition position) const;
  bool Validate() override;
  void OnSetActive() override;

 private:
  void OnRowChanged(int row);
  TreeInsertPosition CheckedPosition() const;

  SelectorPositionChoice m_choice;
  QListWidget* m_list;
  QRadioButton* m_before;
  QRadioButton* m_after;
  QRadioButton* m_child;
  QButtonGroup* m_group;
  const QFont* m_font = nullptr;
  std::optional<SelectorPlace> m_place;
};

}  // namespace taruvo
