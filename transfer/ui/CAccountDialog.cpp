// The account list dialog.
#include "transfer/ui/CAccountDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/ui/AccountMailsDialogOpener.h"
#include "transfer/ui/CAccountMailsDialog.h"
#include "transfer/ui/CAccountPropertySheet.h"

namespace taruvo {
namespace {

// Shows the accounts as a checkable list and lets the user add, delete, edit and reorder them.
// Changes to their order and number go through m_editor, and the list rows mirror it one to one.
// Ticks live only in the list until StoreCheckMarks copies them to the editor, so the handlers
// that change or redraw rows call it before doing so, and reject() calls it at the end. After a
// row is added, deleted or moved, the selection is set and UpdateButtons runs.
QPushButton* ListButton(const char* text, const char* name) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The server lists and the folder are copied from services before the rest is moved into m_editor.
// Members are initialised in the order they are declared, so both must stay declared ahead of
// m_editor.
CAccountDialog::CAccountDialog(CAccountArray& accounts, AccountListServices services, Options options, QWidget* parent)
    : QDialog(parent),
      m_accounts(accounts),
      m_serverLists(services.serverLists),
      m_dataFolder(services.dataFolder),
      m_editor(accounts, std::move(services)),
      m_options(std::move(options)),
      m_list(new QListWidget),
      m_delete(ListButton("削除(&X)", kDeleteName)),
      m_properties(ListButton("プロパティ(&P)...", kPropertiesName)),
      m_serverMails(ListButton("サーバー内メール(&S)...", kServerMailsName)),
      m_up(ListButton("上へ(&U)", kUpName)),
      m_down(ListButton("下へ(&D)", kDownName)) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("アカウント"));
  // A caller's service wins; otherwise one is made if there are server lists. With neither,
  // serverMails stays null and its button stays disabled.
  if (m_options.serverMails == nullptr && m_serverLists != nullptr) {
    m_ownServerMails = std::make_unique<AccountMailsDialogService>(
        m_accounts, CAccountMailsDialog::Services{m_serverLists, m_dataFolder, m_options.showServerHeader,
                                                  m_options.invalidateDisplay, 0});
    m_options.serverMails = m_ownServerMails.get();
  }
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("アカウント一覧(&L)"));
  label->setBuddy(m_list);
  layout->addWidget(label);
  auto* grid = new QGridLayout;
  m_list->setObjectName(QString::fromLatin1(kListName));
  m_list->setMinimumWidth(320);
  // The list spans 7 rows: rows 0 to 5 hold the six buttons, and the counter ends at 6, the
  // stretching row that keeps them at the top.
  grid->addWidget(m_list, 0, 0, 7, 1);
  auto* add = ListButton("追加(&A)...", kAddName);
  int row = 0;
  for (QPushButton* button : {add, m_delete, m_properties, m_serverMails, m_up, m_down}) {
    grid->addWidget(button, row++, 1);
  }
  grid->setRowStretch(row, 1);
  layout->addLayout(grid);
  layout->addWidget(new QLabel(QStringLiteral("アクセスを行うアカウントにはチェックをつけてください。")));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = ListButton("閉じる", kCloseName);
  close->setDefault(true);
  buttons->addWidget(close);
  auto* help = ListButton("ヘルプ", "help");
  buttons->addWidget(help);
  ConnectHelpButton(this, help, &CAccountDialog::helpRequested);
  layout->addLayout(buttons);

  for (int i = 0; i < m_editor.Count(); ++i) {
    m_list->addItem(QString());
    SetLine(i);
  }
  // No signal is connected yet, so selecting the row updates nothing; the UpdateButtons call at
  // the end does it, for an empty list too.
  if (m_editor.Count() > 0) m_list->setCurrentRow(0);
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnProperties(); });
  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(m_properties, &QPushButton::clicked, this, [this] { OnProperties(); });
  connect(m_serverMails, &QPushButton::clicked, this, [this] { OnServerMails(); });
  connect(m_up, &QPushButton::clicked, this, [this] { Move(false); });
  connect(m_down, &QPushButton::clicked, this, [this] { Move(true); });
  connect(close, &QPushButton::clicked, this, &CAccountDialog::reject);
  UpdateButtons();
}

CAccountDialog::~CAccountDialog() = default;

int CAccountDialog::Selected() const {
  const int row = m_list->currentRow();
  return m_editor.ValidIndex(row) ? row : -1;
}

