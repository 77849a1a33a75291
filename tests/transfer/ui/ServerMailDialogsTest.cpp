// The server-mails dialog and the download dialog offscreen, over real
// server lists and header files in a folder: the month filter, rows filled
// only when shown, the popup's check states, OK writing only the user's
// bits, Cancel leaving INSERVER.DAT alone, and the download dialog's
// reservations and failures.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <QItemSelectionModel>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/ui/QtText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/ui/CAccountMailsDialog.h"
#include "transfer/ui/CMailDownloadDialog.h"

namespace taruvo {
namespace {

// Puts two mail dialogs on top of receive-mail lists kept in a temporary folder, so a test can
// check both the items in memory and the files written from them. A test stores items through Add,
// opens a dialog without a modal loop, finds its widgets by object name and compares cells, labels
// and menu entries. Menu commands are run directly on the dialog, so no popup waits for a click.
// To see what was saved, a test loads a second set of lists from the same folder. The account id
// below ties the dialog's account to the list that Add fills.
constexpr uint32_t kMailsAccountId = 3;

// Reads whole files in binary, keyed by name, so two calls can be compared with == and a single
// changed byte shows. The map sorts the names, which makes the result independent of the order in
// which the directory is walked. Subfolders are not entered.
std::map<std::string, std::string> FilesStartingWith(const std::filesystem::path& folder, std::string_view prefix) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    // For an empty file this inserts no characters and sets the stream's failbit, but str() still
    // returns an empty string, so the file keeps its entry in the map.
    bytes << in.rdbuf();
    files[name] = bytes.str();
  }
  return files;
}

struct ServerMailsFixture : testing::Test {
  // Declared before the container, which takes its path during construction. Members are destroyed
  // in reverse order, so the folder also outlasts the container.
  test::TempDir data;
  CReceiveMailListsContainer container{data.Path()};
  CAccountData account = CAccountData::NewAccount();
  std::vector<std::vector<std::string>> shownHeaders;
  int invalidated = 0;

  // The same id is used by Add, so a dialog opened on this account finds the items added there.
  ServerMailsFixture() { account.ID = kMailsAccountId; }

  // Appends an item to the account's list, asking GetList to create the list on first use. The
  // size is in bytes, while the dialog shows KB. The returned reference stays good when more items
  // are added, because the vector holds unique_ptrs and growing it does not move the items.
  CReceiveMailItem& Add(uint64_t id, PackedDateTime time, uint32_t flags, int64_t size,
                        std::vector<std::string> header = {}) {
    CReceiveMailList& list = *container.Lists.GetList(kMailsAccountId, true);
    auto item = std::make_unique<CReceiveMailItem>();
    item->ID = id;
    item->UIDL = "uidl-" + std::to_string(id);
    item->Time = time;
    item->Flags = flags;
    item->Size = size;
    // Without header lines nothing is saved for the item. Such an item is what the popup test
    // needs to see that showing a header can come to nothing.
    if (!header.empty()) {
      EXPECT_TRUE(list.SaveItemHeader(*item, header));
    }
    list.Items.push_back(std::move(item));
    // Taking the maximum keeps LastID at the highest id in the list even when ids are added out of
    // order.
    list.LastID = std::max(list.LastID, id);
    return *list.Items.back();
  }

