// The sorter on real stores: a NEW/ queue made from the shared corpus is
// imported and sorted into mailboxes, the same mailboxes for every number
// of worker threads; a destination that cannot be opened or locked keeps
// its mail where it was while the others move; and a process killed at any
// step of the import and sort loses and doubles nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "codec/decode/DecoderTempFiles.h"
#include "sort/sorter/CMailSorter.h"
#include "store/files/KillPoints.h"
#include "store/registry/CRoomInfo.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/sort/SortRooms.h"
#include "tests/support/KillInChild.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

class SortStoreTest : public test::SortFolderFixture {
 protected:
  // The mailboxes after a clean import and sort of the queue in a folder
  // of its own.
  test::MailboxContents Reference(const char* folder, size_t mails, int threads) {
    UseFolder(m_dir / folder);
    WriteCorpusQueue(mails);
    EXPECT_EQ(ImportAndSort(threads), 1);
    return Contents();
  }
};

size_t ArticleCount(const test::MailboxContents& contents) {
  size_t n = 0;
  for (const auto& [name, digests] : contents) n += digests.size();
  return n;
}

TEST_F(SortStoreTest, CorpusQueueSortsIntoTheSameMailboxesOnAnyNumberOfThreads) {
  UseCorpusRules();
  UseFolder(m_dir / "one");
  const size_t queued = WriteCorpusQueue(1000);
  ASSERT_GE(queued, 150u);
  ASSERT_EQ(ImportAndSort(1), 1);
  const test::MailboxContents one = Contents();
  EXPECT_EQ(one.count(u"(receiving)"), 0u) << "every article goes somewhere";
  for (const char16_t* name : {u"Tests", u"Multipart", u"Examples", u"Attach", u"Sent", u"Work"}) {
    EXPECT_EQ(one.count(name), 1u) << std::string(name, name + std::char_traits<char16_t>::length(name)).size();
  }
  EXPECT_GE(ArticleCount(one), queued - queued / 10);
  for (const int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(Reference(threads == 2 ? "two" : "eight", 1000, threads), one);
  }
}

// However fast the calling thread hands runs over, at most SearchThreads - 1
// of them wait for the workers; it waits for room and hands every run over.
TEST_F(SortStoreTest, AtMostSearchThreadsLessOneRunsWait) {
  // Without rules every mail stays in the receiving mailbox, which is then
  // sorted again by the corpus rules.
  UseFolder(m_dir / "w");
  for (int round = 0; round < 3; ++round) {
    ASSERT_GE(WriteCorpusQueue(1000), 100u);
    ASSERT_EQ(ImportAndSort(1), 1);
  }
  UseCorpusRules();
  std::u16string largest;
  size_t articles = 0;
  for (const auto& [name, digests] : Contents()) {
    if (digests.size() > articles) std::tie(largest, articles) = std::pair{name, digests.size()};
  }
  ASSERT_GT(articles, 2 * 64u) << "the mailbox gives the workers three runs or more";
  for (const int threads : {2, 3}) {
    SCOPED_TRACE(threads);
    const size_t inRoom = Contents()[largest].size();  // the first round moves mail away
    CMailSorter sorter(&m_accounts, threads);
    sorter.SetRules(m_rules, {});
    std::vector<Failure> failures;
    EXPECT_TRUE(sorter.ReSortByName(largest, false, largest, failures));
    EXPECT_GE(sorter.MostRunsWaiting(), 1u);
    EXPECT_LE(sorter.MostRunsWaiting(), static_cast<size_t>(threads - 1));
    EXPECT_EQ(sorter.RunsHandedOver(), (inRoom + 63) / 64);
  }
}

TEST_F(SortStoreTest, WorkersStartedAreTheThreadsThatRan) {
  UseCorpusRules();
  CMailSorter inline_(&m_accounts, 1);
  CMailSorter two(&m_accounts, 2);
  CMailSorter eight(&m_accounts, 8);
  UseFolder(m_dir / "w");
  WriteCorpusQueue(5);
  ASSERT_EQ(ImportAndSort(1), 1);
  // Sort a mailbox again through each: the receiving room is empty, so
  // take the largest mailbox.
  for (auto [sorter, expected] : {std::pair{&inline_, 0}, std::pair{&two, 1}, std::pair{&eight, 7}}) {
    sorter->SetRules(m_rules, {});
    std::vector<Failure> failures;
    EXPECT_TRUE(sorter->ReSortByName(u"Sent", false, u"Sent", failures));
    EXPECT_EQ(sorter->WorkersStarted(), expected);
  }
}

