// "Rid'o Zedメンバー情報": the group, name and address of one entry, or
// only the group shared by several.
#pragma once

#include <QDialog>
#include <vector>

class QComboBox;
class QLineEdit;

namespace taruvo {

class CWhosWhoData;
class CWhosWhoList;

class CWhosWhoAddDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 322;
  static constexpr int kGroupId = 1134, kNameId = 264, kAddressId = 312;

  // entries are changed in place on OK; list gives the groups offered and
  // has its address index rebuilt.
  CWhosWhoAddDialog(CWhosWhoList& list, std::vector<CWhosWhoData*> entries, QWidget* parent = nullptr);
  void accept() override;

 private:
  CWhosWhoList& m_list;
  std::vector<CWhosWhoData*> m_entries;
  QComboBox* m_group = nullptr;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_address = nullptr;
};

}  // namespace taruvo
