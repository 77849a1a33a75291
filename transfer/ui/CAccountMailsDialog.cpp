// The server-mails dialog of one account.
#include "transfer/ui/CAccountMailsDialog.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>

#include "foundation/containers/CCommonValue.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/ListSelection.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ScreenFit.h"
#include "foundation/ui/WindowPlacement.h"
#include "platform/services/UserPrompt.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/servermails/MailDownloadReservation.h"

namespace taruvo {

namespace {

// Default column widths in average character widths, in column order.
constexpr std::array<int, ServerMailListModel::kColumnCount> kMailsColumnChars = {14, 14, 14, 16, 40, 16, 12, 18};

// One line of the popup. The constructor stores the command in the action's data, from where
// PreparedMenu and OpenMenuAt read it back. The text may be null only beside command 0, because
// such entries are skipped before their text is read.
struct MailsMenuEntry {
  int command;
  const char16_t* text;
};
// The popup menu in its order; 0 is a separator. The blank inside the
// reservation texts is the ideographic space.
constexpr MailsMenuEntry kMailsMenu[] = {
    {CAccountMailsDialog::kDownloadOff, u"ダウンロード予約　しない"},
    {CAccountMailsDialog::kDownloadOn, u"ダウンロード予約　する"},
    {0, nullptr},
    {CAccountMailsDialog::kDeleteAuto, u"サーバーから削除　自動"},
    {CAccountMailsDialog::kDeleteNever, u"サーバーから削除　しない"},
    {CAccountMailsDialog::kDeleteOn, u"サーバーから削除　する"},
    {0, nullptr},
    {CAccountMailsDialog::kShowHeader, u"メールヘッダを表示"},
};

// A command without a case of its own becomes DownloadOff, not just kDownloadOff itself, so
// RunMenuCommand has to deal with kShowHeader before it calls this.
ServerMailChoice ChoiceOfCommand(int command) {
  switch (command) {
    case CAccountMailsDialog::kDownloadOn:
      return ServerMailChoice::DownloadOn;
    case CAccountMailsDialog::kDeleteAuto:
      return ServerMailChoice::DeleteAuto;
    case CAccountMailsDialog::kDeleteNever:
      return ServerMailChoice::DeleteNever;
    case CAccountMailsDialog::kDeleteOn:
      return ServerMailChoice::DeleteOn;
    default:
      return ServerMailChoice::DownloadOff;
  }
}

// The list; the menu key and right clicks open the dialog's popup.
class ServerMailTable final : public QTableView {
 public:
  ServerMailTable(std::function<void(const QPoint&)> openMenu, QWidget* parent)
      : QTableView(parent), m_openMenu(std::move(openMenu)) {}

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    // A right click opens the menu where it was; a key at the list's centre.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : viewport()->mapToGlobal(viewport()->rect().center());
    m_openMenu(at);
  }

 private:
  std::function<void(const QPoint&)> m_openMenu;
};

}  // namespace

