/*
 * Edits one address book entry, or only the group of several, in the objects the caller handed
 * over. The constructor fills the fields from the entries and the list's group names. Nothing is
 * written before accept(), so cancelling leaves the entries as they were. accept() keeps the
 * dialog open when a single entry has no address.
 */
#include "addressbook/ui/CWhosWhoAddDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "addressbook/CWhosWhoList.h"
#include "addressbook/WhosWhoTextFile.h"
#include "foundation/text/MailAddressText.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

CWhosWhoAddDialog::CWhosWhoAddDialog(CWhosWhoList& list, std::vector<CWhosWhoData*> entries, QWidget* parent)
    : QDialog(parent), m_list(list), m_entries(std::move(entries)) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("Rid'o Zedメンバー情報"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  m_group = new QComboBox;
  m_group->setObjectName(IdName(kGroupId));
  m_group->setEditable(true);
  m_name = new QLineEdit;
  m_name->setObjectName(IdName(kNameId));
  m_address = new QLineEdit;
  m_address->setObjectName(IdName(kAddressId));
  m_address->setMinimumWidth(320);
  form->addRow(QStringLiteral("グループ(&G)"), m_group);
  form->addRow(QStringLiteral("名前(&N)"), m_name);
  form->addRow(QStringLiteral("アドレス(&I)"), m_address);
  layout->addLayout(form);
  layout->addWidget(new DialogButtonRow(this));

  std::vector<std::u16string> groups;
  m_list.GetGroupNames(groups);
  for (const std::u16string& group : groups) m_group->addItem(ToQString(group));
  if (m_entries.size() == 1) {
    const CWhosWhoData& entry = *m_entries.front();
    m_name->setText(ToQString(entry.Name()));
    m_address->setText(ToQString(entry.address));
    // findText gives -1 for a group that is not among the offered names; setEditText below still
    // shows it, so accepting does not lose it.
    const int index = m_group->findText(ToQString(entry.Group()), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_group->setCurrentIndex(index);
    m_group->setEditText(ToQString(entry.Group()));
  } else {
    // These texts are placeholders and never reach the entries: accept() stores name and address
    // only when there is exactly one.
    for (QLineEdit* edit : {m_name, m_address}) {
      edit->setText(QStringLiteral("(複数選択されています)"));
      edit->setEnabled(false);
    }
    m_group->setCurrentIndex(-1);
    m_group->setEditText(QString());
  }
}

void CWhosWhoAddDialog::accept() {
  std::u16string address = FromQString(m_address->text());
  std::u16string upper;
  // The typed text stays as it is unless it can be normalized as a member ID.
  if (NormalizeMemberId(address, upper)) address = upper;
  if (m_entries.size() == 1) {
    if (address.empty()) {
      CurrentPrompt().Message(u"アドレスが指定されていません。", UserPrompt::Kind::Warning);
      m_address->setFocus();
      return;
    }
    StripInternetGatewayPrefix(address);
    m_entries.front()->address = address;
    m_entries.front()->SetName(FromQString(m_name->text()));
  }
  std::u16string group = FromQString(m_group->currentText());
  // The label for no group is stored as an empty group, so it does not become a group name itself.
  if (group == kNoGroupText) group.clear();
  for (CWhosWhoData* entry : m_entries) entry->SetGroup(group);
  // The entries were changed through their pointers, without the list taking part, so it has to be
  // told.
  m_list.MarkIndexDirty();
  QDialog::accept();
}

}  // namespace taruvo
