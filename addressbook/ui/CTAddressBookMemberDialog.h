// "同報グループ　メンバー": the members of one distribution group, one a
// line (an address, or a name with the address in angle brackets), with
// entries taken from the Rid'o Zed list. OK checks every line and writes
// the members through the caller; a line in error or a failed write keeps
// the dialog open.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "codec/header/AddressList.h"
#include "platform/outcome/OutcomeFwd.h"

class QLabel;
class QPlainTextEdit;

namespace taruvo {

class CTAddressBookMemberDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 152, kGroupLabelId = 1168, kEditorId = 1166, kPickId = 1169;

  // members: read at opening, replaced by the edited ones on OK.
  explicit CTAddressBookMemberDialog(std::vector<ADDRESS_NAME>& members, QWidget* parent = nullptr);

  void SetGroupName(const std::u16string& name);
  // Picks entries of the Rid'o Zed list; false when cancelled.
  std::function<bool(std::vector<ADDRESS_NAME>& picked)> pickFromWhosWho;
  // Writes the edited members; a failure is shown and the dialog stays open.
  std::function<Outcome(const std::vector<ADDRESS_NAME>& members)> save;

  // "Rid'o Zedから取り込む(&W)": the picked entries as lines at the end.
  void TakeFromWhosWho();
  void accept() override;

 private:
  std::vector<ADDRESS_NAME>& m_members;
  QLabel* m_groupLabel = nullptr;
  QPlainTextEdit* m_editor = nullptr;
};

}  // namespace taruvo
