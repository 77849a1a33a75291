// The marks page: the mailboxes it lists per browse mode in tree order, and
// clearing a mark in real stores, a locked one skipped and told.
#include "ui/controlcenter/CMarkTree.h"

#include <gtest/gtest.h>

#include "appcore/mailboxtree/CSelectorData.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "store/files/DataFolder.h"
#include "store/files/MAILADDATA.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/MailboxTreeService.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterMenu.h"
#include "ui/controlcenter/SVTRNode.h"
#include "ui/settings/MailWindowSettings.h"
#include "tests/support/ui/RecordingControlCenterServices.h"

namespace taruvo {
namespace {

// Puts a CR before each LF, so mail text can be written below with plain LFs; a CR already in the
// input would end up doubled. The fixture that uses it swaps its own registry, tree and services
// into the global slots. The tests then set a view mode, send the dialog a notice and compare the
// page's rows, or run the clear command and read the flags back from a store on disk.
std::string MarkTreeCrLf(std::string_view lf) {
  std::string out;
  for (const char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The global slots point at members of this fixture while a test runs, so the earlier values are
// kept here and put back in TearDown(). `rooms` must stay declared before `tree`, which is given
// its address.
struct MarkTreeFixture : testing::Test {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  CRoomInfoArray rooms;
  CRoomInfoArray* previousRooms = nullptr;
  CSelectorData tree{&rooms};
  const MailboxTree* previousTree = nullptr;
  test::RecordingControlCenterServices services;
  ControlCenterServices* previousServices = nullptr;
  AppSettings settings;
  std::unique_ptr<CTCCDialog> dialog;
  uint32_t storeRoom = 0;

  void SetUp() override {
    ASSERT_TRUE(SetDataFolder(dir.Path()));
    previousRooms = SetRoomRegistry(&rooms);
    previousTree = SetMailboxTree(&tree);
    previousServices = SetControlCenterServices(&services);
    SetMailWindowSettings(MailWindowSettings{});
    ResetSettings(settings);
    // Five mailboxes of known counts; the tree lists them as 5, 3, 2, 6, 4.
    struct Room {
      uint32_t id;
      const char16_t* name;
      uint32_t unread, check, heart;
    };
    // Unread articles are in two and four, check marks in three and four, hearts in five only, and
    // six has none. Four therefore shows up under two modes and six under neither of them.
    for (const Room& r : {Room{2, u"two", 1, 0, 0}, Room{3, u"three", 0, 4, 0}, Room{4, u"four", 2, 1, 0},
                          Room{5, u"five", 0, 0, 3}, Room{6, u"six", 0, 0, 0}}) {
      CRoomInfo* room = rooms.GetRoom(r.id, true);
      room->name = r.name;
      room->counts[static_cast<size_t>(RoomCount::Records)] = 10;
      room->counts[static_cast<size_t>(RoomCount::Unread)] = r.unread;
      room->counts[static_cast<size_t>(RoomCount::Check)] = r.check;
      room->counts[static_cast<size_t>(RoomCount::Heart)] = r.heart;
    }
    std::vector<std::u16string> problems;
    // A line starting with 2 is a mailbox followed by its id, one starting with 1 opens a folder
    // with its name and expanded flag, and "0" closes it. Mailboxes 3 and 2 thus lie inside the
    // collapsed folder F, and the page must list them all the same.
    tree.ReadLines(std::vector<std::u16string>{u"25", u"1F\t0", u"23", u"22", u"0", u"26", u"24"}, problems);
  }
  void TearDown() override {
    // The global pointer is cleared before the dialog dies, and the dialog goes while the
    // services, tree and registry it worked with are still in place.
    SetControlCenterDialog(nullptr);
    dialog.reset();
    SetMailWindowSettings(MailWindowSettings{});
    SetControlCenterServices(previousServices);
    SetMailboxTree(previousTree);
    SetRoomRegistry(previousRooms);
  }
  // Kept out of SetUp() so that a test can first add the store room or choose the mode the page
  // starts in.
  void MakeDialog() {
    dialog = std::make_unique<CTCCDialog>(settings);
    SetControlCenterDialog(dialog.get());
  }
  // Page 1 of the dialog is the mark page. The cast is unchecked, and MakeDialog() must have run.
  CMarkTree& Page() const { return static_cast<CMarkTree&>(*dialog->Page(1)); }
  // Replaces the window settings with defaults apart from the mode. A dialog that already exists
  // follows only after a kTCCBrowseMode notice, which the tests send themselves.
  void SetMode(int mode) {
    MailWindowSettings s;
    s.viewModeCurrent = mode;
    SetMailWindowSettings(s);
  }
  // Row 0 is the heading that names the mark, so the first label is never a mailbox.
  std::vector<std::u16string> Labels() const {
    std::vector<std::u16string> labels;
    for (int row = 0; row < Page().GetRowCount(); ++row) {
      labels.push_back(static_cast<CSVTRNode*>(Page().GetRowItem(row)->data)->GetName());
    }
    return labels;
  }
  // Gives -1 when no row has the label, which the tests use to show that a mailbox has left the
  // page.
  int RowOf(std::u16string_view label) const {
    for (int row = 0; row < Page().GetRowCount(); ++row) {
      if (static_cast<CSVTRNode*>(Page().GetRowItem(row)->data)->GetName() == label) return row;
    }
    return -1;
  }

  // The receiving room imports three mails; the first two get the check
  // mark, the third a heart; it joins the tree at its end.
  void MakeStoreRoom() {
    CRoomInfo* receiving = rooms.GetTempRoom(true);
    ASSERT_NE(receiving, nullptr);
    receiving->name = u"受信箱";
    storeRoom = receiving->id;
    std::filesystem::create_directories(dir / "NEW");
    // Each file gets a ten-digit name such as 0000000001.ne$ and holds a block of headers, an
    // empty line and then the mail itself. The number n runs through the sender, subject, ids and
    // time, so the three mails differ in each of them.
    for (int n = 1; n <= 3; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "%010d.ne$", n);
      const std::string mail = "From: s" + std::to_string(n) + "@example.com\nSubject: m" + std::to_string(n) +
                               "\nMessage-ID: <mark" + std::to_string(n) + "@example.com>\n\nbody\n";
      test::WriteFileBytes(dir / "NEW" / name, "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U" +
                                                   std::to_string(n) + "\r\nTaruvo-Time: " +
                                                   std::to_string(1700000000 + n) + "\r\n\r\n" + MarkTreeCrLf(mail));
    }
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*receiving);
    ASSERT_TRUE(handle && handle->Lock(CDemmandLoadHandle::LockMode::Exclusive));
    auto* store = dynamic_cast<CMailArticleData*>(handle->Object());
    ASSERT_NE(store, nullptr);
    (void)store->ImportPending();
    ASSERT_EQ(store->GetRecordCount(), 3u);
    (void)store->SetRecordFlag(*store->GetRecord(0), MailFlag::kCheck, true);
    (void)store->SetRecordFlag(*store->GetRecord(1), MailFlag::kCheck, true);
    (void)store->SetRecordFlag(*store->GetRecord(2), MailFlag::kHeart, true);
    // The page goes by the counts in the registry, so the marks just set in the store have to be
    // published there before the mailbox can be listed.
    store->PublishCounts(false);
    // The exclusive lock must be gone before the tests run the clear command, which skips a store
    // that another holder has locked.
    handle->Unlock(0);
    ASSERT_TRUE(handle->Release());
    (void)tree.AddRoomNode(storeRoom);
  }
  // Opens the store afresh and returns one masked value per record, in record order. If the store
  // cannot be opened the list is empty, so a comparison with three expected values fails instead
  // of passing unnoticed.
  std::vector<uint32_t> StoredFlags(uint32_t mask) {
    std::vector<uint32_t> flags;
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*rooms.GetRoom(storeRoom, false));
    auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
    for (size_t i = 0; store && i < store->GetRecordCount(); ++i) flags.push_back(store->GetRecord(i)->flags & mask);
    if (handle) (void)handle->Release();
    return flags;
  }
};

TEST_F(MarkTreeFixture, ListsTheMailboxesWithTheModesMarkInTreeOrder) {
  struct Case {
    const char* name;
    int mode;
    std::vector<std::u16string> labels;
  };
  const Case cases[] = {
      {"unread", 100, {u"未読", u"two", u"four"}},
      {"check", 600, {u"チェック", u"three", u"four"}},
      {"heart", 800, {u"ハート", u"five"}},
      {"spade: none", 700, {u"スペード"}},
      {"a mode without a mark", 400, {u"？マークのあるウィンドウの一覧は表示できません"}},
  };
  MakeDialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(c.mode);
    dialog->Notify(kTCCBrowseMode);
    EXPECT_EQ(Labels(), c.labels);
  }
  // The loop ended in mode 400, which has no mark, so the list is empty at this point.
  EXPECT_EQ(Page().RoomList(), std::vector<uint32_t>{}) << "no list in a mode without a mark";
  SetMode(100);
  dialog->Notify(kTCCBrowseMode);
  // The room list holds all five mailboxes in tree order, not just the two that have unread
  // articles and get a row.
  EXPECT_EQ(Page().RoomList(), (std::vector<uint32_t>{5, 3, 2, 6, 4}));
  EXPECT_EQ(dialog->GetMarkRoomList(), Page().RoomList()) << "the list the next-article commands walk";