// Builds the widgets and the menu, then applies the saved layout, and last builds the dialog's own
// rows from the shared lists and shows the last filter entry. The account is kept by reference and
// must outlive the dialog.
CAccountMailsDialog::CAccountMailsDialog(const CAccountData& account, Services services, QWidget* parent)
    : QDialog(parent), m_account(account), m_services(std::move(services)) {
  // Fixed once, so that the delete texts made later by FillRow and RunMenuCommand all measure a
  // mail's age from the same moment.
  if (m_services.openedAt == 0) m_services.openedAt = static_cast<int64_t>(std::time(nullptr));
  setWindowTitle(QStringLiteral("サーバー側にある受信メール"));
  setObjectName(QString::number(kDialogId));

  m_filter = new QComboBox(this);
  m_filter->setObjectName(kFilterName);
  auto* filterLabel = new QLabel(QStringLiteral("着信分"), this);
  filterLabel->setBuddy(m_filter);

  m_model = new ServerMailListModel([this](const CAMDItem& row) { return FillRow(row); }, this);
  m_list = new ServerMailTable([this](const QPoint& at) { OpenMenuAt(at); }, this);
  m_list->setObjectName(kListName);
  m_list->setModel(m_model);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setSortingEnabled(false);
  m_list->setShowGrid(false);
  m_list->setWordWrap(false);
  m_list->verticalHeader()->hide();
  m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
  m_list->horizontalHeader()->setSectionsClickable(false);
  auto* listLabel =
      new QLabel(QStringLiteral("サーバー側にあるメールの一覧(&L) 　右クリックメニューで操作してください。"), this);
  listLabel->setBuddy(m_list);

  m_counts = new QLabel(this);
  m_counts->setObjectName(kCountsName);

  auto* top = new QHBoxLayout;
  top->addWidget(filterLabel);
  top->addWidget(m_filter, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(listLabel);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_counts);
  layout->addWidget(new DialogButtonRow(this, kHelpId, &CAccountMailsDialog::helpRequested));

  m_menu = new QMenu(this);
  auto* downloads = new QActionGroup(m_menu);
  auto* deletes = new QActionGroup(m_menu);
  for (const MailsMenuEntry& entry : kMailsMenu) {
    // A separator's action gets no data, so its toInt() is 0 and PreparedMenu skips it by the same
    // test.
    if (entry.command == 0) {
      m_menu->addSeparator();
      continue;
    }
    QAction* action = m_menu->addAction(ToQString(entry.text));
    action->setData(entry.command);
    // Showing the header is an action and not a state, so it gets no check mark and belongs to
    // neither group.
    if (entry.command == kShowHeader) continue;
    action->setCheckable(true);
    (entry.command == kDownloadOn || entry.command == kDownloadOff ? downloads : deletes)->addAction(action);
  }
  // Exclusive groups could not show "no common state" (no entry checked).
  downloads->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  deletes->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);

  // Default widths from the list font's average character width; the saved
  // layout may replace them and the window's rectangle.
  const int w = std::max(1, m_list->fontMetrics().averageCharWidth());
  // With an average character width of 7 pixels, the 40-character column gets 280 pixels and the
  // eight columns together 1008.
  for (size_t i = 0; i < kMailsColumnChars.size(); ++i) m_layout.widths[i] = kMailsColumnChars[i] * w;
  LoadMailsDialogLayout(m_services.dataFolder, m_layout);
  for (int i = 0; i < ServerMailListModel::kColumnCount; ++i) {
    // A negative stored width is raised to 0 before it reaches the view.
    m_list->setColumnWidth(i, std::max(0, m_layout.widths[static_cast<size_t>(i)]));
  }

  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The handle lives only in this block, so the lock shared with the access thread is not held
    // while the filter is filled and the month is shown. LoadStoredHeader takes it again for each
    // header it reads.
    CReceiveMailListsHandle handle(*m_services.lists);
    CReceiveMailLists& lists = handle.Lock();
    BuildServerMailRows(lists.GetList(m_account.ID, true), m_rows);
    QApplication::restoreOverrideCursor();
  }
  m_entries = MonthFilterEntries(m_rows.months);
  for (const MonthFilterEntry& entry : m_entries) m_filter->addItem(ToQString(entry.label));
  // Connected after the entries are added: adding the first one moves the index from -1 to 0 and
  // would otherwise show that month before the default is chosen.
  connect(m_filter, &QComboBox::currentIndexChanged, this, &CAccountMailsDialog::ShowMonth);
  if (!m_entries.empty()) m_filter->setCurrentIndex(static_cast<int>(m_entries.size()) - 1);
  // Needed when there is one entry: it is already current, so setCurrentIndex(0) changes nothing
  // and sends no signal. With no entry the index is -1 and the list is set empty. With five, the
  // signal has already shown entry 4 and this call repeats it.
  ShowMonth(m_filter->currentIndex());
  // Qt tells every selection change, so the counts follow it without polling.
  // The counts line follows the selection whenever it differs from the one
  // the line last counted.
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (ListSelectionDiffers(*m_list, m_countedSelection)) RefreshCounts();
  });
}

CAccountMailsDialog::~CAccountMailsDialog() = default;

// Places the window on its first show only, so a dialog hidden and shown again stays where the
// user left it.
void CAccountMailsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_placed) return;
  m_placed = true;
  // The list is what the dialog is for: the keys work there from the start.
  m_list->setFocus();
  QRect normal = geometry();
  if (m_layout.hasRect) {
    // The stored right and bottom edges lie one past the window, while QRect's corners are inside
    // it. A stored 100, 50, 740, 530 gives the corners (100, 50) and (739, 529), which is 640 by
    // 480; RecordLayout adds the 1 back.
    normal = QRect(QPoint(m_layout.rect[0], m_layout.rect[1]), QPoint(m_layout.rect[2] - 1, m_layout.rect[3] - 1));
  } else {
    // A dialog laid out at 400 by 200 opens at 600 by 600, if the screen has room.
    normal.setWidth(normal.width() * 3 / 2);
    normal.setHeight(normal.height() * 3);
    // Enlarged, but never past the screen it opens on.
    if (const QScreen* shown = screen()) normal = normal.intersected(shown->availableGeometry());
  }
  // An invalid rectangle, such as a saved one whose right edge is not beyond its left, is passed
  // over and the window keeps its present geometry.
  if (normal.isValid()) PlaceWindowOnMonitor(this, normal);
  // Enlarged where it stood, the dialog goes wholly onto the screen, its
  // frame too; a saved place is kept as the monitor rule leaves it, unless
  // it is larger than the screen or on no monitor.
  if (m_layout.hasRect) {
    FitWindowOnScreen(this);
  } else {
    FitWindowWhollyOnScreen(this);
  }
}

