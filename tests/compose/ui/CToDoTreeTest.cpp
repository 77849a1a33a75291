// The to-do page offscreen over three accounts (one deleted), server-mail
// items of every kind and send reservations: the rows, their order, fonts
// and marks, the commands and what they write, items an access holds, and
// a purge between two paints.
#include "compose/ui/CToDoTree.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QDialog>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>

#include "appcore/CommandIds.h"
#include "appcore/settings/SettingsFile.h"
#include "compose/reserve/ReservationStep.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/ui/ToDoPageRules.h"
#include "compose/ui/ToDoPageServices.h"
#include "compose/ui/ToDoTreeBuild.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/CFontPool.h"
#include "platform/text/WideText.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/RecordedComposeItemActions.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ui/QtWait.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterMenu.h"
#include "ui/reading/CLowerView.h"
#include "ui/treelist/TrCtrlOwner.h"

namespace taruvo {
namespace {

// Builds the to-do page from in-memory lists and checks its rows, fonts, menus and commands. The
// fixture fills the accounts, server mails and reservations first, then creates the control-centre
// dialog, whose page factory hands over the page under test. Tests find rows by their text and
// items by their id, because a command can rebuild the rows or free an item. After changing a list
// or the access state directly, a test has to notify the page before it expects new rows; some
// tests leave the notice out to see how the page copes with stale ones.
struct ShownRow {
  int level;
  std::u16string text;
  bool secondFont;
};

struct ToDoTreeFixture : testing::Test {
  // Declared first because the server lists and the saves below are constructed with its data
  // directory.
  test::ComposeTestEnvironment env;
  test::ScriptedPrompt prompt;
  AppSettings settings;
  CAccountArray accounts;
  CReceiveMailListsContainer server{env.Data()};
  CToDoListContainer toDo;
  ToDoListSaves saves{env.Data()};
  ToDoPageServices services;
  // What the Access dialog is taken to have ticked. The service reads it at each call, so a change
  // takes effect at the page's next question.
  AccessChoice choice;
  std::vector<std::string> composeCalls;
  std::unique_ptr<CTCCDialog> dialog;
  // Set by the page factory in SetUp and valid until TearDown destroys the dialog.
  CToDoTree* page = nullptr;
  // Ids of the fixture's items.
  uint64_t first = 0, held = 0, editing = 0, orphan = 0, older = 0, newer = 0, taken = 0;

  void SetUp() override {
    ResetSettings(settings);
    for (const auto& [id, address] : {std::pair{1u, u"one@example.jp"}, std::pair{2u, u"two@example.jp"}}) {
      auto account = std::make_unique<CAccountData>();
      account->Address = address;
      CAccountData* added = accounts.Add(std::move(account));
      // The mails and reservations below name their accounts by number, so the numbers are checked
      // here. Account 3 is deliberately not created.
      ASSERT_EQ(added->ID, id);
    }
    FillServerLists();
    FillToDoList();
    choice.reservations = true;
    // Account 2 is left unticked, so its reservations appear without the second font.
    choice.accounts = {1};
    services.toDo = &toDo;
    services.saves = &saves;
    services.serverLists = &server;
    services.accounts = &accounts;
    services.purge = [] { return PurgeSettings{true, 14}; };
    services.accessChoice = [this]() -> std::optional<AccessChoice> { return choice; };
    // Notes which item's compose window was asked to close and reports success.
    services.closeComposeWindow = [this](const CToDoItem& item) {
      composeCalls.push_back("close " + std::to_string(item.ItemId()));
      return true;
    };
    // Page 2 is the page under test and the others are plain ones. The cast gives both return
    // statements the same type, which the lambda needs for its deduced result.
    dialog = std::make_unique<CTCCDialog>(settings, nullptr, [this](int index, CTCCDialog& d, QWidget* parent) {
      if (index != 2) return new CTCCPage(d, 0, parent);
      page = new CToDoTree(d, 0, parent, &services);
      return static_cast<CTCCPage*>(page);
    });
    dialog->resize(400, 600);
    (void)dialog->SelectPage(2);
    dialog->show();
  }
  // The page uses the services, lists and settings of this fixture, so the dialog goes before any
  // of them is destroyed.
  void TearDown() override { dialog.reset(); }

