// Stored mail and the lists of mails left on the servers, through the real
// lists and rooms: a whole mail fetched on request replaces its head-only
// copy in another room (marks, place and server item follow, also after a
// crash at any write), a repeat of a head only is dropped, download
// reservations go to the lists and back, and the chosen articles' items are
// listed for the user.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CXXFile.h"
#include "platform/outcome/Outcome.h"
#include "store/files/DataFolder.h"
#include "store/files/KillPoints.h"
#include "store/files/MarkCodes.h"
#include "store/files/StoreTexts.h"
#include "store/import/ArticleAccept.h"
#include "store/import/ImportServices.h"
#include "store/import/NewMailImport.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CArticleNumberConverter.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ServerMailItems.h"
#include "store/room/RecordChanges.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/MailDownloadDialog.h"
#include "store/services/SortedMailServerNotes.h"
#include "store/services/StoreClock.h"
#include "store/services/StoreNotices.h"
#include "tests/support/store/RecordingStoreServices.h"
#include "tests/support/KillInChild.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/servermails/ServerListsSortedNotes.h"
#include "transfer/servermails/ServerMailListsLookup.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// A queue file of the access: type line, internal lines, the mail.
std::string Queued(std::string_view type, int n, std::string_view uidl, std::string_view messageId,
                   std::string_view body) {
  // The first empty line ends the internal lines; the mail's own header follows. n moves
  // Taruvo-Time alone, so files queued with different n share one Date, which lets tests use one
  // record's date for several server items. An empty body makes a mail of nothing but its head.
  return std::string(type) + "\r\nMy-Account: me@example.com\r\nPOP3-UIDL: " + std::string(uidl) +
         "\r\nTaruvo-Time: " + std::to_string(1700000000 + n) +
         "\r\n\r\nFrom: sender@example.com\r\nDate: Mon, 5 Jun 2023 10:20:30 +0900\r\nMessage-ID: " +
         std::string(messageId) + "\r\nSubject: mail\r\n\r\n" + std::string(body);
}

constexpr uint32_t kMarks = MailFlag::kCheck | MailFlag::kSpade | MailFlag::kDiamond;

// Each test gets its own data folder, registry, account and server lists, and works through
// process-wide pointers to them. SetUp installs those and keeps what was there; TearDown puts it
// back. Tests write queue files, import them and then compare the records with the server items
// read back from disk.
class StoredMailServerItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(m_dir / "LOG");
    fs::create_directory(m_dir / "NEW");
    ASSERT_TRUE(SetDataFolder(m_dir.Path()));
    m_previousRegistry = SetRoomRegistry(&m_registry);
    SetTimeClearNew(0);
    auto account = std::make_unique<CAccountData>();
    account->Address = u"me@example.com";
    m_accountId = m_accounts.Add(std::move(account))->ID;
    ResetLists();
    m_previousNotices = SetStoreNotices(&m_notices);
  }
  // Runs before the members are destroyed, so no process-wide pointer set here is left to a dead
  // object.
  void TearDown() override {
    SetServerMailLookup(m_previousLookup);
    SetStoreNotices(m_previousNotices);
    SetRoomRegistry(m_previousRegistry);
    SetStoreKillPointHook(nullptr);
  }

  // The lists as a fresh start reads them from INSERVER.DAT.
  void ResetLists() {
    // The installed lookup refers to m_lists, so it is uninstalled and destroyed before the lists
    // are replaced. Only saved changes survive this; whatever was changed in memory alone is lost.
    SetServerMailLookup(m_previousLookup);
    m_lookup.reset();
    m_lists = std::make_unique<CReceiveMailListsContainer>(m_dir.Path());
    m_lists->Lists.Load();
    m_lookup = std::make_unique<ServerMailListsLookup>(*m_lists, m_accounts);
    m_previousLookup = SetServerMailLookup(m_lookup.get());
  }
  // Saves the lists at once. The returned pointer belongs to the list and dies with the next
  // ResetLists or SavedItem; a field set through it afterwards needs another Save to reach the
  // disk.
  CReceiveMailItem* AddServerItem(std::string_view uidl, std::string_view messageId, uint32_t date, uint32_t flags) {
    CReceiveMailList* list = m_lists->Lists.GetList(m_accountId, true);
    std::unique_ptr<CReceiveMailItem> item = list->NewItem();
    item->UIDL = uidl;
    item->MsgID = messageId;
    item->Time = date;
    item->Flags = flags;
    CReceiveMailItem* added = item.get();
    int index = 0;
    (void)list->FindByUIDL(uidl, &index);
    // FindByUIDL was called for the position it writes to index, not for its result, so the item
    // lands where a search for its UIDL looks.
    list->Insert(index, std::move(item));
    EXPECT_TRUE(m_lists->Lists.Save());
    return added;
  }
  // Reloads the lists first, so the answer shows what INSERVER.DAT holds and not what memory held.
  // That makes earlier item pointers invalid, those from a previous SavedItem call too. Null when
  // the account has no list or the list has no such UIDL.
  const CReceiveMailItem* SavedItem(std::string_view uidl) {
    ResetLists();
    const CReceiveMailList* list = m_lists->Lists.GetList(m_accountId, false);
    return list != nullptr ? list->FindByUIDL(uidl) : nullptr;
  }

  // Binary mode keeps the CR LF line ends as given. A name may be used again once an import has
  // taken the earlier file.
  void WriteQueue(std::string_view name, std::string_view bytes) const {
    std::ofstream out(m_dir / "NEW" / std::string(name), std::ios::binary);
    out << bytes;
  }
  // Builds a store of its own from the room's index file, so a second Open of a room checks what
  // was written to disk.
  static std::unique_ptr<CMailArticleData> Open(const CRoomInfo& room) {
    auto store = std::make_unique<CMailArticleData>();
    (void)store->Load(room.GetIndexPath(), StoreText::kIndexFile);
    return store;
  }
  // A room (not receiving) whose articles came through an import of
  // these queue files, each given marks.
  CRoomInfo* RoomWithImported(const std::vector<std::pair<std::string, std::string>>& queue, uint32_t marks) {
    CRoomInfo* room = m_registry.GetRoom(0, true);
    // The room counts as temporary while it imports and becomes an ordinary room afterwards, so a
    // test's later import meets its articles as those of another room.
    room->temporary = 1;
    for (const auto& [name, bytes] : queue) WriteQueue(name, bytes);
    {
      auto store = Open(*room);
      EXPECT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
      std::vector<MAILADDATA*> all;
      for (size_t i = 0; i < store->GetRecordCount(); ++i) all.push_back(store->GetRecord(i));
      RecordChanges(*store).ChangeRecordFlags(all, marks, 0, 0, false);
      EXPECT_TRUE(store->Unload());
    }
    room->temporary = 0;
    return room;
  }
  CRoomInfo* ReceivingRoom() { return m_registry.GetTempRoom(true); }

  // Declared first and so destroyed last, after the objects that work in this folder.
  test::TempDir m_dir;
  test::ScriptedPrompt m_prompt;
  CRoomInfoArray m_registry;
  CAccountArray m_accounts;
  uint32_t m_accountId = 0;
  std::unique_ptr<CReceiveMailListsContainer> m_lists;
  // Refers to *m_lists and is declared after it, so it is destroyed first.
  std::unique_ptr<ServerMailListsLookup> m_lookup;
  test::RecordingStoreNotices m_notices;
  ServerMailLookup* m_previousLookup = nullptr;
  StoreNotices* m_previousNotices = nullptr;
  CRoomInfoArray* m_previousRegistry = nullptr;
};

