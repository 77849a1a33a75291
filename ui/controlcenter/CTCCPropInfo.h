// The details page of the mailbox properties sheet ("詳細", page 162): the
// log file paths of one selected mailbox and whether its mail window may
// show threads (changed with 1292, saved to ROOMINFO.DAT at once).
#pragma once

#include <functional>

#include "ui/controlcenter/CTCCPropertySheet.h"

class QLineEdit;
class QPushButton;

namespace taruvo {

class CTCCPropInfo final : public CTCCPropertyPage {
 public:
  static constexpr int kPageId = 162;
  static constexpr int kTarget = 1461;
  static constexpr int kTextPath = 1224;
  static constexpr int kIndexPath = 1223;
  static constexpr int kCachePath = 1225;
  static constexpr int kTreeView = 1293;
  static constexpr int kChangeTree = 1292;

  // Asks the tree-view choice: 1 allowed, 2 refused, 0 cancelled; the
  // program's is a small box, tests give their own.
  using TreeViewChoice = std::function<int(int initial)>;

  // The program's tree-view dialog (parent, initial state → the choice),
  // installed by the application; a small box answers without one.
  using TreeViewDialog = std::function<int(QWidget* parent, int initial)>;
  static void InstallTreeViewDialog(TreeViewDialog dialog);

  explicit CTCCPropInfo(CTCCPropertySheet& sheet);
  void Refresh() override;
  void SetTreeViewChoice(TreeViewChoice choice) { m_choice = std::move(choice); }
  void ChangeTreeView();

 private:
  QLineEdit* Edit(int id);
  QLineEdit* m_target;
  QLineEdit* m_text;
  QLineEdit* m_index;
  QLineEdit* m_cache;
  QLineEdit* m_tree;
  QPushButton* m_change;
  TreeViewChoice m_choice;
};

}  // namespace taruvo
