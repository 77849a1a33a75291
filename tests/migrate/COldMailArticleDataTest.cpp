/*
 * Each test builds a text log and an index over it, writes them as MAIL/<name>.TXT and
 * MAIL/<name>.MIX, opens the mailbox with COldMailArticleData::Open and checks the records that
 * come out. Two index forms are covered: older schemas, whose records are widened with a sequence,
 * a member number and a date taken from the text, and record schemas such as 10 and 11, which are
 * taken as stored. ScriptedOldLogQuestions stands in for the user and logs what Open asks or
 * tells, so tests also check when a question comes. The last tests read only an index's head
 * through CountMixRecords.
 */
#include "migrate/COldMailArticleData.h"

#include <gtest/gtest.h>

#include <cstring>

#include "migrate/CMailBoxDB.h"
#include "migrate/MemberIds.h"
#include "migrate/OldMailDates.h"
#include "tests/support/HexBytes.h"
#include "tests/support/MemoryProgressSink.h"
#include "tests/support/PredecessorFiles.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::IndexRecord38;
using test::LegacyIndexRecord;
using test::LegacyMix;
using test::MakeOldTextLog;
using test::OldTextLog;
using test::RecordMix;
using test::TempDir;
using test::WritePredecessorFile;

// Answers the member-id question from a script and keeps what it was told.
class ScriptedOldLogQuestions final : public OldLogQuestions {
 public:
  // Calls add up in asked, while offered holds the candidates of the latest call only. A test that
  // opens several mailboxes therefore resets the whole object between them.
  std::optional<std::u16string> AskMemberId(std::u16string_view mailboxName,
                                            std::span<const std::u16string> candidates) override {
    asked.emplace_back(mailboxName);
    offered.assign(candidates.begin(), candidates.end());
    return answer;
  }
  // Both vectors grow together, so problems[i] and told[i] belong to the same call.
  void TextFileUnusable(TextFileProblem problem, const IndexConversionPaths& paths) override {
    problems.push_back(problem);
    told.push_back(paths);
  }

  // Left empty, it makes AskMemberId return nullopt, which means the user declined.
  std::optional<std::u16string> answer;
  std::vector<std::u16string> asked;
  std::vector<std::u16string> offered;
  std::vector<TextFileProblem> problems;
  std::vector<IndexConversionPaths> told;
};

// The message as it follows the mailbox name: for the mailbox box the whole error text is u"box" +
// kIndexLost.
const std::u16string kIndexLost =
    u"\r\nLurabetのメールログのインデックスファイルが消失または破損しています。ログを取り込めません。";

// An ordinary title line (month and day in columns 16-20) with CR LF.
std::string OrdinaryTitle(std::string_view monthDay) {
  // The fixed start is 16 bytes long, so a five-byte monthDay such as 03/01 fills bytes 16 to 20.
  // Changing the length of the greeting would move the date out of its columns. The whole line is
  // 32 bytes with its CR LF.
  return "Re: greetings   " + std::string(monthDay) + " ABC12345\r\n";
}

class OldMailArticleDataTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterMigrateClasses(); }

  // An empty mix or a null text writes nothing, and it does not remove a file left by an earlier
  // call in the same test. Names are narrowed one unit at a time, so they must be ASCII.
  void WriteMailbox(std::u16string_view name, const std::string& mix, const std::string* text) {
    std::string base;
    for (const char16_t c : name) base.push_back(static_cast<char>(c));
    if (!mix.empty()) WritePredecessorFile(m_dir.Path(), "MAIL/" + base + ".MIX", mix);
    if (text != nullptr) WritePredecessorFile(m_dir.Path(), "MAIL/" + base + ".TXT", *text);
  }

  // Legacy records over the articles of a text log, all received as text.
  static std::vector<LegacyIndexRecord> LegacyRecordsOf(const OldTextLog& log, std::string id = "XYZ00001") {
    // Arrival times run from 1000, so article i has arrival 1000 + i and a test can tell records
    // apart. Flag bit 0 is set to say that the body was received too.
    std::vector<LegacyIndexRecord> records;
    for (size_t i = 0; i < log.offsets.size(); ++i) {
      LegacyIndexRecord r;
      r.arrival = 1000 + static_cast<uint32_t>(i);
      r.flags = 1;
      r.offset = log.offsets[i];
      r.length = log.lengths[i];
      r.idText = id;
      records.push_back(r);
    }
    return records;
  }

  // Takes exactly eight bytes, so the result does not depend on a terminator and an absent id
  // compares as eight spaces.
  static std::string Id(const OLDMAILADDATA& r) { return std::string(r.idText, 8); }

  TempDir m_dir;
  ScriptedOldLogQuestions m_questions;
};

