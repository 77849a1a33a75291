// "同報グループ名": the name of a distribution group, new or renamed. A
// name that is empty after trimming, or that another group already has, is
// refused and the dialog stays open.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace taruvo {

class CTAddressBookIndex;

class CTAddressBookGroupNameDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 151, kNameId = 1167;

  CTAddressBookGroupNameDialog(const CTAddressBookIndex& index, QWidget* parent = nullptr);

  // The name shown at opening (empty for a new group).
  void SetInitialName(std::u16string name);
  // The trimmed name after OK.
  const std::u16string& AcceptedName() const { return m_accepted; }
  void accept() override;

 private:
  const CTAddressBookIndex& m_index;
  std::u16string m_initial;
  std::u16string m_accepted;
  QLineEdit* m_name = nullptr;
};

}  // namespace taruvo
