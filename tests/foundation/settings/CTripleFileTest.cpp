// The two-generation text settings file on disk: hand-written SETTING.DAT0/1
// fixtures, which generation wins, every kind of damage, and commits that
// fail or stop part-way.
#include "foundation/settings/CTripleFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/files/CFileMode.h"
#include "platform/files/FileHandle.h"
#include "platform/text/WideText.h"
#include "tests/foundation/settings/GenerationFixtures.h"
#include "tests/support/CrashingGenerationIo.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::HexBytes;
using test::ScriptedPrompt;
using test::TempDir;
using test::ToHex;
using test::WriteGenerationPair;

// The header fills the first 64 bytes of a generation; everything after it is found by fixed
// offsets from there.
const std::string kZeroHeader(64, '\0');

// SETTING.DAT0 holding the line "a=1", SETTING.DAT1 the line "a=2" (UTF-8
// with byte-order mark, each line ended by LF). CRCs from an outside tool.
std::string Generation0() { return kZeroHeader + HexBytes("DA D6 | 07 00 00 00 | 10 44 40 9E C2 CE F5 | 71 2F"); }
// Differs from generation 0 in one body byte and therefore in the body CRC; header, header CRC and
// length are equal. The length 7 is three bytes of mark plus the four of "a=2" and its LF.
std::string Generation1() { return kZeroHeader + HexBytes("DA D6 | 07 00 00 00 | 10 44 40 9E C2 CD F5 | 22 7A"); }

// All lines of the container, or nothing when Open failed.
std::optional<std::vector<std::u16string>> ReadAll(const std::filesystem::path& path) {
  CTripleFile file;
  // An empty result means the open failed, while a file that opens but has no lines gives an empty
  // vector. Tests rely on telling the two apart.
  if (!file.Open(path, 0, u"")) return std::nullopt;
  std::vector<std::u16string> lines;
  std::u16string line;
  while (ReadSettingsLine(file, line)) lines.push_back(line);
  return lines;
}

// Ends with a line break because Open puts its caller's extra text straight after this message.
std::u16string DamageMessage(const TempDir& dir) {
  return u"設定ファイルが破損しています。設定が失われました。\r\n" + WideFromPath(dir / "SETTING.DAT") + u"*\r\n";
}

