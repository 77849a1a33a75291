// The sorting rules, "メール振り分け": a line per rule in rule order, with
// add, change, delete, delete all, up and down, all on copies of the rules.
// OK, or starting a re-sort, makes the copies the application's rules and
// saves MLFILTER.DAB; Cancel leaves the rules as they were.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sort/rules/CMailSortData.h"
#include "sort/ui/CMailReSortDialog.h"
#include "sort/ui/CMailSortDataDialog.h"

class QListWidget;
class QPushButton;

namespace taruvo {

class CMailSortList;

// What the rule list works with; rules must be set.
struct SortListContext {
  CMailSortList* rules = nullptr;        // the application's, replaced on OK
  std::filesystem::path dataFolder;      // where MLFILTER.DAB is saved
  std::vector<SortMailbox> mailboxes;    // every mailbox in tree order
  SortRulePickers pickers;
  std::function<bool()> accessRunning;   // a re-sort refuses while true
  // Sorts the chosen mailboxes again with the stored rules.
  std::function<void(const std::vector<std::u16string>& chosen)> reSort;
};

class CMailSortListDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 458;
  static constexpr int kListId = 237;
  static constexpr int kAddId = 872, kChangeId = 1484, kDeleteId = 873, kDeleteAllId = 1410;
  static constexpr int kDownId = 1309, kUpId = 1313, kReSortId = 1586, kHelpId = 57670;

  explicit CMailSortListDialog(SortListContext context, QWidget* parent = nullptr);

  // The working copies, in order.
  const std::vector<CMailSortData>& Working() const { return m_working; }
  // Replaces the application's rules by the working copies and saves them.
  bool StoreRules();
  void accept() override;

  // The rule editor over a rule; nullopt when cancelled. Tests replace it.
  std::function<std::optional<CMailSortData>(const CMailSortData&)> editRule;

 signals:
  void helpRequested();

 private:
  void FillList();
  void UpdateButtons();
  int Selected() const;
  void Select(int row);
  void OnAdd();
  void OnChange();
  void OnDelete();
  void OnDeleteAll();
  void OnMove(int step);
  void OnReSort();
  std::optional<CMailSortData> RunEditor(const CMailSortData& rule);

  SortListContext m_context;
  std::vector<CMailSortData> m_working;
  QListWidget* m_list = nullptr;
  QPushButton* m_change = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_deleteAll = nullptr;
  QPushButton* m_up = nullptr;
  QPushButton* m_down = nullptr;
};

}  // namespace taruvo