  // A mailbox whose last unread article was read leaves at the next notice
  // that includes the unread flag, and only then.
  rooms.GetRoom(2, false)->counts[static_cast<size_t>(RoomCount::Unread)] = 0;
  dialog->Notify(kTCCArticleFlags, 0x4);
  // The count is already 0, but 0x4 does not include the unread flag, so the row stays right below
  // the heading. The notice with 0x40 removes it.
  EXPECT_EQ(RowOf(u"two"), 1);
  dialog->Notify(kTCCArticleFlags, 0x40);
  EXPECT_EQ(Labels(), (std::vector<std::u16string>{u"未読", u"four"}));
}

TEST_F(MarkTreeFixture, ClearingAMarkChangesExactlyThatFlagInTheStores) {
  MakeStoreRoom();
  SetMode(600);
  MakeDialog();
  ASSERT_GE(RowOf(u"受信箱"), 0);
  Page().SetRowSelected(RowOf(u"受信箱"), true);
  // Three has a check count in the registry but no mails were imported for it; selecting it as
  // well adds no second prompt.
  Page().SetRowSelected(RowOf(u"three"), true);
  prompt.Answer(true);
  Page().OnPageCommand(kCmdTCCClearMarks);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"選択されたウィンドウの中のすべてのアーティクルのチェックマークをクリアします。");
  // The first two records lose their check mark. The heart is in the mask to show that the third
  // record's other flag survives.
  EXPECT_EQ(StoredFlags(MailFlag::kCheck | MailFlag::kHeart), (std::vector<uint32_t>{0, 0, MailFlag::kHeart}));
  EXPECT_EQ(RowOf(u"受信箱"), -1) << "the page follows the cleared count";

  // Search results only stop counting; the store is not touched.
  rooms.GetRoom(3, false)->searchValid = 1;
  rooms.GetRoom(3, false)->counts[static_cast<size_t>(RoomCount::SearchHits)] = 2;
  SetMode(300);
  dialog->Notify(kTCCBrowseMode);
  Page().SetRowSelected(RowOf(u"three"), true);
  prompt.Answer(true);
  Page().OnPageCommand(kCmdTCCClearMarks);
  EXPECT_EQ(rooms.GetRoom(3, false)->searchValid, 0u);
  EXPECT_EQ(RowOf(u"three"), -1);
}

