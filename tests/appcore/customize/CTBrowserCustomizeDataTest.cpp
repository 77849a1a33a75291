// BROWSE.DAT: the defaults against hand-written lines, the value forms of
// single lines (case-sensitive keys, the later value wins, lists that stop
// at the first bad number, the widths padded, the spacings clamped), files
// written twice byte for byte alike, numbers under a decimal-comma locale,
// a damaged file, and the browse modes.
#include "appcore/customize/CTBrowserCustomizeData.h"

#include <gtest/gtest.h>

#include "appcore/customize/BrowseFileKeys.h"
#include "foundation/settings/CTripleFile.h"
#include "store/files/MAILADDATA.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

// Checks the browse settings as text lines in a file and the browse-mode rules built on them. Most
// tests pass lines through this helper into a temporary folder, load them from there and look at
// single fields, or compare ToText, which stands for the whole set of settings. The helper must
// open the file, write the text and commit it, in that order, before anything can be loaded.
void WriteBrowseFile(const std::filesystem::path& folder, std::u16string_view text) {
  CTripleFile file;
  ASSERT_TRUE(file.Open(folder / "BROWSE.DAT", 0x1001, u""));
  WriteSettingsString(file, text);
  ASSERT_TRUE(file.Commit());
}

CTBrowserCustomizeData LoadedFrom(std::u16string_view text) {
  TempDir dir;
  WriteBrowseFile(dir.Path(), text);
  CTBrowserCustomizeData data;
  // EXPECT, since gtest's ASSERT needs a function returning void. Even an empty text has to load
  // successfully.
  EXPECT_TRUE(data.Load(dir.Path()));
  return data;
}

bool HasLine(const std::u16string& text, std::u16string_view line) {
  // The line feeds on both sides keep "HScroll=1" from matching inside "AutoHScroll=1". Callers
  // put a line feed before the text so that its first line can match too.
  return text.find(u"\n" + std::u16string(line) + u"\n") != std::u16string::npos;
}

TEST(CTBrowserCustomizeDataTest, EmptyFileGivesTheTableDefaults) {
  const CTBrowserCustomizeData data = LoadedFrom(u"");
  const std::u16string text = u"\n" + data.ToText();
  // Loading a file without lines must leave every written setting as a new object has it.
  EXPECT_EQ(text, u"\n" + CTBrowserCustomizeData().ToText());
  // The first and last lines are checked in place, as the search below does not see the order.
  EXPECT_TRUE(text.starts_with(u"\nHScroll=1\nAutoHScroll=1\nSmallIcon=1\nIconHorizontal=0\n"));
  EXPECT_TRUE(text.ends_with(u"\nMailDestinationNameWhosWho=0\nIncluded=>\t》\n"));
  for (std::u16string_view line : {
           u"Mark=00000064 000000c8 000003e8",
           u"FlagsToPreserve=00000000",
           u"ViewModeCurrent=200",
           u"ViewModePrev=100",
           u"ViewModeSwitch=200",
           u"ColorTitleTreeFG=128,128,128",
           u"ColorTextFoundFG=255,0,0",
           u"ColorTextClickableBG=255,255,255",
           u"FontTitle=0,100,0,0,ＭＳ ゴシック",
           u"FontText2=0,120,0,0,ＭＳ Ｐゴシック",
           u"FontFile=0,90,0,0,ＭＳ Ｐゴシック",
           u"TextSpacing4=0.000000",
           u"ViewHtml=1",
           u"ZoomInit=25",
           u"TextMinCols=80",
           u"TextMaxCols=160",
           u"TitleWheelSetting=3",
           u"ConvertAttachedHtmlFile=1",
           u"ArrayWidth=00000010 00000014 00000010 00000010 0000000e 00000000",
           u"ArrayTII=00000001 00000004 00000005",
           u"ShowMailHeader=2",
           u"MailHeaderField=From\tReply-To\tTo\tCc\tBcc",
       }) {
    EXPECT_TRUE(HasLine(text, line)) << std::string(line.begin(), line.end());
  }
  size_t lines = 0;
  for (char16_t c : data.ToText()) lines += c == u'\n';
  // One line for each key, lists included, since their values share a line.
  EXPECT_EQ(lines, BrowseFileKeys().size());
  EXPECT_EQ(BrowseFileKeys().size(), 74u);
}

