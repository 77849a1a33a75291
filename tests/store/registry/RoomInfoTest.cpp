// ROOMINFO.DAT and the room registry: the exact text, id allocation, the
// auto-delete rule's text order and clamps, and damaged files.
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoLoad.h"

#include <gtest/gtest.h>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "store/files/DataFolder.h"
#include "store/files/RoomFacts.h"
#include "tests/support/ContainerText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Written by hand: every optional line of a section, in its place.
constexpr std::string_view kFixtureText =
    "[COMMON DATA]\n"
    "ADEL=0 0 14 30 0 0 1 1\n"
    "[ROOM]\n"
    "id=1\n"
    "rn=受信箱\n"
    "ct=120 3 10 0 5 1 0 0 2 0\n"
    "[ROOM]\n"
    "id=3\n"
    "rn=仕事\n"
    "Temp=1\n"
    "Tree=0\n"
    "log=1\n"
    "srch=1\n"
    "ct=40 0 2 7 0 0 1 0 0 0\n"
    "adel=1 0 7 -1 0 0 0 1\n"
    "WS=1 2 3 4 5\n"
    "fstext=3\n"
    "[ROOM]\n"
    "id=9999999\n"
    "rn=Archive\n"
    "Tree=0\n"
    "ct=0 0 0 0 0 0 0 0 0 0\n";

// Builds a generation as a save is expected to store it: header byte 0 set to 2, and a UTF-8 byte
// order mark before the text. Both have to match what Save writes, because the round trip test
// compares whole files with this frame.
std::string Frame(std::string_view text) {
  GenerationHeader header{};
  header[0] = 2;
  return BuildTextGeneration(header, "\xEF\xBB\xBF" + std::string(text));
}

// Undoes Frame and returns the bare text. It uses EXPECT because ASSERT cannot be used in a
// function that returns a value, so an unreadable generation or a missing byte order mark gives
// empty text instead of reaching into an empty optional.
std::string StoredText(const fs::path& generation) {
  GenerationHeader header{};
  std::optional<std::string> body = ParseTextGeneration(test::ReadFileBytes(generation), &header);
  EXPECT_TRUE(body.has_value());
  EXPECT_EQ(header[0], 2);
  if (!body || !body->starts_with("\xEF\xBB\xBF")) return {};
  return body->substr(3);
}

// The registry finds its file through the data folder, which SetUp points at this test's own
// temporary directory before the body runs. The scripted prompt records messages, so a test can
// require that a load stayed silent.
class RoomInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SetDataFolder(m_dir.Path())); }
  fs::path Base() const { return m_dir / "ROOMINFO.DAT"; }
  // Puts the same frame in generations 0 and 1, so a test sees the same content whichever one the
  // load picks.
  void WriteBoth(std::string_view frame) const {
    test::WriteFileBytes(GenerationPath(Base(), 0), frame);
    test::WriteFileBytes(GenerationPath(Base(), 1), frame);
  }
  // Saves, then reads generation 0, where these tests look for the newest save.
  std::string SavedText(const CRoomInfoArray& rooms) const {
    EXPECT_TRUE(rooms.Save());
    return StoredText(GenerationPath(Base(), 0));
  }

  test::TempDir m_dir;
  test::ScriptedPrompt m_prompt;
};