  void FillServerLists() {
    CReceiveMailListsHandle handle(server);
    CReceiveMailLists& lists = handle.Lock();
    struct ServerMail {
      uint32_t account;
      const char* uidl;
      uint32_t flags;
      const char* subject;
    };
    // Each mail covers one case: u2 has no header, u3 is gone in spite of its reservation, u4 is
    // an unread mail to delete, u5 has nothing reserved and u6 belongs to the unticked account.
    const ServerMail mails[] = {
        {1, "u1", RMI_DOWNLOAD_RESERVED, "Lunch"},
        {1, "u2", RMI_DELETE_RESERVED, nullptr},
        {1, "u3", RMI_GONE | RMI_DOWNLOAD_RESERVED, "Gone"},
        {1, "u4", RMI_NEW | RMI_DELETE_RESERVED, "Unread"},
        {1, "u5", 0, "Nothing reserved"},
        {2, "u6", RMI_DOWNLOAD_RESERVED, "Other"},
    };
    for (const ServerMail& m : mails) {
      CReceiveMailList* list = lists.GetList(m.account, true);
      std::unique_ptr<CReceiveMailItem> item = list->NewItem();
      item->UIDL = m.uidl;
      item->Flags = m.flags;
      item->Time = PackDateTime(2026, 3, 4, 5, 6);
      // Without a saved header the row's text ends in the blank after the time.
      if (m.subject) {
        ASSERT_TRUE(list->SaveItemHeader(*item, {std::string("Subject: ") + m.subject}));
      }
      // Appending keeps the order of the table. Later tests rely on it when they take the first
      // item of account 1 as u1.
      list->Insert(static_cast<int>(list->Items.size()), std::move(item));
    }
  }

  // Adds a send reservation and returns its id, by which Item finds it again. A time of 0 leaves
  // the time the item was constructed with.
  uint64_t AddItem(uint32_t account, std::u16string title, uint32_t stat, uint32_t pend, int64_t time = 0) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = account;
    item->Title = std::move(title);
    item->Stat = stat;
    item->Pend = pend;
    if (time != 0) item->Time = time;
    // The last digit makes the file name unique: the first item gets 26030405060.STX and the
    // second 26030405061.STX. One digit is enough for ten items.
    item->SetFile(u"2603040506" + std::u16string(1, static_cast<char16_t>(u'0' + toDoCount++)) + u".STX");
    // Read before the move, after which item is null.
    const uint64_t id = item->ItemId();
    CToDoListHandle handle(toDo);
    LockToDoList(handle).AddItem(std::move(item));
    return id;
  }

  void FillToDoList() {
    const int64_t march = 1772600000;  // 2026-03-04
    first = AddItem(1, u"メール送信 first", 0, 0);
    held = AddItem(1, u"メール送信 held", 0, CToDoItem::kHeld);
    taken = AddItem(1, u"メール送信 taken", CToDoItem::kTaken, 0);
    editing = AddItem(2, u"メール送信 editing", CToDoItem::kEditing, 0);
    orphan = AddItem(3, u"メール送信 orphan", 0, 0);
    // The older one is added first, so the expected order, newest on top, cannot come from the
    // order of insertion.
    older = AddItem(1, u"メール送信 older", CToDoItem::kSent, 0, march);
    newer = AddItem(2, u"メール送信 newer", CToDoItem::kSent, 0, march + 3600);
  }

  // Returns null for an item that has left the list. The handle ends with the call, so callers use
  // the pointer without holding it.
  CToDoItem* Item(uint64_t id) {
    CToDoListHandle handle(toDo);
    return LockToDoList(handle).FindById(id);
  }

  // Reads the rows as the page would show them now. A row's number is not its item's number:
  // GetRowItem supplies the item index, which then selects the text and the font flag.
  std::vector<ShownRow> Rows() {
    std::vector<ShownRow> rows;
    auto& owner = static_cast<TrCtrlOwner&>(*page);
    for (int row = 0; row < page->GetRowCount(); ++row) {
      int item = -1;
      const TRCTRLITEM* shown = page->GetRowItem(row, &item);
      std::u16string text;
      (void)owner.GetItemText(item, {}, nullptr, true, text);
      rows.push_back({shown->level, text, (page->Items()[static_cast<size_t>(item)].flags & TRIF_SECONDFONT) != 0});
    }
    return rows;
  }

  // Compares the whole text and returns the first match. A text that is not shown is reported as a
  // failure and gives -1.
  int RowOf(std::u16string_view text) {
    const std::vector<ShownRow> rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].text == text) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no row";
    return -1;
  }

  // Clears the selection first, so Select({}) leaves nothing selected. Rows are looked up again by
  // text because a rebuild can move them.
  void Select(std::initializer_list<std::u16string_view> texts) {
    for (int row = 0; row < page->GetRowCount(); ++row) page->SetRowSelected(row, false);
    for (const std::u16string_view text : texts) page->SetRowSelected(RowOf(text), true);
  }

  int toDoCount = 0;
};