// The other room holds the head-only copy with marks, and the server item is reserved for
// download. Importing the whole mail has to carry marks and place over to the new record, name the
// replaced article to the sorter, remove it from its room and settle the server item, in memory
// and on disk.
TEST_F(StoredMailServerItemsTest, WholeMailReplacesItsHeadOnlyCopyInAnotherRoom) {
  const std::string head = Queued("Type: Received-Header;New", 1, "U1", "<1@example.com>", "");
  CRoomInfo* r = RoomWithImported({{"0000000001.tt$", head}}, kMarks);
  MAILADDATA copy;
  {
    auto store = Open(*r);
    ASSERT_EQ(store->GetRecordCount(), 1u);
    copy = *store->GetRecord(0);
  }
  AddServerItem("U1", "<1@example.com>", copy.date, RMI_DOWNLOAD_RESERVED | RMI_NEW);
  CRoomInfo* receiving = ReceivingRoom();
  // What the sort after the import is handed: the record that replaces the
  // head-only copy names it. This sorter moves nothing.
  struct RecordingSorter final : MailSorter {
    int Sort(CMailArticleData&, std::vector<MAILAXDATA>& work, int, std::u16string_view) override {
      for (const MAILAXDATA& entry : work) {
        // An entry with both numbers set names the article it replaces; other entries are left out
        // of the record.
        if (entry.roomId != 0 && entry.articleId != 0) replacing.push_back(entry);
      }
      ++runs;
      return 1;
    }
    std::vector<MAILAXDATA> replacing;
    int runs = 0;
  } sorter;
  // Puts the previous sorter back even when an ASSERT leaves the test early; otherwise the
  // process-wide pointer would point at the local sorter above.
  struct SorterInstalled {
    MailSorter* previous;
    ~SorterInstalled() { SetMailSorter(previous); }
  } installed{SetMailSorter(&sorter)};
  // The reserved download: fetched again on request, so without ";New".
  WriteQueue("0000000002.ne$", Queued("Type: Received-Mail", 2, "U1", "<1@example.com>", "the body\r\n"));
  {
    auto store = Open(*receiving);
    EXPECT_EQ(store->ImportPending(), 1);
    ASSERT_EQ(store->GetRecordCount(), 1u);
    const MAILADDATA& whole = *store->GetRecord(0);
    EXPECT_EQ(whole.flags & MailFlag::kContent, MailFlag::kContent);
    EXPECT_EQ(whole.flags & kMarks, kMarks);
    // timestamp2 and number come from the head-only copy, not from the new queue file, so the
    // whole mail takes the copy's place.
    EXPECT_EQ(whole.timestamp2, copy.timestamp2);
    EXPECT_EQ(whole.number, copy.number);
  }
  ASSERT_EQ(sorter.runs, 1);
  ASSERT_EQ(sorter.replacing.size(), 1u);
  EXPECT_EQ(sorter.replacing[0].roomId, r->id);
  EXPECT_EQ(sorter.replacing[0].articleId, copy.id);
  EXPECT_EQ(Open(*r)->GetRecordCount(), 0u);
  EXPECT_EQ(m_notices.removing, std::vector<uint32_t>{r->id});
  // The marks are kept on disk too, and the receiving room's copy is whole.
  {
    auto store = Open(*receiving);
    ASSERT_EQ(store->GetRecordCount(), 1u);
    EXPECT_EQ(store->GetRecord(0)->flags & (kMarks | MailFlag::kContent), kMarks | MailFlag::kContent);
  }
  const CReceiveMailItem* item = SavedItem("U1");
  ASSERT_NE(item, nullptr);
  // Of the three bits checked, the reservation and the new mark are gone and whole is set: the
  // download asked for is done.
  EXPECT_EQ(item->Flags & (RMI_WHOLE | RMI_DOWNLOAD_RESERVED | RMI_NEW), RMI_WHOLE);
  EXPECT_GT(item->TimeSeen, DefaultTimeSeen());
}

