/*
 * Edits the members of a distribution group as plain text. The constructor turns the caller's
 * vector into lines, TakeFromWhosWho adds picked entries to that text, and accept parses the whole
 * text back, passes it through RemoveDuplicateAddresses, calls save if one is set and only then
 * replaces the vector. The vector is held by reference, so it has to outlive the dialog.
 */
#include "addressbook/ui/CTAddressBookMemberDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "codec/header/AddressListEdits.h"
#include "compose/send/SendMailText.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

CTAddressBookMemberDialog::CTAddressBookMemberDialog(std::vector<ADDRESS_NAME>& members, QWidget* parent)
    : QDialog(parent), m_members(members) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("同報グループ　メンバー"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  m_groupLabel = new QLabel;
  m_groupLabel->setObjectName(IdName(kGroupLabelId));
  layout->addWidget(m_groupLabel);
  auto* row = new QHBoxLayout;
  m_editor = new QPlainTextEdit;
  m_editor->setObjectName(IdName(kEditorId));
  m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_editor->setMinimumSize(360, 200);
  row->addWidget(m_editor, 1);
  auto* side = new QVBoxLayout;
  auto* pick = new QPushButton(QStringLiteral("Rid'o Zedから取り込む(&W)"));
  pick->setObjectName(IdName(kPickId));
  pick->setAutoDefault(false);
  connect(pick, &QPushButton::clicked, this, &CTAddressBookMemberDialog::TakeFromWhosWho);
  side->addWidget(pick);
  side->addWidget(new QLabel(QStringLiteral("１行にひとつずつ\nいずれかの形式で\n・アドレスのみ\n・名前 <アドレス>")));
  side->addStretch(1);
  row->addLayout(side);
  layout->addLayout(row, 1);
  layout->addWidget(new DialogButtonRow(this));
  m_editor->setPlainText(ToQString(AppendAddressEditLines(u"", m_members)));
}

void CTAddressBookMemberDialog::SetGroupName(const std::u16string& name) {
  m_groupLabel->setText(QStringLiteral("グループ名：") + ToQString(name));
}

void CTAddressBookMemberDialog::TakeFromWhosWho() {
  if (!pickFromWhosWho) return;
  std::vector<ADDRESS_NAME> picked;
  if (!pickFromWhosWho(picked) || picked.empty()) return;
  // The text in the editor is passed on as it stands, so lines typed before the pick are kept
  // unparsed and are checked only on OK.
  m_editor->setPlainText(ToQString(AppendAddressEditLines(FromQString(m_editor->toPlainText()), picked)));
  m_editor->moveCursor(QTextCursor::End);
}

void CTAddressBookMemberDialog::accept() {
  std::vector<ADDRESS_NAME> edited;
  std::u16string message;
  if (!ParseAddressEdit(u"", FromQString(m_editor->toPlainText()), edited, message)) {
    CurrentPrompt().Message(message, UserPrompt::Kind::Warning);
    m_editor->setFocus();
    return;
  }
  (void)RemoveDuplicateAddresses(edited, &CurrentPrompt());
  // Without a save function, OK only hands the edited members back through the caller's vector.
  if (save) {
    // A member file that could not be written is said, and the members stay
    // in the editor to be tried again or given up.
    const Outcome written = save(edited);
    if (!written) {
      ShowFailure(written.Error());
      return;
    }
  }
  // Reached only when save succeeded or is not set, so after a failed write the caller still has
  // the members it opened the dialog with.
  m_members = std::move(edited);
  QDialog::accept();
}

}  // namespace taruvo