TEST_F(MarkTreeFixture, NewAsksTwiceAndALockedStoreIsSkippedAndTold) {
  MakeStoreRoom();
  SetMode(800);
  MakeDialog();
  Page().SetRowSelected(RowOf(u"受信箱"), true);
  // Another holder keeps the store locked.
  std::unique_ptr<CDemmandLoadHandle> holder = OpenRoomIndex(*rooms.GetRoom(storeRoom, false));
  // A shared lock held elsewhere is enough to keep the command from changing this store.
  ASSERT_TRUE(holder && holder->Lock(CDemmandLoadHandle::LockMode::Shared));
  prompt.Answer(true);
  Page().OnPageCommand(kCmdTCCClearMarks);
  // The first prompt is the question, the second the message that names the skipped mailbox.
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[1].kind, "message");
  EXPECT_NE(prompt.History()[1].text.find(u"受信箱"), std::u16string::npos);
  // The holder lets go before the flags are read back, so the check below sees the store with no
  // other handle on it.
  holder->Unlock(0);
  ASSERT_TRUE(holder->Release());
  EXPECT_EQ(StoredFlags(MailFlag::kHeart), (std::vector<uint32_t>{0, 0, MailFlag::kHeart})) << "nothing changed";

  SetMode(200);
  dialog->Notify(kTCCBrowseMode);
  // Row 0 is the heading, which is enough of a selection for the command to ask. Answering no adds
  // just one prompt to the two already recorded, so the second question is never reached.
  Page().SetRowSelected(0, true);
  prompt.Answer(false);
  Page().OnPageCommand(kCmdTCCClearMarks);
  ASSERT_EQ(prompt.History().size(), 3u);
  EXPECT_EQ(prompt.History()[2].kind, "okcancel") << "the warning comes first; cancel stops there";
}

}  // namespace
}  // namespace taruvo
