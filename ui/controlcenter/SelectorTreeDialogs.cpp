// The program's dialogs for the mailbox page: the wizards over
// CXWizardSheet, the rename dialog, and a Yes/No/Cancel box.
#include "ui/controlcenter/SelectorTreeDialogs.h"

#include <QMessageBox>
#include <QPointer>

#include "foundation/ui/QtText.h"
#include "ui/bars/CXWizardSheet.h"
#include "ui/controlcenter/CRenameFolderOrRoomDialog.h"
#include "ui/controlcenter/CSelectorAddNameDialog.h"
#include "ui/controlcenter/CSelectorAddPositionDialog.h"

namespace taruvo {
namespace {

// Asks the mailbox page's questions with modal Qt dialogs and turns each outcome into a plain
// value, where none or Cancel stands for leaving without acceptance. Each dialog lives on the
// stack of its method, so its answers are taken out before the method returns. A place that is
// returned points at a node of the tree, which must still exist when the caller uses it; this
// class itself edits no tree.
class QtSelectorTreeDialogs final : public SelectorTreeDialogs {
 public:
  explicit QtSelectorTreeDialogs(QWidget* parent) : m_parent(parent) {}

  std::optional<SelectorNewNode> AskNewNode(bool mailbox, SelectorNode& root, const std::vector<SelectorNode*>& selected,
                                            const SelectorNameCheck& check) override {
    // No caption of its own: the wizard is titled by the page it shows.
    CXWizardSheet sheet(m_parent);
    sheet.TitleByPages();
    // The cast gives both branches of the conditional the common base type, which two different
    // page classes would not yield by themselves.
    SelectorNamePage* name = mailbox ? static_cast<SelectorNamePage*>(new CSelectorAddNameDialog(check))
                                     : new CSelectorAddFolderDialog(check);
    auto* position = new CSelectorAddPositionDialog(root, selected, false);
    sheet.AddPage(name);
    sheet.AddPage(position);
    name->OnSetActive();
    // Acceptance alone is not enough: the place may still be empty, and it is dereferenced below.
    if (sheet.exec() != QDialog::Accepted || !position->Place()) return std::nullopt;
    return SelectorNewNode{name->Name(), *position->Place()};
  }

  std::optional<SelectorPlace> AskMovePlace(SelectorNode& root, const std::vector<SelectorNode*>& selected) override {
    CXWizardSheet sheet(m_parent);
    sheet.TitleByPages();
    auto* position = new CSelectorAddPositionDialog(root, selected, true);
    sheet.AddPage(position);
    if (sheet.exec() != QDialog::Accepted) return std::nullopt;
    return position->Place();
  }

  std::optional<std::u16string> AskRename(std::u16string_view name, const SelectorNameCheck& check) override {
    CRenameFolderOrRoomDialog dialog(name, check, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Name();
  }

  SelectorAnswer AskYesNoCancel(std::u16string_view text) override {
    QMessageBox box(QMessageBox::Question, QStringLiteral("タルボ"), ToQString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    // The Enter key answers Yes.
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
      case QMessageBox::Yes: return SelectorAnswer::Yes;
      case QMessageBox::No: return SelectorAnswer::No;
      // Closing the box or pressing Escape also ends here, since Qt reports the Cancel button for
      // both.
      default: return SelectorAnswer::Cancel;
    }
  }

 private:
  // Turns null when the widget is destroyed, so a later dialog opens without a parent instead of
  // with a dangling one.
  QPointer<QWidget> m_parent;
};

}  // namespace

std::unique_ptr<SelectorTreeDialogs> MakeQtSelectorTreeDialogs(QWidget* parent) {
  return std::make_unique<QtSelectorTreeDialogs>(parent);
}

}  // namespace taruvo