TEST(CTBrowserCustomizeDataTest, SingleLinesReadByTheirForms) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::function<void(const CTBrowserCustomizeData&)> check;
  };
  // List numbers are hexadecimal: 14 is 20, and the other five widths come from the defaults 10 14
  // 10 10 e 0 at their own places. "64 zz c8" keeps 0x64 = 100 and loses c8 as well. Spacings are
  // held between 0 and 3. A colour part keeps its low byte, so 300 becomes 300 - 256 = 44.
  const Case cases[] = {
      {"widths padded from the defaults", u"ArrayWidth=14\n",
       [](auto& d) { EXPECT_EQ(d.ArrayWidth, (std::vector<uint32_t>{20, 20, 16, 16, 14, 0})); }},
      {"widths beyond six dropped", u"ArrayWidth=1 2 3 4 5 6 7 8\n",
       [](auto& d) { EXPECT_EQ(d.ArrayWidth, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6})); }},
      {"a list stops at the first bad number", u"Mark=64 zz c8\n",
       [](auto& d) { EXPECT_EQ(d.Mark, std::vector<uint32_t>{100}); }},
      {"an empty list", u"Mark=\n", [](auto& d) { EXPECT_TRUE(d.Mark.empty()); }},
      {"empty field between two TABs, none after the last", u"MailHeaderField=To\t\tCc\t\n",
       [](auto& d) { EXPECT_EQ(d.MailHeaderField, (std::vector<std::string>{"To", "", "Cc"})); }},
      {"an empty narrow list", u"MailHeaderField=\n", [](auto& d) { EXPECT_TRUE(d.MailHeaderField.empty()); }},
      {"narrow list in code page 932", u"MailHeaderField=件名\n",
       [](auto& d) { EXPECT_EQ(d.MailHeaderField, std::vector<std::string>{"\x8c\x8f\x96\xbc"}); }},
      {"spacing above the range", u"TextSpacing=7.5\n", [](auto& d) { EXPECT_EQ(d.TextSpacing, 3.0); }},
      {"spacing below the range", u"TextSpacing3=-1\n", [](auto& d) { EXPECT_EQ(d.TextSpacing3, 0.0); }},
      {"spacing inside", u"TextSpacing2=1.25\n", [](auto& d) { EXPECT_EQ(d.TextSpacing2, 1.25); }},
      {"keys are case-sensitive", u"hscroll=0\n", [](auto& d) { EXPECT_EQ(d.HScroll, 1); }},
      {"a key without =", u"HScroll\nHScroll0\n", [](auto& d) { EXPECT_EQ(d.HScroll, 1); }},
      {"the later value wins, a list replaced", u"Mark=1 2\nHScroll=0\nMark=3\nHScroll=5\n",
       [](auto& d) {
         // The later line replaces the list; it does not append to 1 and 2.
         EXPECT_EQ(d.Mark, std::vector<uint32_t>{3});
         EXPECT_EQ(d.HScroll, 5);
       }},
      {"not a number reads 0", u"ViewModeCurrent=abc\nZoomInit= -12x\n",
       [](auto& d) {
         EXPECT_EQ(d.ViewModeCurrent, 0);
         // Leading spaces are skipped and reading stops at the "x"; text without leading digits
         // gives 0.
         EXPECT_EQ(d.ZoomInit, -12);
       }},
      {"hex with and without prefix", u"FlagsToPreserve=0xF04\nArrayTII=0x2 -1\n",
       [](auto& d) {
         EXPECT_EQ(d.FlagsToPreserve, 0xF04u);
         // The negative number wraps to 32 bits: -1 becomes 0xFFFFFFFF.
         EXPECT_EQ(d.ArrayTII, (std::vector<uint32_t>{2, 0xFFFFFFFF}));
       }},
      {"colour parts cut to a byte, missing ones 0", u"ColorTextFG=300,5\n",
       [](auto& d) { EXPECT_EQ(d.ColorTextFG, MakeColorRef(44, 5, 0)); }},
      {"font, the face keeps its commas", u"FontText=0,95,1,0,Noto, Sans\n",
       [](auto& d) {
         // Only the first four commas separate fields; what follows them is the face, with its own
         // comma.
         EXPECT_EQ(d.FontText.Face(), u"Noto, Sans");
         EXPECT_EQ(d.FontText.Size(), 95);
         EXPECT_TRUE(d.FontText.Bold());
       }},
      {"CR LF line ends and unknown lines", u"Unknown=3\r\nAttachedFiles2x=1\r\n=5\r\n",
       [](auto& d) {
         EXPECT_EQ(d.AttachedFiles2x, 1);
         // The latched value follows the loaded one. The unknown key and the line with an empty
         // key are passed over.
         EXPECT_EQ(d.LatchedAttachedFiles2x(), 1u);
       }},
      {"quote marks", u"Included=>>\t|\n",
       [](auto& d) { EXPECT_EQ(d.Included, (std::vector<std::u16string>{u">>", u"|"})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads a new object from its own file, so no setting carries over from the case
    // before.
    c.check(LoadedFrom(c.text));
  }
}

TEST(CTBrowserCustomizeDataTest, WrittenTwiceTheGenerationsAreAlikeAndReadBack) {
  TempDir dir;
  CTBrowserCustomizeData data;
  data.Mark = {1000, 1600};
  data.FlagsToPreserve = 0xF04;
  data.ColorTextBG = MakeColorRef(1, 2, 3);
  data.FontFile = CFontSpecifier(u"Noto Sans", 105, true, true);
  data.TextSpacing4 = 2.5;
  // Six widths are the most a load keeps, and the last needs all eight hex digits to survive.
  data.ArrayWidth = {1, 2, 3, 4, 5, 0x12345678};
  data.MailHeaderField = {"Subject", "X-Mailer"};
  // A last entry that is empty survives the file (a TAB at a line's end
  // alone counts for nothing).
  data.Included = {u"#", u""};
  data.TitleWheelSetting = -50;
  ASSERT_TRUE(data.Save(dir.Path()));
  const std::string first0 = ReadFileBytes(dir / "BROWSE.DAT0");
  // A second save of unchanged settings must leave the same bytes, so nothing in the file may
  // depend on how often it was written.
  ASSERT_TRUE(data.Save(dir.Path()));
  EXPECT_EQ(ReadFileBytes(dir / "BROWSE.DAT0"), first0);
  EXPECT_EQ(ReadFileBytes(dir / "BROWSE.DAT1"), first0);

  CTBrowserCustomizeData read;
  ASSERT_TRUE(read.Load(dir.Path()));
  EXPECT_EQ(read.ToText(), data.ToText());
  // These hex digits are written in capitals, unlike those of the number lists such as Mark.
  EXPECT_TRUE(HasLine(u"\n" + read.ToText(), u"FlagsToPreserve=00000F04"));
  EXPECT_TRUE(HasLine(u"\n" + read.ToText(), u"TitleWheelSetting=-50"));
  EXPECT_TRUE(HasLine(u"\n" + read.ToText(), u"MailHeaderField=Subject\tX-Mailer"));
  EXPECT_EQ(read.Included, (std::vector<std::u16string>{u"#", u""}));
}

TEST(CTBrowserCustomizeDataTest, CommaLocaleChangesNoSpacing) {
  // Holds for the rest of the test, so both writing and reading run under the decimal comma.
  // Number functions bound to the locale would write "1,500000" and read "2.75" as 2.
  CommaLocaleScope comma;
  if (!comma.Available()) GTEST_SKIP() << "localedef cannot build de_DE here";
  CTBrowserCustomizeData data;
  data.TextSpacing = 1.5;
  const std::u16string text = u"\n" + data.ToText();
  EXPECT_TRUE(HasLine(text, u"TextSpacing=1.500000"));
  EXPECT_TRUE(HasLine(text, u"TextSpacing2=0.000000"));
  EXPECT_EQ(LoadedFrom(u"TextSpacing=2.75\n").TextSpacing, 2.75);
}

// A lone CR in the file ends its line, as a line feed does: no value keeps
// one, so what is saved loads back the same (a kept CR before the saved
// line feed would read back as CR LF and be lost).
TEST(CTBrowserCustomizeDataTest, ALoneCrEndsALineAndSavesLoadBackAlike) {
  // Each CR not followed by a line feed ends a line: Included ends at the first one, the next two
  // only make empty lines, and HScroll and FontText are read as lines of their own.
  const CTBrowserCustomizeData data = LoadedFrom(u"Included=>\t\r\r\rHScroll=1\rFontText=0,95,1,0,Noto\r\n");
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(data.Included.empty());
  for (const std::u16string& entry : data.Included) EXPECT_EQ(entry.find(u'\r'), std::u16string::npos);
  EXPECT_EQ(data.HScroll, 1);
  TempDir dir;
  ASSERT_TRUE(data.Save(dir.Path()));
  CTBrowserCustomizeData again;
  ASSERT_TRUE(again.Load(dir.Path()));
  EXPECT_EQ(again.ToText(), data.ToText());
}

TEST(CTBrowserCustomizeDataTest, DamagedFileIsToldAndLeavesTheDefaults) {
  TempDir dir;
  // Has to exist before the load so that the message about the damage lands in its history.
  ScriptedPrompt prompt;
  WriteFileBytes(dir / "BROWSE.DAT0", "not a settings file");
  // The second generation is damaged too, so it cannot stand in for the first.
  WriteFileBytes(dir / "BROWSE.DAT1", std::string(80, '\0'));
  CTBrowserCustomizeData data;
  EXPECT_FALSE(data.Load(dir.Path()));
  EXPECT_EQ(data.ToText(), CTBrowserCustomizeData().ToText());
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find(u"BROWSE.DAT*"), std::u16string::npos);

  CTBrowserCustomizeData missing;
  TempDir empty;
  // A missing file also returns false, so the result alone does not tell it from a damaged one;
  // only the prompt does.
  EXPECT_FALSE(missing.Load(empty.Path()));
  EXPECT_EQ(prompt.History().size(), 1u) << "a missing file is silent";
}

