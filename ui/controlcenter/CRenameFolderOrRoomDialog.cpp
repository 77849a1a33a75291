// The rename dialog of the mailbox tree.
#include "ui/controlcenter/CRenameFolderOrRoomDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Asks for a new name and closes with OK only when the name check finds no problem. The check is
// supplied by the caller and runs inside accept, so the caller reads Name after an accepted dialog
// and gets the text that passed.
CRenameFolderOrRoomDialog::CRenameFolderOrRoomDialog(std::u16string_view name, SelectorNameCheck check,
                                                     QWidget* parent)
    : QDialog(parent), m_edit(new QLineEdit(ToQString(name), this)), m_check(std::move(check)) {
  setObjectName(IdName(kTemplateId));
  setWindowTitle(QStringLiteral("リネーム"));
  m_edit->setObjectName(IdName(kNameEdit));
  // With the old name selected, typing replaces it at once.
  m_edit->selectAll();
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("名称(&N)"), this);
  label->setBuddy(m_edit);
  layout->addWidget(label);
  layout->addWidget(m_edit);
  layout->addWidget(new DialogButtonRow(this));
  // The width is at least 320: a hint of 250 becomes 320, one of 400 stays.
  resize(std::max(sizeHint().width(), 320), sizeHint().height());
}

std::u16string CRenameFolderOrRoomDialog::Name() const { return FromQString(m_edit->text()); }

void CRenameFolderOrRoomDialog::accept() {
  // The check returns the problem's text, or nothing for a good name. With no check set, every
  // name is accepted, an empty one included.
  if (const std::optional<std::u16string> problem = m_check ? m_check(Name()) : std::nullopt) {
    TellUser(*problem, UserPrompt::Kind::Warning);
    m_edit->setFocus(Qt::OtherFocusReason);
    return;
  }
  QDialog::accept();
}

}  // namespace taruvo
