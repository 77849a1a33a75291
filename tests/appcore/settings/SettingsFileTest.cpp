// SETTING.DAT: defaults, reading rules and clamps, the fixed write order
// against a file written by hand, and files that must be refused, not misread.
#include "appcore/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "foundation/settings/PasswordScramble.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/ContainerText.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Writes one settings text as both generation files of SETTING.DAT.
void WriteSettingsFile(const fs::path& folder, std::string_view body) {
  // Both generations get the same bytes under a default GenerationHeader, so a test does not
  // depend on which of the two the loader picks.
  std::string file = BuildTextGeneration(GenerationHeader{}, body);
  test::WriteFileBytes(GenerationPath(folder / "SETTING.DAT", 0), file);
  test::WriteFileBytes(GenerationPath(folder / "SETTING.DAT", 1), file);
}

// Unwraps generation 0 or 1 and returns its body. A file that does not parse fails the running
// test but gives an empty string, so the caller's own comparison still runs and reports what it
// found.
std::string StoredBody(const fs::path& folder, int generation) {
  auto body = ParseTextGeneration(test::ReadFileBytes(GenerationPath(folder / "SETTING.DAT", generation)));
  EXPECT_TRUE(body.has_value());
  return body.value_or("");
}

// Works on text alone, with no file involved. The reset comes first, so a field the text does not
// mention shows its default, and the tables below rely on that. The load result is dropped here;
// tests that look at legacy secrets call ApplySettingsText themselves.
AppSettings Apply(std::u16string_view text) {
  AppSettings s;
  ResetSettings(s);
  LoadSettingsResult result;
  ApplySettingsText(s, text, result);
  return s;
}

