// A predecessor data folder copied into rooms: names, records, text and
// counters; failures while writing; a crash at any step.
#include "migrate/OldMailBoxImport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <random>

#include "migrate/CMailBoxDB.h"
#include "migrate/COldMailTextDecoder.h"
#include "migrate/ImportRoomName.h"
#include "migrate/OldLogQuestions.h"
#include "migrate/PredecessorMailDecoders.h"
#include "platform/services/TextMeasurer.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "store/files/KillPoints.h"
#include "store/files/RoomFiles.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoLoad.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/TitleColumns.h"
#include "store/room/TitleRows.h"
#include "tests/support/ForwardingRawFile.h"
#include "tests/support/KillInChild.h"
#include "tests/support/PredecessorFiles.h"
#include "tests/support/PredecessorFolder.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

class RecordedImportProgress final : public OldMailBoxImportProgress {
 public:
  void Open(const OldMailBoxImportCounts& counts) override {
    ++opened;
    last = counts;
  }
  void Refresh(const OldMailBoxImportCounts& counts) override {
    ++refreshes;
    last = counts;
  }
  void Complete(const OldMailBoxImportCounts& counts) override {
    ++completed;
    last = counts;
  }
  int opened = 0;
  int refreshes = 0;
  int completed = 0;
  OldMailBoxImportCounts last;
};

class RecordedImportHost final : public OldMailBoxImportHost {
 public:
  void AddRoomToTree(const CRoomInfo& room) override { tree.push_back(room.id); }
  bool SaveAll() override {
    ++saves;
    return true;
  }
  std::vector<uint32_t> tree;
  int saves = 0;
};

class DecliningQuestions final : public OldLogQuestions {
 public:
  std::optional<std::u16string> AskMemberId(std::u16string_view, std::span<const std::u16string>) override {
    return std::nullopt;
  }
  void TextFileUnusable(TextFileProblem, const IndexConversionPaths&) override { ++textFileQuestions; }
  int textFileQuestions = 0;
};

// A disk that takes limit bytes, then refuses every write.
class FillingDisk final : public test::ForwardingRawFile {
 public:
  FillingDisk(std::unique_ptr<RawFile> inner, const std::filesystem::path&, uint64_t& left)
      : ForwardingRawFile(std::move(inner)), m_left(left) {}
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) override {
    if (count > m_left) {
      // A block written in part, as a full disk does.
      (void)ForwardingRawFile::WriteAt(offset, buffer, static_cast<uint32_t>(m_left));
      m_left = 0;
      return false;
    }
    m_left -= count;
    return ForwardingRawFile::WriteAt(offset, buffer, count);
  }

 private:
  uint64_t& m_left;
};

// A disk that reads the first limit bytes of a file, then fails.
class FailingReads final : public test::ForwardingRawFile {
 public:
  FailingReads(std::unique_ptr<RawFile> inner, const std::filesystem::path&, uint64_t& limit)
      : ForwardingRawFile(std::move(inner)), m_limit(limit) {}
  std::optional<uint32_t> ReadAt(uint64_t offset, void* buffer, uint32_t count) override {
    if (offset + count > m_limit) return std::nullopt;
    return ForwardingRawFile::ReadAt(offset, buffer, count);
  }

 private:
  uint64_t& m_limit;
};

// A disk that records which bytes the writer let the cache drop, and how
// far it had written when it did.
class ForgetfulDisk final : public test::ForwardingRawFile {
 public:
  struct Forget {
    uint64_t from;
    uint64_t to;
    uint64_t writtenThen;
  };
  ForgetfulDisk(std::unique_ptr<RawFile> inner, const std::filesystem::path&, std::vector<Forget>& forgets)
      : ForwardingRawFile(std::move(inner)), m_forgets(forgets) {}
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) override {
    m_written = std::max(m_written, offset + count);
    return ForwardingRawFile::WriteAt(offset, buffer, count);
  }
  bool ForgetWritten(uint64_t offset, uint64_t length) override {
    m_forgets.push_back(Forget{offset, offset + length, m_written});
    return ForwardingRawFile::ForgetWritten(offset, length);
  }

 private:
  std::vector<Forget>& m_forgets;
  uint64_t m_written = 0;
};

// A disk whose write-back tells of a failed write at its second wait, as a
// disk that fails a block after taking it does.
class FailingWriteBack final : public test::ForwardingRawFile {
 public:
  FailingWriteBack(std::unique_ptr<RawFile> inner, const std::filesystem::path&, uint64_t& failedFrom)
      : ForwardingRawFile(std::move(inner)), m_failedFrom(failedFrom) {}
  bool ForgetWritten(uint64_t offset, uint64_t length) override {
    if (++m_calls < 2) return ForwardingRawFile::ForgetWritten(offset, length);
    m_failedFrom = offset;
    return false;
  }

