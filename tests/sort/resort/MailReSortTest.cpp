// Sorting mailboxes again through "name#n" temporary mailboxes: two
// mailboxes sorted by new rules end as a fresh sort would leave them and
// their temporary mailboxes vanish; a mailbox that cannot be moved stops the
// run with the first one's mail waiting in its temporary mailbox; a rule
// naming the temporary mailbox loses nothing; names, disk estimate and a
// failed rename.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "sort/resort/MailReSort.h"
#include "sort/sorter/CMailSorter.h"
#include "platform/text/WideText.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/RoomFiles.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/sort/SortRooms.h"
#include "tests/support/Unprivileged.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Notes what the re-sort asks of the application and carries none of it out. In particular
// CloseRoomWindows closes nothing, so a store that a test holds open stays open during the run.
class RecordedReSortServices final : public ReSortServices {
 public:
  void CloseRoomWindows(const fs::path& indexPath) override { closed.push_back(indexPath); }
  void ForgetRoomHistory(uint32_t roomId) override { forgotten.push_back(roomId); }
  bool SaveAll() override {
    ++saves;
    return true;
  }
  void KeepTemporaryMailbox(uint32_t roomId) override { kept.push_back(roomId); }
  std::vector<fs::path> closed;
  std::vector<uint32_t> forgotten;
  std::vector<uint32_t> kept;
  int saves = 0;
};

class MailReSortTest : public test::SortFolderFixture {
 protected:
  // The queue imported and sorted without rules: each account's mail in
  // its mailbox ("me@example.com", "Work").
  void FileWithoutRules(const char* folder, size_t mails) {
    // Replaces the registry, so CRoomInfo references must be looked up again after this call.
    UseFolder(m_dir / folder);
    WriteCorpusQueue(mails);
    const CMailSortList none;
    const CMailSortList rules = m_rules;
    // ImportAndSort sorts by m_rules, so the rules are set aside for the import and put back for
    // the re-sort that follows.
    m_rules = none;
    ASSERT_EQ(ImportAndSort(1), 1);
    m_rules = rules;
  }
  bool HasTemporaryMailbox() const {
    for (size_t i = 0; i < m_rooms->size(); ++i) {
      // Neither the account mailboxes nor the destinations of the corpus rules contain "#", so one
      // in a name marks a temporary mailbox.
      if ((*m_rooms)[i].name.find(u'#') != std::u16string::npos) return true;
    }
    return false;
  }
  RecordedReSortServices m_services;
};

size_t Total(const test::MailboxContents& contents) {
  size_t n = 0;
  for (const auto& [name, digests] : contents) n += digests.size();
  return n;
}

TEST_F(MailReSortTest, TwoMailboxesEndAsAFreshSortAndTheirTemporariesVanish) {
  // The same 30 mails go through two folders: "fresh" is sorted by the rules on import, "again" is
  // filed without them and then re-sorted. Contents must agree, so each article has to end in the
  // same mailbox by either way.
  UseCorpusRules();
  UseFolder(m_dir / "fresh");
  WriteCorpusQueue(30);
  ASSERT_EQ(ImportAndSort(1), 1);
  const test::MailboxContents fresh = Contents();
  FileWithoutRules("again", 30);
  // Only the two mailboxes named in Run hold mail at this point. Were some elsewhere, the re-sort
  // would not reach it and the comparison below would fail for another reason.
  ASSERT_EQ(Contents().size(), 2u);
  CMailSorter sorter(&m_accounts, 2);
  sorter.SetRules(m_rules, {});
  std::vector<Failure> failures;
  MailReSort reSort(*m_rooms, m_services);
  EXPECT_TRUE(reSort.Run({u"me@example.com", u"Work"}, sorter, failures));
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(Contents(), fresh);
  EXPECT_FALSE(HasTemporaryMailbox());
  EXPECT_EQ(m_services.closed.size(), 2u);
  EXPECT_TRUE(m_services.kept.empty());
}

TEST_F(MailReSortTest, SecondMailboxThatCannotMoveLeavesTheFirstInItsTemporary) {
  UseCorpusRules();
  FileWithoutRules("stuck", 20);
  const test::MailboxContents before = Contents();
  // A mail window the services do not close keeps the second store open.
  std::unique_ptr<CDemmandLoadHandle> open = OpenRoomIndex(*m_rooms->FindByName(u"Work", false));
  ASSERT_TRUE(open);
  CMailSorter sorter(&m_accounts, 1);
  sorter.SetRules(m_rules, {});
  std::vector<Failure> failures;
  MailReSort reSort(*m_rooms, m_services);
  // The first mailbox has already been moved when the second one fails, and no mail is sorted
  // after that.
  EXPECT_FALSE(reSort.Run({u"me@example.com", u"Work"}, sorter, failures));
  EXPECT_FALSE(failures.empty());
  (void)open->Release();
  // Mail of the first mailbox is expected unchanged under its temporary name. The old name is
  // erased, not left empty, because Contents leaves out rooms without articles.
  test::MailboxContents expected = before;
  expected[u"me@example.com#2"] = expected[u"me@example.com"];
  expected.erase(u"me@example.com");
  EXPECT_EQ(Contents(), expected);
  // The mailbox holding the first one's mail gets its place in the tree.
  const CRoomInfo* waiting = m_rooms->FindByName(u"me@example.com#2", false);
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(m_services.kept, std::vector<uint32_t>{waiting->id});
}

