// The download dialog of chosen mails.
#include "transfer/ui/CMailDownloadDialog.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {

namespace {

// Column widths in average character widths: date, size, sender, title.
constexpr int kDownloadColumnChars[] = {16, 13, 16, 40};

}  // namespace

// Builds the controls empty; SetItems must follow before the dialog runs, as it enables the two
// actions and fills the list.
CMailDownloadDialog::CMailDownloadDialog(CReceiveMailListsContainer& lists, QWidget* parent)
    : QDialog(parent), m_lists(lists) {
  setWindowTitle(QStringLiteral("メールダウンロード"));
  setObjectName(QString::number(kDialogId));
  m_read = new QRadioButton(QStringLiteral("メールの読み取り"), this);
  m_read->setObjectName(kReadName);
  m_delete = new QRadioButton(QStringLiteral("サーバーから削除"), this);
  m_delete->setObjectName(kDeleteName);
  auto* actions = new QGroupBox(QStringLiteral("アクション(&A)"), this);
  auto* actionLayout = new QHBoxLayout(actions);
  actionLayout->addWidget(m_read);
  actionLayout->addWidget(m_delete);

  m_list = new QTreeWidget(this);
  m_list->setObjectName(kListName);
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setHeaderLabels({QStringLiteral("日時"), QStringLiteral("サイズKB"), QStringLiteral("送信者"),
                           QStringLiteral("タイトル")});
  m_list->header()->setSectionsClickable(false);
  // At least 1, so that a font reporting no average width cannot shrink the columns and the dialog
  // to nothing. With a width of 7 the date column gets 16 * 7 = 112 pixels and the dialog opens at
  // 700 by 280.
  const int w = std::max(1, m_list->fontMetrics().averageCharWidth());
  for (int i = 0; i < 4; ++i) m_list->setColumnWidth(i, kDownloadColumnChars[i] * w);
  auto* listLabel = new QLabel(QStringLiteral("対象(&T)"), this);
  listLabel->setBuddy(m_list);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(actions);
  layout->addWidget(listLabel);
  layout->addWidget(m_list, 1);
  layout->addWidget(new DialogButtonRow(this, kHelpId, &CMailDownloadDialog::helpRequested));
  // clicked comes from the user alone, not from setChecked, which is why SetItems calls FillList
  // itself. toggled would fire for both buttons on one switch and fill the list twice.
  connect(m_read, &QRadioButton::clicked, this, &CMailDownloadDialog::FillList);
  connect(m_delete, &QRadioButton::clicked, this, &CMailDownloadDialog::FillList);
  resize(w * 100, w * 40);
}

CMailDownloadDialog::~CMailDownloadDialog() = default;

// Reading is preselected if at least one row allows it, otherwise deleting. With no rows both
// actions are disabled and the list stays empty.
void CMailDownloadDialog::SetItems(const std::vector<MDDITEM>& rows) {
  m_rows = SplitMailDownloadRows(rows);
  m_read->setEnabled(!m_rows.readable.empty());
  m_delete->setEnabled(!m_rows.all.empty());
  if (!m_rows.readable.empty()) {
    m_read->setChecked(true);
  } else if (!m_rows.all.empty()) {
    m_delete->setChecked(true);
  }
  FillList();
}

// Rebuilds the list for the checked action. m_listed and the tree's rows stay in the same order,
// and accept() turns a row number into an item through that, so the tree must not be sorted on its
// own.
void CMailDownloadDialog::FillList() {
  m_list->clear();
  if (m_read->isChecked()) {
    m_listed = m_rows.readable;
  } else if (m_delete->isChecked()) {
    m_listed = m_rows.all;
  } else {
    m_listed.clear();
  }
  // The lists are locked for the whole loop, as each row's size is looked up in them.
  CReceiveMailListsHandle handle(m_lists);
  CReceiveMailLists& lists = handle.Lock();
  for (const MDDITEM* row : m_listed) {
    const std::optional<int64_t> size = ServerItemSize(lists, *row);
    auto* item = new QTreeWidgetItem(m_list, {ToQString(row->dateText), ToQString(DownloadRowSizeText(size)),
                                              ToQString(row->senderText), ToQString(row->subjectText)});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // A row for which no size was found starts unselected, so it is left out unless the user picks
    // it. The item must already be in the tree, since setSelected has no effect without one.
    item->setSelected(size.has_value());
  }
}

// Reserves the selected rows for the checked action and saves the lists. Without a checked action
// OK does nothing and the dialog stays.
void CMailDownloadDialog::accept() {
  if (!m_read->isChecked() && !m_delete->isChecked()) return;
  std::vector<const MDDITEM*> chosen;
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
    if (m_list->topLevelItem(i)->isSelected()) chosen.push_back(m_listed[static_cast<size_t>(i)]);
  }
  std::u16string failures;
  bool saved = false;
  {
    // The handle lives only in this block, so the lists are not held while the messages below wait
    // for the user.
    CReceiveMailListsHandle handle(m_lists);
    CReceiveMailLists& lists = handle.Lock();
    failures = ReserveServerMails(lists, chosen,
                                  m_read->isChecked() ? MailDownloadAction::Read : MailDownloadAction::Delete);
    saved = lists.Save();
  }
  // A failed save or refused rows are reported, and the dialog closes all the same.
  if (!saved) {
    CurrentPrompt().Message(kInServerSaveFailureText, UserPrompt::Kind::Warning);
  }
  if (!failures.empty()) CurrentPrompt().Message(failures, UserPrompt::Kind::Warning);
  QDialog::accept();
}

// The rows are this call's own copy and exec() returns before they go, which keeps the dialog's
// pointers to them valid. The parent is asked for at each call, not fixed when the service is
// made.
void MailDownloadDialogService::ShowItems(std::vector<MDDITEM> rows) {
  CMailDownloadDialog dialog(m_lists, m_parent ? m_parent() : nullptr);
  dialog.SetItems(rows);
  (void)dialog.exec();
}

}  // namespace taruvo