 private:
  uint64_t& m_failedFrom;
  int m_calls = 0;
};

// A disk whose write-back fails a block that the import's waits did not
// cover, and tells of it once, at the final sync: the file still reads
// back whole, and a second sync succeeds.
class FailingFinalSync final : public test::ForwardingRawFile {
 public:
  FailingFinalSync(std::unique_ptr<RawFile> inner, const std::filesystem::path&, uint64_t& confirmedEnd)
      : ForwardingRawFile(std::move(inner)), m_confirmedEnd(confirmedEnd) {}
  bool ForgetWritten(uint64_t offset, uint64_t length) override {
    const bool written = ForwardingRawFile::ForgetWritten(offset, length);
    if (written) m_confirmedEnd = std::max(m_confirmedEnd, offset + length);
    return written;
  }
  bool Sync() override { return m_told++ != 0 && ForwardingRawFile::Sync(); }

 private:
  uint64_t& m_confirmedEnd;
  int m_told = 0;
};

const std::vector<std::u16string> kMemberIds{std::u16string(test::kFixtureMemberA),
                                             std::u16string(test::kFixtureMemberB), u""};

class OldMailBoxImportTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    RegisterMigrateClasses();
    m_source = m_dir / "lurabet";
    test::WritePredecessorFixtureFolder(m_source);
    m_previousRegistry = SetRoomRegistry(&m_registry);
    m_previousDecoders = SetOldMailDecoderSource(&m_decoders);
  }
  void TearDown() override {
    SetOldMailDecoderSource(m_previousDecoders);
    SetRoomRegistry(m_previousRegistry);
  }

  OldMailBoxImportResult Import(std::u16string_view mailbox, RawFileOpener opener = nullptr,
                                RawFileOpener sourceOpener = nullptr) {
    OldMailBoxImport import(m_registry, m_host, m_progress, m_questions);
    if (opener) import.SetTargetOpener(std::move(opener));
    if (sourceOpener) import.SetSourceOpener(std::move(sourceOpener));
    return import.ImportOldMailBox(OldMailBoxImportRequest{m_source, std::u16string(mailbox), true, kMemberIds});
  }

  std::unique_ptr<CMailArticleData> LoadRoom(uint32_t id) {
    auto store = std::make_unique<CMailArticleData>();
    char key[32];
    std::snprintf(key, sizeof key, "LOG/L%07u.IDX", id);
    (void)store->Load(key, StoreText::kIndexFile);
    return store;
  }

  std::string SourceText(std::u16string_view mailbox) {
    return test::ReadFileBytes(m_source / "MAIL" / (std::string(mailbox.begin(), mailbox.end()) + ".TXT"));
  }

  static std::vector<std::u16string> Texts(const std::vector<Failure>& messages) {
    std::vector<std::u16string> texts;
    for (const Failure& f : messages) texts.push_back(f.Message());
    return texts;
  }

  std::filesystem::path m_source;
  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previousRegistry = nullptr;
  PredecessorMailDecoders m_decoders;
  OldMailDecoderSource* m_previousDecoders = nullptr;
  RecordedImportHost m_host;
  RecordedImportProgress m_progress;
  DecliningQuestions m_questions;
};