// The item must exist already. The tick is taken from the editor, so one not yet stored would be
// lost.
void CAccountDialog::SetLine(int row) {
  QListWidgetItem* item = m_list->item(row);
  item->setText(ToQString(m_editor.Line(row)));
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(m_editor.Checked(row) ? Qt::Checked : Qt::Unchecked);
}

void CAccountDialog::UpdateButtons() {
  QWidget* focused = focusWidget();
  const bool hadFocus = focused != nullptr && focused->isEnabled();
  const int row = Selected();
  const bool valid = row >= 0;
  m_delete->setEnabled(valid);
  m_properties->setEnabled(valid);
  m_serverMails->setEnabled(valid && m_options.serverMails != nullptr);
  m_up->setEnabled(valid && row > 0);
  // With 3 accounts, row 2 gives 2 + 1 < 3, which is false, so the last line cannot go down.
  m_down->setEnabled(valid && row + 1 < m_editor.Count());
  if (hadFocus && !focused->isEnabled()) focusNextChild();
}

// Mark i belongs to account i, so this must run while the list and the editor have the same order
// and length.
void CAccountDialog::StoreCheckMarks() {
  std::vector<bool> checks;
  for (int i = 0; i < m_list->count(); ++i) checks.push_back(m_list->item(i)->checkState() == Qt::Checked);
  m_editor.StoreCheckMarks(checks);
}

void CAccountDialog::OnAdd() {
  // The new account stays outside the array while the sheet edits it; if the sheet is cancelled,
  // the unique_ptr frees it.
  auto account = std::make_unique<CAccountData>(CAccountData::NewAccount());
  CAccountPropertySheet::Options sheet;
  sheet.accounts = &m_accounts;
  sheet.accountInArray = false;
  sheet.passwordsForRunOnly = m_options.passwordsForRunOnly;
  sheet.advice = m_options.advice;
  CAccountPropertySheet dialog(*account, sheet, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The marks of the lines already there are kept before a line is added.
  StoreCheckMarks();
  const int row = m_editor.Add(std::move(account));
  m_list->addItem(QString());
  SetLine(row);
  m_list->setCurrentRow(row);
  UpdateButtons();
}

void CAccountDialog::OnDelete() {
  const int row = Selected();
  if (row < 0) return;
  StoreCheckMarks();
  if (m_editor.Delete(row, CurrentPrompt()) != AccountListEditor::DeleteResult::Deleted) return;
  // takeItem hands the item over, so it is deleted here. The editor has dropped the account by
  // now, so an UpdateButtons run by the selection change sees the new count.
  delete m_list->takeItem(row);
  m_list->setCurrentRow(m_editor.SelectionAfterDelete(row));
  UpdateButtons();
}

void CAccountDialog::OnProperties() {
  const int row = Selected();
  if (row < 0) return;
  // SetLine below resets the tick from the editor, so an unstored one would vanish on OK.
  StoreCheckMarks();
  CAccountPropertySheet::Options sheet;
  sheet.accounts = &m_accounts;
  sheet.passwordsForRunOnly = m_options.passwordsForRunOnly;
  sheet.advice = m_options.advice;
  CAccountPropertySheet dialog(*m_editor.At(row), sheet, this);
  if (dialog.exec() != QDialog::Accepted) return;
  SetLine(row);
  m_list->setCurrentRow(row);
  if (m_options.notify) m_options.notify(kNotifyRooms);
}

void CAccountDialog::OnServerMails() {
  const int row = Selected();
  if (row < 0 || m_options.serverMails == nullptr) return;
  if (m_options.serverMails->OpenAccountMails(m_editor.At(row)->ID, this) && m_options.notify) {
    m_options.notify(kNotifyToDo);
  }
}

void CAccountDialog::Move(bool down) {
  const int row = Selected();
  if (row < 0) return;
  StoreCheckMarks();
  // The editor moves first and can refuse. Row 2 going up gives a target of 1; both lines are then
  // redrawn from the editor, ticks included, and the selection follows the account.
  if (!(down ? m_editor.MoveDown(row) : m_editor.MoveUp(row))) return;
  const int to = down ? row + 1 : row - 1;
  SetLine(row);
  SetLine(to);
  m_list->setCurrentRow(to);
  UpdateButtons();
}

// The close button, Escape and closing the window all end here, so the ticks are stored however
// the dialog is left.
void CAccountDialog::reject() {
  StoreCheckMarks();
  QDialog::reject();
}

}  // namespace taruvo