TEST_F(StoredMailServerItemsTest, RecollationLeavesAloneWhatIsNotARepeat) {
  struct Case {
    const char* name;
    std::string stored;    // in room R
    std::string incoming;  // arrives in the receiving room
    size_t receivingAfter, roomAfter;
  };
  // The second case differs from the replacement test above mainly by ";New" in the incoming type
  // line, and that alone keeps both copies. The third has the same Message-ID and Date but another
  // UIDL. In the fourth both mails share Message-ID and Date too, yet carry no UIDL and are of the
  // sent type.
  const Case cases[] = {
      {"a head repeat of a whole mail elsewhere is dropped",
       Queued("Type: Received-Mail;New", 1, "U1", "<1@x>", "body\r\n"), Queued("Type: Received-Header", 2, "U1",
                                                                                "<1@x>", ""),
       0, 1},
      {"mail fetched because it was new is never re-collated",
       Queued("Type: Received-Header;New", 1, "U1", "<1@x>", ""),
       Queued("Type: Received-Mail;New", 2, "U1", "<1@x>", "body\r\n"), 1, 1},
      {"another UIDL is another mail", Queued("Type: Received-Header;New", 1, "U1", "<1@x>", ""),
       Queued("Type: Received-Mail", 2, "U2", "<1@x>", "body\r\n"), 1, 1},
      {"sent mail takes no part",
       "Type: Sent-Mail\r\nMy-Account: me@example.com\r\nTaruvo-Time: 1700000001\r\n\r\nFrom: me@example.com\r\n"
       "Date: Mon, 5 Jun 2023 10:20:30 +0900\r\nMessage-ID: <1@x>\r\n\r\n",
       "Type: Sent-Mail\r\nMy-Account: me@example.com\r\nTaruvo-Time: 1700000002\r\n\r\nFrom: me@example.com\r\n"
       "Date: Mon, 5 Jun 2023 10:20:30 +0900\r\nMessage-ID: <1@x>\r\n\r\n",
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse UIDL and Message-ID, so rooms and files of the previous case have to go, or
    // its articles would take part in this one.
    fs::remove_all(m_dir / "LOG");
    fs::create_directory(m_dir / "LOG");
    while (m_registry.size() > 0) m_registry.RemoveRoom(m_registry[0].id);
    CRoomInfo* r = RoomWithImported({{"0000000001.ne$", c.stored}}, 0);
    CRoomInfo* receiving = ReceivingRoom();
    WriteQueue("0000000002.ne$", c.incoming);
    auto store = Open(*receiving);
    (void)store->ImportPending();
    EXPECT_EQ(store->GetRecordCount(), c.receivingAfter);
    EXPECT_EQ(Open(*r)->GetRecordCount(), c.roomAfter);
  }
}

TEST_F(StoredMailServerItemsTest, OfTwoHeadOnlyCopiesOnlyTheFirstIsReplaced) {
  const std::string head = Queued("Type: Received-Header;New", 1, "U1", "<1@example.com>", "");
  CRoomInfo* first = RoomWithImported({{"0000000001.tt$", head}}, MailFlag::kSpade);
  // The same queue name and mail again, after the first import took its file. The marks differ so
  // that the result shows whose were taken.
  CRoomInfo* second = RoomWithImported({{"0000000001.tt$", head}}, MailFlag::kHeart);
  WriteQueue("0000000002.ne$", Queued("Type: Received-Mail", 2, "U1", "<1@example.com>", "body\r\n"));
  auto store = Open(*ReceivingRoom());
  (void)store->ImportPending();
  ASSERT_EQ(store->GetRecordCount(), 1u);
  // Spade without heart: the marks of the second copy are not mixed in, and that copy stays in its
  // room.
  EXPECT_EQ(store->GetRecord(0)->flags & (MailFlag::kSpade | MailFlag::kHeart), MailFlag::kSpade);
  EXPECT_EQ(Open(*first)->GetRecordCount(), 0u);
  EXPECT_EQ(Open(*second)->GetRecordCount(), 1u);
}

TEST_F(StoredMailServerItemsTest, KilledAtAnyWriteOfTheReplacementNothingIsLostOrDoubled) {
  const std::string head = Queued("Type: Received-Header;New", 1, "U1", "<1@example.com>", "");
  CRoomInfo* r = RoomWithImported({{"0000000001.tt$", head}}, kMarks);
  uint32_t date = 0;
  {
    auto store = Open(*r);
    ASSERT_EQ(store->GetRecordCount(), 1u);
    date = store->GetRecord(0)->date;
  }
  AddServerItem("U1", "<1@example.com>", date, RMI_DOWNLOAD_RESERVED);
  const uint32_t receivingId = ReceivingRoom()->id;
  WriteQueue("0000000002.ne$", Queued("Type: Received-Mail", 2, "U1", "<1@example.com>", "the body\r\n"));
  // A snapshot taken before the import. Each step starts from it, so a kill at step 7 is not
  // affected by what the kill at step 6 left behind.
  const fs::path model = m_dir / "MODEL";
  fs::create_directory(model);
  for (const char* name : {"LOG", "NEW"}) fs::copy(m_dir / name, model / name, fs::copy_options::recursive);
  // The lists' files (both generations, and a journal when there is one).
  const auto copyLists = [](const fs::path& from, const fs::path& to) {
    // Old lists files go first: copy_file refuses to overwrite, and a journal from the previous
    // step that the snapshot lacks would otherwise lie beside the restored lists.
    for (const auto& entry : fs::directory_iterator(to)) {
      if (entry.path().filename().string().starts_with("INSERVER.")) fs::remove(entry.path());
    }
    for (const auto& entry : fs::directory_iterator(from)) {
      if (entry.path().filename().string().starts_with("INSERVER.")) {
        fs::copy_file(entry.path(), to / entry.path().filename());
      }
    }
  };
  copyLists(m_dir.Path(), model);

  int killed = 0;
  // Step n kills the child at its nth kill point. The loop ends when a step lies beyond the last
  // one: the child then finishes and RunInChild returns its exit status, 0 when ImportPending
  // answered 1.
  for (int step = 1;; ++step) {
    SCOPED_TRACE("kill at step " + std::to_string(step));
    for (const char* name : {"LOG", "NEW"}) {
      fs::remove_all(m_dir / name);
      fs::copy(model / name, m_dir / name, fs::copy_options::recursive);
    }
    copyLists(model, m_dir.Path());
    ResetLists();
    const int status = test::RunInChild([&] {
      test::ChooseKillStep(step);
      SetStoreKillPointHook(&test::KillAtChosenStep);
      return Open(*m_registry.GetRoom(receivingId, false))->ImportPending() == 1 ? 0 : 1;
    });
    if (status != -SIGKILL) {
      EXPECT_EQ(status, 0);
      break;
    }
    ++killed;
    // The test's own lists were loaded before the child ran. Reloading them and importing again
    // does what a restart after the crash would do.
    ResetLists();
    {
      auto store = Open(*m_registry.GetRoom(receivingId, false));
      (void)store->ImportPending();
      // One record, whole and with the marks, means the second import neither lost the mail nor
      // stored it twice, wherever the first one stopped.
      ASSERT_EQ(store->GetRecordCount(), 1u);
      EXPECT_EQ(store->GetRecord(0)->flags & (kMarks | MailFlag::kContent), kMarks | MailFlag::kContent);
    }
    EXPECT_EQ(Open(*r)->GetRecordCount(), 0u);
    const CReceiveMailItem* item = SavedItem("U1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Flags & (RMI_WHOLE | RMI_DOWNLOAD_RESERVED), RMI_WHOLE);
  }
  // Without this the test would pass even if the hook killed nothing, since the loop would end at
  // step 1.
  EXPECT_GT(killed, 5);
}

TEST_F(StoredMailServerItemsTest, ServerContentMarkFlipsTheReservationAndSavesTheLists) {
  CRoomInfo* receiving = ReceivingRoom();
  WriteQueue("0000000001.tt$", Queued("Type: Received-Header;New", 1, "H1", "<h1@x>", ""));
  WriteQueue("0000000002.tt$", Queued("Type: Received-Header;New", 2, "H2", "<h2@x>", ""));
  WriteQueue("0000000003.ne$", Queued("Type: Received-Mail;New", 3, "W3", "<w3@x>", "body\r\n"));
  WriteQueue("0000000004.ne$",
             "Type: Sent-Mail\r\nMy-Account: me@example.com\r\nTaruvo-Time: 1700000004\r\n\r\nFrom: me@example.com\r\n"
             "Date: Mon, 5 Jun 2023 10:20:30 +0900\r\nMessage-ID: <s4@x>\r\n\r\n");
  auto store = Open(*receiving);
  ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
  ASSERT_EQ(store->GetRecordCount(), 4u);
  const uint32_t date = store->GetRecord(0)->date;
  // The whole mail and the sent mail get items as well, so the checks below show them refused for
  // what they are and not for lack of an item. One date fits the four, as they share a Date line.
  for (const auto& [uidl, id] : {std::pair{"H1", "<h1@x>"}, {"H2", "<h2@x>"}, {"W3", "<w3@x>"}, {"", "<s4@x>"}}) {
    AddServerItem(uidl, id, date, 0);
  }
  MAILADDATA& h1 = *store->GetRecord(0);
  MAILADDATA& h2 = *store->GetRecord(1);
  MAILADDATA& whole = *store->GetRecord(2);
  MAILADDATA& sent = *store->GetRecord(3);
  constexpr uint32_t kServerBits = MailFlag::kServerState1 | MailFlag::kDownloadReserved | MailFlag::kDisplayStateValid;

  MAILADDATA* further[] = {&h2, &whole};
  // Three mails are marked together, two of them heads. Both heads get the reservation, the whole
  // mail keeps its bits, and the to-do notice comes once for the call, not once a mail.
  store->SetMark(MarkCode::kContent, &h1, further);
  EXPECT_EQ(h1.flags & kServerBits, MailFlag::kDownloadReserved | MailFlag::kDisplayStateValid);
  EXPECT_EQ(h2.flags & kServerBits, MailFlag::kDownloadReserved | MailFlag::kDisplayStateValid);
  EXPECT_EQ(whole.flags & kServerBits, 0u);
  EXPECT_EQ(m_notices.toDoChanged, 1u);
  // The test itself has saved nothing since the mark was set, so finding the reservation in the
  // reloaded lists shows that SetMark saves them.
  EXPECT_EQ(SavedItem("H1")->Flags, RMI_DOWNLOAD_RESERVED);
  EXPECT_EQ(SavedItem("H2")->Flags, RMI_DOWNLOAD_RESERVED);
  EXPECT_EQ(SavedItem("W3")->Flags, 0u);

  // The same call again takes the reservation back. SavedItem replaced the lists in between, so it
  // starts from the state read from disk.
  store->SetMark(MarkCode::kContent, &h1, further);
  EXPECT_EQ(h1.flags & kServerBits, MailFlag::kDisplayStateValid);
  EXPECT_EQ(SavedItem("H1")->Flags, 0u);
  EXPECT_EQ(SavedItem("H2")->Flags, 0u);

  // A mail received whole and a sent mail have no content left on a server.
  store->SetMark(MarkCode::kContent, &whole, {});
  store->SetMark(MarkCode::kContent, &sent, {});
  EXPECT_EQ(whole.flags & kServerBits, 0u);
  EXPECT_EQ(sent.flags & kServerBits, 0u);
  EXPECT_EQ(SavedItem("W3")->Flags, 0u);
  // Still two, from the two calls that changed something: marking the whole and the sent mail gave
  // no notice.
  EXPECT_EQ(m_notices.toDoChanged, 2u);
  EXPECT_TRUE(m_prompt.History().empty());
}

TEST_F(StoredMailServerItemsTest, ReserveCancelAndToggleRoundTripThroughTheLists) {
  CRoomInfo* receiving = ReceivingRoom();
  WriteQueue("0000000001.tt$", Queued("Type: Received-Header;New", 1, "H1", "<h1@x>", ""));
  WriteQueue("0000000002.tt$", Queued("Type: Received-Header;New", 2, "H2", "<h2@x>", ""));
  auto store = Open(*receiving);
  ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
  ASSERT_EQ(store->GetRecordCount(), 2u);
  AddServerItem("H1", "<h1@x>", store->GetRecord(0)->date, 0);  // H2 is no longer on the server
  MAILADDATA* records[] = {store->GetRecord(0), store->GetRecord(1)};
  // H2 has no server item, so its flags must stay at this value through the steps.
  const uint32_t unlisted = records[1]->flags;

  using Mode = ServerMailItems::ServerDownloadMode;
  // Reserve comes twice to show that repeating it does not undo it, unlike Toggle, which turns the
  // state left by the step before.
  const struct {
    Mode mode;
    bool reserved;
  } steps[] = {{Mode::Reserve, true}, {Mode::Reserve, true}, {Mode::Cancel, false},
               {Mode::Toggle, true},  {Mode::Toggle, false}, {Mode::Toggle, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.mode));
    ServerMailItems(*store).SyncServerMailList(records, step.mode);
    EXPECT_EQ((records[0]->flags & MailFlag::kDownloadReserved) != 0, step.reserved);
    EXPECT_EQ(records[0]->flags & (MailFlag::kServerState1 | MailFlag::kDisplayStateValid),
              MailFlag::kDisplayStateValid);
    EXPECT_EQ(records[1]->flags, unlisted);
    // Kept in memory until the lists' next save, which writes it.
    {
      // The handle refers to *m_lists, which SavedItem below destroys, so the block has to end
      // first.
      CReceiveMailListsHandle handle(*m_lists);
      ASSERT_TRUE(handle.Lock().Save());
    }
    const CReceiveMailItem* item = SavedItem("H1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ((item->Flags & RMI_DOWNLOAD_RESERVED) != 0, step.reserved);
  }
  // One notice a call, the repeated Reserve included although it leaves the reservation as it was.
  EXPECT_EQ(m_notices.toDoChanged, std::size(steps));
}

// Six mails are chosen and three give a row. G4 drops out because its account is unknown, the sent
// mail because it was not received, and U6 because the list has no item for it. A mail gone from
// the server still gets its row, with gone set.
TEST_F(StoredMailServerItemsTest, ServerMailListShowsOneRowPerChosenMailStillListed) {
  CRoomInfo* receiving = ReceivingRoom();
  WriteQueue("0000000001.tt$", Queued("Type: Received-Header;New", 1, "H1", "<h1@x>", ""));
  WriteQueue("0000000002.ne$", Queued("Type: Received-Mail;New", 2, "W2", "<w2@x>", "body\r\n"));
  // Named sender, encoded subject.
  WriteQueue("0000000003.ne$",
             "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: N3\r\nTaruvo-Time: 1700000003\r\n\r\n"
             "From: =?UTF-8?B?5aSq6YOO?= <taro@example.com>\r\nDate: Mon, 5 Jun 2023 10:20:30 +0900\r\n"
             "Message-ID: <n3@x>\r\nSubject: =?UTF-8?B?5Lu25ZCN?=\r\n\r\nbody\r\n");
  // An account that no longer exists.
  WriteQueue("0000000004.ne$",
             "Type: Received-Mail;New\r\nMy-Account: gone@example.com\r\nPOP3-UIDL: G4\r\nTaruvo-Time: 1700000004\r\n\r\n"
             "From: sender@example.com\r\nDate: Mon, 5 Jun 2023 10:20:30 +0900\r\nMessage-ID: <g4@x>\r\n\r\n");
  WriteQueue("0000000005.ne$",
             "Type: Sent-Mail\r\nMy-Account: me@example.com\r\nTaruvo-Time: 1700000005\r\n\r\nFrom: me@example.com\r\n"
             "Date: Mon, 5 Jun 2023 10:20:30 +0900\r\nMessage-ID: <s5@x>\r\n\r\n");
  // Its account's list no longer holds it.
  WriteQueue("0000000006.ne$", Queued("Type: Received-Mail;New", 6, "U6", "<u6@x>", "body\r\n"));
  auto store = Open(*receiving);
  ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
  ASSERT_EQ(store->GetRecordCount(), 6u);
  const uint32_t date = store->GetRecord(0)->date;
  const uint64_t h1 = AddServerItem("H1", "<h1@x>", date, 0)->ID;
  // Gone from its server since: listed, and said to be gone.
  const uint64_t w2 = AddServerItem("W2", "<w2@x>", date, RMI_GONE)->ID;
  const uint64_t n3 = AddServerItem("N3", "<n3@x>", date, 0)->ID;
  // This item and the next sit in the existing account's list, so a lookup that ignored the mail's
  // account or kind would find them and add rows.
  AddServerItem("G4", "<g4@x>", date, 0);
  AddServerItem("", "<s5@x>", date, 0);
  std::vector<MAILADDATA*> chosen;
  for (size_t i = 0; i < store->GetRecordCount(); ++i) chosen.push_back(store->GetRecord(i));

  test::RecordingMailDownloadDialog dialog;
  MailDownloadDialog* previous = SetMailDownloadDialog(&dialog);
  ServerMailItems(*store).ShowServerMailList(chosen);
  // Restored before the first ASSERT that follows, which could leave the test while the pointer
  // still names the local dialog.
  SetMailDownloadDialog(previous);

  ASSERT_EQ(dialog.shown.size(), 1u);
  const std::vector<MDDITEM>& rows = dialog.shown.front();
  ASSERT_EQ(rows.size(), 3u);
  // The sender text is empty where From holds a bare address; with a name, the name is shown and
  // its encoded words are decoded, like the subject's.
  const struct {
    uint64_t item;
    std::u16string sender, subject;
    uint32_t whole, gone;
  } expected[] = {{h1, u"", u"mail", 0, 0}, {w2, u"", u"mail", 1, 1}, {n3, u"太郎", u"件名", 1, 0}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].accountId, m_accountId);
    EXPECT_EQ(rows[i].itemId, expected[i].item);
    // Rows keep the order of the chosen mails, and the three that qualify are records 0 to 2, so i
    // serves for both.
    EXPECT_EQ(rows[i].dateText, PackedDateTimeToShortText(store->GetRecord(i)->date));
    EXPECT_EQ(rows[i].senderText, expected[i].sender);
    EXPECT_EQ(rows[i].subjectText, expected[i].subject);
    EXPECT_EQ(rows[i].contentReceived, expected[i].whole);
    EXPECT_EQ(rows[i].gone, expected[i].gone);
  }
  EXPECT_EQ(m_notices.toDoChanged, 1u);
  EXPECT_TRUE(m_prompt.History().empty());
}

