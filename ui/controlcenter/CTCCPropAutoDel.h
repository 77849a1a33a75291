// The auto-delete page of the mailbox properties sheet ("自動削除", page
// 405): the common defaults and the selected mailboxes' own rules, each
// change applied at once. A days entry is taken at every change of its
// text; one that is not a number of at most 32767 is told and stores
// nothing, and an emptied entry stores nothing.
#pragma once

#include <optional>
#include <string_view>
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
  void TakeDays(std::u16string_view text, bool own, bool title);

  Group m_common{};
  Group m_own{};
  QCheckBox* m_ownSwitch = nullptr;
  QLineEdit* m_target = nullptr;
  QLabel* m_appliesTo = nullptr;
  bool m_filling = false;
};

}  // namespace taruvo