// The screen width is static state that ResetSettings reads when it picks the editor font, so it
// must be set before the reset: 800 gives size 90, 1024 gives FixedSys with size 0.
TEST(SettingsFileTest, TheEditorFontFollowsTheScreenWidth) {
  struct Case {
    const char* name;
    int screenWidth;
    std::u16string_view face;
    int32_t size;
  };
  constexpr Case kCases[] = {
      {"800 pixels", 800, u"ＭＳ ゴシック", 90},
      {"wider", 1024, u"FixedSys", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CFontSpecifier::SetScreenWidth(c.screenWidth);
    AppSettings s;
    ResetSettings(s);
    EXPECT_EQ(s.MesEditFont.Face(), c.face);
    EXPECT_EQ(s.MesEditFont.Size(), c.size);
    // The other fonts have defaults of their own.
    EXPECT_EQ(s.TCCFont.Face(), u"ＭＳ ゴシック");
    EXPECT_EQ(s.TCCFont.Size(), 90);
  }
  // Tests that run later in the same process must not inherit the 1024 of the last case.
  CFontSpecifier::SetScreenWidth(0);
}

// The settings object is handed over without a reset, which shows that LoadSettings fills in the
// defaults itself when it finds no file. The Absent state is what makes this a first run; a
// damaged file has its own state and is none.
TEST(SettingsFileTest, MissingFileGivesEveryDefaultAndAFirstRun) {
  TempDir dir;
  AppSettings s;
  LoadSettingsResult result = LoadSettings(s, dir.Path());
  EXPECT_EQ(result.state, LoadSettingsResult::State::Absent);
  EXPECT_TRUE(result.IsFirstRun());
  EXPECT_EQ(s.DeleteStxFile, 1);
  EXPECT_EQ(s.IncludeOrigMes2, 2);
  EXPECT_EQ(s.KeepRawLog, 1);
  EXPECT_EQ(s.RawLogDuration, 14);
  EXPECT_EQ(s.StxFileCharSet, 2);
  EXPECT_EQ(s.IncludeDefaultNosel, 3);
  EXPECT_EQ(s.Clickable, 255);
  EXPECT_EQ(s.MesEditColumns, 72);
  EXPECT_EQ(s.MesEditBadForBegin.size(), 33u);
  EXPECT_EQ(s.MesEditBadForEnd.size(), 14u);
  EXPECT_EQ(s.MaxWindows, 8);
  EXPECT_EQ(s.SearchCondition, -1);
  EXPECT_EQ(s.TooManyMailWarningThreshold, 20000);
  EXPECT_EQ(s.MimeMailFragmentSize, 60);
  EXPECT_EQ(s.RecoverPointGenerations, 5);
  EXPECT_EQ(s.OnlineThreads, 4);
  EXPECT_EQ((std::array<int32_t, 4>{0, -1, -1, 0}), s.TCC);
  EXPECT_EQ(s.FwdTitlePrefix, u"Fw: ");
  EXPECT_EQ(s.IncludeMailHeaderField, (std::vector<std::u16string>{u"From", u"Reply-To", u"To", u"Cc", u"Subject"}));
  EXPECT_EQ(s.FwdMailHeaderField.back(), u"Date");
  EXPECT_EQ(s.HeaderViewerFont.Face(), u"Courier New");
  EXPECT_EQ(s.HeaderViewerFont.Size(), 90);
  EXPECT_EQ(s.SendMailFont.Size(), 100);
  EXPECT_EQ(s.TCCTreeColor, MakeColorRef(128, 128, 128));
  EXPECT_FALSE(s.APSW.valid);
  EXPECT_FALSE(s.StartPassword.enabled);
  EXPECT_EQ(s.KeepUserMessageId, 0);
  // The default clear-new time has no fixed value, so it is only held against a lower bound in
  // November 2023.
  EXPECT_GT(s.TimeClearNew, 1'700'000'000);
  EXPECT_FALSE(fs::exists(dir / "SETTING.DAT0")) << "reading creates nothing";
}

// A missing IncludeOrigMes2 line is derived from IncludeOrigMes: 2 gives 2, while 1 and 0 give 0.
// The reset value is 2, so the zeros prove that the field was derived and not just left alone. The
// last case shows that a line of its own wins over the derived value.
TEST(SettingsFileTest, IncludeOrigMes2FollowsIncludeOrigMesWhenAbsent) {
  EXPECT_EQ(Apply(u"IncludeOrigMes=2\n").IncludeOrigMes2, 2);
  EXPECT_EQ(Apply(u"IncludeOrigMes=1\n").IncludeOrigMes2, 0);
  EXPECT_EQ(Apply(u"IncludeOrigMes=0\n").IncludeOrigMes2, 0);
  EXPECT_EQ(Apply(u"IncludeOrigMes=0\nIncludeOrigMes2=2\n").IncludeOrigMes2, 2);
}

// Loads the fixture, checks a sample of fields, then saves over the same files and compares both
// generations with the text that went in. A key that is lost, moved or formatted in another way
// changes the bytes. After adding or reordering a key in the writer, the fixture has to follow.
TEST(SettingsFileTest, HandWrittenFileInFixedOrderReadsAndWritesBackByteForByte) {
  TempDir dir;
  std::string fixture = test::ReadFileBytes(test::SourceDir() / "tests/appcore/data/SETTING-fixed-order.txt");
  std::string folder = dir.Path().string();
  // Saving writes the current data folder into the text, so the six-character mark must become
  // this run's temporary folder or the bytes could not match. If the mark is gone from the
  // fixture, replace throws and the test fails.
  fixture.replace(fixture.find("@DATA@"), 6, folder);
  WriteSettingsFile(dir.Path(), fixture);

  AppSettings s;
  ASSERT_EQ(LoadSettings(s, dir.Path()).state, LoadSettingsResult::State::Loaded);
  EXPECT_EQ(s.RawLogDuration, 30);
  EXPECT_EQ(s.Clickable, 12);
  EXPECT_EQ(s.FwdMailHeaderField, (std::vector<std::u16string>{u"From", u"", u"Date"}));
  // The face name itself holds a comma and a blank, so the font reader must not cut the name at
  // the first comma.
  EXPECT_EQ(s.MesEditFont.Face(), u"ＭＳ ゴシック, 等幅");
  EXPECT_DOUBLE_EQ(s.MesEditSpacing, 0.5);
  EXPECT_EQ(s.MesEditSelectionColor.text, MakeColorRef(1, 2, 3));
  EXPECT_EQ(s.MesEditIncludedColor.background, MakeColorRef(255, 255, 240));
  EXPECT_TRUE(s.MesEditSizeInfo.valid);
  EXPECT_EQ(s.APSW, (SettingsPlacement{10, 20, 410, 320, 0, true}));
  // Negative coordinates and a fifth number of 1 come through unchanged; the final true is the
  // valid flag, which the reader sets once the line is complete.
  EXPECT_EQ(s.HVW, (SettingsPlacement{-5, -5, 800, 600, 1, true}));
  EXPECT_EQ(s.TCC, (std::array<int32_t, 4>{1, -1, -1, 2}));
  EXPECT_EQ(s.TimeClearNew, 1'700'000'000);
  EXPECT_EQ(s.DUNPWDU.size(), 2u);
  EXPECT_EQ(s.UCacheInitializePending, 1);
  EXPECT_EQ(s.KeepUserMessageId, 1);

  ASSERT_TRUE(SaveSettings(s, dir.Path()));
  EXPECT_EQ(StoredBody(dir.Path(), 0), fixture);
  EXPECT_EQ(StoredBody(dir.Path(), 1), fixture);
}

// Each row applies its lines to freshly reset settings and compares one field. Rows that say
// "stays" are as binding as the clamps: they fix that an odd value passes through unchanged, so a
// new range check on such a field breaks them.
TEST(SettingsFileTest, ClampsAndCorrectionsAfterReading) {
  struct Case {
    const char* name;
    std::u16string_view text;
    // A pointer to member lets one table reach differently named fields. It fits int32_t fields
    // only, which is why the double MesEditSpacing is checked after the loop.
    int32_t AppSettings::*field;
    int32_t expected;
  };
  // The column rows fit a limit of 78 for columns plus margin: 76 + 2 = 78 keeps the margin, 77 +
  // 2 = 79 drops it to 0, and so does 74 + 5 = 79 although the margin line comes first. Tabs of -1
  // and 9 fall back to 2 instead of moving to the nearest bound. Thread counts are cut to 8 at the
  // top but keep 0 and negative values.
  const Case kCases[] = {
      {"76 columns keep the margin", u"MesEditColumns=76\n", &AppSettings::MesEditExtraColumns, 2},
      {"77 columns drop the margin", u"MesEditColumns=77\n", &AppSettings::MesEditExtraColumns, 0},
      {"margin read before columns", u"MesEditExtraColumns=5\nMesEditColumns=74\n", &AppSettings::MesEditExtraColumns, 0},
      {"tab -1", u"MesEditTab=-1\n", &AppSettings::MesEditTab, 2},
      {"tab 9", u"MesEditTab=9\n", &AppSettings::MesEditTab, 2},
      {"tab 0 kept", u"MesEditTab=0\n", &AppSettings::MesEditTab, 0},
      {"online threads 20", u"OnlineThreads=20\n", &AppSettings::OnlineThreads, 8},
      {"online threads 0 stays", u"OnlineThreads=0\n", &AppSettings::OnlineThreads, 0},
      {"search threads -3 stays", u"SearchThreads=-3\n", &AppSettings::SearchThreads, -3},
      {"search threads 9", u"SearchThreads=9\n", &AppSettings::SearchThreads, 8},
      {"generations 0 stays", u"RecoverPointGenerations=0\n", &AppSettings::RecoverPointGenerations, 0},
      {"generations 99 stay", u"RecoverPointGenerations=99\n", &AppSettings::RecoverPointGenerations, 99},
      {"max windows 0 stays", u"MaxWindows=0\n", &AppSettings::MaxWindows, 0},
      {"max windows -4 stay", u"MaxWindows=-4\n", &AppSettings::MaxWindows, -4},
      {"fragment size 1 stays", u"MimeMailFragmentSize=1\n", &AppSettings::MimeMailFragmentSize, 1},
      {"autosave 1000 stays", u"MesEditAutoBackupDuration=1000\n", &AppSettings::MesEditAutoBackupDuration, 1000},
      {"editor wheel 0 stays", u"MesEditWheelSetting=0\n", &AppSettings::MesEditWheelSetting, 0},
      {"editor wheel -99999 stays", u"MesEditWheelSetting=-99999\n", &AppSettings::MesEditWheelSetting, -99999},
      {"control center wheel 0 stays", u"TCCWheelSetting=0\n", &AppSettings::TCCWheelSetting, 0},
      {"int saturates", u"RawLogDuration=99999999999\n", &AppSettings::RawLogDuration, INT32_MAX},
      {"no digits read as 0", u"KeepRawLog=yes\n", &AppSettings::KeepRawLog, 0},
      {"blanks and sign", u"WhosWhoOrder=  -7x\n", &AppSettings::WhosWhoOrder, -7},
      {"last occurrence wins", u"KeepRawLog=0\nKeepRawLog=1\n", &AppSettings::KeepRawLog, 1},
      {"lower-case key ignored", u"keepRawLog=0\n", &AppSettings::KeepRawLog, 1},
      {"blank before key ignored", u" KeepRawLog=0\n", &AppSettings::KeepRawLog, 1},
      {"blanks around = ignored", u"KeepRawLog = 0\n", &AppSettings::KeepRawLog, 1},
      {"unknown key ignored", u"KeepRawLogX=0\n", &AppSettings::KeepRawLog, 1},
      {"draft charset 7 stays", u"StxFileCharSet=7\n", &AppSettings::StxFileCharSet, 7},
      {"draft charset 3 kept", u"StxFileCharSet=3\n", &AppSettings::StxFileCharSet, 3},
      {"header quoting -1 stays", u"IncludeMailHeader=-1\n", &AppSettings::IncludeMailHeader, -1},
      {"forward method 2 stays", u"FwdMethod=2\n", &AppSettings::FwdMethod, 2},
      {"right click 5 stays", u"MesEditRClick2=5\n", &AppSettings::MesEditRClick2, 5},
      {"no-selection default 1 stays", u"IncludeDefaultNosel=1\n", &AppSettings::IncludeDefaultNosel, 1},
      {"second quoting 1 stays", u"IncludeOrigMes2=1\n", &AppSettings::IncludeOrigMes2, 1},
      {"default mailer 3 stays", u"SetDefaultMailerOnStartup=3\n", &AppSettings::SetDefaultMailerOnStartup, 3},
      {"user Message-ID 2", u"KeepUserMessageId=2\n", &AppSettings::KeepUserMessageId, 0},
      {"user Message-ID 1 kept", u"KeepUserMessageId=1\n", &AppSettings::KeepUserMessageId, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Apply(c.text).*c.field, c.expected);
  }
  // Spacing is held between 0.0 and 3.0. NaN needs care of its own, because it compares false with
  // both bounds and would slip through a plain range check; here it becomes 0.
  EXPECT_DOUBLE_EQ(Apply(u"MesEditSpacing=5\n").MesEditSpacing, 3.0);
  EXPECT_DOUBLE_EQ(Apply(u"MesEditSpacing=-1\n").MesEditSpacing, 0.0);
  EXPECT_DOUBLE_EQ(Apply(u"MesEditSpacing=nan\n").MesEditSpacing, 0.0);
  EXPECT_DOUBLE_EQ(Apply(u"MesEditSpacing=1,5\n").MesEditSpacing, 1.0) << "a comma is no decimal point";
}

// In tab-separated lists a tab at the end adds no item, but two tabs in a row keep an empty one
// between them. An empty value empties the list instead of leaving the default fields.
TEST(SettingsFileTest, ListsPlacementsAndTimes) {
  EXPECT_EQ(Apply(u"FwdMailHeaderField=From\tTo\t\n").FwdMailHeaderField,
            (std::vector<std::u16string>{u"From", u"To"}));
  EXPECT_TRUE(Apply(u"FwdMailHeaderField=\n").FwdMailHeaderField.empty());
  EXPECT_EQ(Apply(u"FwdMailHeaderField=From\t\tTo\n").FwdMailHeaderField,
            (std::vector<std::u16string>{u"From", u"", u"To"}));
  EXPECT_FALSE(Apply(u"APSW=2 1 2 3 4\n").APSW.valid) << "five numbers are too few";
  // The first number does not reach the placement: after the 9, the numbers 1 2 3 4 1 fill the
  // five fields and the remaining four are ignored. That makes six numbers the least a valid line
  // can have.
  EXPECT_EQ(Apply(u"APSW=9 1 2 3 4 1 7 8 9 10\n").APSW, (SettingsPlacement{1, 2, 3, 4, 1, true}));
  EXPECT_EQ(Apply(u"TCC=2\n").TCC, (std::array<int32_t, 4>{2, -1, -1, 0})) << "missing numbers stay";
  AppSettings s = Apply(u"TimeClearNew=abc\n");
  EXPECT_GT(s.TimeClearNew, 0) << "an unreadable time leaves the reset value";
  // This time is larger than INT32_MAX, so it comes through only if it is read as a 64-bit number.
  EXPECT_EQ(Apply(u"TimeClearNew=4102444800\n").TimeClearNew, 4'102'444'800);
  EXPECT_FALSE(Apply(u"MesEditSizeInfo=1,2,3,4\n").MesEditSizeInfo.valid);
  // The third and fourth colours of a line are the selection pair, which the lines share. The
  // first line sets it to 3,3,3 and 4,4,4, then the second replaces it with 7,7,7 and 8,8,8.
  EXPECT_EQ(Apply(u"MesEditColor=1,1,1;2,2,2;3,3,3;4,4,4\nMesEditIncludedColor=5,5,5;6,6,6;7,7,7;8,8,8\n")
                .MesEditSelectionColor,
            (ColorPair{MakeColorRef(7, 7, 7), MakeColorRef(8, 8, 8)}))
      << "the last of the three lines sets the shared selection pair";
}

TEST(SettingsFileTest, ConditionalKeysAndFixedValuesOnWriting) {
  AppSettings s;
  ResetSettings(s);
  // Both values are set to something the writer must not repeat: the text below carries 2.10 and
  // the folder passed to SettingsText instead.
  s.LastRunVersion = u"1.00";
  s.UserDirectory = u"/old/folder";
  std::u16string text = SettingsText(s, "/data/folder");
  // The line feed before each key ties the search to the start of a line, so a longer key with the
  // same ending cannot match. The very first line has no line feed before it; the search for
  // KeepRawLog at position 0 covers that one.
  for (std::u16string_view absent : {u"\nSquelch=", u"\nAPSW=", u"\nHVW=", u"\nDUNPWDU=",
                                     u"\nUCacheInitializePending=", u"\nStartInfoU=", u"\nRASPassword="}) {
    EXPECT_EQ(text.find(absent), std::u16string::npos) << Utf16ToUtf8(absent);
  }
  EXPECT_NE(text.find(u"\nLastRunVersion=2.10\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"\nUserDirectory=/data/folder\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"\nLastStxName=\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"\nMesEditSpacing=0.000000\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"\nSearchCondition=-1\n"), std::u16string::npos);
  EXPECT_EQ(text.find(u"KeepRawLog=1\nAutoDeleteRawLog=1\n"), 0u);
  EXPECT_EQ(text.find(u'\r'), std::u16string::npos);
}

// The calls build on one another in the same object. Modes 0, 1 and 2 give the pairs (0, 0), (1,
// 0) and (2, 2); the unknown mode 7 changes nothing, so the pair from mode 2 is still there.
TEST(SettingsFileTest, QuoteModeRecordsTheLastChoice) {
  AppSettings s;
  ResetSettings(s);
  SetQuoteMode(s, 0);
  EXPECT_EQ(std::pair(s.IncludeOrigMes, s.IncludeOrigMes2), std::pair(0, 0));
  SetQuoteMode(s, 1);
  EXPECT_EQ(std::pair(s.IncludeOrigMes, s.IncludeOrigMes2), std::pair(1, 0));
  SetQuoteMode(s, 2);
  EXPECT_EQ(std::pair(s.IncludeOrigMes, s.IncludeOrigMes2), std::pair(2, 2));
  SetQuoteMode(s, 7);
  EXPECT_EQ(std::pair(s.IncludeOrigMes, s.IncludeOrigMes2), std::pair(2, 2));
}

// Files whose bytes are not what the program writes: each gives a defined result.
class SettingsMalformedTest : public testing::Test {
 protected:
  // Writes the body as both generations and loads it back. A wrong state fails the test without
  // ending it, and the settings are returned either way, so the caller's checks still run.
  AppSettings Load(std::string_view body, LoadSettingsResult::State expected = LoadSettingsResult::State::Loaded) {
    WriteSettingsFile(m_dir.Path(), body);
    AppSettings s;
    EXPECT_EQ(LoadSettings(s, m_dir.Path()).state, expected);
    return s;
  }
  TempDir m_dir;
  // Takes the user's place while a test runs: messages that loading shows end up in its history,
  // where their number and text can be checked.
  test::ScriptedPrompt m_prompt;
};

TEST_F(SettingsMalformedTest, Utf16BigEndianWithByteOrderMarkReads) {
  std::u16string text = u"RawLogDuration=21\nFwdLeader=｜\n";
  std::string body = "\xFE\xFF";
  // Every UTF-16 unit goes out high byte first, as the mark FE FF announces. The full-width bar is
  // U+FF5C and becomes FF 5C; read in the wrong order it would be another character.
  for (char16_t c : text) {
    body += static_cast<char>(c >> 8);
    body += static_cast<char>(c & 0xFF);
  }
  AppSettings s = Load(body);
  EXPECT_EQ(s.RawLogDuration, 21);
  EXPECT_EQ(s.FwdLeader, u"｜");
}

TEST_F(SettingsMalformedTest, ShiftJisWithoutByteOrderMarkReadsAsCodePage932) {
  // Without a byte order mark the bytes are taken as code page 932. The full-width sign takes two
  // bytes there, so a reader that went byte by byte would not give it back.
  AppSettings s = Load(Utf16ToCp932(u"FwdLeader=＞\nRawLogDuration=3\n"));
  EXPECT_EQ(s.FwdLeader, u"＞");
  EXPECT_EQ(s.RawLogDuration, 3);
}

TEST_F(SettingsMalformedTest, StrayCarriageReturnEndsTheLine) {
  // The literal is split after the byte order mark because the F of FwdLeader is a hex digit and
  // would be taken into the escape before it. The text then ends its lines in three ways: a lone
  // CR, CR LF and a lone LF.
  AppSettings s = Load("\xEF\xBB\xBF" "FwdLeader=a\rRawLogDuration=9\r\nKeepRawLog=0\n");
  EXPECT_EQ(s.FwdLeader, u"a") << "a value never holds a CR";
  EXPECT_EQ(s.RawLogDuration, 9);
  EXPECT_EQ(s.KeepRawLog, 0);
}

// In a locale with a decimal comma, locale-dependent parsing would stop at the point and give 1,
// and formatting would write a comma. Both directions are checked while the scope is active.
TEST_F(SettingsMalformedTest, CommaLocaleChangesNoDecimal) {
  test::CommaLocaleScope comma;
  if (!comma.Available()) GTEST_SKIP() << "localedef cannot build de_DE here";
  AppSettings s = Load("MesEditSpacing=1.250000\n");
  EXPECT_DOUBLE_EQ(s.MesEditSpacing, 1.25);
  EXPECT_NE(SettingsText(s, "/d").find(u"\nMesEditSpacing=1.250000\n"), std::u16string::npos);
}

TEST_F(SettingsMalformedTest, HugeFileIsDamageNotAFirstRun) {
  // 100 MiB without a single line, in both generations. Loading must answer with Damaged, leave
  // the defaults in place and tell the user once.
  std::string body(100 * 1024 * 1024, 'X');
  AppSettings s = Load(body, LoadSettingsResult::State::Damaged);
  EXPECT_EQ(s.KeepRawLog, 1);
  EXPECT_EQ(m_prompt.History().size(), 1u);
}

TEST_F(SettingsMalformedTest, BothGenerationsDamagedAreReportedAndKeptAside) {
  // The two files are damaged in different ways, plain text in one and 80 zero bytes in the other,
  // so neither generation can stand in for the other.
  test::WriteFileBytes(m_dir / "SETTING.DAT0", "not a generation file");
  test::WriteFileBytes(m_dir / "SETTING.DAT1", std::string(80, '\0'));
  AppSettings s;
  LoadSettingsResult result = LoadSettings(s, m_dir.Path());
  EXPECT_EQ(result.state, LoadSettingsResult::State::Damaged);
  EXPECT_FALSE(result.IsFirstRun());
  // Asserted, not just expected, because element 0 is read further down.
  ASSERT_EQ(result.keptAside.size(), 2u);
  ASSERT_EQ(m_prompt.History().size(), 1u) << "the user is told";
  EXPECT_EQ(m_prompt.History()[0].text, test::ContainerDamageMessage(m_dir / "SETTING.DAT"));
  EXPECT_EQ(s.DeleteStxFile, 1);
  // The save writes new generation files under the damaged names, so the old bytes survive only in
  // the copies that loading recorded in keptAside.
  ASSERT_TRUE(SaveSettings(s, m_dir.Path()));
  EXPECT_EQ(test::ReadFileBytes(result.keptAside[0]), "not a generation file") << "the damaged copy survives a save";
}

TEST(SettingsSecretsTest, LegacyStartPasswordIsHashedAndNeverWrittenAgain) {
  // The old plain text is eight characters, then the flag, then the password: 0012ABCD, 1, Geheim.
  // Applying it turns the password into a hash, so neither the scrambled line nor the password
  // itself may show up in the text written next.
  std::u16string legacy = ScramblePassword(u"0012ABCD1Geheim");
  AppSettings s;
  ResetSettings(s);
  LoadSettingsResult result;
  ApplySettingsText(s, u"StartInfoU=" + legacy + u"\n", result);
  EXPECT_TRUE(result.legacyStartPassword);
  EXPECT_TRUE(s.StartPassword.enabled);
  std::u16string text = SettingsText(s, "/d");
  EXPECT_EQ(text.find(legacy), std::u16string::npos);
  EXPECT_EQ(text.find(u"Geheim"), std::u16string::npos);
  EXPECT_NE(text.find(u"\nStartPassword=1,pbkdf2-sha256$200000$"), std::u16string::npos);

  AppSettings back;
  ResetSettings(back);
  LoadSettingsResult again;
  // Reading the written text back gives an equal StartPassword. The hash is taken over as it
  // stands; hashing it a second time would give something else.
  ApplySettingsText(back, text, again);
  EXPECT_EQ(back.StartPassword, s.StartPassword);
}

TEST(SettingsSecretsTest, LegacyStartPasswordRulesOnShortAndOldForms) {
  // Eight characters end just before the flag, so nothing is switched on. One more character, the
  // 1, sets the flag while the hash stays empty.
  AppSettings s = Apply(u"StartInfoU=" + ScramblePassword(u"0012ABCD") + u"\n");
  EXPECT_FALSE(s.StartPassword.enabled) << "eight characters change nothing";
  s = Apply(u"StartInfoU=" + ScramblePassword(u"0012ABCD1") + u"\n");
  EXPECT_TRUE(s.StartPassword.enabled);
  EXPECT_TRUE(s.StartPassword.hash.empty()) << "no password behind the flag";
  // The older key StartInfo holds scrambled code page 932 bytes, where StartInfoU holds scrambled
  // UTF-16, so the Japanese password has to be converted before it is scrambled.
  s = Apply(u"StartInfo=" + ScramblePasswordBytes(Utf16ToCp932(u"0012ABCD1秘密")) + u"\n");
  EXPECT_TRUE(s.StartPassword.enabled);
  EXPECT_FALSE(s.StartPassword.hash.empty());
}

// The order is load, migrate, save. Loading only collects the secret in the result, migrating puts
// it into the store and marks the settings, and the save then replaces the old lines on disk.
TEST(SettingsSecretsTest, LegacyDialUpPasswordMovesToTheStoreAndLeavesNoTraceInTheDataFolder) {
  TempDir dir;
  // The password ends at the line feed; the digits after it belong to the old format and must not
  // reach the store.
  std::u16string scrambled = ScramblePassword(u"ras-secret\n12345");
  std::u16string oldStart = ScramblePassword(u"0012ABCD1start-secret");
  WriteSettingsFile(dir.Path(), "\xEF\xBB\xBF" "RASUserName=me\nRASPasswordU=" + Utf16ToUtf8(scrambled) +
                                    "\nStartInfoU=" + Utf16ToUtf8(oldStart) + "\n");
  AppSettings s;
  LoadSettingsResult result = LoadSettings(s, dir.Path());
  ASSERT_EQ(result.legacySecrets.size(), 1u);
  MemorySecretStore keyring;
  EXPECT_TRUE(MigrateLegacySecrets(s, result, keyring));
  EXPECT_TRUE(s.RASPasswordInKeyring);
  ASSERT_TRUE(SaveSettings(s, dir.Path()));
  EXPECT_EQ(keyring.Read({u"", SecretRole::DialUpPassword}).secret, u"ras-secret");

  // What a grep of the data folder would find.
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
    // Each file is searched in its unwrapped form when it parses as a text generation and as raw
    // bytes otherwise. The plain passwords and the scrambled lines are both looked for, since a
    // scrambled line can be turned back.
    std::string bytes = test::ReadFileBytes(entry.path());
    std::string body = ParseTextGeneration(bytes).value_or(bytes);
    for (std::string_view trace : {std::string_view("ras-secret"), std::string_view("start-secret")}) {
      EXPECT_EQ(body.find(trace), std::string::npos) << entry.path();
    }
    EXPECT_EQ(body.find(Utf16ToUtf8(scrambled)), std::string::npos) << entry.path();
    EXPECT_EQ(body.find(Utf16ToUtf8(oldStart)), std::string::npos) << entry.path();
  }
  // A second load finds nothing left to migrate but still knows that the password lies in the
  // keyring.
  AppSettings back;
  EXPECT_EQ(LoadSettings(back, dir.Path()).legacySecrets.size(), 0u);
  EXPECT_TRUE(back.RASPasswordInKeyring);
}

TEST(SettingsSecretsTest, LegacyDialUpPasswordNeedsItsLineFeed) {
  AppSettings s;
  ResetSettings(s);
  LoadSettingsResult result;
  // One result object goes through all three calls. Text without a line feed, and an empty
  // password before one, must add nothing, so that the single entry at the end can only come from
  // the third line.
  ApplySettingsText(s, u"RASPasswordU=" + ScramblePassword(u"no line feed") + u"\n", result);
  EXPECT_TRUE(result.legacySecrets.empty());
  ApplySettingsText(s, u"RASPasswordU=" + ScramblePassword(u"\nleading") + u"\n", result);
  EXPECT_TRUE(result.legacySecrets.empty());
  ApplySettingsText(s, u"RASPassword=" + ScramblePasswordBytes("old\n1") + u"\n", result);
  ASSERT_EQ(result.legacySecrets.size(), 1u);
  EXPECT_EQ(result.legacySecrets[0].secret, u"old");
}

// DUNPWD may appear more than once, and its lines are collected in order instead of the last one
// winning. They are written back unread, scrambled part included, because the entries have not
// been taken over yet.
TEST(SettingsSecretsTest, OlderDialUpEntryLinesStayVerbatimUntilTheDialUpListTakesThem) {
  TempDir dir;
  const std::string older = "provider\t" + Utf16ToUtf8(ScramblePassword(u"12345678entry")) + "\tme";
  WriteSettingsFile(dir.Path(), "\xEF\xBB\xBF" "DUNPWD=" + older + "\nDUNPWD=second\n");
  AppSettings s;
  ASSERT_EQ(LoadSettings(s, dir.Path()).state, LoadSettingsResult::State::Loaded);
  ASSERT_EQ(s.DUNPWD.size(), 2u);
  ASSERT_TRUE(SaveSettings(s, dir.Path()));
  const std::string body = StoredBody(dir.Path(), 0);
  // One search string spans both lines, so it also proves their order and that nothing was written
  // between them.
  EXPECT_NE(body.find("\nDUNPWD=" + older + "\nDUNPWD=second\n"), std::string::npos) << body;
  AppSettings back;
  ASSERT_EQ(LoadSettings(back, dir.Path()).state, LoadSettingsResult::State::Loaded);
  EXPECT_EQ(back.DUNPWD, s.DUNPWD);
}

}  // namespace
}  // namespace taruvo