TEST_F(StoredMailServerItemsTest, RefreshImportsPendingMailAndMarksAnEmptyStoreChanged) {
  CRoomInfo* receiving = ReceivingRoom();
  auto store = Open(*receiving);
  // Cleared so that the check below sees what Refresh does with no record in the store and nothing
  // waiting in NEW.
  store->SetChanged(false);
  store->Refresh();
  EXPECT_TRUE(store->IsChanged());
  WriteQueue("0000000001.ne$", Queued("Type: Received-Mail;New", 1, "U1", "<1@x>", "body\r\n"));
  store->Refresh();
  EXPECT_EQ(store->GetRecordCount(), 1u);
  EXPECT_TRUE(fs::is_empty(m_dir / "NEW"));
}

// The sort after an import moves mail out of the receiving room: each moved
// mail's server item is found by its account's address or alias (gone items
// too) and loses "new"; a whole mail's download is done; a seen time never
// set becomes now. INSERVER.DAT read back holds it.
TEST_F(StoredMailServerItemsTest, SortAfterAnImportNotesEachMovedMailOnTheServerLists) {
  m_accounts.Accounts[0]->Aliases.push_back(u"old@example.com");
  std::string viaAlias = Queued("Type: Received-Header;New", 3, "H3", "<h3@x>", "");
  // find returns the first match, which is the My-Account line; the mail thus names the alias
  // while its server item stands in the account's list.
  viaAlias.replace(viaAlias.find("me@example.com"), std::string_view("me@example.com").size(), "old@example.com");
  WriteQueue("0000000001.ne$", Queued("Type: Received-Mail;New", 1, "W1", "<w1@x>", "body\r\n"));
  WriteQueue("0000000002.tt$", Queued("Type: Received-Header;New", 2, "H2", "<h2@x>", ""));
  WriteQueue("0000000003.tt$", viaAlias);
  WriteQueue("0000000004.tt$", Queued("Type: Received-Header;New", 4, "N4", "<n4@x>", ""));
  CRoomInfo* receiving = ReceivingRoom();
  {
    auto store = Open(*receiving);
    ASSERT_TRUE(NewMailImport(*store).ImportNewMailFiles(0));
    ASSERT_EQ(store->GetRecordCount(), 4u);
    ASSERT_TRUE(store->Unload());
  }
  const uint32_t date = Open(*receiving)->GetRecord(0)->date;
  constexpr int64_t kSeenBefore = 1'600'000'000;
  AddServerItem("W1", "<w1@x>", date, RMI_NEW | RMI_DOWNLOAD_RESERVED);
  AddServerItem("H2", "<h2@x>", date, RMI_NEW | RMI_DOWNLOAD_RESERVED | RMI_GONE)->TimeSeen = kSeenBefore;
  AddServerItem("H3", "<h3@x>", date, RMI_NEW);
  AddServerItem("N4", "<other@x>", date, RMI_NEW);  // not this mail: its Message-ID differs
  // Needed for H2's TimeSeen, which was set after AddServerItem had already saved.
  ASSERT_TRUE(m_lists->Lists.Save());

  // notes refers to the present m_lookup, so SavedItem, which replaces it, must not be called
  // until the previous notes are back in place.
  ServerListsSortedNotes notes(*m_lookup, {});
  SortedMailServerNotes* previousNotes = SetSortedMailServerNotes(&notes);
  CRoomInfo* target = m_registry.GetRoom(0, true);
  {
    std::unique_ptr<CDemmandLoadHandle> source = OpenRoomIndex(*receiving);
    std::unique_ptr<CDemmandLoadHandle> into = OpenRoomIndex(*target);
    ASSERT_TRUE(source && into);
    auto* sourceStore = dynamic_cast<CMailArticleData*>(source->Object());
    auto* targetStore = dynamic_cast<CMailArticleData*>(into->Object());
    ASSERT_TRUE(sourceStore && targetStore);
    std::vector<MAILACCDATA> sorted;
    for (size_t i = 0; i < sourceStore->GetRecordCount(); ++i) {
      const MAILADDATA& record = *sourceStore->GetRecord(i);
      sorted.push_back(MAILACCDATA{record, receiving->id, record.id});
    }
    ASSERT_TRUE(into->Lock(CDemmandLoadHandle::LockMode::Exclusive));
    CXXFile log(CTArticleData::kTextBlockSize);
    // The text of the accepted articles is read from the source room through this file, which is
    // closed before the target's lock is given back.
    ASSERT_TRUE(sourceStore->OpenTextForRead(log));
    CArticleNumberConverter converter;
    EXPECT_EQ(ArticleAccept(*targetStore).AcceptArticles(sorted, log, true, converter, nullptr), 1);
    log.Close();
    into->Unlock(0);
  }
  SetSortedMailServerNotes(previousNotes);
  EXPECT_TRUE(m_prompt.History().empty());

  const CReceiveMailItem* whole = SavedItem("W1");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->Flags, RMI_WHOLE);
  EXPECT_GT(whole->TimeSeen, DefaultTimeSeen());
  const CReceiveMailItem* gone = SavedItem("H2");
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->Flags, RMI_DOWNLOAD_RESERVED | RMI_GONE) << "a head only keeps its reservation";
  // A seen time already set stays, while W1's unset one became now.
  EXPECT_EQ(gone->TimeSeen, kSeenBefore);
  EXPECT_EQ(SavedItem("H3")->Flags, 0u) << "found through the alias";
  EXPECT_EQ(SavedItem("N4")->Flags, RMI_NEW);
}