TEST_F(MailReSortTest, RuleNamingTheTemporaryMailboxLosesNothing) {
  FileWithoutRules("self", 15);
  const test::MailboxContents before = Contents();
  CMailSortData toTemporary;
  // This is the name the run gives the temporary mailbox, in another case. The rule thus sends
  // mail into the very mailbox it is being taken from.
  toTemporary.destination = u"ME@example.com#2";
  m_rules.AddTail(toTemporary);
  CMailSorter sorter(&m_accounts, 2);
  sorter.SetRules(m_rules, {});
  std::vector<Failure> failures;
  MailReSort reSort(*m_rooms, m_services);
  EXPECT_FALSE(reSort.Run({u"me@example.com"}, sorter, failures));
  EXPECT_FALSE(failures.empty()) << "the kept temporary mailbox is reported";
  const test::MailboxContents after = Contents();
  // Equal totals rule out lost and doubled articles; the last check adds that the ones in the
  // temporary mailbox are the very same.
  EXPECT_EQ(Total(after), Total(before));
  ASSERT_EQ(after.count(u"me@example.com#2"), 1u);
  EXPECT_EQ(after.at(u"me@example.com#2"), before.at(u"me@example.com"));
}

// A store kept only because its last save failed is no store in use: the
// re-sort saves it first, so that its changes move with the files, and a
// save that fails again is told and sorts nothing.
TEST_F(MailReSortTest, AStoreKeptAfterAFailedSaveIsSavedBeforeItsFilesMove) {
  FileWithoutRules("kept", 5);
  const test::MailboxContents before = Contents();
  const size_t rooms = m_rooms->size();
  const CRoomInfo& work = *m_rooms->FindByName(u"Work", false);
  const fs::path index = m_folder / work.GetIndexPath();
  const fs::path blocker = fs::path(index).concat(".tmp");
  struct stat original {};
  // The inode is kept to tell later whether the index was rewritten or merely renamed.
  ASSERT_EQ(::stat(index.c_str(), &original), 0);
  {
    std::unique_ptr<CDemmandLoadHandle> changed = OpenRoomIndex(work);
    ASSERT_TRUE(changed);
    ASSERT_TRUE(changed->Lock(CDemmandLoadHandle::LockMode::Exclusive));
    // The store now has something to save, which is why the Release below can fail.
    changed->Unlock(0);
    // The new index cannot be written beside the old: a folder has its name.
    fs::create_directory(blocker);
    ASSERT_FALSE(changed->Release());
  }
  // The failed Release leaves the store loaded, as it holds the only copy of the changes.
  ASSERT_EQ(LoadedObjectCount(), 1u);
  MailReSort reSort(*m_rooms, m_services);
  std::u16string temporary;
  std::vector<Failure> failures;
  // The folder is still in the way, so the save that comes before the move fails a second time.
  EXPECT_FALSE(reSort.RenameMailBox(u"Work", temporary, failures));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].Message().starts_with(u"Work は変更を保存できないため振り分けできません。\r\n"
                                                u"ファイルがオープンできません。"))
      << Utf16ToUtf8(failures[0].Message());
  EXPECT_EQ(m_rooms->size(), rooms) << "no temporary mailbox";
  EXPECT_EQ(LoadedObjectCount(), 1u) << "the changes are still kept";
  // With the name free again, the same call saves the store, drops it from memory and only then
  // moves its files.
  fs::remove(blocker);
  failures.clear();
  ASSERT_TRUE(reSort.RenameMailBox(u"Work", temporary, failures));
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(LoadedObjectCount(), 0u);
  const CRoomInfo* moved = m_rooms->FindByName(temporary, false);
  ASSERT_NE(moved, nullptr);
  struct stat now {};
  ASSERT_EQ(::stat((m_folder / moved->GetIndexPath()).c_str(), &now), 0);
  // Renaming keeps a file's inode. The save writes a new file while the old one still exists, so
  // the two numbers differ; an equal number would mean that the unsaved index had been moved.
  EXPECT_NE(now.st_ino, original.st_ino) << "the index moved was written by the save, not the one before it";
  test::MailboxContents expected = before;
  expected[temporary] = expected[u"Work"];
  expected.erase(u"Work");
  EXPECT_EQ(Contents(), expected);
}