TEST_F(RoomInfoTest, HandWrittenFileReadsAndWritesBackByteForByte) {
  const std::string frame = Frame(kFixtureText);
  WriteBoth(frame);
  CRoomInfoArray rooms;
  RoomInfoLoad load = rooms.Load();
  ASSERT_TRUE(load.loaded);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_TRUE(m_prompt.History().empty());
  ASSERT_EQ(rooms.size(), 3u);

  // The rule's text order: include unread comes before reserved 3.
  EXPECT_EQ(rooms.commonRule.titleOnlyDays, 14);
  EXPECT_EQ(rooms.commonRule.fullDays, 30);
  // Both last numbers are 1 here, so the order of the pair is told apart in TextOrderAndClamps, by
  // the case that ends in 0 9.
  EXPECT_EQ(rooms.commonRule.includeUnread, 1);
  EXPECT_EQ(rooms.commonRule.reserved3, 1);

  const CRoomInfo& inbox = rooms[0];
  EXPECT_EQ(inbox.name, u"受信箱");
  // The section has no Tree line, and that means threading is on. Only the off state is written,
  // as Tree=0, which is why the bytes can match after a save.
  EXPECT_EQ(inbox.threading, 1u);
  // Mark numbers do not follow the order of the ct line. With 120 3 10 0 5 1 0 0 2 0, mark 100
  // reads the third number (10) and mark 200 the second (3).
  EXPECT_EQ(inbox.GetMarkCount(100), 10u);
  EXPECT_EQ(inbox.GetMarkCount(200), 3u);
  EXPECT_EQ(inbox.GetMarkCount(500), 5u);
  EXPECT_EQ(inbox.GetMarkCount(900), 2u);
  EXPECT_EQ(inbox.GetMarkCount(400), 0u);
  // Compares addresses: a room without an adel line returns the registry's common rule itself, not
  // a copy, so a later change to the common rule applies to the room too.
  EXPECT_EQ(&inbox.GetAutoDelete(), &rooms.commonRule);
  EXPECT_EQ(inbox.GetIndexPath(), fs::path("LOG/L0000001.IDX"));

  const CRoomInfo& work = rooms[1];
  EXPECT_EQ(work.temporary, 1u);
  EXPECT_EQ(work.filesExisted, 1u);
  EXPECT_EQ(work.GetMarkCount(300), 7u);
  EXPECT_EQ(work.GetMarkCount(700), 1u);
  EXPECT_EQ(work.GetAutoDelete().newTitleOnlyMarking, 1);
  EXPECT_EQ(work.GetAutoDelete().titleOnlyDays, 7);
  EXPECT_EQ(work.windowState, u"1 2 3 4 5");
  EXPECT_EQ(work.textFontStyle, 3u);
  // The largest id that fits the seven digits of a room's file name.
  EXPECT_EQ(rooms[2].id, 9999999u);
  EXPECT_EQ(rooms[2].GetFileName(), "L9999999");

  ASSERT_TRUE(rooms.Save());
  // Comparing the raw files also covers the header and the byte order mark, which StoredText
  // checks and strips.
  EXPECT_EQ(test::ReadFileBytes(GenerationPath(Base(), 0)), frame);
  EXPECT_EQ(test::ReadFileBytes(GenerationPath(Base(), 1)), frame);
}

// Asking for room 0 with creation on means a new room with a free id, here 1 in an empty registry,
// named after its file. Optional lines are left out while their values are the defaults.
TEST_F(RoomInfoTest, DefaultRoomWritesOnlyIdNameAndCounts) {
  CRoomInfoArray rooms;
  ASSERT_NE(rooms.GetRoom(0, true), nullptr);
  EXPECT_EQ(SavedText(rooms),
            "[COMMON DATA]\n"
            "ADEL=0 0 -1 -1 0 0 0 1\n"
            "[ROOM]\n"
            "id=1\n"
            "rn=L0000001\n"
            "ct=0 0 0 0 0 0 0 0 0 0\n");
}

// Neither 7 nor 0 is corrected or dropped. A default room writes no fstext line, so an explicit 0
// is a value of its own and must not be treated as absent.
TEST_F(RoomInfoTest, ATextFontStyleOutsideTheFourIsKeptAsWritten) {
  WriteBoth(Frame("[ROOM]\nid=5\nrn=a\nfstext=7\n[ROOM]\nid=6\nrn=b\nfstext=0\n"));
  CRoomInfoArray rooms;
  ASSERT_TRUE(rooms.Load().loaded);
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms.GetRoom(5, false)->textFontStyle, 7u);
  EXPECT_EQ(rooms.GetRoom(6, false)->textFontStyle, 0u);
  const std::string saved = SavedText(rooms);
  EXPECT_NE(saved.find("fstext=7\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("fstext=0\n"), std::string::npos) << saved;
}

// Temp=1 wins even though Tree=1 follows it in the section. Room 6 has the same Tree line without
// Temp and keeps threading, so the temporary flag alone makes the difference.
TEST_F(RoomInfoTest, TemporaryRoomNeverKeepsThreads) {
  WriteBoth(Frame("[ROOM]\nid=5\nrn=temp\nTemp=1\nTree=1\nct=0\n[ROOM]\nid=6\nrn=plain\nTree=1\n"));
  CRoomInfoArray rooms;
  ASSERT_TRUE(rooms.Load().loaded);
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms.GetRoom(5, false)->threading, 0u);
  EXPECT_EQ(rooms.GetRoom(6, false)->threading, 1u);
  EXPECT_EQ(rooms.GetTempRoom(false), rooms.GetRoom(5, false));
}