// The import is the mail's taking into a mailbox: its server item stops
// being new (and a whole mail's is whole), whatever the header's Message-ID
// and date read as, so that the next access does not fetch it again; and a
// kill at any point of the import still ends with the mail stored once and
// its item not new.
TEST_F(StoredMailServerItemsTest, ImportTakesItsMailsOffTheNewListAlsoAfterAKill) {
  const fs::path model = m_dir / "model";
  const uint32_t receivingId = ReceivingRoom()->id;
  // As the fetch registers them: no date known (none in the header), the
  // Message-ID as the header gives it.
  AddServerItem("W1", "<w1@x>", 0, RMI_NEW);
  AddServerItem("H2", "<h2@x>", 0, RMI_NEW);
  // No queued mail belongs to K3; its item must come through the import and the kills unchanged.
  AddServerItem("K3", "<k3@x>", 0, RMI_KEEP);
  // Unlike Queued it writes no Date line, which fits server items registered with date 0.
  const auto queued = [](std::string_view type, int n, std::string_view uidl, std::string_view body) {
    return std::string(type) + "\r\nMy-Account: me@example.com\r\nPOP3-UIDL: " + std::string(uidl) +
           "\r\nTaruvo-Time: " + std::to_string(1700000000 + n) + "\r\n\r\nFrom: s@example.com\r\nMessage-ID: <" +
           std::string(uidl == "W1" ? "w1" : "h2") + "@x>\r\nSubject: mail\r\n\r\n" + std::string(body);
  };
  WriteQueue("0000000001.ne$", queued("Type: Received-Mail;New", 1, "W1", "body\r\n"));
  // A head copy of the same mail under the same number. It must not become an article of its own:
  // the three queue files give two records in check.
  WriteQueue("0000000001.tt$", queued("Type: Received-Header", 1, "W1", ""));
  WriteQueue("0000000002.tt$", queued("Type: Received-Header;New", 2, "H2", ""));
  fs::create_directories(model);
  for (const char* name : {"LOG", "NEW"}) fs::copy(m_dir / name, model / name, fs::copy_options::recursive);
  for (const fs::directory_entry& entry : fs::directory_iterator(m_dir.Path())) {
    if (entry.path().filename().string().starts_with("INSERVER")) fs::copy_file(entry.path(), model / entry.path().filename());
  }
  const auto restore = [&] {
    for (const char* name : {"LOG", "NEW"}) {
      fs::remove_all(m_dir / name);
      fs::copy(model / name, m_dir / name, fs::copy_options::recursive);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(model)) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), m_dir / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    ResetLists();
  };
  const auto check = [&] {
    auto store = Open(*m_registry.GetRoom(receivingId, false));
    EXPECT_EQ(store->GetRecordCount(), 2u);
    EXPECT_EQ(SavedItem("W1")->Flags & (RMI_NEW | RMI_WHOLE), RMI_WHOLE);
    // A head alone makes the item no longer new, but not whole either, since the content has not
    // been received.
    EXPECT_EQ(SavedItem("H2")->Flags & (RMI_NEW | RMI_WHOLE), 0u);
    EXPECT_EQ(SavedItem("K3")->Flags, RMI_KEEP);
    EXPECT_TRUE(fs::is_empty(m_dir / "NEW"));
  };
  int killed = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("kill at step " + std::to_string(step));
    restore();
    const int status = test::RunInChild([&] {
      test::ChooseKillStep(step);
      SetStoreKillPointHook(&test::KillAtChosenStep);
      return Open(*m_registry.GetRoom(receivingId, false))->ImportPending() == 1 ? 0 : 1;
    });
    ResetLists();
    if (status != -SIGKILL) {
      ASSERT_EQ(status, 0);
      check();
      break;
    }
    ++killed;
    // The import after the kill must answer 1 at every step, where the replacement test above
    // leaves that result open.
    EXPECT_EQ(Open(*m_registry.GetRoom(receivingId, false))->ImportPending(), 1);
    check();
  }
  EXPECT_GT(killed, 3);
}

}  // namespace
}  // namespace taruvo
