// The unknown member id dialog.
#include "migrate/ui/CUnknownMailIDDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "migrate/MemberIds.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Asks which member id the mail in an old mailbox was sent and received with, offering the
// caller's candidates but also taking typed text. The confirming button leads to accept, which
// closes the dialog only after the text has passed the check and been stored in m_answer; the
// other button rejects and stores nothing.
CUnknownMailIDDialog::CUnknownMailIDDialog(std::u16string_view mailboxName, std::span<const std::u16string> candidates,
                                           QWidget* parent)
    : QDialog(parent) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("ファイル変換に必要な情報が不足しています"));
  auto* layout = new QVBoxLayout(this);
  auto* mailbox = new QLineEdit(ToQString(mailboxName));
  mailbox->setObjectName(IdName(kMailboxId));
  mailbox->setReadOnly(true);
  layout->addWidget(mailbox);
  auto* explanation = new QLabel(QStringLiteral(
      "上記のメールボックスは旧版のファイルのため、送受信したあなたのIDが記録されていません。新しい形式に変換するために、あなたのIDを特定する必要があります。"));
  explanation->setWordWrap(true);
  layout->addWidget(explanation);
  auto* question = new QLabel(QStringLiteral(
      "このメールボックスの中に入っているのは、どのIDで送受信したメールですか？　下から選んで（または入力して）ください。"));
  question->setWordWrap(true);
  layout->addWidget(question);
  auto* row = new QHBoxLayout;
  m_id = new QComboBox;
  m_id->setObjectName(IdName(kIdComboId));
  m_id->setEditable(true);
  // The first item added to an empty combo box becomes current, so the first candidate is preset;
  // without candidates the field starts empty.
  for (const std::u16string& candidate : candidates) m_id->addItem(ToQString(candidate));
  row->addWidget(m_id, 1);
  auto* buttons = new QDialogButtonBox(Qt::Vertical);
  QPushButton* ok = buttons->addButton(QStringLiteral("左のIDを指定"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(IdName(1));
  ok->setDefault(true);
  QPushButton* none = buttons->addButton(QStringLiteral("IDを指定しない"), QDialogButtonBox::RejectRole);
  none->setObjectName(IdName(2));
  // accept is virtual, so this connection reaches the override below and its check.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  row->addWidget(buttons);
  layout->addLayout(row);
}

void CUnknownMailIDDialog::accept() {
  const std::u16string typed = FromQString(m_id->currentText());
  // A refused text stays in the field for correction, and the dialog remains open.
  if (!IsAcceptableMemberIdAnswer(typed)) {
    CurrentPrompt().Message(kMemberIdFormMessage, UserPrompt::Kind::Warning);
    m_id->setFocus();
    return;
  }
  // Stored before QDialog::accept ends the dialog, so the answer is there for the caller.
  m_answer = typed;
  QDialog::accept();
}

}  // namespace taruvo