// The name every text gives a mailbox: the receiving room, which no tree
// shows, by what it is while it bears its file's name.
TEST(RoomInfoShownNameTest, TheReceivingRoomIsNotNamedAfterItsFile) {
  struct Case {
    const char* name;
    uint32_t temporary;
    std::u16string roomName;
    std::u16string shown;
  };
  // The substitute name needs both conditions: the room is temporary, and its name equals the file
  // name of its own id, 7. L0000008 has the same form but belongs to another id, so it is shown as
  // it stands.
  const Case kCases[] = {
      {"the receiving room under its file's name", 1, u"L0000007", u"受信メールボックス"},
      {"the receiving room given a name", 1, u"受信箱", u"受信箱"},
      {"the receiving room under another room's file name", 1, u"L0000008", u"L0000008"},
      {"a mailbox of the tree under its file's name", 0, u"L0000007", u"L0000007"},
      {"a mailbox of the tree", 0, u"仕事", u"仕事"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CRoomInfo room;
    room.id = 7;
    room.temporary = c.temporary;
    room.name = c.roomName;
    EXPECT_EQ(room.ShownName(), c.shown);
  }
}

TEST_F(RoomInfoTest, NewIdSkipsIdsWhoseFilesExist) {
  for (const bool fileThere : {true, false}) {
    SCOPED_TRACE(fileThere);
    // Both passes share one data folder. Without this, the file from the first pass would still be
    // there in the second and id 2 would be skipped again.
    fs::remove_all(m_dir / "LOG");
    fs::create_directory(m_dir / "LOG");
    if (fileThere) test::WriteFileBytes(m_dir / "LOG" / "L0000002.DAT", "x");
    CRoomInfoArray rooms;
    ASSERT_NE(rooms.GetRoom(1, true), nullptr);
    ASSERT_NE(rooms.GetRoom(3, true), nullptr);
    CRoomInfo* room = rooms.GetRoom(0, true);
    ASSERT_NE(room, nullptr);
    // Ids 1 and 3 are taken, so 2 is the first gap. If L0000002.DAT exists, a new room there would
    // take over old articles, so the search moves on to 4.
    EXPECT_EQ(room->id, fileThere ? 4u : 2u);
    EXPECT_EQ(room->name, fileThere ? u"L0000004" : u"L0000002");
    // Naming the id outright is allowed even when its file exists. The room is then created with
    // filesExisted set. In the second pass room 2 already exists, with the flag at 0.
    EXPECT_EQ(rooms.GetRoom(2, true)->filesExisted, fileThere ? 1u : 0u);
  }
}

TEST_F(RoomInfoTest, RegistryLookups) {
  CRoomInfoArray rooms;
  CRoomInfo* inbox = rooms.FindByName(u"Inbox", true);
  ASSERT_NE(inbox, nullptr);
  EXPECT_EQ(rooms.FindByName(u"INBOX", false), inbox);
  EXPECT_EQ(rooms.FindByName(u"Outbox", false), nullptr);
  // One above the largest id: refused even with creation on.
  EXPECT_EQ(rooms.GetRoom(10'000'000, true), nullptr);
  CRoomInfo* temp = rooms.GetTempRoom(true);
  ASSERT_NE(temp, nullptr);
  // The inbox took id 1, so the temporary room gets the next free one.
  EXPECT_EQ(temp->id, 2u);
  EXPECT_EQ(temp->threading, 0u);
  rooms.RemoveRoom(1);
  EXPECT_EQ(rooms.GetRoom(1, false), nullptr);
  EXPECT_EQ(rooms.size(), 1u);
}

TEST(AutoDeleteRuleTest, TextOrderAndClamps) {
  struct Case {
    const char* name;
    std::u16string_view text;
    AutoDeleteRule rule;
    std::u16string_view written;
  };
  // The last two values of each rule stand in the opposite order to the text: 0 9 in the text
  // becomes 9, 0 in the struct. Markings and include unread turn any nonzero number into 1, even
  // -3. Days are held between -1 and 32767, and numbers too big for 32 bits end at the same limits
  // instead of wrapping.
  const Case kCases[] = {
      {"order", u"0 0 14 30 0 0 1 1", {0, 0, 14, 30, 0, 0, 1, 1}, u"0 0 14 30 0 0 1 1"},
      {"reserved kept", u"1 0 7 -1 5 6 0 9", {1, 0, 7, -1, 5, 6, 9, 0}, u"1 0 7 -1 5 6 0 9"},
      {"markings and unread to 0 or 1", u"5 -3 1 2 0 0 9 1", {1, 1, 1, 2, 0, 0, 1, 1}, u"1 1 1 2 0 0 1 1"},
      {"days beyond the dialog", u"0 0 40000 -7 0 0 0 1", {0, 0, 32767, -1, 0, 0, 1, 0}, u"0 0 32767 -1 0 0 0 1"},
      {"days beyond 32 bits", u"0 0 99999999999 -99999999999", {0, 0, 32767, -1, 0, 0, 1, 0}, u"0 0 32767 -1 0 0 0 1"},
      {"short text keeps the rest", u"1 1", {1, 1, -1, -1, 0, 0, 1, 0}, u"1 1 -1 -1 0 0 0 1"},
      {"not a number", u"x 1", {}, u"0 0 -1 -1 0 0 0 1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh rule for each case matters, because parsing changes only the fields it reaches. The
    // text "1 1" leaves the other six at their defaults, and "x 1" stops at the x, so the 1 after
    // it is not used.
    AutoDeleteRule rule;
    ParseAutoDelete(rule, c.text);
    EXPECT_EQ(rule, c.rule);
    EXPECT_EQ(FormatAutoDelete(rule), c.written);
  }
}

TEST(RoomFileNameTest, ParseRoomFileId) {
  struct Case {
    const char* name;
    uint32_t id;
  };
  // The name needs an L in either case and exactly seven digits; a folder and an extension are
  // optional. Six digits, eight digits or a prefix such as OLD000_ give 0, which can mean "not a
  // room file" because no room has id 0.
  constexpr Case kCases[] = {{"l0000012.dat", 12}, {"L0000012", 12},  {"LOG/L0000012.IDX", 12},
                             {"L000012.DAT", 0},   {"L00000123", 0},  {"L0000012X", 0},
                             {"M0000012.DAT", 0},  {"L00000a2.DAT", 0}, {"OLD000_L0000012.DAT", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseRoomFileId(c.name), c.id);
  }
}

TEST_F(RoomInfoTest, BadIdsAreReportedNeverMappedToRoomZero) {
  const std::string frame = Frame(
      "[ROOM]\nid=0\nrn=zero\n"
      "[ROOM]\nid=10000000\nrn=too large\n"
      "[ROOM]\nid=-4\nrn=negative\n"
      "[ROOM]\nrn=no id\n"
      "[ROOM]\nid=5\nrn=first five\nct=3 1 1 0 0 0 0 0 0 0\n"
      "[ROOM]\nid=5\nrn=second five\n"
      "[ROOM]\nid=6\nrn=six\n");
  WriteBoth(frame);
  CRoomInfoArray rooms;
  RoomInfoLoad load = rooms.Load();
  ASSERT_TRUE(load.loaded);
  // The five are id 0, the id above the limit, the negative id, the missing id and the second
  // section with id 5.
  EXPECT_EQ(load.problems.size(), 5u);
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0].name, u"first five");
  // The first section with an id wins, and the later duplicate changes neither its name nor its
  // counts.
  EXPECT_EQ(rooms[0].Count(RoomCount::Records), 3u);
  EXPECT_EQ(rooms[1].name, u"six");
  EXPECT_EQ(rooms.GetRoom(0, false), nullptr);

  EXPECT_TRUE(m_prompt.History().empty());
  // The problems come back in the load result for the caller to show; the load itself prompts
  // nothing.
  ASSERT_TRUE(load.report);
  EXPECT_NE(load.report->Message().find(u"second five"), std::u16string::npos);
  // Both generations were copied aside before the next save could replace them.
  ASSERT_EQ(load.keptAside.size(), 2u);
  ASSERT_TRUE(rooms.Save());
  EXPECT_EQ(test::ReadFileBytes(load.keptAside[0]), frame);
}