// One commit writes the same bytes to both generations, and the plain name without a digit is
// never created.
TEST(CTripleFileTest, WritingGivesTheFixtureBytes) {
  TempDir dir;
  {
    CTripleFile file;
    ASSERT_TRUE(file.Open(dir / "SETTING.DAT", 0x1001, u""));
    WriteSettingsString(file, u"a=1\n");
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(ToHex(test::ReadFileBytes(dir / "SETTING.DAT0")), ToHex(Generation0()));
  EXPECT_EQ(ToHex(test::ReadFileBytes(dir / "SETTING.DAT1")), ToHex(Generation0()));
  EXPECT_FALSE(std::filesystem::exists(dir / "SETTING.DAT"));
}

// Neither block calls Commit: the first leaves it to the destructor at the end of the scope, the
// second to Close. The files are read only after each scope has ended.
TEST(CTripleFileTest, DestructorAndCloseCommit) {
  TempDir dir;
  {
    CTripleFile file;
    ASSERT_TRUE(file.Open(dir / "SETTING.DAT", 0x5001, u""));
    WriteSettingsString(file, u"a=2\n");
  }
  EXPECT_EQ(ToHex(test::ReadFileBytes(dir / "SETTING.DAT1")), ToHex(Generation1()));
  {
    CTripleFile file;
    ASSERT_TRUE(file.Open(dir / "SETTING.DAT", 0x1001, u""));
    WriteSettingsString(file, u"a=1\n");
    file.Close();
    EXPECT_FALSE(file.IsOpened());
  }
  EXPECT_EQ(ToHex(test::ReadFileBytes(dir / "SETTING.DAT0")), ToHex(Generation0()));
}

// The later file time decides, whichever number the generation has, and on equal times generation
// 1 is taken. Choosing between two sound copies must not bother the user.
TEST(CTripleFileTest, NewestSoundGenerationWins) {
  struct Case { const char* name; int64_t time0; int64_t time1; std::u16string line; };
  const Case cases[] = {
      {"generation 1 newer", 1'700'000'000, 1'700'000'001, u"a=2"},
      {"generation 0 newer", 1'700'000'001, 1'700'000'000, u"a=1"},
      {"equal times", 1'700'000'000, 1'700'000'000, u"a=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompt prompt;
    TempDir dir;
    WriteGenerationPair(dir / "SETTING.DAT", Generation0(), Generation1(), c.time0, c.time1);
    EXPECT_EQ(ReadAll(dir / "SETTING.DAT"), std::vector<std::u16string>{c.line});
    EXPECT_TRUE(prompt.History().empty());
  }
}

// Damage to one generation: the file as it stands, and where in it to break it.
struct Damage {
  const char* name;
  // Takes the bytes by value, so each entry damages its own copy and the fixtures stay whole for
  // the next one.
  std::string (*apply)(std::string file);
};

// Offsets follow the 79-byte fixture: header 0 to 63, header CRC 64 and 65, length 66 to 69 with
// the low byte first, body 70 to 76, body CRC 77 and 78. A length of 8 would put the CRC at 78 and
// 79, past the end; a length of 6 would take it from 76 and 77. Setting byte 69 to 0x7F claims a
// body of about two gigabytes, which has to be refused against the real file size. A new field in
// the format would shift these numbers.
const Damage kDamages[] = {
    {"truncated in the header", [](std::string f) { return f.substr(0, 30); }},
    {"truncated before the header CRC", [](std::string f) { return f.substr(0, 64); }},
    {"truncated in the header CRC", [](std::string f) { return f.substr(0, 65); }},
    {"truncated in the length", [](std::string f) { return f.substr(0, 68); }},
    {"truncated in the body", [](std::string f) { return f.substr(0, 73); }},
    {"truncated before the body CRC", [](std::string f) { return f.substr(0, 77); }},
    {"truncated in the body CRC", [](std::string f) { return f.substr(0, 78); }},
    {"empty", [](std::string) { return std::string(); }},
    {"flipped header byte", [](std::string f) { f[5] ^= 1; return f; }},
    {"flipped header CRC", [](std::string f) { f[64] ^= 1; return f; }},
    {"length one more", [](std::string f) { f[66] = 8; return f; }},
    {"length one less", [](std::string f) { f[66] = 6; return f; }},
    {"length beyond the file", [](std::string f) { f[69] = 0x7F; return f; }},
    {"flipped body byte", [](std::string f) { f[71] ^= 0x20; return f; }},
    {"flipped body CRC", [](std::string f) { f[78] ^= 1; return f; }},
};

// Each kind of damage must be noticed on its own, since reading on with a broken generation 1
// would give something other than "a=1". As long as the other copy is sound, nothing is shown.
TEST(CTripleFileTest, DamagedNewerGenerationFallsBackSilently) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    ScriptedPrompt prompt;
    TempDir dir;
    WriteGenerationPair(dir / "SETTING.DAT", Generation0(), d.apply(Generation1()));
    EXPECT_EQ(ReadAll(dir / "SETTING.DAT"), std::vector<std::u16string>{u"a=1"});
    EXPECT_TRUE(prompt.History().empty());
  }
}

// The same damage is applied to both copies, so there is nothing to fall back to.
TEST(CTripleFileTest, BothDamagedShowsTheMessageOnce) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    ScriptedPrompt prompt;
    TempDir dir;
    WriteGenerationPair(dir / "SETTING.DAT", d.apply(Generation0()), d.apply(Generation1()));
    CTripleFile file;
    EXPECT_FALSE(file.Open(dir / "SETTING.DAT", 0x4000, u"extra"));
    std::u16string line;
    // Reading from a file that failed to open yields no line and must not raise a second message,
    // which the count below confirms.
    EXPECT_FALSE(ReadSettingsLine(file, line));
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].kind, "message");
    EXPECT_EQ(prompt.History()[0].text, DamageMessage(dir) + u"extra");
  }
}