TEST_F(OldMailBoxImportTest, TheFixtureFolderMigrates) {
  const OldMailBoxImportResult member = Import(test::kFixtureMemberMailbox);
  const OldMailBoxImportResult friends = Import(test::kFixtureFriendsMailbox);
  EXPECT_TRUE(member.messages.empty()) << Texts(member.messages).size();
  EXPECT_TRUE(friends.messages.empty());
  struct Expected {
    const char* name;
    const OldMailBoxImportResult& result;
    std::u16string room;
    test::FixtureMailboxCounts counts;
  };
  const Expected kExpected[] = {
      {"member mailbox", member, u"ABC12345 ﾒｰﾙﾎﾞｯｸｽ", test::kFixtureMemberCounts},
      {"friends", friends, u"friends", test::kFixtureFriendsCounts},
  };
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    const OldMailBoxImportCounts& c = e.result.counts;
    EXPECT_EQ(c.targetName, e.room);
    EXPECT_FALSE(c.numbered);
    EXPECT_EQ(c.total, e.counts.total);
    EXPECT_EQ(c.imported, e.counts.imported);
    EXPECT_EQ(c.received, e.counts.received);
    EXPECT_EQ(c.sent, e.counts.sent);
    EXPECT_EQ(c.sendBook, e.counts.sendBook);
    EXPECT_EQ(c.absenceNotices, e.counts.absenceNotices);
    EXPECT_EQ(c.binaryMails, e.counts.binaryMails);
    EXPECT_EQ(c.notImportable, c.sendBook + c.absenceNotices + c.binaryMails);
    CRoomInfo* room = m_registry.FindByName(e.room, false);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->id, e.result.roomId);
    EXPECT_EQ(room->Count(RoomCount::Records), static_cast<uint32_t>(c.imported));
    EXPECT_EQ(LoadRoom(room->id)->GetRecordCount(), static_cast<size_t>(c.imported));
  }
  EXPECT_EQ(m_host.tree, (std::vector<uint32_t>{member.roomId, friends.roomId}));
  EXPECT_EQ(m_host.saves, 2);
  EXPECT_EQ(m_progress.opened, 2);
  EXPECT_EQ(m_progress.completed, 2);
  // The registry was written before any file of the rooms.
  CRoomInfoArray reread;
  (void)reread.Load();
  EXPECT_NE(reread.FindByName(u"friends", false), nullptr);

  // Ids and article numbers are the old positions, gaps kept; only the sent
  // bit of the kind remains; no key, no thread, no cache record.
  auto store = LoadRoom(member.roomId);
  ASSERT_EQ(store->GetRecordCount(), 3u);
  const std::string source = SourceText(test::kFixtureMemberMailbox);
  const uint32_t kIds[] = {1, 2, 4};
  const char* kAccounts[] = {"My-Account: ABC12345@quorra.ne.jp\r\n\r\n", "My-Account: ABC12345@quorra.ne.jp\r\n\r\n",
                             "\r\n"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const MAILADDATA& r = *store->GetRecord(i);
    EXPECT_EQ(r.id, kIds[i]);
    EXPECT_EQ(r.number, kIds[i]);
    EXPECT_EQ(r.kind, i == 1 ? MailKind::kSent : 0);
    EXPECT_EQ(r.key, 0u);
    EXPECT_EQ(r.parentId, 0u);
    EXPECT_EQ(r.referenceDistance, kUnresolvedReference);
    EXPECT_EQ(r.cacheOffset, kNoCacheOffset);
    EXPECT_EQ(r.timestamp, r.timestamp2);
    const std::string bytes = ArticleBytes(*store, r);
    const std::string internal = kAccounts[i];
    EXPECT_EQ(r.internalHeaderLength, internal.size());
    ASSERT_EQ(bytes.substr(0, internal.size()), internal);
    // The article's text, byte for byte.
    EXPECT_NE(source.find(bytes.substr(internal.size())), std::string::npos);
  }

  // Their title rows show the fixture's titles (the Xvfb walk reads them too).
  for (size_t i = 0; i < 3; ++i) {
    std::u16string row;
    GetTitleLine(*store, row, CTArticleData::kTitleRowOptions, *store->GetRecord(i),
                 TitleColumns{{TitleColumn::kTitle}, {}}, ReferenceTextMeasurer());
    EXPECT_EQ(row.substr(3), std::u16string(test::kFixtureMemberTitles[i]) + u"\t") << i;
  }

  // The articles show through the predecessor's decoder, the attachment too.
  std::unique_ptr<CMailTextDecoder> decoder;
  store->GetArticleInfo(*store->GetRecord(0), decoder, false, nullptr, false);
  ASSERT_NE(dynamic_cast<COldMailTextDecoder*>(decoder.get()), nullptr);
  EXPECT_NE(decoder->DisplayBlock().ShownText().find(test::kFixtureGreeting), std::u16string::npos);
  store->GetArticleInfo(*store->GetRecord(1), decoder, false, nullptr, false);
  ASSERT_EQ(decoder->GetAttachmentCount(), 1u);
  EXPECT_EQ(decoder->GetAttachmentName(0), test::kFixtureAttachmentName);
  CXXFile log(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(store->OpenTextForRead(log));
  ASSERT_TRUE(decoder->SavePart(log, store->GetRecord(1)->textOffset, 0, m_dir / "hello.txt"));
  EXPECT_EQ(test::ReadFileBytes(m_dir / "hello.txt"), test::kFixtureAttachmentBytes);

  // A rebuild from the text alone finds the same records.
  const std::vector<MAILADDATA> before(store->Index().records);
  store.reset();
  std::filesystem::remove(m_dir / "LOG" / "L0000001.IDX");
  auto rebuilt = LoadRoom(member.roomId);
  ASSERT_EQ(rebuilt->GetRecordCount(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(rebuilt->GetRecord(i)->id, before[i].id);
    EXPECT_EQ(rebuilt->GetRecord(i)->length, before[i].length);
    EXPECT_EQ(rebuilt->GetRecord(i)->flags & 0xFF, before[i].flags & 0xFF);
  }
}

// The steps of the store's file writes, in order, while a hook is set.
std::vector<std::string>& RecordedSteps() {
  static std::vector<std::string> steps;
  return steps;
}
void RecordStep(const char* step) { RecordedSteps().emplace_back(step); }

// The new room's index is written beside the room and synced before the
// commit; the store, changed by its exclusive lock, saves it once more as it
// is released.
TEST_F(OldMailBoxImportTest, TheRoomsIndexIsWrittenBeforeTheCommit) {
  RecordedSteps().clear();
  const StoreKillPointHook previous = SetStoreKillPointHook(&RecordStep);
  const OldMailBoxImportResult result = Import(test::kFixtureMemberMailbox);
  SetStoreKillPointHook(previous);
  EXPECT_TRUE(result.messages.empty());
  const std::vector<std::string>& steps = RecordedSteps();
  const auto committed = std::find(steps.begin(), steps.end(), "predecessor-committed");
  ASSERT_NE(committed, steps.end());
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "predecessor-index-written"), 1);
  // After the commit the index's rename into place, then the store's save.
  EXPECT_EQ(std::count(committed, steps.end(), "replace-write"), 1);
  EXPECT_EQ(std::count(committed, steps.end(), "replace-rename"), 2);
  EXPECT_EQ(LoadRoom(result.roomId)->GetRecordCount(), 3u);
}