// Filters m_rows by the entry's month slot and adds up the sizes for the counts line; an index
// outside the entries, such as -1, shows nothing. The model gets pointers to rows that m_rows
// owns, so choices made in one month are still there after switching to another and back.
void CAccountMailsDialog::ShowMonth(int entry) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<CAMDItem*> shown;
  m_shownSize = 0;
  if (entry >= 0 && entry < static_cast<int>(m_entries.size())) {
    const int slot = m_entries[static_cast<size_t>(entry)].slot;
    for (const auto& row : m_rows.rows) {
      if (CAMDYMData::SlotOf(row->Time) != slot) continue;
      shown.push_back(row.get());
      m_shownSize += row->Size;
    }
  }
  m_model->SetRows(std::move(shown));
  QApplication::restoreOverrideCursor();
  // Called directly, because the shown totals change with the month even when the selection does
  // not.
  RefreshCounts();
}

ServerMailListModel::RowTexts CAccountMailsDialog::FillRow(const CAMDItem& row) const {
  ServerMailListModel::RowTexts texts;
  using Column = ServerMailListModel::Column;
  texts[Column::Download] = ToQString(ServerMailDownloadText(row.Flags));
  texts[Column::Delete] = ToQString(ServerMailDeleteText(row, m_account, m_services.openedAt));
  texts[Column::Date] = ToQString(PackedDateTimeToShortText(row.Time));
  texts[Column::SizeKb] = ToQString(SizeKbText(row.Size));
  texts[Column::Uidl] = ToQString(row.UIDL);
  std::vector<std::string> lines;
  // When the header is gone, subject and sender stay empty and the rest of the row is still
  // filled.
  if (LoadStoredHeader(row.ID, lines)) {
    const ServerMailHeaderTexts header = HeaderTextsOf(lines);
    texts[Column::Subject] = ToQString(header.subject);
    texts[Column::Sender] = ToQString(header.sender);
  }
  return texts;
}

// Looks the mail up by its id at each call, because the lists may have changed since the rows were
// built. A missing list, a missing mail and a header that cannot be loaded all give false. The
// handle must stay in scope until LoadItemHeader has filled the lines, since list and item belong
// to the locked lists.
bool CAccountMailsDialog::LoadStoredHeader(uint64_t id, std::vector<std::string>& lines) const {
  // Only for this short read: the access thread takes the same lock.
  CReceiveMailListsHandle handle(*m_services.lists);
  CReceiveMailList* list = handle.Lock().GetList(m_account.ID, false);
  const CReceiveMailItem* item = list != nullptr ? list->FindItemById(id) : nullptr;
  return item != nullptr && list->LoadItemHeader(*item, lines);
}

// Counts three nested sets: with 120 mails in the account, 30 in the shown month and 2 selected,
// the line is built from 2, 30 and 120 and their sizes. The last two sizes were summed beforehand;
// only the selection is walked here.
void CAccountMailsDialog::RefreshCounts() {
  ServerMailCounts counts;
  // Kept so that the selection handler can tell whether the rows really differ from those counted
  // here.
  m_countedSelection = GetListSelection(*m_list);
  for (int row : m_countedSelection) {
    ++counts.selected;
    counts.selectedSize += m_model->Row(row)->Size;
  }
  counts.shown = m_model->rowCount();
  counts.shownSize = m_shownSize;
  counts.all = static_cast<int>(m_rows.rows.size());
  counts.allSize = m_rows.totalSize;
  m_counts->setText(ToQString(ServerMailCountsText(counts)));
}

