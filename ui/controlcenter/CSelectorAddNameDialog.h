// The name pages of the mailbox tree's wizards: "新しいフォルダ" (page 136)
// and "新しいメールボックス" (page 1547), one edit each (1496). Leaving the
// page forward runs the name check; a refused name is told and the page stays.
#pragma once

#include <string>

#include "ui/bars/CXWizardSheet.h"
#include "ui/controlcenter/SelectorTreeDialogs.h"

class QLineEdit;

namespace taruvo {

class SelectorNamePage : public CXWizardPage {
 public:
  static constexpr int kNameEdit = 1496;

  std::u16string Name() const;
  QLineEdit& Edit() const { return *m_edit; }
  bool Validate() override;
  void OnSetActive() override;

 protected:
  SelectorNamePage(int pageId, const QString& prompt, const QString& note, SelectorNameCheck check, QWidget* parent);

 private:
  QLineEdit* m_edit;
  SelectorNameCheck m_check;
};

class CSelectorAddFolderDialog final : public SelectorNamePage {
 public:
  static constexpr int kPageId = 136;
  explicit CSelectorAddFolderDialog(SelectorNameCheck check, QWidget* parent = nullptr);
};

class CSelectorAddNameDialog final : public SelectorNamePage {
 public:
  static constexpr int kPageId = 1547;
  explicit CSelectorAddNameDialog(SelectorNameCheck check, QWidget* parent = nullptr);
};

}  // namespace taruvo
