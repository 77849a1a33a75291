// The journal of items added during a fetch: replayed over INSERVER.DAT on
// loading, folded into it by a full save, and safe against a save that was
// cut short and an append that was torn.
#include "transfer/servermails/InServerJournal.h"

#include <gtest/gtest.h>

#include "tests/support/ContainerText.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/TestPaths.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {
namespace {

class InServerJournalTest : public ::testing::Test {
 protected:
  // Inserts a new item into the list of account 7 and records it as a fetch does.
  static void AddItem(CReceiveMailLists& lists, const std::string& uidl) {
    CReceiveMailList& list = *lists.GetList(7, true);
    auto item = list.NewItem();
    item->UIDL = uidl;
    item->MsgID = "<" + uidl + "@example.org>";
    item->Time = 0x3F21A800;
    item->Flags = RMI_NEW;
    item->Size = 1000 + static_cast<int64_t>(uidl.size());
    int index = 0;
    ASSERT_EQ(list.FindByUIDL(uidl, &index), nullptr);
    const CReceiveMailItem& stored = *item;
    list.Insert(index, std::move(item));
    ASSERT_TRUE(lists.SaveAddedItem(7, stored));
  }

  std::string Loaded() const {
    CReceiveMailLists lists(m_dir.Path());
    lists.Load();
    return InServerFileText(lists);
  }

  std::filesystem::path Journal() const { return m_dir / "INSERVER.JNL"; }
  std::string FileBody() const { return test::ReadContainerBody(m_dir / "INSERVER.DAT"); }

  test::TempDir m_dir;
};

TEST_F(InServerJournalTest, AddedItemsLeaveTheFileAloneUntilTheFold) {
  CReceiveMailLists lists(m_dir.Path());
  AddItem(lists, "m1");
  ASSERT_TRUE(lists.Save());
  const std::string before = FileBody();
  EXPECT_FALSE(std::filesystem::exists(Journal()));

  for (const char* uidl : {"m4", "m2", "m3"}) AddItem(lists, uidl);
  EXPECT_EQ(FileBody(), before);
  EXPECT_TRUE(std::filesystem::exists(Journal()));
  // A restart now sees every item, in order and with its ids.
  EXPECT_EQ(Loaded(), InServerFileText(lists));
  {
    CReceiveMailLists again(m_dir.Path());
    again.Load();
    EXPECT_EQ(again.GetList(7, false)->LastID, 4u);
  }

  ASSERT_TRUE(lists.FoldJournal());
  EXPECT_FALSE(std::filesystem::exists(Journal()));
  EXPECT_EQ(FileBody(), InServerFileText(lists));
  EXPECT_EQ(Loaded(), InServerFileText(lists));
  // Nothing pending: the fold writes nothing.
  std::filesystem::remove(m_dir / "INSERVER.DAT0");
  std::filesystem::remove(m_dir / "INSERVER.DAT1");
  ASSERT_TRUE(lists.FoldJournal());
  EXPECT_FALSE(std::filesystem::exists(m_dir / "INSERVER.DAT0"));
}

TEST_F(InServerJournalTest, ReplayAfterAFullSaveAddsNothingTwice) {
  // A crash between the full save and the journal's removal.
  CReceiveMailLists lists(m_dir.Path());
  for (const char* uidl : {"a", "b"}) AddItem(lists, uidl);
  const std::string journal = test::ReadFileBytes(Journal());
  ASSERT_TRUE(lists.Save());
  test::WriteFileBytes(Journal(), journal);
  EXPECT_EQ(Loaded(), InServerFileText(lists));

  // An item the file dropped since (the server no longer lists it) is not
  // brought back by a stale journal, because the save removed the journal.
  lists.GetList(7, false)->Items[0]->PurgeMark = 1;
  lists.GetList(7, false)->PurgeMarked();
  ASSERT_TRUE(lists.Save());
  EXPECT_FALSE(std::filesystem::exists(Journal()));
  EXPECT_EQ(Loaded(), InServerFileText(lists));
}

TEST_F(InServerJournalTest, ATornOrDamagedRecordEndsTheReplay) {
  CReceiveMailLists lists(m_dir.Path());
  for (const char* uidl : {"a", "b", "c"}) AddItem(lists, uidl);
  const std::string journal = test::ReadFileBytes(Journal());
  const size_t third = journal.rfind("Add ");
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string flipped = journal;
  flipped[journal.find("UIDL=b") + 5] = 'x';
  const Case cases[] = {
      {"cut in the third record", journal.substr(0, third + 30)},
      {"cut in the third record's head", journal.substr(0, third + 5)},
      {"a changed byte in the second record", flipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFileBytes(Journal(), c.bytes);
    CReceiveMailLists loaded(m_dir.Path());
    loaded.Load();
    const auto& items = loaded.GetList(7, true)->Items;
    const size_t expected = c.bytes == flipped ? 1 : 2;
    ASSERT_EQ(items.size(), expected);
    EXPECT_EQ(items[0]->UIDL, "a");
    EXPECT_EQ(items[0]->MsgID, "<a@example.org>");
    EXPECT_EQ(items[0]->Size, 1001);
    // A record appended after the restart follows the sound ones, so the
    // next restart reads it too.
    AddItem(loaded, "d");
    CReceiveMailLists next(m_dir.Path());
    next.Load();
    EXPECT_EQ(InServerFileText(next), InServerFileText(loaded));
    EXPECT_EQ(next.GetList(7, false)->Items.size(), expected + 1);
  }
}

// Only a regular journal is replayed or appended to: a pipe at its name
// (no writer, no reader), a folder or a link neither holds the loading nor
// the fetch, and the added item reaches the file by a full save (which a
// folder in the journal's place refuses, as it cannot remove it).
TEST_F(InServerJournalTest, AJournalThatIsNoRegularFileIsNotWaitedFor) {
  std::string journal;
  {
    test::TempDir other;
    CReceiveMailLists lists(other.Path());
    AddItem(lists, "kept");
    journal = test::ReadFileBytes(other / "INSERVER.JNL");
  }
  struct Case {
    const char* name;
    test::PathMaker make;  // empty: a pipe with no writer
    size_t replayed;       // items the load finds before the new one
    bool saved;            // whether the new one was kept
  };
  const Case kCases[] = {
      {"pipe", {}, 0, true},
      {"folder", test::MakeFolderAt, 0, false},
      {"dangling link", test::MakeDanglingLinkAt, 0, true},
      {"ordinary", test::MakeFileWith(journal), 1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Journal());
    for (const char* name : {"INSERVER.DAT", "INSERVER.DAT0", "INSERVER.DAT1"}) std::filesystem::remove(m_dir / name);
    size_t replayed = 99;
    bool saved = false;
    EXPECT_TRUE(test::EndsWithMadeAt(Journal(), c.make, [&] {
      CReceiveMailLists lists(m_dir.Path());
      lists.Load();
      CReceiveMailList& list = *lists.GetList(7, true);
      replayed = list.Items.size();
      auto item = list.NewItem();
      item->UIDL = "new";
      const CReceiveMailItem& stored = *item;
      list.Insert(static_cast<int>(replayed), std::move(item));
      saved = lists.SaveAddedItem(7, stored);
    })) << "waited on the pipe";
    EXPECT_EQ(replayed, c.replayed);
    EXPECT_EQ(saved, c.saved);
    if (!c.saved) continue;
    CReceiveMailLists next(m_dir.Path());
    next.Load();
    EXPECT_EQ(next.GetList(7, true)->Items.size(), c.replayed + 1);
  }
}

}  // namespace
}  // namespace taruvo