  // Both callbacks capture this fixture, so the dialog has to go before it; a unique_ptr local to
  // the test body ensures that. The dialog is shown rather than executed, so the call returns at
  // once and the test goes on driving it.
  std::unique_ptr<CAccountMailsDialog> Open() {
    CAccountMailsDialog::Services services;
    services.lists = &container;
    services.dataFolder = data.Path();
    services.showHeader = [this](const std::vector<std::string>& lines) { shownHeaders.push_back(lines); };
    services.invalidateDisplay = [this] { ++invalidated; };
    auto dialog = std::make_unique<CAccountMailsDialog>(account, services);
    dialog->show();
    return dialog;
  }
  static QTableView& List(CAccountMailsDialog& d) {
    return *d.findChild<QTableView*>(CAccountMailsDialog::kListName);
  }
  static QComboBox& Filter(CAccountMailsDialog& d) {
    return *d.findChild<QComboBox*>(CAccountMailsDialog::kFilterName);
  }
  static QString Counts(CAccountMailsDialog& d) {
    return d.findChild<QLabel*>(CAccountMailsDialog::kCountsName)->text();
  }
  static QString Cell(CAccountMailsDialog& d, int row, int column) {
    return List(d).model()->index(row, column).data().toString();
  }
  // Replaces the selection: an empty list leaves nothing selected. The Rows flag widens the index
  // in column 0 to its whole row.
  static void Select(CAccountMailsDialog& d, std::initializer_list<int> rows) {
    QItemSelectionModel& selection = *List(d).selectionModel();
    selection.clearSelection();
    for (int row : rows) {
      selection.select(List(d).model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // Looks an entry up by the command number in the action's data, not by its text. An action
  // without data reads as 0, and an unknown command gives nullptr.
  static QAction* Entry(QMenu& menu, int command) {
    for (QAction* action : menu.actions()) {
      if (action->data().toInt() == command) return action;
    }
    return nullptr;
  }
};

// Add is not called here, so no list was made for the account when the dialog opens; it has to
// show an empty month box and zero counts.
TEST_F(ServerMailsFixture, AnAccountWithoutMailShowsNothingAndZeros) {
  auto dialog = Open();
  EXPECT_EQ(Filter(*dialog).count(), 0);
  EXPECT_EQ(List(*dialog).model()->rowCount(), 0);
  EXPECT_EQ(Counts(*dialog), QStringLiteral("選択 0通 0KB  月総数 0通 0KB  累計総数 0通 0KB"));
}

// Of the five mails, one is marked gone and one dates from before 1980. That leaves three entries
// in the month box, oldest first: the early mail's catch-all entry, January 2024 with mail 1, and
// March 2024 with mails 2 and 3.
TEST_F(ServerMailsFixture, MonthsFilterTheListAndTheCountsFollow) {
  Add(1, PackDateTime(2024, 1, 10, 8, 0), RMI_WHOLE, 2048,
      {"From: =?UTF-8?B?5bGx55Sw?= <yamada@example.com>", "Subject: =?UTF-8?B?44GK55+l44KJ44Gb?="});
  Add(2, PackDateTime(2024, 3, 1, 9, 30), RMI_NEW, 100);
  Add(3, PackDateTime(2024, 3, 2, 9, 30), RMI_DOWNLOAD_RESERVED, 5000, {"From: solo@example.com"});
  Add(4, PackDateTime(1975, 5, 5, 5, 5), 0, 1);
  Add(5, PackDateTime(2024, 2, 2, 2, 2), RMI_GONE, 1);
  auto dialog = Open();
  QComboBox& filter = Filter(*dialog);
  ASSERT_EQ(filter.count(), 3) << "the gone mail's month is not offered";
  EXPECT_EQ(filter.itemText(0), QStringLiteral("1979年以前"));
  EXPECT_EQ(filter.itemText(1), QStringLiteral("2024年1月"));
  EXPECT_EQ(filter.itemText(2), QStringLiteral("2024年3月"));
  EXPECT_EQ(filter.currentIndex(), 2) << "the newest month is shown first";
  ASSERT_EQ(List(*dialog).model()->rowCount(), 2);
  EXPECT_EQ(Cell(*dialog, 0, ServerMailListModel::State), QStringLiteral("未受信"));
  EXPECT_EQ(Cell(*dialog, 0, ServerMailListModel::Download), QStringLiteral("＊"));
  EXPECT_EQ(Cell(*dialog, 1, ServerMailListModel::Download), QStringLiteral("↓ダウンロード予約"));
  EXPECT_EQ(Cell(*dialog, 1, ServerMailListModel::Sender), QStringLiteral("solo@example.com"))
      << "without a display name the address shows";
  EXPECT_EQ(Cell(*dialog, 1, ServerMailListModel::Date), QStringLiteral("03/02 09:30"));
  EXPECT_EQ(Cell(*dialog, 1, ServerMailListModel::SizeKb), QStringLiteral("5"));
  EXPECT_EQ(Cell(*dialog, 1, ServerMailListModel::Uidl), QStringLiteral("uidl-3"));
  Select(*dialog, {1});
  // Traced in bytes: the selected mail has 5000, shown as 5KB; March has 100 + 5000 = 5100, also
  // 5KB; the total is 2048 + 100 + 5000 + 1 = 7149, shown as 7KB over four mails. The gone mail is
  // in none of the figures.
  EXPECT_EQ(Counts(*dialog), QStringLiteral("選択 1通 5KB  月総数 2通 5KB  累計総数 4通 7KB"));

  filter.setCurrentIndex(1);
  ASSERT_EQ(List(*dialog).model()->rowCount(), 1);
  EXPECT_EQ(Cell(*dialog, 0, ServerMailListModel::State), QStringLiteral("◆内容受信済"));
  // The stored subject and sender are encoded header words, so these two cells check the decoding
  // as well. The sender has a display name here, and it takes the place of the address.
  EXPECT_EQ(Cell(*dialog, 0, ServerMailListModel::Subject), QStringLiteral("お知らせ"));
  EXPECT_EQ(Cell(*dialog, 0, ServerMailListModel::Sender), QStringLiteral("山田"));
  // Changing the month drops the selection made in March, so the first pair is back to zero. The
  // total does not depend on the month and stays at four mails.
  EXPECT_EQ(Counts(*dialog), QStringLiteral("選択 0通 0KB  月総数 1通 2KB  累計総数 4通 7KB"));
  filter.setCurrentIndex(0);
  ASSERT_EQ(List(*dialog).model()->rowCount(), 1) << "a mail of 1975 is listed only before 1980";
  EXPECT_EQ(Cell(*dialog, 0, ServerMailListModel::Uidl), QStringLiteral("uidl-4"));
}

TEST_F(ServerMailsFixture, OnlyTheRowsShownAreFilled) {
  for (uint64_t id = 1; id <= 3000; ++id) Add(id, PackDateTime(2024, 5, 1, 0, 0), 0, 10);
  auto dialog = Open();
  // Lets the pending layout and paint events run, since it is the painting of visible rows that
  // makes the model fill them.
  QCoreApplication::processEvents();
  // The cast holds as long as the view is given the ServerMailListModel itself and not a proxy
  // around it.
  const auto& model = static_cast<const ServerMailListModel&>(*List(*dialog).model());
  EXPECT_EQ(model.rowCount(), 3000);
  EXPECT_GT(model.FilledRowCount(), 0);
  EXPECT_LT(model.FilledRowCount(), 3000) << "rows never shown never read their header files";
}

TEST_F(ServerMailsFixture, ThePopupShowsTheCommonStateOfTheSelection) {
  Add(1, PackDateTime(2024, 5, 1, 0, 0), RMI_DOWNLOAD_RESERVED | RMI_KEEP, 10, {"Subject: one"});
  Add(2, PackDateTime(2024, 5, 2, 0, 0), RMI_KEEP, 10);
  auto dialog = Open();
  using D = CAccountMailsDialog;
  // PreparedMenu is called again after each change of selection, because the checks and enabled
  // states belong to the selection at that moment.
  Select(*dialog, {});
  QMenu& none = dialog->PreparedMenu();
  for (int command : {D::kDownloadOn, D::kDownloadOff, D::kDeleteOn, D::kDeleteNever, D::kDeleteAuto}) {
    // Entry's result is used without a null check, so the five commands must also be present in
    // the menu when nothing is selected.
    EXPECT_FALSE(Entry(none, command)->isEnabled() || Entry(none, command)->isChecked()) << command;
  }
  Select(*dialog, {0, 1});
  QMenu& both = dialog->PreparedMenu();
  EXPECT_FALSE(Entry(both, D::kDownloadOn)->isChecked() || Entry(both, D::kDownloadOff)->isChecked())
      << "the download states differ";
  EXPECT_TRUE(Entry(both, D::kDeleteNever)->isChecked()) << "both are never deleted";
  EXPECT_FALSE(Entry(both, D::kShowHeader)->isEnabled()) << "the header is for one mail";
  Select(*dialog, {0});
  QMenu& one = dialog->PreparedMenu();
  EXPECT_TRUE(Entry(one, D::kDownloadOn)->isChecked());
  EXPECT_FALSE(Entry(one, D::kDownloadOff)->isChecked());
  ASSERT_TRUE(Entry(one, D::kShowHeader)->isEnabled());
  dialog->RunMenuCommand(D::kShowHeader);
  ASSERT_EQ(shownHeaders.size(), 1u);
  EXPECT_EQ(shownHeaders[0], std::vector<std::string>{"Subject: one"});
  Select(*dialog, {1});
  dialog->RunMenuCommand(D::kShowHeader);
  EXPECT_EQ(shownHeaders.size(), 1u) << "a mail without stored header lines shows nothing";
}

TEST_F(ServerMailsFixture, OkWritesOnlyTheUsersBitsAndCancelChangesNothing) {
  Add(1, PackDateTime(2024, 5, 1, 0, 0), RMI_NEW, 10);
  Add(2, PackDateTime(2024, 5, 2, 0, 0), RMI_WHOLE, 10);
  // Written once up front so that there are INSERVER files to compare with; the check on the
  // snapshot below keeps the comparison from passing on two empty maps.
  ASSERT_TRUE(container.Lists.Save());
  const auto before = FilesStartingWith(data.Path(), "INSERVER");
  ASSERT_FALSE(before.empty());

  auto cancelled = Open();
  Select(*cancelled, {0, 1});
  cancelled->RunMenuCommand(CAccountMailsDialog::kDeleteOn);
  EXPECT_EQ(Cell(*cancelled, 0, ServerMailListModel::Delete), QStringLiteral("×する"));
  cancelled->reject();
  EXPECT_EQ(FilesStartingWith(data.Path(), "INSERVER"), before) << "Cancel leaves INSERVER.DAT byte for byte";
  // The cell already showed the deletion mark, yet the shared item still has its old flags:
  // choices made in the dialog stay pending there until OK.
  EXPECT_EQ(container.Lists.GetList(kMailsAccountId, false)->Items[0]->Flags, RMI_NEW);
  EXPECT_FALSE(FilesStartingWith(data.Path(), "MAILSDLG").empty()) << "Cancel still keeps the layout";

  auto dialog = Open();
  Select(*dialog, {0});
  dialog->RunMenuCommand(CAccountMailsDialog::kDownloadOn);
  Select(*dialog, {1});
  dialog->RunMenuCommand(CAccountMailsDialog::kDeleteNever);
  // Meanwhile an access receives mail 1 in whole.
  container.Lists.GetList(kMailsAccountId, false)->Items[0]->Flags = RMI_WHOLE;
  // The item went from RMI_NEW to RMI_WHOLE while the dialog was open. OK must therefore apply the
  // user's bits to the flags as they are now, giving RMI_WHOLE | RMI_DOWNLOAD_RESERVED. Writing
  // back the flags seen at opening would bring RMI_NEW back.
  dialog->accept();
  // Both dialogs share this counter, so a value of 1 also shows that the cancelled one did not ask
  // for a redraw.
  EXPECT_EQ(invalidated, 1);
  CReceiveMailLists reread(data.Path());
  ASSERT_TRUE(reread.Load());
  const CReceiveMailList& list = *reread.GetList(kMailsAccountId, false);
  EXPECT_EQ(list.Items[0]->Flags, RMI_WHOLE | RMI_DOWNLOAD_RESERVED) << "the access's change survives the OK";
  EXPECT_EQ(list.Items[1]->Flags, RMI_WHOLE | RMI_KEEP);
}

TEST_F(ServerMailsFixture, DownloadDialogReservesWhatIsLeftAndListsTheRest) {
  test::ScriptedPrompt prompt;
  Add(1, PackDateTime(2024, 5, 1, 0, 0), RMI_WHOLE, 4096);
  Add(2, PackDateTime(2024, 5, 1, 0, 0), RMI_GONE, 1);
  // Five rows against a list of two items: row 0 is mail 1, which can be reserved, row 1 is mail
  // 2, which is marked gone, and rows 2 to 4 name ids the list does not hold.
  std::vector<MDDITEM> rows(5);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].accountId = kMailsAccountId;
    rows[i].itemId = i + 1;  // 3, 4 and 5 are no longer listed
    rows[i].dateText = u"05/01 00:0" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    rows[i].senderText = u"s";
    rows[i].subjectText = u"t";
  }
  CMailDownloadDialog dialog(container);
  dialog.SetItems(rows);
  auto* read = dialog.findChild<QRadioButton*>(CMailDownloadDialog::kReadName);
  auto* remove = dialog.findChild<QRadioButton*>(CMailDownloadDialog::kDeleteName);
  auto* list = dialog.findChild<QTreeWidget*>(CMailDownloadDialog::kListName);
  EXPECT_TRUE(read->isChecked());
  ASSERT_EQ(list->topLevelItemCount(), 5);
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("4"));
  EXPECT_TRUE(list->topLevelItem(0)->isSelected());
  EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("×サーバーから削除済"));
  EXPECT_FALSE(list->topLevelItem(2)->isSelected());
  // Rows of deleted mails start unselected, so they are selected by hand to make accept run into
  // items it cannot reserve.
  for (int i = 1; i < 5; ++i) list->topLevelItem(i)->setSelected(true);
  dialog.accept();
  EXPECT_EQ(container.Lists.GetList(kMailsAccountId, false)->Items[0]->Flags, RMI_WHOLE | RMI_DOWNLOAD_RESERVED);
  ASSERT_EQ(prompt.History().size(), 1u);
  // Four of the five rows fail, those with times 00:01 to 00:04. The message spells out the first
  // three and sums up the remaining one as a count.
  EXPECT_EQ(prompt.History()[0].text,
            u"以下のメールはサーバーから削除されたため予約できません。\r\n05/01 00:01 s t\r\n05/01 00:02 s t\r\n"
            u"05/01 00:03 s t\r\n他1通");
  CReceiveMailLists reread(data.Path());
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.GetList(kMailsAccountId, false)->Items[0]->Flags, RMI_WHOLE | RMI_DOWNLOAD_RESERVED)
      << "the reservation is saved";

  // The rows' own gone mark decides here: mail 1 is still in the list, yet with each row marked
  // the read choice is disabled and delete starts out checked.
  for (MDDITEM& row : rows) row.gone = 1;
  CMailDownloadDialog allGone(container);
  allGone.SetItems(rows);
  EXPECT_FALSE(allGone.findChild<QRadioButton*>(CMailDownloadDialog::kReadName)->isEnabled());
  EXPECT_TRUE(allGone.findChild<QRadioButton*>(CMailDownloadDialog::kDeleteName)->isChecked());
  EXPECT_TRUE(remove->isEnabled());
}

