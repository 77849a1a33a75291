// The auto-delete page of the mailbox properties sheet ("自動削除", page
// 405): the common defaults and the selected mailboxes' own rules, each
// change applied at once. A days entry takes digits only, is taken when its
// editing finishes (or the sheet closes), refuses an empty or too large
// value with a note on the page, and asks before 0 days.
#pragma once

#include <optional>
#include <vector>

#include "store/registry/AutoDeleteRule.h"
#include "ui/controlcenter/CTCCPropertySheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace taruvo {

class CTCCPropAutoDel final : public CTCCPropertyPage {
 public:
  static constexpr int kPageId = 405;
  static constexpr int kOwnSwitch = 1264;
  static constexpr int kTarget = 1461;
  static constexpr int kAppliesTo = 1466;
  static constexpr int kDaysError = 1999;  // the page's note on a refused days entry

  // The controls of one group, by their ids (common, own).
  struct Group {
    QComboBox* titleMarking;
    QComboBox* fullMarking;
    QComboBox* titleAuto;
    QComboBox* fullAuto;
    QLineEdit* titleDays;
    QLineEdit* fullDays;
    QCheckBox* includeUnread;
  };

  explicit CTCCPropAutoDel(CTCCPropertySheet& sheet);
  void Refresh() override;
  void CommitPending() override;
  const Group& Common() const { return m_common; }
  const Group& Own() const { return m_own; }

 private:
  Group MakeGroup(bool own, const std::vector<int>& ids);
  // The rules a group's change applies to: the common defaults, or each
  // selected room's own rule (rooms with own settings).
  std::vector<AutoDeleteRule*> Targets(bool own) const;
  void Fill(const Group& group, const std::vector<AutoDeleteRule*>& rules);
  void Disable(const Group& group);
  void Connect(const Group& group, bool own);
  void CommitDays(QLineEdit* edit, bool own, bool title);

  Group m_common{};
  Group m_own{};
  QCheckBox* m_ownSwitch = nullptr;
  QLineEdit* m_target = nullptr;
  QLabel* m_appliesTo = nullptr;
  QLabel* m_daysError = nullptr;
  bool m_filling = false;
};

}  // namespace taruvo