TEST_F(ToDoTreeFixture, BuildsHeadingsRowsOrderAndFonts) {
  // Left out of the rows are u3, u5 and the reservation an access has taken. The second font marks
  // what the coming access carries out, and headings. Lunch has it because account 1 is ticked,
  // Other lacks it because account 2 is not, and the held and orphaned reservations lack it as
  // well.
  const std::vector<ShownRow> expected = {
      {0, u"予約", true},
      {1, u"one@example.jp", true},
      {2, u"メール受信 03/04 05:06 Lunch", true},
      {2, u"メール削除 03/04 05:06 ", true},
      // Not read yet: the coming access does not delete it.
      {2, u"メール削除 03/04 05:06 Unread", false},
      {2, u"メール送信 first", true},
      {2, u"メール送信 held", false},
      {1, u"two@example.jp", true},
      {2, u"メール受信 03/04 05:06 Other", false},
      {2, u"メール送信 editing", false},
      {1, u"アカウントなし(実行できません)", true},
      {2, u"メール送信 orphan", false},
      {1, u"実行済 (14日で削除)", true},
      {2, u"メール送信 newer", false},
      {2, u"メール送信 older", false},
  };
  const std::vector<ShownRow> rows = Rows();
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].level, expected[i].level);
    EXPECT_EQ(rows[i].text, expected[i].text);
    EXPECT_EQ(rows[i].secondFont, expected[i].secondFont);
  }
}

TEST_F(ToDoTreeFixture, AReservationsLabelShowsWholeAtTheControlCentersFirstWidth) {
  // The page's own Japanese font: its average glyph is full width.
  dialog->resize(200, 300);
  // Waits until the resize has reached the page. Its width at the fixture's 400 would be measured
  // otherwise, and the check would prove nothing about the narrow dialog.
  ASSERT_TRUE(test::WaitUntil([&] { return page->Logic().ClientWidth() > 0 && page->Logic().ClientWidth() < 200; }));
  CFontPool& pool = CLowerView::SharedFontPool();
  const QFont* bold = pool.GetFont(CFontSpecifier(settings.TCCFont.Face(), settings.TCCFont.Size(), true, false));
  ASSERT_NE(bold, nullptr);
  // Measured before the font is released, while the pointer still belongs to this test.
  const int label = QFontMetrics(*bold).horizontalAdvance(QStringLiteral("メール送信"));
  pool.ReleaseFont(bold);
  const TrMetrics& m = page->Logic().Metrics();
  const int row = RowOf(u"メール送信 first");
  // The text starts after the row's own indent, the band with the marks and the inset. The label's
  // width added to that must not pass the client width.
  const int textX = page->Logic().RowX(row) + m.markBandWidth + m.textInset;
  EXPECT_LE(textX + label, page->Logic().ClientWidth())
      << "a reservation two levels down shows its kind whole beside its marks";
}

TEST_F(ToDoTreeFixture, HeadingLabelsFollowTheSettingsAndEmptyAccountsHaveNone) {
  struct Case {
    const char* name;
    PurgeSettings purge;
    std::u16string label;
  };
  // The number of days appears in the label only when purging is on; the third case has 14 days
  // set and still shows none.
  const Case cases[] = {
      {"deleted after 14 days", {true, 14}, u"実行済 (14日で削除)"},
      {"deleted after 3 days", {true, 3}, u"実行済 (3日で削除)"},
      {"kept", {false, 14}, u"実行済"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DoneHeadingLabel(c.purge), c.label);
  }
  // Without its reservations, account two has no heading.
  {
    CToDoListHandle handle(toDo);
    CToDoList& list = LockToDoList(handle);
    for (const uint64_t id : {editing, newer}) ASSERT_TRUE(list.RemoveItem(list.FindById(id)));
    CReceiveMailListsHandle serverHandle(server);
    // Account two's one server mail loses its reservation too, or it would keep the heading alive.
    serverHandle.Lock().GetList(2, false)->Items.front()->Flags = 0;
  }
  // The lists were changed behind the page, which rebuilds its rows on this notice.
  page->OnToDoListChanged();
  for (const ShownRow& row : Rows()) EXPECT_NE(row.text, u"two@example.jp");
}

TEST_F(ToDoTreeFixture, AServerReservationTheRunningAccessCarriesOutIsLeftOut) {
  {
    CReceiveMailListsHandle handle(server);
    handle.Lock().GetList(1, false)->Items.front()->Flags |= RMI_DOWNLOAD_NOW;
  }
  // The mail is still reserved. It drops out because it carries the download-now flag while an
  // access is running for its account.
  services.runningAccess = [] { return std::optional<std::vector<uint32_t>>(std::vector<uint32_t>{1}); };
  page->OnToDoListChanged();
  for (const ShownRow& row : Rows()) EXPECT_NE(row.text, u"メール受信 03/04 05:06 Lunch");
}