// Gathers the states of the selected rows and checks an entry only when all of them agree. Three
// rows with download states 1, 1, 1 check kDownloadOn; 1, 1, 0 check neither download entry. The
// menu is reused, so each entry is set anew before every opening.
QMenu& CAccountMailsDialog::PreparedMenu() {
  const std::vector<int> selected = GetListSelection(*m_list);
  CCommonValue download, removal;
  for (int row : selected) {
    download.Add(DownloadState(m_model->Row(row)->Flags));
    removal.Add(DeleteState(m_model->Row(row)->Flags));
  }
  for (QAction* action : m_menu->actions()) {
    const int command = action->data().toInt();
    if (command == 0) continue;
    if (command == kShowHeader) {
      // The viewer takes the lines of a single mail, so this needs exactly one selected row.
      action->setEnabled(selected.size() == 1);
      continue;
    }
    action->setEnabled(!selected.empty());
    bool checked = false;
    if (command == kDownloadOn || command == kDownloadOff) {
      checked = download.State() == CommonState::One && download.Value() == (command == kDownloadOn ? 1 : 0);
    } else {
      // DeleteState's numbers as used here: 0 for automatic, 1 for never, 2 for delete.
      const int state = command == kDeleteOn ? 2 : (command == kDeleteNever ? 1 : 0);
      checked = removal.State() == CommonState::One && removal.Value() == state;
    }
    action->setChecked(!selected.empty() && checked);
  }
  return *m_menu;
}

void CAccountMailsDialog::OpenMenuAt(const QPoint& global) {
  // exec() returns null when the menu is closed without a choice.
  QAction* chosen = PreparedMenu().exec(global);
  if (chosen != nullptr) RunMenuCommand(chosen->data().toInt());
}

// Applies a choice to the dialog's own rows only; the shared lists are not touched until accept().
// With nothing selected no row changes.
void CAccountMailsDialog::RunMenuCommand(int command) {
  const std::vector<int> selected = GetListSelection(*m_list);
  if (command == kShowHeader) {
    // Checked here as well as in the menu, because this method is public and can be called without
    // it.
    if (selected.size() != 1) return;
    std::vector<std::string> lines;
    if (LoadStoredHeader(m_model->Row(selected[0])->ID, lines) && m_services.showHeader) {
      m_services.showHeader(lines);
    }
    return;
  }
  const ServerMailChoice choice = ChoiceOfCommand(command);
  for (int index : selected) {
    CAMDItem& row = *m_model->Row(index);
    row.Flags = ApplyServerMailChoice(row.Flags, choice);
    // Hands over just the two texts that depend on the flags, so the stored header need not be
    // read again.
    m_model->RowFlagsChanged(index, ToQString(ServerMailDownloadText(row.Flags)),
                             ToQString(ServerMailDeleteText(row, m_account, m_services.openedAt)));
  }
  RefreshCounts();
}

void CAccountMailsDialog::RecordLayout() {
  // For a maximized window this is the size it returns to, so the next opening does not take the
  // full screen as its normal size.
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  // QRect's right() and bottom() are the last pixels inside, so 739 and 529 are stored as 740 and
  // 530, the form showEvent reads.
  m_layout.rect = {normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1};
  m_layout.hasRect = true;
  for (int i = 0; i < ServerMailListModel::kColumnCount; ++i) {
    m_layout.widths[static_cast<size_t>(i)] = m_list->columnWidth(i);
  }
  m_layout.hasWidths = true;
  // The layout is a convenience: a file that cannot be written costs nothing.
  (void)SaveMailsDialogLayout(m_services.dataFolder, m_layout);
}

// Writes the choices held in m_rows back into the shared lists and saves them. The dialog closes
// as accepted even when saving fails, after a warning.
void CAccountMailsDialog::accept() {
  RecordLayout();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool saved = false;
  {
    // Locked anew, with the list fetched again, because the lock was released after the
    // constructor read the rows. The block ends before the warning, so the lock is not held while
    // the user reads it.
    CReceiveMailListsHandle handle(*m_services.lists);
    CReceiveMailLists& lists = handle.Lock();
    (void)WriteBackUserBits(*lists.GetList(m_account.ID, true), m_rows);
    saved = lists.Save();
  }
  QApplication::restoreOverrideCursor();
  if (!saved) {
    // The choices are in the lists in memory; the next save writes them.
    CurrentPrompt().Message(kInServerSaveFailureText, UserPrompt::Kind::Warning);
  }
  // Runs after a failed save too, since the lists in memory have changed either way.
  if (m_services.invalidateDisplay) m_services.invalidateDisplay();
  QDialog::accept();
}

// Records the window and column layout as OK does, but drops the choices together with m_rows.
void CAccountMailsDialog::reject() {
  RecordLayout();
  QDialog::reject();
}

// False means either that the dialog was not opened, for an unknown account or without lists, or
// that the user cancelled. The dialog works on a copy of the services, so an openedAt of 0 here
// stays 0 and each opening takes its own time.
bool AccountMailsDialogService::OpenAccountMails(uint32_t accountId, QWidget* parent) {
  const CAccountData* account = m_accounts.FindById(accountId);
  if (account == nullptr || m_services.lists == nullptr) return false;
  CAccountMailsDialog dialog(*account, m_services, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace taruvo