TEST(CTripleFileTest, MissingAndUnreadableGenerations) {
  struct Case {
    const char* name;
    bool gen0;          // generation 0 present and sound
    bool gen1;          // generation 1 present and sound
    bool lockGen1;      // another open holds generation 1 (the user gives up)
    bool damagedGen0;   // generation 0 present but damaged
    bool opens;
    size_t messages;    // damage messages
  };
  // A missing generation is no damage, so a first start with no files fails to open without a
  // message. A locked one counts as unknown content: it is passed over quietly if the other is
  // sound, but reported if no sound copy remains.
  constexpr Case cases[] = {
      {"none", false, false, false, false, false, 0},
      {"only generation 0", true, false, false, false, true, 0},
      {"only generation 1", false, true, false, false, true, 0},
      // Its content is unknown: starting from defaults must not be silent.
      {"only generation 1, locked", false, true, true, false, false, 1},
      {"generation 1 locked, generation 0 sound", true, true, true, false, true, 0},
      {"generation 1 locked, generation 0 damaged", false, true, true, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompt prompt;
    TempDir dir;
    std::optional<std::string> gen0;
    if (c.gen0) gen0 = Generation0();
    // Cuts the fixture right after the length field, so a body of 7 bytes is announced and none
    // follows.
    if (c.damagedGen0) gen0 = Generation0().substr(0, 70);
    WriteGenerationPair(dir / "SETTING.DAT", gen0, c.gen1 ? std::optional(Generation1()) : std::nullopt);
    // Declared outside the if so that the lock lasts until ReadAll has finished.
    FileHandle holder;
    if (c.lockGen1) {
      ASSERT_TRUE(holder.Open(dir / "SETTING.DAT1", FileHandle::Access::ReadWrite, FileHandle::kDenyAll,
                              FileHandle::Creation::OpenExisting));
    }
    EXPECT_EQ(ReadAll(dir / "SETTING.DAT").has_value(), c.opens);
    size_t messages = 0;
    // Counts messages only, because the locked rows may also record a question about the sharing
    // conflict. Each comparison adds 0 or 1.
    for (const auto& asked : prompt.History()) messages += asked.kind == "message";
    EXPECT_EQ(messages, c.messages);
  }
}

// A byte-order mark selects the encoding and is not part of the text; without one the body is read
// as code page 932. LF and CR LF are both accepted, even mixed in one body, and a last line
// without a line end is still returned.
TEST(CTripleFileTest, BodyEncodings) {
  struct Case { const char* name; std::string body; std::vector<std::u16string> lines; };
  const Case cases[] = {
      {"empty body", "", {}},
      {"byte-order mark only", HexBytes("EF BB BF"), {}},
      {"no mark: code page 932", HexBytes("93 FA 96 7B 0D 0A 61"), {u"日本", u"a"}},
      {"UTF-16LE", HexBytes("FF FE | 61 00 0D 00 0A 00 E5 65 0A 00"), {u"a", u"日"}},
      {"UTF-16BE", HexBytes("FE FF | 00 61 00 0A"), {u"a"}},
      {"CR LF line ends", HexBytes("EF BB BF") + "x\r\ny\r\nz", {u"x", u"y", u"z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Writes generation 1 alone, so no other copy can stand in if the body is misread.
    WriteGenerationPair(dir / "SETTING.DAT", std::nullopt, BuildTextGeneration({}, c.body));
    EXPECT_EQ(ReadAll(dir / "SETTING.DAT"), c.lines);
  }
}

// The header belongs to the object, not to one open file. Opening a different path for writing
// keeps the header loaded before, and the commit puts its first byte 0x41, the letter A, at the
// start of the new file.
TEST(CTripleFileTest, LoadedHeaderIsKeptForTheNextCommit) {
  TempDir dir;
  GenerationHeader header{};
  header[0] = 0x41;
  WriteGenerationPair(dir / "SETTING.DAT", std::nullopt, BuildTextGeneration(header, HexBytes("EF BB BF") + "a\n"));
  CTripleFile file;
  ASSERT_TRUE(file.Open(dir / "SETTING.DAT", 0, u""));
  EXPECT_EQ(file.GetHeader(), header);
  ASSERT_TRUE(file.Open(dir / "OTHER.DAT", 0x1001, u""));
  WriteSettingsString(file, u"b\n");
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(test::ReadFileBytes(dir / "OTHER.DAT0").substr(0, 64), "A" + std::string(63, '\0'));
}

// A folder occupies the name of generation 0, so that copy cannot be written. Commit reports the
// failure but must still bring generation 1 up to date, leaving one good copy.
TEST(CTripleFileTest, CommitReportsAGenerationThatCannotBeWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir / "SETTING.DAT0");
  CTripleFile file;
  ASSERT_TRUE(file.Open(dir / "SETTING.DAT", 0x1001, u""));
  WriteSettingsString(file, u"a=2\n");
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(ToHex(test::ReadFileBytes(dir / "SETTING.DAT1")), ToHex(Generation1()));
}

// The first block runs an undisturbed commit to learn how many steps it takes, so the loop stays
// complete if the commit gains or loses steps. Each round then stops at one of them.
TEST(CTripleFileTest, CrashDuringCommitKeepsOldOrNew) {
  ScriptedPrompt prompt;
  int steps = 0;
  {
    TempDir dir;
    test::CrashingGenerationIo io;
    CTripleFile file;
    ASSERT_TRUE(file.Open(dir / "SETTING.DAT", 0x1001, u""));
    WriteSettingsString(file, u"a=1\n");
    ASSERT_TRUE(file.Commit());
    steps = io.Steps();
  }
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(step);
    TempDir dir;
    // Both old copies hold "a=2", so whichever one survives is told apart from the new "a=1".
    WriteGenerationPair(dir / "SETTING.DAT", Generation1(), Generation1());
    {
      // Declared before the file, so it is still in place when the file's destructor runs after
      // the simulated crash.
      test::CrashingGenerationIo io(step);
      CTripleFile file;
      ASSERT_TRUE(file.Open(dir / "SETTING.DAT", 0x1001, u""));
      WriteSettingsString(file, u"a=1\n");
      EXPECT_THROW((void)file.Commit(), test::SimulatedCrash);
      // Drops what was written but not synced, as a power cut could. A commit that started on its
      // second copy before syncing the first could lose both here.
      io.LoseUnsyncedData();
    }
    const auto lines = ReadAll(dir / "SETTING.DAT");
    ASSERT_TRUE(lines.has_value());
    // Either whole state is acceptable, but an unreadable file or mixed content is not. The prompt
    // check after the loop adds that no step leads to a damage message.
    EXPECT_TRUE(*lines == std::vector<std::u16string>{u"a=1"} || *lines == std::vector<std::u16string>{u"a=2"});
  }
  EXPECT_TRUE(prompt.History().empty());
}

// Commit A succeeds, commit B fails part-way, commit C fails at its first
// write: Open still gives what it gave after B, the newest copy
// written whole (A, or B where one of B's generations got whole).
TEST(CTripleFileTest, TwoFailedCommitsInARowKeepTheLastSoundCopy) {
  ScriptedPrompt prompt;
  // Returns what Commit itself reported; the file object is closed only after that, within the
  // same call.
  const auto commit = [](const std::filesystem::path& path, std::u16string_view text) {
    CTripleFile file;
    EXPECT_TRUE(file.Open(path, 0x1001, u""));
    WriteSettingsString(file, text);
    return file.Commit();
  };
  // Each larger than a block: a write that fails leaves its file torn.
  const std::u16string a = u"a=" + std::u16string(70'000, u'A') + u"\n";
  // Each text is a single line with its own letter, so the first line read back shows which commit
  // it came from and whether it is complete.
  const std::u16string b = u"b=" + std::u16string(70'000, u'B') + u"\n";
  const std::u16string c = u"c=" + std::u16string(70'000, u'C') + u"\n";
  // Steps 0-3 write and sync generation 0 (two blocks), 4-7 generation 1.
  for (int stepB = 0; stepB < 8; ++stepB) {
    SCOPED_TRACE(stepB);
    TempDir dir;
    const auto path = dir / "SETTING.DAT";
    ASSERT_TRUE(commit(path, a));
    {
      // A full disk makes the write fail and Commit return false, unlike the crash above, which
      // throws out of it.
      test::CrashingGenerationIo io(stepB, test::CrashingGenerationIo::Stop::DiskFull);
      EXPECT_FALSE(commit(path, b));
    }
    const auto afterB = ReadAll(path);
    ASSERT_TRUE(afterB.has_value());
    ASSERT_EQ(afterB->size(), 1u);
    // Lines are read without their line end, so the final LF is cut from the expected text.
    EXPECT_TRUE(afterB->front() == a.substr(0, a.size() - 1) || afterB->front() == b.substr(0, b.size() - 1));
    {
      // Commit C fails at its first write, which may ruin the file it was writing. It therefore
      // has to begin with the torn generation: starting with generation 0 after B stopped at step
      // 5, say, would destroy the only sound copy.
      test::CrashingGenerationIo io(0, test::CrashingGenerationIo::Stop::DiskFull);
      EXPECT_FALSE(commit(path, c));
    }
    EXPECT_TRUE(ReadAll(path) == afterB);
  }
  EXPECT_TRUE(prompt.History().empty());
}

// A pipe in place of a generation is refused at once instead of waiting for
// a writer; it is moved aside as damaged and the user is told, once, and a
// commit writes both generations again. Opened with modeLeaveOddFiles (a
// folder the program only reads) the pipe stays where it is.
TEST(CTripleFileTest, PipeInPlaceOfAGenerationIsToldOnceAndMovedAside) {
  ScriptedPrompt prompt;
  TempDir dir;
  const auto path = dir / "SETTING.DAT";
  // Generation 0 does not exist, so there is no sound copy to hide the pipe behind.
  ASSERT_EQ(mkfifo((dir / "SETTING.DAT1").c_str(), 0600), 0);
  {
    CTripleFile file;
    // Open fails and tells the user in this mode too; the difference is that the pipe keeps its
    // name.
    EXPECT_FALSE(file.Open(path, CFileMode::modeLeaveOddFiles, u""));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "SETTING.DAT1"));
  }
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_FALSE(ReadAll(path).has_value());
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[1].text, DamageMessage(dir));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "SETTING.DAT1.damaged"));
  // Looks at the name itself without following links, so a dangling link left there would also
  // count as present.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "SETTING.DAT1")));
  // With the pipe moved aside both generations are merely missing, which fails the open without a
  // further message.
  EXPECT_FALSE(ReadAll(path).has_value());
  EXPECT_EQ(prompt.History().size(), 2u) << "told once";
  {
    CTripleFile file;
    ASSERT_TRUE(file.Open(path, 0x1001, u""));
    WriteSettingsString(file, u"a=1\n");
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "SETTING.DAT1"));
  EXPECT_EQ(ReadAll(path), std::vector<std::u16string>{u"a=1"});
}