TEST_F(ToDoTreeFixture, ClickingTheRunKindMarkCyclesOneOrEverySelectedReservation) {
  auto& owner = static_cast<TrCtrlOwner&>(*page);
  // Unselected, held (3): the next kind is 0.
  Select({});
  owner.OnMarkIconClick(RowOf(u"メール送信 held"), 0);
  EXPECT_EQ(Item(held)->Pend, 0u);
  // Column 1 and a sent reservation do not react.
  owner.OnMarkIconClick(RowOf(u"メール送信 held"), 1);
  owner.OnMarkIconClick(RowOf(u"メール送信 older"), 0);
  EXPECT_EQ(Item(held)->Pend, 0u);
  EXPECT_EQ(Item(older)->Pend, 0u);
  // Three selected: all get the clicked one's next kind.
  Item(first)->Pend = 2;
  Select({u"メール送信 first", u"メール送信 held", u"メール送信 orphan"});
  owner.OnMarkIconClick(RowOf(u"メール送信 first"), 0);
  for (const uint64_t id : {first, held, orphan}) EXPECT_EQ(Item(id)->Pend, 3u);
  EXPECT_EQ(Item(editing)->Pend, 0u);
}

TEST_F(ToDoTreeFixture, TheMenuEnablesWhatTheSelectionAllows) {
  // A command missing from the menu counts as not enabled, so the off lists accept both a greyed
  // entry and an absent one.
  const auto enabled = [](QMenu* popup, uint32_t id) {
    QAction* action = FindCommandItem(popup, id);
    return action != nullptr && action->isEnabled();
  };
  struct Case {
    const char* name;
    std::vector<std::u16string_view> rows;
    std::vector<uint32_t> on, off;
  };
  // The mixed selection gets commands from both sides: the sent reservation allows sending again,
  // the unsent one allows a run kind. Stopping is off because neither of them is a sent mail
  // waiting to go again.
  const Case cases[] = {
      {"a sent reservation", {u"メール送信 older"}, {kCmdTCCResend, kCmdTCCEditText, kCmdTCCDelete}, {kCmdTCCStopResend, kCmdTCCOrder}},
      {"a never sent one", {u"メール送信 first"}, {kCmdTCCOrder, kCmdTCCAttachments, kCmdTCCRunKindNone}, {kCmdTCCResend, kCmdTCCStopResend}},
      {"a server reservation", {u"メール受信 03/04 05:06 Lunch"}, {kCmdTCCDelete, kCmdTCCWhyNotDone}, {kCmdTCCEditText, kCmdTCCRunKindNone}},
      {"a heading", {u"one@example.jp"}, {kCmdTCCNewReservation}, {kCmdTCCDelete, kCmdTCCWhyNotDone}},
      {"several", {u"メール送信 older", u"メール送信 first"}, {kCmdTCCDelete, kCmdTCCResend, kCmdTCCRunKindNone}, {kCmdTCCStopResend}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select({});
    for (const std::u16string_view row : c.rows) page->SetRowSelected(RowOf(row), true);
    QMenu* popup = page->ShowContextMenu(page->SelectedItems());
    ASSERT_NE(popup, nullptr);
    for (const uint32_t id : c.on) EXPECT_TRUE(enabled(popup, id)) << id;
    for (const uint32_t id : c.off) EXPECT_FALSE(enabled(popup, id)) << id;
  }
  // The run kinds carry a radio check when the selected unsent ones agree.
  Select({u"メール送信 held"});
  QMenu* popup = page->ShowContextMenu(page->SelectedItems());
  EXPECT_TRUE(FindCommandItem(popup, kCmdTCCRunKindHeld)->isChecked());
  EXPECT_FALSE(FindCommandItem(popup, kCmdTCCRunKindNone)->isChecked());
}

// The main menu's "添付ファイル(&A)..." and "予約元のウィンドウ/アーティクル(&Z)"
// reach the page's own commands while a send reservation made from a mail
// is selected; without a selection they are greyed.
TEST_F(ToDoTreeFixture, TheMainMenusAttachedFilesAndOriginReachTheSelectedReservation) {
  test::RecordedComposeItemActions actions;
  services.actions = &actions;
  // Gives the reservation an origin, without which the origin command would have nothing to lead
  // to.
  Item(first)->Room = 7;
  const std::string file = dynamic_cast<CSendMailToDoItem*>(Item(first))->GetFilePath().filename().string();
  Select({});
  page->SelectionHandling();
  // Set to the opposite of the expected answer, so a call that leaves it untouched fails the
  // check.
  bool enabled = true;
  ASSERT_TRUE(dialog->UpdateMainCommand(kCmdAttachedFiles, enabled));
  EXPECT_FALSE(enabled);
  ASSERT_TRUE(dialog->UpdateMainCommand(kCmdReservationOrigin, enabled));
  EXPECT_FALSE(enabled);

  for (const uint32_t main : {kCmdAttachedFiles, kCmdReservationOrigin}) {
    SCOPED_TRACE(main);
    // (A change of the list empties the command list until the next selection.)
    Select({u"メール送信 first"});
    page->SelectionHandling();
    enabled = false;
    ASSERT_TRUE(dialog->UpdateMainCommand(main, enabled));
    EXPECT_TRUE(enabled);
    dialog->RunMainCommand(main);
  }
  EXPECT_EQ(actions.Calls(), (std::vector<std::string>{"attach " + file, "origin " + file}));
  // The recorder is local to this test while the page lives until TearDown, so the pointer is
  // cleared here.
  services.actions = nullptr;
}

TEST_F(ToDoTreeFixture, DeleteRemovesReservationsClearsServerFlagsClosesEditorsAndSaves) {
  Select({u"メール受信 03/04 05:06 Lunch", u"メール送信 first", u"メール送信 editing"});
  // The answer has to be in place before the command asks its question.
  prompt.Answer(true);
  page->OnDelete();
  EXPECT_EQ(prompt.History().front().text, kToDoDeleteQuestion);
  EXPECT_EQ(Item(first), nullptr);
  EXPECT_EQ(Item(editing), nullptr);
  // Only the reservation being edited has its window closed; first is deleted without such a call.
  EXPECT_EQ(composeCalls, std::vector<std::string>{"close " + std::to_string(editing)});
  for (const ShownRow& row : Rows()) {
    EXPECT_NE(row.text, u"メール受信 03/04 05:06 Lunch");
    EXPECT_NE(row.text, u"メール送信 first");
  }
  // Both files hold the change.
  CToDoList reloaded;
  (void)LoadToDoList(reloaded, env.Data());
  // Seven reservations less the two deleted ones. The server mail is not counted here, since it
  // lives in the other file.
  EXPECT_EQ(reloaded.Size(), 5u);
  CReceiveMailLists lists(env.Data());
  ASSERT_TRUE(lists.Load());
  // The mail itself stays in its list; deleting the row takes away the download reservation alone.
  const CReceiveMailItem* lunch = lists.GetList(1, false)->FindByUIDL("u1");
  ASSERT_NE(lunch, nullptr);
  EXPECT_EQ(lunch->Flags & RMI_DOWNLOAD_RESERVED, 0u);
}

TEST_F(ToDoTreeFixture, CancelDeletesNothing) {
  Select({u"メール送信 first"});
  prompt.Answer(false);
  page->OnDelete();
  EXPECT_NE(Item(first), nullptr);
}

TEST_F(ToDoTreeFixture, ItemsAnAccessTookAfterTheBuildAreNeitherDeletedNorChanged) {
  Select({u"メール送信 first", u"メール送信 held"});
  // The access takes "first" while the page still shows it.
  Item(first)->Stat |= CToDoItem::kTaken;
  page->SetRunKindOfSelection(CToDoItem::kAccessAfterNext);
  // The taken item is skipped without stopping the change for the other selected one.
  EXPECT_EQ(Item(first)->Pend, 0u);
  EXPECT_EQ(Item(held)->Pend, CToDoItem::kAccessAfterNext);
  Select({u"メール送信 held"});
  Item(held)->Stat |= CToDoItem::kTaken;
  prompt.Answer(true);
  page->OnDelete();
  EXPECT_NE(Item(held), nullptr);
  EXPECT_NE(Item(first), nullptr);
  bool told = false;
  // The message is looked for anywhere in the history, so its place among the other prompts does
  // not matter.
  for (const auto& asked : prompt.History()) told = told || asked.text == kToDoItemsHeldMessage;
  EXPECT_TRUE(told);
}

// An access that has taken the account's idle reservations leaves nothing
// to order: the order dialog does not open.
TEST_F(ToDoTreeFixture, TheOrderDialogOpensOnlyWithAReservationToOrder) {
  for (const bool taken : {true, false}) {
    SCOPED_TRACE(taken ? "taken" : "idle");
    // Selected while the reservation is still idle and therefore has a row.
    Select({u"メール送信 first"});
    // The account's other idle reservation is taken too.
    if (taken) {
      Item(first)->Stat |= CToDoItem::kTaken;
      Item(held)->Stat |= CToDoItem::kTaken;
    }
    bool opened = false;
    // The order dialog would block OnOrder. This timer fires inside the dialog's own event loop,
    // notes that it opened and closes it so that the call returns.
    QTimer::singleShot(0, [&opened] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened = true;
        modal->close();
      }
    });
    page->OnOrder();
    // Without a dialog the timer is still pending. It has to run now, while the flag it refers to
    // exists and before the next pass could be closed by it.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, !taken);
    // Hands both reservations back, so the second pass finds something to order.
    Item(first)->Stat &= ~CToDoItem::kTaken;
    Item(held)->Stat &= ~CToDoItem::kTaken;
  }
}

