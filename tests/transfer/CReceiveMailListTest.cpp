// Server-mail lists: INSERVER.DAT against hand-written fixtures, the access
// policy, the re-entrant lock, header files and their clean-up.
#include "transfer/servermails/CReceiveMailList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>

#include "foundation/digests/Crc32.h"
#include "tests/support/ContainerText.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/pop3/Pop3Reply.h"

namespace taruvo {
namespace {

void WriteContainer(const std::filesystem::path& path, std::string_view body) { test::WriteContainerBody(path, body); }

std::string ReadContainer(const std::filesystem::path& path) { return test::ReadContainerBody(path); }

// A single slash ends an item and a double one ends a list. AccountID, Time and Flags are
// hexadecimal; ID, TimeSeen and Size are decimal. The second ID is 2^32 + 2, which is lost if it
// passes through 32 bits. The last list has no items and must survive the round trip too.
constexpr std::string_view kTwoLists =
    "List:\n"
    "AccountID=0000000A\n"
    "Item:\n"
    "ID=3\n"
    "UIDL=a1\n"
    "MsgID=<one@example.org>\n"
    "Time=3F21A800\n"
    "TimeSeen=1700000000\n"
    "Flags=00008000\n"
    "Size=1234\n"
    "/\n"
    "Item:\n"
    "ID=4294967298\n"
    "UIDL=b2\n"
    "MsgID=\n"
    "Time=00000000\n"
    "TimeSeen=-1\n"
    "Flags=00004920\n"
    "Size=0\n"
    "/\n"
    "//\n"
    "List:\n"
    "AccountID=FFFFFFFF\n"
    "//\n";

TEST(InServerFile, RoundTripsByteForByte) {
  test::TempDir dir;
  WriteContainer(dir / "INSERVER.DAT", kTwoLists);
  CReceiveMailLists lists(dir.Path());
  lists.Load();
  ASSERT_EQ(lists.Lists.size(), 2u);
  EXPECT_EQ(lists.Lists[0]->AccountID, 0xAu);
  // LastID is not in the file; the load takes it from the highest ID among the items.
  EXPECT_EQ(lists.Lists[0]->LastID, 4294967298u);
  EXPECT_EQ(lists.Lists[0]->Items[1]->Flags, 0x4920u);
  EXPECT_EQ(lists.Lists[0]->Items[1]->TimeSeen, -1);
  // Removes both generations on disk, so what is read back can come only from the save.
  std::filesystem::remove(dir / "INSERVER.DAT0");
  std::filesystem::remove(dir / "INSERVER.DAT1");
  ASSERT_TRUE(lists.Save());
  EXPECT_EQ(ReadContainer(dir / "INSERVER.DAT"), kTwoLists);

  CReceiveMailLists empty(dir.Path());
  ASSERT_TRUE(empty.Save());
  EXPECT_EQ(ReadContainer(dir / "INSERVER.DAT"), "");
  empty.Load();
  EXPECT_TRUE(empty.Lists.empty());
}

TEST(InServerFile, DamagedFilesLoadToWhatIsSound) {
  test::TempDir dir;
  // Lower-case "list:" starts a list, lower-case "item:" does not start an
  // item; of two items with one UIDL the first in sorted order stays.
  WriteContainer(dir / "INSERVER.DAT",
                 "noise\n"
                 "list:\n"
                 "AccountID=00000001\n"
                 "item:\n"
                 "ID=9\n"
                 "UIDL=skipped\n"
                 "/\n"
                 "Item:\n"
                 "ID=5\n"
                 "UIDL=same\n"
                 "MsgID=<b>\n"
                 "/\n"
                 "Item:\n"
                 "ID=2\n"
                 "UIDL=same\n"
                 "MsgID=<a>\n"
                 "TimeSeen=x\n"
                 "/\n"
                 "//\n");
  // Writes a header file for item 5 before the load, so that dropping the item can be seen to
  // delete its file.
  CReceiveMailList probe(dir.Path(), 1);
  std::vector<std::string> lines = {"Subject: dup"};
  CReceiveMailItem five;
  five.ID = 5;
  ASSERT_TRUE(probe.SaveItemHeader(five, lines));
  CReceiveMailLists lists(dir.Path());
  lists.Load();
  ASSERT_EQ(lists.Lists.size(), 1u);
  const auto& items = lists.Lists[0]->Items;
  ASSERT_EQ(items.size(), 1u);
  // Items 5 and 2 share the UIDL "same"; 2 sorts first and stays. LastID becomes 2 because it is
  // taken after the duplicate is dropped, and the header file of 5 goes with its item.
  EXPECT_EQ(items[0]->ID, 2u);
  EXPECT_EQ(items[0]->MsgID, "<a>");
  // The value "x" is no number, so the field falls back to its default and the item is kept.
  EXPECT_EQ(items[0]->TimeSeen, DefaultTimeSeen());
  EXPECT_EQ(lists.Lists[0]->LastID, 2u);
  EXPECT_FALSE(std::filesystem::exists(probe.GetHeaderPath(5)));
}

// Both generations damaged: the container's own message, the path and
// nothing after it; the lists start empty.
TEST(InServerFile, ADamagedFileIsToldByThePathAlone) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  for (const char* name : {"INSERVER.DAT0", "INSERVER.DAT1"}) test::WriteFileBytes(dir / name, "damaged");
  CReceiveMailLists lists(dir.Path());
  EXPECT_FALSE(lists.Load());
  EXPECT_TRUE(lists.Lists.empty());
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text,
            u"設定ファイルが破損しています。設定が失われました。\r\n" + WideFromPath(dir / "INSERVER.DAT") + u"*\r\n");
}