// A commit that would write more than the bound its load is given writes
// nothing and tells the user; the largest one loads back.
TEST(CTripleFileTest, ACommitLongerThanItsLoadsBoundIsRefused) {
  ScriptedPrompt prompt;
  TempDir dir;
  const auto path = dir / "LIST.DAT";
  constexpr uint64_t kBound = 4096;
  std::u16string text;
  std::optional<std::u16string> largest;
  bool refused = false;
  // Adds one line per round and commits the whole text again until it is refused. The cap of 2000
  // rounds ends the loop if that never happens, since it would reach about 12000 bytes.
  for (int i = 0; i < 2000 && !refused; ++i) {
    text += u"entry\n";
    CTripleFile file;
    ASSERT_TRUE(file.Open(path, 0x1001, u"", kBound));
    WriteSettingsString(file, text);
    refused = !file.Commit();
    // Remembers the last text accepted, which is also what the files must still hold after the
    // refusal.
    if (!refused) largest = text;
  }
  ASSERT_TRUE(refused) << "a file longer than its load takes was written";
  ASSERT_TRUE(largest.has_value());
  // Checked after the refused object has been destroyed, so closing it must not repeat the
  // message.
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find(kSettingsTooLargeText), std::u16string::npos);
  EXPECT_LE(std::filesystem::file_size(dir / "LIST.DAT0"), kBound);
  // By the fixture layout a file takes 75 bytes beside its lines, the mark included, and 6 for
  // each line: 670 lines make 4095 bytes and 671 make 4101. The margin of 16 shows that the
  // refusal comes only close to the bound.
  EXPECT_GT(std::filesystem::file_size(dir / "LIST.DAT0"), kBound - 16);
  CTripleFile file;
  ASSERT_TRUE(file.Open(path, 0, u"", kBound));
  std::u16string line;
  size_t lines = 0;
  while (ReadSettingsLine(file, line)) ++lines;
  // Each "entry" with its LF is 6 units long, so the division gives the number of lines written.
  EXPECT_EQ(lines, largest->size() / 6);
}

}  // namespace
}  // namespace taruvo