TEST_F(ToDoTreeFixture, ResendAndStopResend) {
  Select({u"メール送信 older"});
  prompt.Answer(true);
  page->OnResend();
  EXPECT_EQ(Item(older)->Stat & CToDoItem::kSent, 0u);
  EXPECT_EQ(Item(older)->Pend, 0u);
  // Back under its account, and now it can be stopped.
  EXPECT_LT(RowOf(u"メール送信 older"), RowOf(u"two@example.jp"));
  Select({u"メール送信 older"});
  QMenu* popup = page->ShowContextMenu(page->SelectedItems());
  EXPECT_TRUE(FindCommandItem(popup, kCmdTCCStopResend)->isEnabled());
  prompt.Answer(true);
  page->OnStopResend();
  // Stopping puts the sent mark back; it does not delete the reservation.
  EXPECT_NE(Item(older)->Stat & CToDoItem::kSent, 0u);
  // A never-sent reservation is not stopped.
  Select({u"メール送信 first"});
  // The question, if one came, would be answered yes, so the unchanged state does not come from a
  // refusal by the user.
  prompt.Answer(true);
  page->OnStopResend();
  EXPECT_EQ(Item(first)->Stat & CToDoItem::kSent, 0u);
}

// "再送信する" asks the run kind (from kind 0) when the user wants to be
// asked; a cancel there leaves the reservation sent.
TEST_F(ToDoTreeFixture, ResendAsksTheRunKindWhenTheUserWantsToBeAsked) {
  // Returns a fixed choice, with no value meaning cancel, and records the kind offered as the
  // starting point.
  struct KindAnswer final : ReservationKindChooser {
    std::optional<uint32_t> answer;
    std::vector<uint32_t> asked;
    std::optional<uint32_t> ChooseKind(uint32_t kind, bool cancelAllowed) override {
      EXPECT_TRUE(cancelAllowed);
      asked.push_back(kind);
      return answer;
    }
  };
  struct Case {
    const char* name;
    bool askKind;  // ReservationMessage
    std::optional<uint32_t> answer;
    size_t questions;
    bool sent;
    uint32_t pend;
  };
  // The last case has 3 ready as an answer, yet the reservation ends with 0, which shows that the
  // chooser was not consulted.
  const Case cases[] = {
      {"asked, the timer access chosen", true, 2u, 1, false, 2},
      {"asked, cancelled", true, std::nullopt, 1, true, 0},
      {"not asked", false, 3u, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      CToDoListHandle handle(toDo);
      CToDoItem* item = LockToDoList(handle).FindById(older);
      // An earlier pass may have made the reservation unsent, so each pass starts again from sent
      // and kind 0.
      item->Stat |= CToDoItem::kSent;
      item->Pend = 0;
    }
    KindAnswer chooser;
    chooser.answer = c.answer;
    const ReservationServices reservation{toDo, saves, chooser, c.askKind, [] {}, [](const Failure&) {}};
    services.reservation = [&reservation] { return &reservation; };
    page->OnToDoListChanged();
    Select({u"メール送信 older"});
    prompt.Answer(true);
    page->OnResend();
    // One question gives a list holding a single 0, no question gives an empty list. This checks
    // the number of questions and the starting kind together.
    EXPECT_EQ(chooser.asked, std::vector<uint32_t>(c.questions, 0u));
    EXPECT_EQ((Item(older)->Stat & CToDoItem::kSent) != 0, c.sent);
    EXPECT_EQ(Item(older)->Pend, c.pend);
    // The service refers to objects of this pass, so it is removed before they go out of scope.
    services.reservation = nullptr;
  }
}