// Two accounts at the most mails a server's list may hold, each with the
// longest UIDL the lists keep and a long Message-ID, make a file that
// its load still reads.
TEST(InServerFile, TwoAccountsAtTheServerMailLimitFitTheLoadsBound) {
  CReceiveMailItem item;
  // The values are chosen for the length of their text: INT64_MIN takes 20 characters, the longest
  // a signed 64-bit number gets, and the Message-ID has 1 + 98 + 1 = 100 bytes.
  item.ID = 2 * kMaxServerMails;
  item.UIDL = std::string(kMaxUidlBytes, 'u');
  item.MsgID = "<" + std::string(98, 'm') + ">";
  item.Time = 0xFFFFFFFF;
  item.TimeSeen = INT64_MIN;
  item.Flags = 0xFFFFFFFF;
  item.Size = INT64_MIN;
  const uint64_t listBytes = std::string_view("List:\nAccountID=FFFFFFFF\n//\n").size();
  // The frame of a list is 6 + 19 + 3 = 28 bytes. Both lists are counted in full, and 4096 bytes
  // are added as a margin.
  const uint64_t fileBytes = 2 * (listBytes + kMaxServerMails * InServerItemText(item).size()) + 4096;
  EXPECT_LE(fileBytes, CReceiveMailLists(std::filesystem::path()).maxFileBytes);
}

// The longest file a save writes loads back whole; a save that would write
// a longer one is refused and told, and what is on disk stays as it was.
TEST(InServerFile, ASaveLongerThanTheLoadsBoundIsRefusedAndKeepsTheFile) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  CReceiveMailLists lists(dir.Path());
  // Lowered so that a few hundred items reach it. The loading object below needs the same value,
  // or it would test a different bound.
  lists.maxFileBytes = 64 * 1024;
  CReceiveMailList& list = *lists.GetList(7, true);
  // A failed lookup still gives the index where the UIDL belongs, and inserting there keeps the
  // list sorted for later lookups. The index holds only until the list changes. The ASSERT leaves
  // just the lambda, not the test.
  const auto add = [&] {
    auto item = list.NewItem();
    item->UIDL = "uidl-" + std::to_string(item->ID);
    item->MsgID = "<" + std::to_string(item->ID) + "@example.org>";
    int index = 0;
    ASSERT_EQ(list.FindByUIDL(item->UIDL, &index), nullptr);
    list.Insert(index, std::move(item));
  };
  // As many items as fit, each save writing the largest file yet.
  size_t saved = 0;
  bool refused = false;
  // 64 KiB hold some 400 such items.
  for (int i = 0; i < 2000 && !refused; ++i) {
    add();
    refused = !lists.Save();
    // Counted only after a successful save, so it describes the file on disk; the list in memory
    // ends with one item more.
    if (!refused) saved = list.Items.size();
  }
  ASSERT_TRUE(refused) << "a file longer than its load takes was written";
  ASSERT_GT(saved, 100u);
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find(u"大きすぎる"), std::u16string::npos);

  CReceiveMailLists loaded(dir.Path());
  loaded.maxFileBytes = lists.maxFileBytes;
  ASSERT_TRUE(loaded.Load());
  ASSERT_EQ(loaded.Lists.size(), 1u);
  EXPECT_EQ(loaded.Lists[0]->Items.size(), saved);
  EXPECT_EQ(prompt.History().size(), 1u) << "the file written was refused at its load";
}