TEST(MailReSortNamesTest, TemporaryNamesComeFromThePartBeforeHashAndDigits) {
  struct Case {
    const char* name;
    std::u16string_view in;
    std::u16string_view base;
  };
  // A "#" with nothing but digits after it is cut off, so sorting "Inbox#2" again does not lead to
  // "Inbox#2#2". A name that would have nothing left, like "#2", stays whole.
  const Case cases[] = {
      {"plain", u"Inbox", u"Inbox"},
      {"left by a failed re-sort", u"Inbox#2", u"Inbox"},
      {"digits beyond four", u"Inbox#12345", u"Inbox"},
      {"hash first", u"#2", u"#2"},
      {"not digits", u"C#sharp", u"C#sharp"},
      {"digits then text within four", u"A#1x", u"A#1x"},
      {"nothing after", u"A#", u"A#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TemporaryMailboxBase(c.in), c.base);
  }
}

TEST_F(MailReSortTest, TakenNamesMoveOnAndTheEstimateIsTheLargestMailbox) {
  FileWithoutRules("names", 10);
  // Passing true creates the room. With "Work#2" taken, the rename below has to go on to "Work#3".
  m_rooms->FindByName(u"Work#2", true);
  std::u16string temporary;
  std::vector<Failure> failures;
  MailReSort reSort(*m_rooms, m_services);
  const uint32_t workId = m_rooms->FindByName(u"Work", false)->id;
  const uint32_t meId = m_rooms->FindByName(u"me@example.com", false)->id;
  // The estimates come from the files on disk, so they are taken before the rename moves them.
  const double work = ReSortSpaceNeeded(workId);
  const double me = ReSortSpaceNeeded(meId);
  fs::path cache = MakeRoomLogFullBase(workId);
  cache += ".TARUVOUC";
  fs::path log = MakeRoomLogFullBase(workId);
  log += ".DAT";
  fs::path index = MakeRoomLogFullBase(workId);
  index += ".IDX";
  double expected = 0;
  for (const fs::path& file : {index, log, cache}) {
    // A file that exists adds a fifth over its size plus 64 KB: 100,000 bytes count as 185,536. A
    // missing file adds nothing, not even the 64 KB.
    if (fs::exists(file)) expected += static_cast<double>(fs::file_size(file)) * 1.2 + 65536.0;
  }
  EXPECT_DOUBLE_EQ(work, expected);
  // The largest estimate counts, not the sum: needs of 300,000 and 200,000 bytes give 300,000.
  EXPECT_DOUBLE_EQ(ReSortSpaceNeeded({workId, meId}), std::max(work, me));
  // The vector is spelled out because bare braces could also stand for a room id of 0 in the other
  // overload.
  EXPECT_DOUBLE_EQ(ReSortSpaceNeeded(std::vector<uint32_t>{}), 0.0);
  (void)TakeRoomsChanged();
  // The change flag was taken just before, so one found after this call comes from the rename.
  ASSERT_TRUE(reSort.RenameMailBox(u"Work", temporary, failures));
  EXPECT_EQ(temporary, u"Work#3");
  // The control center hears of the move at the next idle pass.
  EXPECT_TRUE(TakeRoomsChanged());
  EXPECT_EQ(ReSortSpaceNeeded(workId), 0.0) << "the mailbox is empty now";
  // With every number up to 99 taken the rename stops and makes no room.
  for (int n = 2; n <= 99; ++n) {
    const std::string number = std::to_string(n);
    m_rooms->FindByName(u"me@example.com#" + std::u16string(number.begin(), number.end()), true);
  }
  const size_t rooms = m_rooms->size();
  failures.clear();
  EXPECT_FALSE(reSort.RenameMailBox(u"me@example.com", temporary, failures));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Message(), kNoTemporaryMailboxMessage);
  EXPECT_EQ(m_rooms->size(), rooms);
}

TEST_F(MailReSortTest, FailedRenameKeepsTheRoomItMadeEmptyAndKeepsTheFiles) {
  FileWithoutRules("readonly", 5);
  const test::MailboxContents before = Contents();
  const size_t rooms = m_rooms->size();
  // Without write permission on LOG/ no file in it can be renamed. The superuser is not bound by
  // these bits, hence the unprivileged run.
  ASSERT_EQ(::chmod((m_folder / "LOG").c_str(), 0555), 0);
  test::RunUnprivileged(m_dir.Path(), [&] {
    std::u16string temporary;
    std::vector<Failure> failures;
    MailReSort reSort(*m_rooms, m_services);
    EXPECT_FALSE(reSort.RenameMailBox(u"Work", temporary, failures));
    // A failed ASSERT leaves only this lambda, so the permissions are still restored below.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].Message(), kCannotRenameMessage);
    EXPECT_EQ(failures[1].Message(), kNoTemporaryMailboxMessage);
    // The room is made before its files are moved and stays in the registry after the failure. It
    // is passed to KeepTemporaryMailbox like one that holds mail.
    EXPECT_EQ(m_rooms->size(), rooms + 1);
    const CRoomInfo* made = m_rooms->FindByName(u"Work#2", false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m_services.kept, std::vector<uint32_t>{made->id});
    for (const char* extension : {".IDX", ".DAT", ".TARUVOUC"}) {
      const std::filesystem::path file = m_folder / (made->GetLogBase().string() + extension);
      EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
  });
  // Must come before the fixture goes: the files in LOG/ cannot be deleted from a folder without
  // write permission.
  ASSERT_EQ(::chmod((m_folder / "LOG").c_str(), 0755), 0);
  EXPECT_EQ(Contents(), before);
}

}  // namespace
}  // namespace taruvo