// A reservation given up (every recipient refused, or too many failed
// accesses) is marked, does not look as if the next access ran it, and
// "再送信する" makes it runnable with what gave it up forgotten.
TEST_F(ToDoTreeFixture, AGivenUpReservationIsMarkedAndResendRunsItAgain) {
  struct Case {
    const char* name;
    std::vector<std::string> refused;
    int32_t attempts;
  };
  const Case cases[] = {
      {"every recipient refused", {"nobody@example.net"}, 1},
      {"five accesses without finishing", {}, SendReservation::kMaxSendAttempts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      CToDoListHandle handle(toDo);
      auto* item = dynamic_cast<CSendMailToDoItem*>(LockToDoList(handle).FindById(first));
      // The second pass marks the reservation again after the first one made it runnable, so both
      // reasons go through the same steps.
      item->Stat |= CToDoItem::kGivenUp;
      item->record.refused = c.refused;
      item->record.attempts = c.attempts;
      item->record.delivered = {"0 amy@example.net"};
    }
    page->OnToDoListChanged();
    const int row = RowOf(u"[送信中止] メール送信 first");
    ASSERT_GE(row, 0);
    EXPECT_FALSE(Rows()[static_cast<size_t>(row)].secondFont);
    Select({u"[送信中止] メール送信 first"});
    QMenu* popup = page->ShowContextMenu(page->SelectedItems());
    // A given-up reservation was not sent, yet it is offered for sending again and not for
    // stopping.
    EXPECT_TRUE(FindCommandItem(popup, kCmdTCCResend)->isEnabled());
    EXPECT_FALSE(FindCommandItem(popup, kCmdTCCStopResend)->isEnabled());

    prompt.Answer(true);
    page->OnResend();
    const auto* item = dynamic_cast<CSendMailToDoItem*>(Item(first));
    EXPECT_TRUE(item->IsRunnable());
    EXPECT_TRUE(item->record.refused.empty());
    EXPECT_EQ(item->record.attempts, 0);
    // Who got it already does not get it twice.
    EXPECT_EQ(item->record.delivered, std::vector<std::string>{"0 amy@example.net"});
    EXPECT_TRUE(Rows()[static_cast<size_t>(RowOf(u"メール送信 first"))].secondFont);
    // The state reaches TODOLIST.DAT.
    CToDoList reloaded;
    (void)LoadToDoList(reloaded, env.Data());
    // Reads a fresh list from disk, so a state changed in memory alone would not pass.
    for (const auto& saved : reloaded.Items()) EXPECT_FALSE(saved->IsGivenUp());
  }
}