TEST(CReceiveMailItem, ApplyAccountPolicy) {
  // A fixed present, so that the age cases can be exact to the second.
  const int64_t now = 2000000000;
  struct Case {
    const char* name;
    uint32_t flags;
    int64_t seenAgo;  // 0: never seen
    bool afterRead, byAge, carryOut;
    uint32_t expected;
  };
  // Keep outweighs a delete reservation, but not the fact that the mail is gone. A download
  // reservation outweighs deletion after reading: with both, only RMI_DOWNLOAD_NOW is added.
  // Deletion after reading needs a whole mail that is no longer new. The flags for the present
  // access are worked out afresh, so old ones do not carry over.
  const Case cases[] = {
      {"keep and delete reservation", RMI_KEEP | RMI_DELETE_RESERVED, 0, false, false, true, RMI_KEEP | RMI_DELETE_RESERVED},
      {"keep but gone", RMI_KEEP | RMI_GONE, 0, false, false, true, RMI_KEEP | RMI_GONE | RMI_DELETE_NOW},
      {"delete reservation carried out", RMI_DELETE_RESERVED, 0, false, false, true,
       RMI_DELETE_RESERVED | RMI_DELETE_NOW | RMI_DELETE_BY_RESERVATION},
      {"reservations not carried out", RMI_DELETE_RESERVED | RMI_DOWNLOAD_RESERVED, 0, false, false, false,
       RMI_DELETE_RESERVED | RMI_DOWNLOAD_RESERVED},
      {"download reservation", RMI_DOWNLOAD_RESERVED | RMI_WHOLE, 0, true, false, true,
       RMI_DOWNLOAD_RESERVED | RMI_WHOLE | RMI_DOWNLOAD_NOW},
      {"read whole", RMI_WHOLE, 0, true, false, true, RMI_WHOLE | RMI_DELETE_NOW},
      {"still new", RMI_NEW | RMI_WHOLE, 0, true, false, true, RMI_NEW | RMI_WHOLE},
      {"exactly the age", 0, 14 * 86400, false, true, true, 0},
      {"a second older", 0, 14 * 86400 + 1, false, true, true, RMI_DELETE_NOW},
      {"never seen is never aged", 0, 0, false, true, true, 0},
      {"old flags of the last access go", RMI_DOWNLOAD_NOW | RMI_DELETE_NOW | RMI_DELETE_BY_RESERVATION, 0, false, false,
       true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAccountData account;
    account.DeleteAfterRead = c.afterRead;
    account.DeleteDuration = c.byAge;
    CReceiveMailItem item;
    item.Flags = c.flags;
    // The account's age limit is left at its default, and the cases put it at 14 days, 1209600
    // seconds. That age exactly is kept and 1209601 is deleted. With 0 the time keeps its default,
    // which does not count as an age.
    if (c.seenAgo != 0) item.TimeSeen = now - c.seenAgo;
    item.ApplyAccountPolicy(account, now, c.carryOut);
    EXPECT_EQ(item.Flags, c.expected);
  }
}

TEST(CReceiveMailListsHandle, IsReentrantPerThreadAndExcludesOthers) {
  test::TempDir dir;
  CReceiveMailListsContainer container(dir.Path());
  // Declared outside the block on purpose. The destructor of such a future waits for its thread;
  // inside the block it would run before the outer handle lets go, and the two would wait for each
  // other.
  std::future<void> other;
  {
    CReceiveMailListsHandle outer(container);
    outer.Lock();
    {
      CReceiveMailListsHandle inner(container);
      inner.Lock();  // does not wait
    }
    other = std::async(std::launch::async, [&] {
      CReceiveMailListsHandle handle(container);
      handle.Lock();
    });
    // The inner handle released nothing: the other thread still waits.
    EXPECT_EQ(other.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  }
  // Destroying the outer handle released the lock; no explicit unlock is needed.
  EXPECT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(CReceiveMailList, LookupsIdsAndHeaderFiles) {
  test::TempDir dir;
  CReceiveMailLists lists(dir.Path());
  CReceiveMailList& list = *lists.GetList(0xA, true);
  // Asking again for the same account must return the list already there, not add a second one.
  EXPECT_EQ(lists.GetList(0xA, true), &list);
  // IDs follow the order of creation, so m, c and x get 1, 2 and 3, while the list is sorted by
  // UIDL as c, m, x. That is why ID 2 is found at index 0.
  for (const char* uidl : {"m", "c", "x"}) {
    int index = -1;
    EXPECT_EQ(list.FindByUIDL(uidl, &index), nullptr);
    auto item = list.NewItem();
    item->UIDL = uidl;
    list.Insert(index, std::move(item));
  }
  ASSERT_EQ(list.Items.size(), 3u);
  EXPECT_EQ(list.Items[0]->UIDL, "c");
  EXPECT_EQ(list.Items[2]->UIDL, "x");
  EXPECT_EQ(list.FindItemById(2)->UIDL, "c");
  list.Items[1]->Flags = RMI_GONE;
  CReceiveMailItem key;
  key.UIDL = "m";
  // Item m was just marked gone: the lookup passes over it unless the second argument asks for
  // such items as well.
  EXPECT_EQ(list.FindItem(key, false), nullptr);
  EXPECT_EQ(list.FindItem(key, true), list.Items[1].get());

  // The directory is the account ID in 8 hexadecimal digits and the file is the item ID in 16, so
  // an ID above 32 bits keeps its upper half.
  EXPECT_EQ(list.GetHeaderPath((uint64_t{1} << 32) | 2), dir / "INSVRHDRS" / "0000000A" / "0000000100000002.dat");
  const std::vector<std::string> header = {"Subject: hello", "From: a@b"};
  ASSERT_TRUE(list.SaveItemHeader(*list.Items[0], header));
  // Stored scrambled, never as plain text.
  EXPECT_EQ(test::ReadFileBytes(list.GetHeaderPath(list.Items[0]->ID)).find("Subject"), std::string::npos);
  std::vector<std::string> back;
  ASSERT_TRUE(list.LoadItemHeader(*list.Items[0], back));
  EXPECT_EQ(back, header);
  // This item has no header file. The failed load must also empty the vector, which still holds
  // the header of the item before.
  EXPECT_FALSE(list.LoadItemHeader(*list.Items[1], back));
  EXPECT_TRUE(back.empty());
  // What is no regular file at a header's name is no header (it read as an
  // empty one before), and a pipe there is refused without waiting.
  const std::filesystem::path odd = list.GetHeaderPath(list.Items[1]->ID);
  for (const test::NoFileKind& c : test::NoRegularFileKinds()) {
    SCOPED_TRACE(c.name);
    // Starts as true, so a load that was not run cannot pass for one that refused.
    bool loaded = true;
    EXPECT_TRUE(test::EndsWithMadeAt(odd, c.make, [&] { loaded = list.LoadItemHeader(*list.Items[1], back); }));
    EXPECT_FALSE(loaded);
    std::filesystem::remove(odd);
  }

  // Clean-up: files of unknown ids go, other names stay; lists of gone accounts go.
  test::WriteFileBytes(dir / "INSVRHDRS" / "0000000A" / "00000000000000FF.DAT", "x");
  // With 15 digits instead of 16 this is not the name of a header file, so the clean-up has to
  // leave it. The file with 16 digits and the upper-case ending does count as one.
  test::WriteFileBytes(dir / "INSVRHDRS" / "0000000A" / "00000000000000F.dat", "x");
  std::filesystem::create_directories(dir / "INSVRHDRS" / "0000000B");
  test::WriteFileBytes(dir / "INSVRHDRS" / "0000000B" / "0000000000000001.dat", "x");
  lists.GetList(0xC, true);
  // Only account A is said to exist. The list of C goes, and so does the whole directory of B,
  // which has no list at all.
  CleanUpServerHeaderFiles(lists, [](uint32_t id) { return id == 0xA; });
  EXPECT_EQ(lists.Lists.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(list.GetHeaderPath(list.Items[0]->ID)));
  EXPECT_FALSE(std::filesystem::exists(dir / "INSVRHDRS" / "0000000A" / "00000000000000FF.DAT"));
  EXPECT_TRUE(std::filesystem::exists(dir / "INSVRHDRS" / "0000000A" / "00000000000000F.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "INSVRHDRS" / "0000000B"));
}

TEST(CRMLCache, FindsOnlyItemsStillOnAServer) {
  test::TempDir dir;
  CReceiveMailLists lists(dir.Path());
  CRMLCache empty;
  empty.Build(lists);
  // Looks up the lowest and the highest time in a cache built from no lists, where a search has
  // nothing to compare with.
  EXPECT_FALSE(empty.Contains(0, 0));
  EXPECT_FALSE(empty.Contains(0xFFFFFFFFu, 0));
  CReceiveMailList& list = *lists.GetList(1, true);
  for (auto [uidl, msgid, time, flags] : {std::tuple{"a", "<a@x>", 100u, 0u}, std::tuple{"b", "<b@x>", 200u, RMI_GONE}}) {
    auto item = list.NewItem();
    item->UIDL = uidl;
    item->MsgID = msgid;
    item->Time = time;
    item->Flags = flags;
    // Put in directly, without the lookup and Insert the other tests use; a comes before b, so the
    // list is sorted all the same.
    list.Items.push_back(std::move(item));
  }
  CRMLCache cache;
  cache.Build(lists);
  // The key is the time together with the CRC of the Message-ID, its brackets included: "<a@x>" is
  // 5 bytes.
  EXPECT_TRUE(cache.Contains(100, Crc32("<a@x>", 5)));
  // Both halves must belong to one item: the time of a with the CRC of b is no match. The pair of
  // b itself fails below because b is marked gone.
  EXPECT_FALSE(cache.Contains(100, Crc32("<b@x>", 5)));
  EXPECT_FALSE(cache.Contains(200, Crc32("<b@x>", 5)));
}

}  // namespace
}  // namespace taruvo