TEST_F(OldMailArticleDataTest, LegacySchemasAreWidened) {
  // The days are 1 and 2, so record i must come out with day i + 1.
  const OldTextLog log = MakeOldTextLog({OrdinaryTitle("03/01") + "body\r\n", OrdinaryTitle("03/02") + "more\r\n"}, true);
  struct Case {
    const char* name;
    uint16_t schema;
    std::string id;
  };
  // The same records with the same id go into each schema. Schema 1 has no room for ids, so its
  // records come back with eight spaces.
  const Case kCases[] = {
      {"schema 1 has no ids", 1, "        "},
      {"schema 2 keeps its ids", 2, "XYZ00001"},
      {"schema 3", 3, "XYZ00001"},
      {"schema 9", 9, "XYZ00001"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteMailbox(u"ABC12345", LegacyMix(c.schema, LegacyRecordsOf(log)), &log.bytes);
    COldMailArticleData data;
    // The mailbox name is itself a member id, so the member number is taken from it and no
    // question is asked, which the last check of this test confirms.
    ASSERT_TRUE(data.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
    ASSERT_EQ(data.Records().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const OLDMAILADDATA& r = data.Records()[i];
      // Older records carry no sequence number of their own; they are numbered from 1 in index
      // order.
      EXPECT_EQ(r.sequence, i + 1);
      EXPECT_EQ(r.arrival, 1000 + i);
      EXPECT_EQ(r.offset, log.offsets[i]);
      EXPECT_EQ(r.length, log.lengths[i]);
      EXPECT_EQ(Id(r), c.id);
      EXPECT_EQ(r.memberNumber, static_cast<uint32_t>(IdTextToMemberNumber("ABC12345")));
      EXPECT_EQ(PackedMonth(r.date), 3);
      EXPECT_EQ(PackedDay(r.date), static_cast<int>(i + 1));
    }
  }
  EXPECT_TRUE(m_questions.asked.empty());
}

TEST_F(OldMailArticleDataTest, OldSchemasMeasureTitleOnlyArticles) {
  // Articles received as a title only (flag bit 0 clear): schemas below 4
  // kept no length, which becomes the title line's with its line end.
  const std::string title = OrdinaryTitle("05/06");
  const OldTextLog log = MakeOldTextLog({title, OrdinaryTitle("05/07") + "text\r\n"}, false);
  std::vector<LegacyIndexRecord> records = LegacyRecordsOf(log);
  // Only the first record becomes title-only, with a length of 0 as an index below schema 4 would
  // leave it.
  records[0].flags = 0;
  records[0].length = 0;
  for (const uint16_t schema : {uint16_t{3}, uint16_t{4}}) {
    SCOPED_TRACE(schema);
    WriteMailbox(u"ABC12345", LegacyMix(schema, records), &log.bytes);
    COldMailArticleData data;
    ASSERT_TRUE(data.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
    // With schema 3 the zero is replaced by the length of the title line, 32 bytes. With schema 4
    // the stored length counts, so it stays 0.
    EXPECT_EQ(data.Records()[0].length, schema < 4 ? title.size() : 0u);
  }
}

TEST_F(OldMailArticleDataTest, MemberIdIsAskedWhenTheNameIsNone) {
  const OldTextLog log = MakeOldTextLog({OrdinaryTitle("03/01") + "body\r\n"}, true);
  const std::vector<std::u16string> candidates{u"AAA00001", u"BBB00002"};
  struct Case {
    const char* name;
    std::optional<std::u16string> answer;
    uint32_t memberNumber;
  };
  // The answer is given in lower case and must yield the number of BBB00002. When the user
  // declines, the name friends is converted instead, which gives 0xFFFFFFFF and is shown as eight
  // asterisks.
  const Case kCases[] = {
      {"answered", u"bbb00002", static_cast<uint32_t>(IdTextToMemberNumber("BBB00002"))},
      {"declined: the name stays, which is no id", std::nullopt, 0xFFFFFFFF},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteMailbox(u"friends", LegacyMix(3, LegacyRecordsOf(log)), &log.bytes);
    // Resetting comes before setting the answer; the other way round the answer would be lost, and
    // without the reset asked would hold both cases.
    m_questions = {};
    m_questions.answer = c.answer;
    COldMailArticleData data;
    ASSERT_TRUE(data.Open(m_dir.Path(), u"friends", candidates, m_questions));
    EXPECT_EQ(m_questions.asked, (std::vector<std::u16string>{u"friends"}));
    EXPECT_EQ(m_questions.offered, candidates);
    ASSERT_EQ(data.Records().size(), 1u);
    EXPECT_EQ(data.Records()[0].memberNumber, c.memberNumber);
    EXPECT_EQ(MemberNumberToIdText(data.Records()[0].memberNumber),
              c.answer ? std::string("BBB00002") : std::string("********"));
  }
}

TEST_F(OldMailArticleDataTest, DatesFromTitlesAndSendBook) {
  // Ordinary titles hold only month and day. The two send-book titles carry a full date and time,
  // and they are what gives the records around them a year.
  const std::string sendBookDecember = std::string(kSendBookTitle) + "2000/12/24 18:30) to someone\r\n";
  const std::string sendBookJanuary = std::string(kSendBookTitle) + "2001/01/03 09:15) to someone\r\n";
  const OldTextLog log = MakeOldTextLog(
      {OrdinaryTitle("12/20"), sendBookDecember, OrdinaryTitle("12/30"), OrdinaryTitle("01/02"), "too short\r\n",
       sendBookJanuary, OrdinaryTitle("01/09")},
      true);
  WriteMailbox(u"ABC12345", LegacyMix(5, LegacyRecordsOf(log)), &log.bytes);
  COldMailArticleData data;
  ASSERT_TRUE(data.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
  const auto& r = data.Records();
  ASSERT_EQ(r.size(), 7u);
  // The year reaches back: this article stands before the send-book entry of 2000/12/24 and still
  // gets 2000. Hour 24 and minute 60 lie outside a real clock and stand for a time the title does
  // not give.
  EXPECT_EQ(r[0].date, PackDateTime(2000, 12, 20, 24, 60));
  EXPECT_EQ(r[1].date, PackDateTime(2000, 12, 24, 18, 30));
  EXPECT_EQ(r[1].kind & OldMailKind::kSendBook, OldMailKind::kSendBook);
  EXPECT_EQ(r[2].date, PackDateTime(2000, 12, 30, 24, 60));
  // From 12/30 to 01/02 the year moves on to 2001, although the next send-book entry comes two
  // records later.
  EXPECT_EQ(r[3].date, PackDateTime(2001, 1, 2, 24, 60));
  // A title shorter than 20 bytes takes the date of the record before it.
  EXPECT_EQ(r[4].date, r[3].date);
  EXPECT_EQ(r[5].date, PackDateTime(2001, 1, 3, 9, 15));
  EXPECT_EQ(r[6].date, PackDateTime(2001, 1, 9, 24, 60));
  EXPECT_EQ(r[0].kind & OldMailKind::kSendBook, 0);
}

// The bad dates are month 13, day 0, year 9999 and a line of NUL bytes that is not too short to
// hold a date. The NUL text gives its length explicitly, since a plain literal would end at its
// first byte.
TEST_F(OldMailArticleDataTest, InvalidDatesTakeThePreviousDate) {
  const OldTextLog log = MakeOldTextLog(
      {OrdinaryTitle("04/01"), OrdinaryTitle("13/01"), OrdinaryTitle("04/00"),
       std::string(kSendBookTitle) + "9999/04/01 10:00)\r\n", std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\r\n", 23)},
      false);
  WriteMailbox(u"ABC12345", LegacyMix(5, LegacyRecordsOf(log)), &log.bytes);
  COldMailArticleData data;
  ASSERT_TRUE(data.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
  ASSERT_EQ(data.Records().size(), 5u);
  // The year is 0 because no send-book title here gives a usable one. The first record has its own
  // valid date, and the other four repeat it.
  for (const OLDMAILADDATA& r : data.Records()) EXPECT_EQ(r.date, PackDateTime(0, 4, 1, 24, 60));
}

TEST_F(OldMailArticleDataTest, FlagsAreMaskedToTheSharedBits) {
  const OldTextLog log = MakeOldTextLog({OrdinaryTitle("03/01") + "x\r\n"}, false);
  std::vector<LegacyIndexRecord> legacy = LegacyRecordsOf(log);
  legacy[0].flags = 0xFFFF;
  WriteMailbox(u"ABC12345", LegacyMix(5, legacy), &log.bytes);
  COldMailArticleData old;
  ASSERT_TRUE(old.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
  // 0xF5 is 1111 0101 in binary: of the low eight bits, bits 1 and 3 are dropped, and so is
  // everything above bit 7.
  EXPECT_EQ(old.Records()[0].flags, 0xF5u);

  // The same mask must hold for a record schema, whose flags field is filled here with 32 set
  // bits.
  IndexRecord38 r;
  r.sequence = 1;
  r.flags = 0xFFFFFFFF;
  r.offset = log.offsets[0];
  r.length = log.lengths[0];
  WriteMailbox(u"ABC12345", RecordMix(10, {r}, {1, 2, 3}), &log.bytes);
  COldMailArticleData current;
  ASSERT_TRUE(current.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
  EXPECT_EQ(current.Records()[0].flags, 0xF5u);
}

TEST_F(OldMailArticleDataTest, RecordSchemaIsTakenAsStored) {
  const OldTextLog log = MakeOldTextLog({"a\r\n", "bb\r\n"}, true);
  // The titles of this log are too short to hold a date, so the dates checked below can only have
  // come from the index.
  IndexRecord38 a{1, PackDateTime(2002, 2, 3, 4, 5), 77, 1, log.offsets[0], log.lengths[0], 1234, "QWE00001", 2};
  IndexRecord38 b{5, 0x63C, 78, 0, log.offsets[1], log.lengths[1], 0xFFFFFFFE, "        ", 8};
  // The 70000 extra values are more than a 16-bit count can express, so the list's longer count
  // form has to be read correctly.
  WriteMailbox(u"box", RecordMix(11, {a, b}, std::vector<uint32_t>(70000, 9), 0xCAFE), &log.bytes);
  COldMailArticleData data;
  ASSERT_TRUE(data.Open(m_dir.Path(), u"box", {}, m_questions));
  // The name box is no member id, yet nothing is asked, because each record already stores a
  // member number.
  EXPECT_TRUE(m_questions.asked.empty());
  EXPECT_EQ(data.IndexValue(), 0xCAFEu);
  ASSERT_EQ(data.Records().size(), 2u);
  const OLDMAILADDATA& first = data.Records()[0];
  EXPECT_EQ(first.date, PackDateTime(2002, 2, 3, 4, 5));
  EXPECT_EQ(first.arrival, 77u);
  EXPECT_EQ(first.memberNumber, 1234u);
  EXPECT_EQ(Id(first), "QWE00001");
  EXPECT_EQ(first.kind, 2);
  // Sequence numbers may have gaps: 1 is followed by 5, and the 5 is kept, not renumbered.
  EXPECT_EQ(data.Records()[1].sequence, 5u);
  // 0xFFFFFFFE has no id text either and is shown like 0xFFFFFFFF.
  EXPECT_EQ(MemberNumberToIdText(data.Records()[1].memberNumber), "********");
}

// While the index is read, the status bar names it as an index file, as it
// does the mailbox list, not by the file's name.
TEST_F(OldMailArticleDataTest, ReadingIsShownAsTheIndexFile) {
  const OldTextLog log = MakeOldTextLog({"a\r\n"}, true);
  IndexRecord38 a{1, PackDateTime(2002, 2, 3, 4, 5), 77, 1, log.offsets[0], log.lengths[0], 1234, "QWE00001", 2};
  WriteMailbox(u"box", RecordMix(11, {a}, {}, 0), &log.bytes);
  test::MemoryProgressSink sink;
  ProgressSink* previous = SetCurrentProgressSink(&sink);
  COldMailArticleData data;
  const Outcome opened = data.Open(m_dir.Path(), u"box", {}, m_questions);
  (void)SetCurrentProgressSink(previous);
  ASSERT_TRUE(opened);
  // Calling front() on an empty vector is undefined, so this must stop the test first. Only the
  // first text is compared, as others may follow it.
  ASSERT_FALSE(sink.shown.empty());
  EXPECT_EQ(sink.shown.front(), u"読み込み中(インデックスファイル)...");
}

// An older index shows its "(準備中)" progress while its records are read,
// after its member ID was asked: also when they then cannot be read.
TEST_F(OldMailArticleDataTest, OlderIndexesShowTheirPreparationWhileTheRecordsAreRead) {
  const OldTextLog log = MakeOldTextLog({"a\r\n"}, true);
  const std::u16string preparing = u"旧版のインデックスルファイルを新形式に変換中 box(準備中)...";
  struct Case {
    const char* name;
    std::string mix;
    bool opens;
  };
  // Cutting the index to 8 bytes leaves its schema readable but not its records. The question and
  // the progress text must therefore appear before the failure.
  const Case kCases[] = {
      {"sound", LegacyMix(3, LegacyRecordsOf(log)), true},
      {"records cut off", LegacyMix(3, LegacyRecordsOf(log)).substr(0, 8), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_questions = {};
    WriteMailbox(u"box", c.mix, &log.bytes);
    test::MemoryProgressSink sink;
    ProgressSink* previous = SetCurrentProgressSink(&sink);
    COldMailArticleData data;
    const Outcome opened = data.Open(m_dir.Path(), u"box", {}, m_questions);
    (void)SetCurrentProgressSink(previous);
    EXPECT_EQ(static_cast<bool>(opened), c.opens);
    EXPECT_EQ(m_questions.asked, std::vector<std::u16string>{u"box"});
    // The text may stand anywhere among those shown, since reading the index file shows one of its
    // own.
    EXPECT_NE(std::find(sink.shown.begin(), sink.shown.end(), preparing), sink.shown.end());
    EXPECT_EQ(sink.text, u"Ready") << "every display has put the status text back";
  }
}

TEST_F(OldMailArticleDataTest, RefusedIndexes) {
  const OldTextLog log = MakeOldTextLog({"a\r\n", "bb\r\n"}, true);
  IndexRecord38 first{1, 0, 0, 1, log.offsets[0], log.lengths[0], 0, "        ", 0};
  IndexRecord38 second = first;
  // The two records keep the same sequence number but point at different articles, so only the
  // number is repeated.
  second.offset = log.offsets[1];
  // An older index asks for the member ID of a mailbox not named by one
  // before its records are read, also when they then cannot be.
  struct Case {
    const char* name;
    std::string mix;
    bool asked = false;
  };
  IndexRecord38 zero = first;
  zero.sequence = 0;
  // A record schema has a head of 10 bytes and 38 bytes for each record. Cutting at 6 + 4 + 38
  // keeps one whole record; the appended FF FF 00 00 01 00 then announces 65536 extra values that
  // are not there. Cutting at 30 leaves 20 of the record's 38 bytes.
  const Case kCases[] = {
      {"a repeated sequence number", RecordMix(10, {first, second})},
      {"a sequence from 0", RecordMix(10, {zero})},
      {"zero bytes", ""},
      {"a count larger than the file", RecordMix(10, {first}, {}, 7, 1000)},
      {"a count of four billion", RecordMix(10, {first}, {}, 7, 0xFFFFFFFF)},
      {"legacy count larger than the file", LegacyMix(3, LegacyRecordsOf(log), 7, 24, 0x7FFFFFFF), true},
      {"legacy index cut after its schema", LegacyMix(3, LegacyRecordsOf(log)).substr(0, 4), true},
      {"extra values past the end", RecordMix(10, {first}, {}).substr(0, 6 + 4 + 38) + test::HexBytes("FF FF 00 00 01 00")},
      {"truncated record", RecordMix(10, {first}).substr(0, 30)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_questions = {};
    // WriteMailbox writes no index for an empty mix, and the refused index of the case before
    // would stay in place. Writing the empty file directly makes sure that it is the one tested.
    if (c.mix.empty()) {
      WritePredecessorFile(m_dir.Path(), "MAIL/box.MIX", "");
      WritePredecessorFile(m_dir.Path(), "MAIL/box.TXT", log.bytes);
    } else {
      WriteMailbox(u"box", c.mix, &log.bytes);
    }
    COldMailArticleData data;
    const Outcome opened = data.Open(m_dir.Path(), u"box", {}, m_questions);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.Error().text, u"box" + kIndexLost);
    // Nothing is kept of an index that fails part of the way, even where its first record was
    // whole.
    EXPECT_TRUE(data.Records().empty());
    EXPECT_EQ(m_questions.asked, c.asked ? std::vector<std::u16string>{u"box"} : std::vector<std::u16string>{});
  }
}

// Records of a declared size other than 24 are read over, even when their
// first bytes would make a record of an article in the text.
TEST_F(OldMailArticleDataTest, RecordSizeOtherThan24GivesNoRecords) {
  const OldTextLog log = MakeOldTextLog({OrdinaryTitle("03/01")}, true);
  const std::vector<LegacyIndexRecord> records = LegacyRecordsOf(log);
  // The last argument is the record size that the head declares. It does not change the bytes
  // written for a record, which is why the cases below add or cut 4 bytes themselves.
  const std::string whole = LegacyMix(5, records, 7, 24);
  struct Case {
    const char* name;
    std::string mix;
    size_t kept;
  };
  const Case kCases[] = {
      {"24 bytes", whole, 1},
      // The 24 bytes of a good record and 4 more.
      {"28 bytes", LegacyMix(5, records, 7, 28) + std::string(4, '\0'), 0},
      // A good record without its last 4 bytes (the end of its id text).
      {"20 bytes", LegacyMix(5, records, 7, 20).substr(0, whole.size() - 4), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteMailbox(u"box", c.mix, &log.bytes);
    COldMailArticleData data;
    // A different size is not an error: the mailbox opens, with no records.
    ASSERT_TRUE(data.Open(m_dir.Path(), u"box", {}, m_questions));
    EXPECT_EQ(data.Records().size(), c.kept);
  }
}

TEST_F(OldMailArticleDataTest, ArticlesPastTheTextAreLeftOutAndTold) {
  const OldTextLog log = MakeOldTextLog({OrdinaryTitle("03/01"), OrdinaryTitle("03/02")}, true);
  std::vector<LegacyIndexRecord> legacy = LegacyRecordsOf(log);
  // Two copies of a good record are spoiled. Added in 32 bits, offset 0xFFFFFFF0 and a length of
  // 32 would wrap to 16 and seem to lie within the text; length 0xFFFFFFFF would wrap in the same
  // way.
  legacy.push_back(legacy[1]);
  legacy.back().offset = 0xFFFFFFF0;
  legacy.push_back(legacy[1]);
  legacy.back().length = 0xFFFFFFFF;
  WriteMailbox(u"ABC12345", LegacyMix(5, legacy), &log.bytes);
  COldMailArticleData data;
  ASSERT_TRUE(data.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
  EXPECT_EQ(data.Records().size(), 2u);
  const std::vector<Failure> reports = data.TakeReports();
  // The two dropped records share one report, which gives their number.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].path, data.IndexFullPath());
  EXPECT_NE(reports[0].text.find(u"2件"), std::u16string::npos);

  // Offset equal to the size of the text with length 1 is the nearest position that is already
  // outside.
  IndexRecord38 past{1, 0, 0, 1, static_cast<uint32_t>(log.bytes.size()), 1, 0, "        ", 0};
  WriteMailbox(u"ABC12345", RecordMix(10, {past}), &log.bytes);
  COldMailArticleData current;
  ASSERT_TRUE(current.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
  EXPECT_TRUE(current.Records().empty());
  EXPECT_EQ(current.TakeReports().size(), 1u);
}

TEST_F(OldMailArticleDataTest, WithoutIndex) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    bool opens;
  };
  // Without an index, the mailbox opens as empty as long as the text holds no article. Once it
  // does, opening fails, because those articles could not be taken over. An absent text and an
  // empty one are separate cases.
  const Case kCases[] = {
      {"neither index nor text", std::nullopt, true},
      {"an empty text", "", true},
      {"a text of its head lines only", test::OldTextWarningLine() + std::string(test::kOldTextMarkerLine), true},
      {"a text with an article", OrdinaryTitle("03/01") + "body\r\n", false},
      {"head lines and an article", test::OldTextWarningLine() + OrdinaryTitle("03/01"), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Removes the text of the case before, which the first case would otherwise not be free of on
    // a reordering.
    std::filesystem::remove_all(m_dir / "MAIL");
    if (c.text) WritePredecessorFile(m_dir.Path(), "MAIL/box.TXT", *c.text);
    COldMailArticleData data;
    EXPECT_EQ(data.Open(m_dir.Path(), u"box", {}, m_questions).Succeeded(), c.opens);
    EXPECT_TRUE(data.Records().empty());
  }
}

TEST_F(OldMailArticleDataTest, UnusableTextLogIsTold) {
  const OldTextLog log = MakeOldTextLog({OrdinaryTitle("03/01")}, true);
  // Missing: the index is there, the text is not.
  WriteMailbox(u"ABC12345", LegacyMix(5, LegacyRecordsOf(log)), nullptr);
  COldMailArticleData missing;
  EXPECT_FALSE(missing.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
  EXPECT_TRUE(missing.Cancelled());
  // Present but not a file that can be opened for reading.
  std::filesystem::create_directories(m_dir / "MAIL/ABC12345.TXT");
  COldMailArticleData unopenable;
  EXPECT_FALSE(unopenable.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
  // Both failed opens reported to the same object, so the absent text comes first and the folder
  // in its place second.
  ASSERT_EQ(m_questions.problems.size(), 2u);
  EXPECT_EQ(m_questions.problems[0], OldLogQuestions::TextFileProblem::Missing);
  EXPECT_EQ(m_questions.problems[1], OldLogQuestions::TextFileProblem::CannotOpen);
  const IndexConversionPaths& paths = m_questions.told[0];
  EXPECT_EQ(paths.indexPath, (m_dir / "MAIL/ABC12345.MIX").u16string());
  EXPECT_EQ(paths.folder, (m_dir / "MAIL").u16string());
  EXPECT_EQ(paths.textPath, (m_dir / "MAIL/ABC12345.TXT").u16string());
}

TEST_F(OldMailArticleDataTest, HostileTexts) {
  // A title line of 10 MB, and one full of NUL bytes.
  std::string huge = OrdinaryTitle("06/07");
  // The filler goes in before the CR LF, so the title remains one line with its date still at
  // bytes 16 to 20.
  huge.insert(huge.size() - 2, std::string(10 * 1024 * 1024, 'x'));
  const OldTextLog log = MakeOldTextLog({huge, std::string(64, '\0') + "\r\n"}, false);
  std::vector<LegacyIndexRecord> legacy = LegacyRecordsOf(log);
  legacy[0].flags = 0;  // measured from the text
  WriteMailbox(u"ABC12345", LegacyMix(3, legacy), &log.bytes);
  COldMailArticleData data;
  ASSERT_TRUE(data.Open(m_dir.Path(), u"ABC12345", {}, m_questions));
  ASSERT_EQ(data.Records().size(), 2u);
  EXPECT_EQ(data.Records()[0].length, huge.size());
  EXPECT_EQ(data.Records()[0].date, PackDateTime(0, 6, 7, 24, 60));
  // The NUL title holds no date and takes that of the huge one before it.
  EXPECT_EQ(data.Records()[1].date, data.Records()[0].date);
}

TEST_F(OldMailArticleDataTest, NamesThatLeaveTheFolderAreRefused) {
  WritePredecessorFile(m_dir.Path(), "secret.MIX", RecordMix(10, {}));
  COldMailArticleData data;
  const Outcome opened = data.Open(m_dir.Path() / "sub", u"../secret", {}, m_questions);
  // An absent index with no text opens as an empty mailbox, so a failure here comes from the name
  // itself and not from finding nothing.
  EXPECT_FALSE(opened);
  EXPECT_EQ(CountMixRecords(m_dir.Path() / "sub", u"../secret"), kUnreadableMixCount);
}

TEST_F(OldMailArticleDataTest, CountMixRecordsReadsTheHead) {
  struct Case {
    const char* name;
    std::string mix;
    uint32_t count;
  };
  // The count is returned as the head states it, so 5000 comes back although no record follows;
  // Open would refuse such an index. Cutting the legacy head at 13 bytes or the record head at 9
  // leaves no whole count.
  const Case kCases[] = {
      {"legacy", LegacyMix(3, {LegacyIndexRecord{}, LegacyIndexRecord{}}), 2},
      {"legacy count beyond the file", LegacyMix(3, {}, 7, 24, 5000), 5000},
      {"record schema", RecordMix(10, {IndexRecord38{}}), 1},
      {"legacy head cut short", LegacyMix(3, {}).substr(0, 13), kUnreadableMixCount},
      {"record head cut short", RecordMix(10, {}).substr(0, 9), kUnreadableMixCount},
      {"one byte", "\x0a", kUnreadableMixCount},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Folder, name and extension all differ in case from what is asked for, so each of them must
    // be matched without regard to case.
    WritePredecessorFile(m_dir.Path(), "Mail/Box.mix", c.mix);
    EXPECT_EQ(CountMixRecords(m_dir.Path(), u"BOX"), c.count);
  }
  EXPECT_EQ(CountMixRecords(m_dir.Path(), u"none"), kUnreadableMixCount);
}

}  // namespace
}  // namespace taruvo
