/*
 * Lets the user pick mailboxes for a re-sort and shuts the door on a choice the disk has no room
 * for. Each change of the selection runs UpdateDiskSpace, which measures both sizes again, keeps
 * them in bytes and shows them in megabytes. OK takes the same measurement once more, compares the
 * two and only then copies the selected names out for the caller.
 */
#include "sort/ui/CMailReSortDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <system_error>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "sort/resort/MailReSort.h"

namespace taruvo {

namespace {

// The divisor is 1024 * 1024, so 1572864 bytes show as "1.50".
QString Megabytes(double bytes) { return QString::asprintf("%.2f", bytes / 1048576.0); }

}  // namespace

CMailReSortDialog::CMailReSortDialog(std::vector<SortMailbox> mailboxes, std::filesystem::path dataFolder,
                                     QWidget* parent)
    : QDialog(parent), m_mailboxes(std::move(mailboxes)), m_dataFolder(std::move(dataFolder)) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("メール再振り分け"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("振り分け元(&S)"));
  m_list = new QListWidget;
  m_list->setObjectName(IdName(kListId));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Rows are added in the order of m_mailboxes and never sorted, so a row number is also the index
  // of its mailbox; UpdateDiskSpace and accept rely on that.
  for (const SortMailbox& mailbox : m_mailboxes) m_list->addItem(ToQString(mailbox.name));
  label->setBuddy(m_list);
  layout->addWidget(label);
  layout->addWidget(m_list, 1);
  auto* note = new QLabel(QStringLiteral(
      "上で選択したメールウィンドウ（複数選択可）の中のすべてのメールについて、振り分けをやりなおします。"));
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* grid = new QGridLayout;
  m_neededEdit = new QLineEdit;
  m_neededEdit->setObjectName(IdName(kNeededId));
  m_neededEdit->setReadOnly(true);
  m_freeEdit = new QLineEdit;
  m_freeEdit->setObjectName(IdName(kFreeId));
  m_freeEdit->setReadOnly(true);
  grid->addWidget(new QLabel(QStringLiteral("必要ディスク空き容量概算")), 0, 0);
  grid->addWidget(m_neededEdit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("MB")), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("現在の空き容量概算")), 1, 0);
  grid->addWidget(m_freeEdit, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("MB")), 1, 2);
  layout->addLayout(grid);
  layout->addWidget(new DialogButtonRow(this));
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateDiskSpace(); });
  UpdateDiskSpace();
}

void CMailReSortDialog::UpdateDiskSpace() {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(m_dataFolder, error);
  // An unreadable volume counts as having no free space, so accept then refuses any selection that
  // needs more than 0 bytes.
  m_free = error ? 0.0 : static_cast<double>(space.available);
  m_freeEdit->setText(Megabytes(m_free));
  std::vector<uint32_t> rooms;
  for (int row = 0; row < m_list->count(); ++row) {
    if (m_list->item(row)->isSelected()) rooms.push_back(m_mailboxes[static_cast<size_t>(row)].roomId);
  }
  m_needed = ReSortSpaceNeeded(rooms);
  m_neededEdit->setText(Megabytes(m_needed));
}

void CMailReSortDialog::accept() {
  // The free space may have changed since the last click in the list, so the decision rests on
  // fresh figures.
  UpdateDiskSpace();
  // A need exactly equal to the free space passes.
  if (m_needed > m_free) {
    CurrentPrompt().Message(u"ディスク空き容量が不足のため振り分けができません", UserPrompt::Kind::Warning);
    return;
  }
  m_chosen.clear();
  for (int row = 0; row < m_list->count(); ++row) {
    if (m_list->item(row)->isSelected()) m_chosen.push_back(m_mailboxes[static_cast<size_t>(row)].name);
  }
  QDialog::accept();
}

}  // namespace taruvo