TEST_F(OldMailBoxImportTest, RoomNames) {
  m_registry.FindByName(u"Inbox", true)->name = u"Inbox";
  m_registry.FindByName(u"inbox-2", true)->name = u"inbox-2";
  struct Case {
    const char* name;
    std::u16string mailbox;
    std::u16string room;
    bool numbered;
  };
  const Case kCases[] = {
      {"a member id, any case", u"abc12345", u"abc12345 ﾒｰﾙﾎﾞｯｸｽ", false},
      {"another name", u"letters", u"letters", false},
      {"taken names are numbered past those taken too", u"INBOX", u"INBOX-3", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ImportRoomName name = MakeImportRoomName(m_registry, c.mailbox, kMemberIds);
    EXPECT_EQ(name.name, c.room);
    EXPECT_EQ(name.numbered, c.numbered);
  }
}

TEST_F(OldMailBoxImportTest, NineImportsInARowNumberTheRooms) {
  for (int i = 0; i < 9; ++i) {
    const OldMailBoxImportResult result = Import(test::kFixtureMemberMailbox);
    EXPECT_EQ(result.counts.numbered, i > 0);
    EXPECT_EQ(result.counts.targetName,
              i == 0 ? std::u16string(u"ABC12345 ﾒｰﾙﾎﾞｯｸｽ") : u"ABC12345 ﾒｰﾙﾎﾞｯｸｽ-" + Utf8ToUtf16(std::to_string(i + 1)));
    EXPECT_EQ(LoadRoom(result.roomId)->GetRecordCount(), 3u);
  }
  EXPECT_EQ(m_registry.size(), 9u);
}

TEST_F(OldMailBoxImportTest, MailboxesThatCopyNothing) {
  // Every kind left out; a mailbox without records; a name that is a path;
  // a mailbox whose index is gone.
  test::WritePredecessorFile(m_source, "MAIL/leftout.MIX",
                             test::RecordMix(10, {{1, 0, 0, 1, 0, 0, 0, "        ", 0x8},
                                                  {2, 0, 0, 1, 0, 0, 0, "        ", 0x4},
                                                  {3, 0, 0, 1, 0, 0, 0, "        ", 0x1}}));
  test::WritePredecessorFile(m_source, "MAIL/leftout.TXT", "x");
  test::WritePredecessorFile(m_source, "MAIL/empty.MIX", test::RecordMix(10, {}));
  test::WritePredecessorFile(m_source, "MAIL/lost.TXT", "some text\r\n");

  OldMailBoxImportResult left = Import(u"leftout");
  EXPECT_TRUE(left.messages.empty());
  EXPECT_EQ(left.counts.notImportable, 3);
  EXPECT_EQ(left.counts.sendBook + left.counts.absenceNotices + left.counts.binaryMails, 3);
  EXPECT_EQ(LoadRoom(left.roomId)->GetRecordCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "LOG/L0000001.$T$"));

  const int opened = m_progress.opened;
  OldMailBoxImportResult empty = Import(u"empty");
  EXPECT_TRUE(empty.progressShown);
  EXPECT_EQ(m_progress.opened, opened + 1);
  EXPECT_EQ(m_progress.completed, m_progress.opened);
  EXPECT_NE(m_registry.FindByName(u"empty", false), nullptr);

  OldMailBoxImportResult path = Import(u"../SETTING");
  EXPECT_EQ(path.roomId, 0u);
  EXPECT_EQ(Texts(path.messages), (std::vector<std::u16string>{u"../SETTING" + std::u16string(kUnsafeMailboxName)}));

  OldMailBoxImportResult lost = Import(u"lost");
  EXPECT_EQ(lost.roomId, 0u);
  ASSERT_EQ(lost.messages.size(), 3u);  // the index message, the repair hint, the stop
  EXPECT_EQ(lost.messages[1].text, kOldIndexRepairHint);
  EXPECT_EQ(lost.messages[2].text, u"lost" + std::u16string(kOldSourceUnreadable));
}