// The counts are only shown: read as written whatever the record count,
// without a message, and written back as they were read.
TEST_F(RoomInfoTest, CountsAreReadAsWrittenWithoutMessage) {
  WriteBoth(Frame("[ROOM]\nid=2\nrn=r\nct=5 9 -1 99999999999 2\n"));
  CRoomInfoArray rooms;
  RoomInfoLoad load = rooms.Load();
  ASSERT_EQ(rooms.size(), 1u);
  // Each number is read by itself: -1 wraps to 0xFFFFFFFF, 99999999999 does not fit in 32 bits and
  // becomes 0, and the 2 after it is still read. The five slots missing from the line are 0.
  const std::array<uint32_t, kRoomCountSlots> expected = {5, 9, 0xFFFFFFFFu, 0, 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(rooms[0].counts, expected);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_FALSE(load.report);
  EXPECT_TRUE(load.keptAside.empty());
  EXPECT_TRUE(m_prompt.History().empty());
  ASSERT_TRUE(rooms.Save());
  CRoomInfoArray again;
  (void)again.Load();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].counts, expected);
}

TEST_F(RoomInfoTest, DamagedGenerationFallsBackAndBothBadIsTold) {
  std::string frame = Frame(kFixtureText);
  WriteBoth(frame);
  std::string broken = frame;
  // Exclusive or with a nonzero value always changes the byte, so the damage does not depend on
  // what the frame holds at that place.
  broken[100] = static_cast<char>(broken[100] ^ 0x55);
  test::WriteFileBytes(GenerationPath(Base(), 1), broken);
  {
    CRoomInfoArray rooms;
    RoomInfoLoad load = rooms.Load();
    EXPECT_TRUE(load.loaded);
    EXPECT_EQ(rooms.size(), 3u);
    // One good generation is enough, and the fallback is silent.
    EXPECT_TRUE(m_prompt.History().empty());
  }
  test::WriteFileBytes(GenerationPath(Base(), 0), broken);
  CRoomInfoArray rooms;
  RoomInfoLoad load = rooms.Load();
  // With both generations damaged the registry stays empty and one message is shown. The next save
  // would write that empty registry over the files, so the damaged bytes must already be kept
  // aside.
  EXPECT_FALSE(load.loaded);
  EXPECT_EQ(rooms.size(), 0u);
  ASSERT_EQ(m_prompt.History().size(), 1u);
  EXPECT_EQ(m_prompt.History()[0].kind, "message");
  EXPECT_EQ(m_prompt.History()[0].text, test::ContainerDamageMessage(StoreFilePath(kRoomInfoFileName)));
  ASSERT_EQ(load.keptAside.size(), 2u);
  ASSERT_TRUE(rooms.Save());
  EXPECT_EQ(test::ReadFileBytes(load.keptAside[1]), broken);
}

