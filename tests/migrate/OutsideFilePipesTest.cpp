// The readers of files from outside the data folder (the address book's
// import has its own test beside it), with a named pipe in the file's place: each gives up at once with its message (nothing writes
// to the pipe, so a reader that waited would wait for ever) and leaves the
// data folder as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codec/outgoing/CMailBuilder.h"
#include "codec/textfile/TextFileConversion.h"
#include "migrate/CMailBoxDB.h"
#include "migrate/CTaruvoLogImporter.h"
#include "migrate/OldMailBoxImport.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/store/OtherDataFolder.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

class NoTreeHost final : public OldMailBoxImportHost {
 public:
  void AddRoomToTree(const CRoomInfo&) override {}
  bool SaveAll() override { return true; }
};

class OutsideFilePipesTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    m_previousRegistry = SetRoomRegistry(&m_registry);
    (void)test::WriteOtherDataFolder(m_other.Path(), m_dir.Path());
  }
  void TearDown() override { SetRoomRegistry(m_previousRegistry); }

  // Imports the other folder's first mailbox (room 5); the messages given.
  std::vector<std::u16string> ImportFirst(size_t& roomsMade) {
    CTaruvoLogImporter importer(m_registry, m_host, nullptr);
    std::vector<std::u16string> texts;
    if (!importer.OpenSource(m_other.Path())) return {u"not opened"};
    const size_t first[] = {0};
    importer.Choose(first);
    const TaruvoLogImportResult result = importer.ImportChosen();
    for (const Failure& f : result.messages) texts.push_back(f.Message());
    roomsMade = result.rooms.size();
    return texts;
  }

  test::TempDir m_other;
  test::TempDir m_outside;
  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previousRegistry = nullptr;
  NoTreeHost m_host;
};

TEST_F(OutsideFilePipesTest, EachReaderRefusesAPipeInItsFilesPlaceAtOnce) {
  struct Case {
    const char* name;
    std::function<std::filesystem::path()> pipe;
    // Reads through the pipe; true when it refused as it should.
    std::function<bool()> read;
  };
  size_t roomsMade = 0;
  const size_t roomsBefore = m_registry.size();
  const Case cases[] = {
      {"import: the text log",
       [&] { return m_other / "LOG" / "L0000005.DAT"; },
       [&] {
         const auto texts = ImportFirst(roomsMade);
         // Refused at once; its mailbox stays, empty.
         return texts == std::vector<std::u16string>{u"仕事" + std::u16string(kDatCannotCopy)} && roomsMade == 1 &&
                m_registry.size() == roomsBefore + 1;
       }},
      {"import: the index",
       [&] { return m_other / "LOG" / "L0000005.IDX"; },
       [&] {
         // The text log comes (beside the empty mailbox of the case before);
         // its index is made from it.
         const auto texts = ImportFirst(roomsMade);
         return texts == std::vector<std::u16string>{u"仕事-2" + std::u16string(kIdxCannotCopy)} && roomsMade == 1;
       }},
      {"a file to attach",
       [&] { return m_outside / "report.txt"; },
       [&] {
         MailBuildRequest request;
         request.sendPath = m_outside / "send";
         request.logPath = m_outside / "log";
         request.header.to = {ADDRESS_NAME{u"", u"you@example.jp", {}}};
         request.body = u"see attached\r\n";
         request.attachments = {m_outside / "report.txt"};
         CMailBuilder builder;
         const Outcome built = builder.Build(request);
         return !built && built.Error().path == m_outside / "report.txt";
       }},
      {"a file to convert",
       [&] { return m_outside / "notes.txt"; },
       [&] {
         test::ScriptedPrompt prompt;
         return !ConvertFileInPlace(m_outside / "notes.txt", 932, kTextUtf8, false, prompt) &&
                prompt.History().size() == 1;
       }},
      {"the predecessor's mailbox list",
       [&] { return m_outside / "MBDB.DAT"; },
       [&] {
         CMailBoxDB list;
         return !LoadMailBoxDB(list, m_outside.Path());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path pipe = c.pipe();
    const std::filesystem::path kept = pipe.string() + ".kept";
    if (std::filesystem::exists(pipe)) std::filesystem::rename(pipe, kept);
    bool refused = false;
    EXPECT_TRUE(test::EndsWithPipeInPlace(pipe, [&] { refused = c.read(); })) << "waited on the pipe";
    EXPECT_TRUE(refused);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe)) << "the source was changed";
    std::filesystem::remove(pipe);
    if (std::filesystem::exists(kept)) std::filesystem::rename(kept, pipe);
  }
}

}  // namespace
}  // namespace taruvo