// A current index whose text file cannot be opened needs no conversion, so
// no conversion dialog: the import says it cannot open the text and leaves
// the new mailbox empty.
TEST_F(OldMailBoxImportTest, ATextFileThatCannotBeOpenedLeavesAnEmptyMailbox) {
  struct Case {
    const char* name;
    std::u16string mailbox;
    bool folderInItsPlace;
  };
  const Case kCases[] = {{"the text file is missing", u"notext", false},
                         {"a folder stands in its place", u"foldertext", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string name(c.mailbox.begin(), c.mailbox.end());
    test::WritePredecessorFile(m_source, "MAIL/" + name + ".MIX",
                               test::RecordMix(10, {{1, 0, 0, 1, 0, 15, 0xFFFFFFFF, "        ", 0}}));
    if (c.folderInItsPlace) std::filesystem::create_directories(m_source / "MAIL" / (name + ".TXT"));
    const OldMailBoxImportResult result = Import(c.mailbox);
    EXPECT_EQ(m_questions.textFileQuestions, 0);
    EXPECT_EQ(Texts(result.messages), (std::vector<std::u16string>{std::u16string(kOldTextCannotOpen)}));
    ASSERT_NE(result.roomId, 0u);
    EXPECT_NE(m_registry.FindByName(c.mailbox, false), nullptr);
    EXPECT_EQ(LoadRoom(result.roomId)->GetRecordCount(), 0u);
  }
}

TEST_F(OldMailBoxImportTest, ArticlesOutsideTheTextAreCountedAndTold) {
  const std::string text = "first article\r\n";
  test::WritePredecessorFile(m_source, "MAIL/short.MIX",
                             test::RecordMix(10, {{1, 0, 0, 1, 0, 15, 0xFFFFFFFF, "        ", 0},
                                                  {2, 0, 0, 1, 10, 400, 0xFFFFFFFF, "        ", 0}}));
  test::WritePredecessorFile(m_source, "MAIL/short.TXT", text);
  const OldMailBoxImportResult result = Import(u"short");
  EXPECT_EQ(result.counts.total, 2);
  EXPECT_EQ(result.counts.imported, 1);
  EXPECT_EQ(result.counts.notImportable, 1);
  ASSERT_FALSE(result.messages.empty());
  EXPECT_NE(result.messages[0].text.find(u"範囲外"), std::u16string::npos);
  EXPECT_EQ(LoadRoom(result.roomId)->GetRecordCount(), 1u);
}

// The title column of each imported article's title row shows the title
// the predecessor showed: its head's title line wherever it stands, else a
// gateway's Subject line, else the title of its listing line.
TEST_F(OldMailBoxImportTest, TitleRowsShowThePredecessorsTitles) {
  const auto sjis = [](std::u16string_view text) { return Utf16ToCp932(text); };
  // Text placed at each column, blanks between.
  const auto columns = [](std::initializer_list<std::pair<size_t, std::string>> fields) {
    std::string line;
    for (const auto& [column, text] : fields) {
      line.resize(std::max(line.size(), column), ' ');
      line += text;
    }
    return line + "\r\n";
  };
  // The listing line: name, date, mark and (from column 25) title.
  const auto listing = [&](std::u16string_view title) {
    return columns({{0, sjis(u"山田太郎")}, {16, "03/01"}, {22, "  "}, {25, sjis(title)}});
  };
  const std::string untitled = columns({{0, sjis(u"山田太郎")}, {16, "03/01"}});
  const std::string dateLine = columns({{4, sjis(u"日時：")}, {24, "2001/03/01 10:30"}});
  const std::string senderAt4 = columns({{4, sjis(u"鈴木花子")}, {22, "DEF67890"}});
  const std::string senderAt6 = columns({{6, sjis(u"鈴木花子")}, {24, "DEF67890"}});
  const auto titleLine = [&](size_t blanks, std::u16string_view title) {
    return std::string(blanks, ' ') + sjis(u"題名：") + sjis(title) + "\r\n";
  };
  const std::string body = "\r\n" + sjis(u"本文です。") + "\r\n";
  const std::string encoded = "=?ISO-2022-JP?B?GyRCRnxLXDhsJE43b0w+GyhC?=";  // 日本語の件名
  struct Case {
    const char* name;
    uint16_t schema;
    uint32_t flags;
    uint16_t kind;
    std::string text;
    std::u16string title;
  };
  const Case kCases[] = {
      {"title line after four blanks", 10, 1, 0,
       listing(u"一覧の題名") + dateLine + senderAt4 + titleLine(4, u"四つの空白の題名") + body, u"四つの空白の題名"},
      {"title line after six blanks", 10, 1, 0,
       listing(u"一覧の題名") + dateLine + senderAt6 + titleLine(6, u"六つの空白の題名") + body, u"六つの空白の題名"},
      // The title is read from the third line after the opening; a head
      // that ends before a fourth line leaves the listing line's title.
      {"the title line ends the article", 10, 1, 0,
       listing(u"一覧の題名") + dateLine + senderAt4 + titleLine(4, u"本文のない題名"), u"一覧の題名"},
      {"forwarded", 10, 1, 0,
       listing(u"一覧の題名") + sjis(u"回送：") + "XYZ98765\r\n" + dateLine + senderAt4 +
           titleLine(4, u"回送された題名") + body,
       u"回送された題名"},
      {"a head line more before the title line", 10, 1, 0,
       listing(u"一覧の題名") + dateLine + senderAt4 + columns({{4, sjis(u"同報：")}, {10, "GHI11111"}}) +
           titleLine(4, u"同報の題名") + body,
       u"GHI11111"},
      {"a gateway's Internet lines after the title line", 10, 1, 0,
       listing(u"一覧の題名") + dateLine + senderAt4 + titleLine(4, u"ゲートウェイの題名") +
           "\r\nFrom: someone@example.com\r\nSubject: " + encoded + "\r\n" + body,
       u"ゲートウェイの題名"},
      {"no title anywhere", 10, 1, 0, untitled + dateLine + senderAt4 + body, u""},
      {"sent, with its SUB: line", 10, 1, 0x2,
       listing(u"一覧の題名") + "TO:DEF67890\r\nSUB:" + sjis(u"送った題名") + "\r\n" + body, u"送った題名"},
      {"sent, without a SUB: line", 10, 1, 0x2, listing(u"一覧の題名") + "TO:DEF67890\r\n" + body, u"一覧の題名"},
      {"schema 1, title line after six blanks", 1, 1, 0,
       listing(u"一覧の題名") + dateLine + senderAt6 + titleLine(6, u"旧形式の題名") + body, u"旧形式の題名"},
      {"schema 2, only the listing line received", 2, 0, 0,
       listing(u"一覧だけの題名") + dateLine + senderAt4 + titleLine(4, u"届いていない題名") + body,
       u"一覧だけの題名"},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string mailbox = "shape" + std::to_string(++n);
    const test::OldTextLog log = test::MakeOldTextLog({c.text}, true);
    std::string index;
    if (c.schema >= 10) {
      test::IndexRecord38 record;
      record.sequence = 1;
      record.date = 2001u << 21 | 3u << 17 | 1u << 12 | 10u << 6 | 30u;
      record.flags = c.flags;
      record.offset = log.offsets[0];
      record.length = log.lengths[0];
      record.memberNumber = 213767890;  // DEF67890
      record.idText = "DEF67890";
      record.kind = c.kind;
      index = test::RecordMix(c.schema, {record});
    } else {
      index = test::LegacyMix(c.schema, {{984000000, static_cast<uint16_t>(c.flags), c.kind, log.offsets[0],
                                          log.lengths[0], "DEF67890"}});
    }
    test::WritePredecessorFile(m_source, "MAIL/" + mailbox + ".MIX", index);
    test::WritePredecessorFile(m_source, "MAIL/" + mailbox + ".TXT", log.bytes);
    const OldMailBoxImportResult result = Import(Utf8ToUtf16(mailbox));
    EXPECT_TRUE(result.messages.empty());
    auto store = LoadRoom(result.roomId);
    ASSERT_EQ(store->GetRecordCount(), 1u);
    std::u16string row;
    GetTitleLine(*store, row, CTArticleData::kTitleRowOptions, *store->GetRecord(0),
                 TitleColumns{{TitleColumn::kTitle}, {}}, ReferenceTextMeasurer());
    // The two markers and a tab, then the title column and its tab.
    EXPECT_EQ(row.substr(0, 3), u"  \t");
    EXPECT_EQ(row.substr(3), c.title + u"\t");
  }
}

TEST_F(OldMailBoxImportTest, AFailingDiskKeepsTheWholeArticles) {
  // The disk fills inside the third block of the new log: the articles
  // wholly before that stay, the log ends after the last of them.
  test::WriteLargePredecessorMailbox(m_source, u"big", 100, 3000);
  for (uint64_t limit : {uint64_t{150000}, uint64_t{10}}) {
    SCOPED_TRACE(limit);
    uint64_t left = limit;
    const OldMailBoxImportResult result = Import(u"big", test::WrappingOpener<FillingDisk>(left));
    EXPECT_EQ(m_progress.completed, m_progress.opened);
    ASSERT_FALSE(result.messages.empty());
    EXPECT_NE(result.messages[0].text.find(u"書き込めない"), std::u16string::npos);
    auto store = LoadRoom(result.roomId);
    EXPECT_TRUE(Reports(*store).empty());
    EXPECT_EQ(store->GetRecordCount(), static_cast<size_t>(result.counts.imported));
    EXPECT_LT(result.counts.imported, 100);
    if (store->GetRecordCount() > 0) {
      const MAILADDATA& last = *store->GetRecord(store->GetRecordCount() - 1);
      EXPECT_EQ(std::filesystem::file_size(store->GetTextFilePath()), last.textOffset + last.length);
      EXPECT_LE(last.textOffset + last.length, limit);
    }
    EXPECT_FALSE(std::filesystem::exists(StoreFilePath(store->LogBase()).string() + ".$T$"));
  }
}

// A large mailbox's new log does not stay in the system's cache as it is
// written: what went to the disk a step earlier is let go, in order, well
// behind the writing, so that the memory a large import takes does not grow
// with the mailbox. The log comes whole all the same.
TEST_F(OldMailBoxImportTest, ALargeLogIsLetGoFromTheCacheBehindTheCopy) {
  constexpr uint32_t kArticles = 4000;
  test::WriteLargePredecessorMailbox(m_source, u"big", kArticles, 9000);
  std::vector<ForgetfulDisk::Forget> forgets;
  const OldMailBoxImportResult result = Import(u"big", test::WrappingOpener<ForgetfulDisk>(forgets));
  EXPECT_TRUE(result.messages.empty());
  auto store = LoadRoom(result.roomId);
  EXPECT_TRUE(Reports(*store).empty());
  ASSERT_EQ(store->GetRecordCount(), kArticles);
  const MAILADDATA& last = *store->GetRecord(kArticles - 1);
  const uint64_t logSize = std::filesystem::file_size(store->GetTextFilePath());
  EXPECT_EQ(logSize, last.textOffset + last.length);
  // The last article, read back through the log's scrambling, is the
  // predecessor's last one.
  const uint32_t body = last.length - last.internalHeaderLength;
  CXXFile log(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(store->OpenTextForRead(log));
  log.Seek(static_cast<int64_t>(logSize - body), SeekOrigin::Begin);
  std::string tail(body, '\0');
  ASSERT_EQ(log.Read(tail.data(), body), body);
  const std::string source = SourceText(u"big");
  EXPECT_TRUE(tail == source.substr(source.size() - body));
  ASSERT_GE(forgets.size(), 2u);
  uint64_t next = 0;
  for (const ForgetfulDisk::Forget& forget : forgets) {
    EXPECT_EQ(forget.from, next);
    EXPECT_GT(forget.to, forget.from);
    // A step (8 MiB) behind what was written.
    EXPECT_LE(forget.to + (uint64_t{8} << 20), forget.writtenThen);
    next = forget.to;
  }
  // All but the last steps of the log.
  EXPECT_GE(next + (uint64_t{17} << 20), logSize);
}

// A write the disk failed, told by the write-back (once only), stops the
// import; only the articles wholly before what an earlier wait found
// written are kept, though the file reads back whole. Told at a wait
// during the copy, or at the final sync of the new log.
TEST_F(OldMailBoxImportTest, AFailureToldByTheWriteBackKeepsOnlyWhatWasWrittenBefore) {
  struct Case {
    const char* name;
    std::u16string mailbox;
    std::function<RawFileOpener(uint64_t&)> opener;
  };
  const Case cases[] = {
      {"at a wait", u"big1", [](uint64_t& end) { return test::WrappingOpener<FailingWriteBack>(end); }},
      {"at the final sync", u"big2", [](uint64_t& end) { return test::WrappingOpener<FailingFinalSync>(end); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string& name = c.mailbox;
    test::WriteLargePredecessorMailbox(m_source, name, 4000, 9000);
    uint64_t writtenEnd = 0;
    const OldMailBoxImportResult result = Import(name, c.opener(writtenEnd));
    ASSERT_FALSE(result.messages.empty());
    EXPECT_NE(result.messages[0].text.find(u"書き込めない"), std::u16string::npos);
    ASSERT_GT(writtenEnd, 0u);
    auto store = LoadRoom(result.roomId);
    EXPECT_TRUE(Reports(*store).empty());
    ASSERT_GT(store->GetRecordCount(), 0u);
    EXPECT_LT(store->GetRecordCount(), 4000u);
    EXPECT_EQ(store->GetRecordCount(), static_cast<size_t>(result.counts.imported));
    const MAILADDATA& last = *store->GetRecord(store->GetRecordCount() - 1);
    EXPECT_LE(last.textOffset + last.length, writtenEnd);
    EXPECT_EQ(std::filesystem::file_size(store->GetTextFilePath()), last.textOffset + last.length);
  }
}

// The predecessor's text log failing to read stops the import with the
// whole articles copied before it, and says so (not a full disk).
TEST_F(OldMailBoxImportTest, AReadErrorInThePredecessorsTextIsToldAsOne) {
  test::WriteLargePredecessorMailbox(m_source, u"big", 100, 3000);
  uint64_t limit = 150000;
  const OldMailBoxImportResult result = Import(u"big", nullptr, test::WrappingOpener<FailingReads>(limit));
  ASSERT_FALSE(result.messages.empty());
  const Failure& told = result.messages[0];
  EXPECT_EQ(told.path.filename(), "big.TXT");
  EXPECT_EQ(told.text.find(u"書き込めない"), std::u16string::npos) << Utf16ToUtf8(told.text);
  EXPECT_NE(told.text.find(u" ファイルを読み込めないため、取り込みを途中で中止しました。取り込めた "),
            std::u16string::npos)
      << Utf16ToUtf8(told.text);
  auto store = LoadRoom(result.roomId);
  EXPECT_EQ(store->GetRecordCount(), static_cast<size_t>(result.counts.imported));
  EXPECT_GT(result.counts.imported, 0);
  EXPECT_LT(result.counts.imported, 100);
}

TEST_F(OldMailBoxImportTest, AFullDiskInAChildEndsWithTheWholeArticles) {
  // A file-size limit is the disk being full for the child: writes past it
  // fail with EFBIG.
  test::WriteLargePredecessorMailbox(m_source, u"big", 200, 3000);
  const int status = test::RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{300000, 300000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const OldMailBoxImportResult result = Import(u"big");
    if (result.messages.empty()) return 2;
    return result.counts.imported > 0 && result.counts.imported < 200 ? 0 : 3;
  });
  ASSERT_EQ(status, 0);
  CRoomInfoArray reread;
  (void)reread.Load();
  CRoomInfo* room = reread.FindByName(u"big", false);
  ASSERT_NE(room, nullptr);
  auto store = LoadRoom(room->id);
  EXPECT_GT(store->GetRecordCount(), 0u);
  EXPECT_LT(store->GetRecordCount(), 200u);
  const MAILADDATA& last = *store->GetRecord(store->GetRecordCount() - 1);
  EXPECT_EQ(std::filesystem::file_size(store->GetTextFilePath()), last.textOffset + last.length);
}

TEST_F(OldMailBoxImportTest, ACrashAtAnyStepLeavesTheRoomEmptyOrWhole) {
  // A room that was there before, and the predecessor's files, must come
  // through every crash unchanged; the new room is never half there.
  MakeRoom(test::GenerateArticles(4));
  m_registry.GetRoom(1, true)->name = u"old room";
  ASSERT_TRUE(m_registry.Save());
  const std::string oldLog = ReadLog();
  test::WriteLargePredecessorMailbox(m_source, u"big", 40, 2000);
  const std::string sourceText = SourceText(u"big");
  std::mt19937 random(20240501);
  int finishedAt = 0;
  int killedWhole = 0;
  int killedEmpty = 0;
  for (int killAt = 1; killAt < 80 && finishedAt == 0; killAt += 1 + static_cast<int>(random() % 3)) {
    SCOPED_TRACE(killAt);
    const int status = test::RunInChild([&] {
      test::ChooseKillStep(killAt);
      SetStoreKillPointHook(&test::KillAtChosenStep);
      CRoomInfoArray registry;
      (void)registry.Load();
      SetRoomRegistry(&registry);
      OldMailBoxImport import(registry, m_host, m_progress, m_questions);
      const OldMailBoxImportResult result = import.ImportOldMailBox(OldMailBoxImportRequest{m_source, u"big", false, kMemberIds});
      return result.messages.empty() ? 0 : 4;
    });
    if (status == 0) finishedAt = killAt;
    ASSERT_TRUE(status == 0 || status == -SIGKILL) << status;
    CRoomInfoArray registry;
    (void)registry.Load();
    SetRoomRegistry(&registry);
    ASSERT_NE(registry.GetRoom(1, false), nullptr);
    EXPECT_EQ(ReadLog(), oldLog);
    EXPECT_EQ(LoadRoom(1)->GetRecordCount(), 4u);
    EXPECT_EQ(SourceText(u"big"), sourceText);
    if (CRoomInfo* room = registry.FindByName(u"big", false)) {
      auto store = LoadRoom(room->id);
      const size_t count = store->GetRecordCount();
      EXPECT_TRUE(count == 0 || count == 40) << count;
      if (status != 0) ++(count == 0 ? killedEmpty : killedWhole);
      store.reset();
      EXPECT_FALSE(std::filesystem::exists(StoreFilePath(MakeRoomLogBase(room->id)).string() + ".$T$"));
      // The next attempt starts from a data folder without this one.
      (void)DeleteRoomLogFiles(room->id);
      registry.RemoveRoom(room->id);
      ASSERT_TRUE(registry.Save());
    }
    SetRoomRegistry(&m_registry);
  }
  EXPECT_GT(finishedAt, 0) << "the import never ran to its end";
  // Crashes fell both before and after the commit.
  EXPECT_GT(killedEmpty, 0);
  EXPECT_GT(killedWhole, 0);
}

}  // namespace
}  // namespace taruvo