// A sent mail sent again in the same run goes to its recipients again.
TEST_F(ToDoTreeFixture, ResendingASentMailForgetsWhoGotIt) {
  {
    CToDoListHandle handle(toDo);
    dynamic_cast<CSendMailToDoItem*>(LockToDoList(handle).FindById(older))->record.delivered = {"0 amy@example.net"};
  }
  Select({u"メール送信 older"});
  prompt.Answer(true);
  page->OnResend();
  // A sent mail loses its list of recipients served, while a given-up one keeps it: the first is a
  // new round to everyone, the second finishes an interrupted one.
  EXPECT_TRUE(dynamic_cast<CSendMailToDoItem*>(Item(older))->record.delivered.empty());
}

// The reasons name the Access dialog's ticks: with the dialog closed the
// command asks for it; with it open, the reasons follow its ticks as they
// stand (a server-mail delete of unread mail adds its own).
TEST_F(ToDoTreeFixture, WhyNotDoneAnswersAgainstTheOpenAccessDialog) {
  const std::u16string unticked =
      u"アクセスのダイアログボックスの「予約」のチェックが外れています。予約実行するにはこの項目のチェックをつけてください。\r\n\r\n";
  const std::u16string notChosen =
      u"この項目を実行するアカウントがアクセスのダイアログボックスで選ばれていません。アカウント欄でチェックをつけてください。\r\n\r\n";
  const std::u16string unread =
      u"読み取りが完了していないため、今回のアクセスでは削除は行われません。この項目は、読み取りが完了したあと、その次の回のアクセスで実行されます。\r\n\r\n";
  const std::u16string none = u"予約実行しない要因はみつかりませんでした。\r\n\r\n";
  struct Case {
    const char* name;
    bool dialogOpen;
    bool reservations;
    std::vector<uint32_t> accounts;
    const char16_t* row;
    std::u16string told;  // the message, or the reason dialog's text
  };
  // Several reasons appear one after the other in a fixed order: the cleared reservations tick,
  // the unchosen account, then the unread mail. With no reason the text says so and is not left
  // empty.
  const Case kCases[] = {
      {"dialog closed", false, true, {1}, u"メール送信 first",
       u"アクセスのダイアログボックスを開いた状態で、このメニューを選び直してください。"},
      {"dialog closed, server mail", false, true, {1}, u"メール受信 03/04 05:06 Lunch",
       u"アクセスのダイアログボックスを開いた状態で、このメニューを選び直してください。"},
      {"open, all ticked", true, true, {1}, u"メール送信 first", none},
      {"open, 予約 cleared", true, false, {1}, u"メール送信 first", unticked},
      {"open, account unticked", true, true, {2}, u"メール送信 first", notChosen},
      {"open, both", true, false, {}, u"メール削除 03/04 05:06 Unread", unticked + notChosen + unread},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AccessChoice open;
    open.reservations = c.reservations;
    open.accounts = c.accounts;
    services.accessChoice = [&]() -> std::optional<AccessChoice> {
      return c.dialogOpen ? std::optional<AccessChoice>(open) : std::nullopt;
    };
    // Lets the page take up the new ticks before the row is selected and the question asked.
    page->OnAccessStateChanged();
    Select({c.row});
    QString shown;
    bool reasonShown = false;
    if (c.dialogOpen) {
      // Set up before the command, because the reason dialog blocks it until rejected. The text is
      // copied out first, as the widget may not outlive the call.
      test::WhenDialogNamed(QStringLiteral("1546"), [&](QWidget* dialog) {
        reasonShown = true;
        if (auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1674"))) shown = text->toPlainText();
        static_cast<QDialog*>(dialog)->reject();
      });
    }
    const size_t asked = prompt.History().size();
    page->OnWhyNotDone();
    if (c.dialogOpen) {
      EXPECT_TRUE(reasonShown);
      // The edit box shows each CR LF as one line break.
      EXPECT_EQ(shown.remove(QChar(u'\r')), QString::fromStdU16String(c.told).remove(QChar(u'\r')));
      // The reasons come in their own dialog, so no message may be added beside it.
      EXPECT_EQ(prompt.History().size(), asked);
    } else {
      ASSERT_EQ(prompt.History().size(), asked + 1);
      EXPECT_EQ(prompt.History().back().text, c.told);
    }
  }
}

// A row is drawn as carried out next only while the Access dialog is open
// and its ticks take it in.
TEST_F(ToDoTreeFixture, RowsFollowTheOpenAccessDialog) {
  struct Case {
    const char* name;
    std::optional<AccessChoice> open;
    bool secondFont;
  };
  AccessChoice cleared;
  cleared.reservations = false;
  cleared.accounts = {1};
  // The fixture's choice ticks account 1, to which both checked rows belong. Each other case takes
  // away one condition and must cost both rows the second font.
  const Case kCases[] = {
      {"dialog open", choice, true},
      {"dialog closed", std::nullopt, false},
      {"予約 cleared", cleared, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    services.accessChoice = [&]() { return c.open; };
    page->OnAccessStateChanged();
    // One send and one server reservation, since they come from different lists.
    for (const char16_t* row : {u"メール送信 first", u"メール受信 03/04 05:06 Lunch"}) {
      EXPECT_EQ(Rows()[static_cast<size_t>(RowOf(row))].secondFont, c.secondFont) << Utf16ToUtf8(row);
    }
  }
}

TEST_F(ToDoTreeFixture, APurgeBetweenTwoPaintsReadsNoFreedItem) {
  // Paints once before the purge, so the page has already drawn the items that are about to be
  // freed.
  page->viewport()->grab();
  Select({u"メール送信 older", u"メール送信 newer"});
  {
    // The purge at the end of an access frees sent items; the page hears
    // of it only at the next idle pass.
    CToDoListHandle handle(toDo);
    // The given time lies far beyond March 2026 plus one day, so both sent reservations are old
    // enough to be freed.
    LockToDoList(handle).PurgeExecuted(4000000000, PurgeSettings{true, 1});
  }
  ASSERT_EQ(Item(older), nullptr);
  // Drops the cached texts, which makes the next paint ask for them again while the rows still
  // stand for freed items.
  page->ResetTextCache();
  const QPixmap painted = page->viewport()->grab();
  EXPECT_FALSE(painted.isNull());
  (void)Rows();
  // The menu and a command over the vanished rows find nothing to change.
  QMenu* popup = page->ShowContextMenu(page->SelectedItems());
  // The entry is still enabled because the rows have not been rebuilt. The command then looks for
  // the items, finds none and leaves the list as it is.
  EXPECT_TRUE(FindCommandItem(popup, kCmdTCCResend)->isEnabled());
  prompt.Answer(true);
  page->OnResend();
  EXPECT_EQ(Item(older), nullptr);
  // Only this notice rebuilds the rows and removes those of the purged reservations.
  page->OnToDoListChanged();
  for (const ShownRow& row : Rows()) EXPECT_NE(row.text, u"メール送信 older");
}

}  // namespace
}  // namespace taruvo
