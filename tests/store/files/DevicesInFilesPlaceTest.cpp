// The readers of the program's files with what is no regular file at a
// file's name: a link to a device (/dev/zero reads zeros without end,
// /dev/urandom noise), a named pipe without a writer, a socket. Each reader
// ends at once with its failure told, as for a file that cannot be opened,
// and what it would have written to goes unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codec/fragment/CFragmentManager.h"
#include "codec/outgoing/CMailSplitter.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"
#include "store/files/JournalText.h"
#include "store/files/RoomFacts.h"
#include "store/import/ArticleMoves.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/CTArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

class NumberedRoomFacts final : public RoomFactsSource {
 public:
  RoomFacts Facts(uint32_t id) override { return {u"room " + std::u16string(1, static_cast<char16_t>(u'0' + id)), true}; }
};

class DevicesInFilesPlaceTest : public test::RoomFixture {
 protected:
  static constexpr uint32_t kSource = 1;
  static constexpr uint32_t kTarget = 2;

  void SetUp() override {
    RoomFixture::SetUp();
    m_previousFacts = SetRoomFactsSource(&m_facts);
    m_previousRegistry = SetRoomRegistry(&m_registry);
    ASSERT_NE(m_registry.GetRoom(kSource, true), nullptr);
    ASSERT_NE(m_registry.GetRoom(kTarget, true), nullptr);
    m_records = MakeRoom(test::GenerateArticles(3));
  }
  void TearDown() override {
    SetRoomRegistry(m_previousRegistry);
    SetRoomFactsSource(m_previousFacts);
  }

  std::filesystem::path FragmentIndexPath() const {
    return m_dir / "Fragments" / PathFromWide(CFragmentManager::MakeFileName(1, CFragmentManager::kIndexPiece));
  }

  // The records of the source room as a mover takes them.
  static std::vector<MAILADDATA*> AllRecords(CMailArticleData& store) {
    std::vector<MAILADDATA*> records;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) records.push_back(store.GetRecord(i));
    return records;
  }

  // Moves every article of room 1 into room 2; true when the move was
  // refused and room 1 still holds them all.
  bool MoveRefused() {
    bool refused = false;
    {
      std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*m_registry.GetRoom(kSource, false));
      auto* store = handle == nullptr ? nullptr : dynamic_cast<CMailArticleData*>(handle->Object());
      if (store == nullptr) return false;
      refused = !ArticleMoves(*store).MoveArticlesTo(AllRecords(*store), kTarget);
    }
    const std::unique_ptr<CMailArticleData> source = OpenRoom();
    return refused && source->GetRecordCount() == m_records.size();
  }

  NumberedRoomFacts m_facts;
  RoomFactsSource* m_previousFacts = nullptr;
  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previousRegistry = nullptr;
  test::TempDir m_outside;
  std::vector<MAILADDATA> m_records;
};

TEST_F(DevicesInFilesPlaceTest, EachReaderRefusesWhatIsNoRegularFileAtOnce) {
  struct Reader {
    const char* name;
    std::function<std::filesystem::path()> place;
    // Reads through what is at the place; true when it refused as it should.
    std::function<bool()> read;
  };
  const Reader kReaders[] = {
      {"a room's text log, read", [&] { return LogPath(); },
       [&] {
         const std::unique_ptr<CMailArticleData> store = OpenRoom();
         CXXFile log(CTArticleData::kTextBlockSize);
         return !store->OpenTextForRead(log);
       }},
      {"a room's text log, taking moved mails", [&] { return m_dir / "LOG" / "L0000002.DAT"; },
       [&] { return MoveRefused(); }},
      {"a journal", [&] { return m_dir / "LOG" / "journal"; },
       [&] {
         std::string text;
         return !ReadJournalFile(m_dir / "LOG" / "journal", text);
       }},
      {"a fragment set's index", [&] { return FragmentIndexPath(); },
       [&] {
         CFragmentManager fragments(m_dir.Path());
         fragments.Load();
         const std::vector<Failure> failures = fragments.TakeFailures();
         return failures.size() == 1 && failures[0].path == FragmentIndexPath();
       }},
      {"a mail to split", [&] { return m_outside / "mail.eml"; },
       [&] {
         CMailSplitter splitter;
         const Outcome split = splitter.Split(m_outside / "mail.eml", 1000, "id@example.jp");
         return !split && split.Error().path == m_outside / "mail.eml";
       }},
  };
  for (const Reader& r : kReaders) {
    for (const test::NoFileKind& k : test::NoRegularFileKinds()) {
      SCOPED_TRACE(std::string(r.name) + ", " + k.name);
      const std::filesystem::path place = r.place();
      std::filesystem::create_directories(place.parent_path());
      std::filesystem::path kept = place;
      kept += ".kept";
      if (std::filesystem::exists(place)) std::filesystem::rename(place, kept);
      bool refused = false;
      EXPECT_TRUE(test::EndsWithMadeAt(place, k.make, [&] { refused = r.read(); })) << "waited on the pipe";
      EXPECT_TRUE(refused);
      EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(place))) << "replaced";
      std::filesystem::remove(place);
      if (std::filesystem::exists(kept)) std::filesystem::rename(kept, place);
    }
  }
}

}  // namespace
}  // namespace taruvo