TEST_F(ServerMailsFixture, DownloadDialogShowsTheRowsOwnTexts) {
  // The stored header lines say otherwise: the rows' texts are what shows,
  // an empty sender (a From with only an address) included.
  Add(1, PackDateTime(2024, 5, 1, 0, 0), RMI_WHOLE, 10,
      {"From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.test>", "Subject: stored one"});
  Add(2, PackDateTime(2024, 5, 1, 0, 0), RMI_WHOLE, 10, {"From: suzuki@example.test", "Subject: stored two"});
  Add(3, PackDateTime(2024, 5, 1, 0, 0), RMI_WHOLE, 10);
  const std::u16string texts[3][3] = {{u"05/01 09:00", u"山田 太郎", u"件名一"},
                                      {u"05/01 09:01", u"", u"件名二"},
                                      {u"05/01 09:02", u"田中", u"件名三"}};
  std::vector<MDDITEM> rows(3);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].accountId = kMailsAccountId;
    rows[i].itemId = i + 1;
    rows[i].dateText = texts[i][0];
    rows[i].senderText = texts[i][1];
    rows[i].subjectText = texts[i][2];
  }
  CMailDownloadDialog dialog(container);
  dialog.SetItems(rows);
  auto* list = dialog.findChild<QTreeWidget*>(CMailDownloadDialog::kListName);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // The texts go to columns 0, 2 and 3. Column 1 is left out because it holds the size or the
  // deleted note, as the previous test shows.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list->topLevelItem(i)->text(0), ToQString(texts[i][0]));
    EXPECT_EQ(list->topLevelItem(i)->text(2), ToQString(texts[i][1]));
    EXPECT_EQ(list->topLevelItem(i)->text(3), ToQString(texts[i][2]));
  }
}

}  // namespace
}  // namespace taruvo