TEST_F(SortStoreTest, UnusableDestinationKeepsItsMailInPlaceWhileOthersMove) {
  UseCorpusRules();
  struct Case {
    const char* name;
    const char16_t* destination;
    std::function<void(const fs::path& folder, CRoomInfo&, std::unique_ptr<CDemmandLoadHandle>&)> spoil;
  };
  const Case cases[] = {
      {"log cannot be written", u"Attach",
       [](const fs::path& folder, CRoomInfo& room, std::unique_ptr<CDemmandLoadHandle>&) {
         // A text log that is a folder takes no article.
         fs::path log = folder / room.GetLogBase();
         log += ".DAT";
         fs::create_directory(log);
       }},
      {"lock refused", u"Sent",
       [](const fs::path&, CRoomInfo& room, std::unique_ptr<CDemmandLoadHandle>& holder) {
         holder = OpenRoomIndex(room);
         ASSERT_TRUE(holder && holder->Lock(CDemmandLoadHandle::LockMode::Exclusive));
       }},
  };
  const test::MailboxContents reference = Reference("ref", 40, 2);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(reference.count(c.destination), 1u);
    UseFolder(m_dir / ("spoilt" + std::to_string(++n)));
    WriteCorpusQueue(40);
    m_rooms->GetTempRoom(true);
    CRoomInfo* room = m_rooms->FindByName(c.destination, true);
    ASSERT_TRUE(m_rooms->Save());
    std::unique_ptr<CDemmandLoadHandle> holder;
    c.spoil(m_folder, *room, holder);
    std::vector<std::u16string> reports;
    EXPECT_EQ(ImportAndSort(2, &reports), 1) << "the import itself succeeded";
    if (holder) {
      holder->Unlock(0);
      (void)holder->Release();
    }
    test::MailboxContents expected = reference;
    expected[u"(receiving)"] = expected[c.destination];
    expected.erase(c.destination);
    EXPECT_EQ(Contents(), expected);
  }
}

// A whole text past the memory block goes to a temporary file; when none
// can be made the rule reads only part of the text, which the sort reports.
TEST_F(SortStoreTest, AWholeTextThatCannotBeSpilledIsReported) {
  UseCorpusRules();
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    UseFolder(m_dir / ("spill" + std::to_string(threads)));
    const std::string mail = "From: a@example.org\r\nSubject: long\r\n\r\n" + std::string(3 * 1024 * 1024, 'z') +
                             " attachment\r\n";
    test::WriteFileBytes(m_folder / "NEW" / "0000000001.ne$",
                         "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U1\r\n"
                         "Taruvo-Time: 1700000001\r\n\r\n" + mail);
    test::WriteFileBytes(m_folder / "plain-file", "x");
    SetDecoderTempFolder(m_folder / "plain-file" / "sub");
    std::vector<std::u16string> reports;
    EXPECT_EQ(ImportAndSort(threads, &reports), 1);
    size_t told = 0;
    for (const std::u16string& report : reports) told += report.find(u" 一時ファイルを作れません") != std::u16string::npos;
    EXPECT_EQ(told, 1u);
  }
}

TEST_F(SortStoreTest, KillAtAnyStepLosesAndDoublesNothing) {
  UseCorpusRules();
  const test::MailboxContents reference = Reference("ref", 3, 1);
  ASSERT_GE(reference.size(), 2u);
  int kill = 1;
  for (; kill < 5000; ++kill) {
    SCOPED_TRACE(kill);
    UseFolder(m_dir / ("k" + std::to_string(kill)));
    WriteCorpusQueue(3);
    // The receiving room is listed before mail arrives, as in any folder
    // the program has run in.
    m_rooms->GetTempRoom(true);
    ASSERT_TRUE(m_rooms->Save());
    const int status = test::RunInChild([&] {
      test::ChooseKillStep(kill);
      // The import's own steps are the store's tests' business: counting
      // starts once the articles are matched.
      SetStoreKillPointHook([](const char* step) {
        static bool armed = false;
        if (std::string_view(step) == "sort-matched") armed = true;
        if (armed) test::KillAtChosenStep(step);
      });
      const int result = ImportAndSort(2);
      SetStoreKillPointHook(nullptr);
      return result == 1 ? 0 : 1;
    });
    ASSERT_TRUE(status == 0 || status < 0) << "the run failed without a kill";
    ReloadRegistry();
    // The next import finishes what the kill cut short.
    EXPECT_EQ(ImportAndSort(1), 1);
    EXPECT_EQ(Contents(), reference);
    if (status == 0) break;
  }
  EXPECT_GT(kill, 10) << "the run passes its kill points";
}

}  // namespace
}  // namespace taruvo