TEST(CTBrowserCustomizeDataTest, BrowseModesAndTheirMarks) {
  CTBrowserCustomizeData data;
  // The default mode is already kBrowseNew. Setting it again changes nothing, above all not the
  // previous mode, which would otherwise be lost.
  EXPECT_FALSE(data.SetBrowseMode(kBrowseNew)) << "the current mode again";
  EXPECT_EQ(data.ViewModePrev, kBrowseUnread);
  EXPECT_EQ(data.ModeSwitchOnAccess(), 0) << "the access's mode is current";
  ASSERT_TRUE(data.SetBrowseMode(kBrowseDiamond));
  EXPECT_EQ(data.ViewModePrev, kBrowseNew);
  // The current mode now differs from ViewModeSwitch, so an access would switch to that one; 0
  // means no switch.
  EXPECT_EQ(data.ModeSwitchOnAccess(), kBrowseNew);
  // Marks 100 and 200 depend on the current mode: under kBrowseDiamond they give 2000 and 1300.
  // Mark 1400 passes through unchanged.
  EXPECT_EQ(data.ResolveModeMark(100), 2000u);
  EXPECT_EQ(data.ResolveModeMark(200), 1300u);
  EXPECT_EQ(data.ResolveModeMark(1400), 1400u);
  // Written straight to the field, so the previous mode is not updated as SetBrowseMode would do.
  data.ViewModeCurrent = 1100;
  EXPECT_EQ(data.ResolveModeMark(100), 1000u);
  data.ViewModeCurrent = 42;
  // Under a mode it does not know, mark 100 resolves to 1.
  EXPECT_EQ(data.ResolveModeMark(100), 1u);
  // With 0 here no access switches the mode, whatever the current one is.
  data.ViewModeSwitch = 0;
  EXPECT_EQ(data.ModeSwitchOnAccess(), 0);

  MAILADDATA titleOnlyDiamond;
  titleOnlyDiamond.flags = MailFlag::kDiamond;
  MAILADDATA diamond;
  diamond.flags = MailFlag::kDiamond | MailFlag::kContent;
  MAILADDATA plain;
  plain.flags = MailFlag::kContent | MailFlag::kDeletable;
  data.ViewModeCurrent = kBrowseDiamond;
  EXPECT_TRUE(data.GetBrowseModeFilter(false, false)(titleOnlyDiamond));
  // With the first argument true an article needs its content as well, so the one with only a
  // title drops out.
  EXPECT_FALSE(data.GetBrowseModeFilter(true, false)(titleOnlyDiamond));
  EXPECT_TRUE(data.GetBrowseModeFilter(true, false)(diamond));
  EXPECT_FALSE(data.GetBrowseModeFilter(false, false)(plain));
  data.ViewModeCurrent = kBrowseSave;
  EXPECT_TRUE(data.GetBrowseModeFilter(false, false)(diamond));
  EXPECT_FALSE(data.GetBrowseModeFilter(false, false)(plain));
  data.ViewModeCurrent = kBrowseSearch;
  diamond.flags |= MailFlag::kSearchHit;
  // In search mode a hit counts only when the second argument is true.
  EXPECT_FALSE(data.GetBrowseModeFilter(false, false)(diamond));
  EXPECT_TRUE(data.GetBrowseModeFilter(false, true)(diamond));
  data.ViewModeCurrent = 42;
  EXPECT_TRUE(data.GetBrowseModeFilter(true, false)(titleOnlyDiamond)) << "an unknown mode takes every article";

  EXPECT_EQ(data.GetTextFont(3).Size(), 120);
  // An index outside the text fonts falls back to FontText. The addresses are compared, so the
  // very member must be returned and not a copy.
  EXPECT_EQ(&data.GetTextFont(7), &data.FontText);
  data.TextSpacing2 = 1.0;
  // Index 2 reads TextSpacing2, while index 0 still gives the unchanged 0.0.
  EXPECT_EQ(data.GetTextSpacing(2), 1.0);
  EXPECT_EQ(data.GetTextSpacing(0), 0.0);
}

}  // namespace
}  // namespace taruvo::test