TEST_F(RoomInfoTest, LineEndsInANameNeverStartALine) {
  CRoomInfoArray rooms;
  CRoomInfo* room = rooms.GetRoom(7, true);
  room->name = u"A\rB\n[ROOM]\nid=8\r\nrn=x";
  CRoomInfoArray again;
  const std::string text = SavedText(rooms);
  // Each carriage return or line feed becomes one space, so the pair before rn=x leaves two.
  // Written raw, the name would have opened a second section with id 8.
  EXPECT_NE(text.find("rn=A B [ROOM] id=8  rn=x\n"), std::string::npos);
  ASSERT_TRUE(again.Load().loaded);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].id, 7u);
  EXPECT_EQ(again[0].name, u"A B [ROOM] id=8  rn=x");
}

TEST_F(RoomInfoTest, TenThousandRoomsRoundTrip) {
  CRoomInfoArray rooms;
  for (uint32_t id = 1; id <= 10'000; ++id) {
    // Ids run from 3 to 30,000 in steps of three, which leaves gaps. Room 30,000 holds count
    // 10,000, and id 1 is still free for the new room asked for at the end.
    CRoomInfo* room = rooms.GetRoom(id * 3, true);
    room->counts[0] = id;
  }
  ASSERT_TRUE(rooms.Save());
  CRoomInfoArray again;
  ASSERT_TRUE(again.Load().loaded);
  ASSERT_EQ(again.size(), 10'000u);
  EXPECT_EQ(again.GetRoom(30'000, false)->Count(RoomCount::Records), 10'000u);
  EXPECT_EQ(again.GetRoom(0, true)->id, 1u);
  EXPECT_TRUE(m_prompt.History().empty());
}

}  // namespace
}  // namespace taruvo
