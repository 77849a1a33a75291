// The rename dialog of the mailbox tree ("リネーム", dialog 1548): one edit
// (1046) with the old name; OK runs the name check and stays open on a
// refused name, with the focus back in the edit.
#pragma once

#include <QDialog>
#include <string>

#include "ui/controlcenter/SelectorTreeDialogs.h"

class QLineEdit;

namespace taruvo {

class CRenameFolderOrRoomDialog final : public QDialog {
 public:
  static constexpr int kTemplateId = 1548;
  static constexpr int kNameEdit = 1046;

  CRenameFolderOrRoomDialog(std::u16string_view name, SelectorNameCheck check, QWidget* parent = nullptr);

  std::u16string Name() const;
  QLineEdit& Edit() const { return *m_edit; }
  void accept() override;

 private:
  QLineEdit* m_edit;
  SelectorNameCheck m_check;
};

}  // namespace taruvo
