// FRAMES.DAT lines: parsing, writing, defaults and damaged files.
#include "appcore/settings/FramesSettings.h"

#include <gtest/gtest.h>

#include "foundation/settings/CTripleFile.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(FramesSettingsTest, WritesTwelveLinesInOrderAndReadsThemBack) {
  FramesSettings s;
  s.left = -8;
  s.top = 20;
  s.right = 1000;
  s.bottom = 700;
  s.iconic = 1;
  s.maximized = 1;
  s.toolbar = 0;
  s.statusbar = 0;
  s.walkbar = 7;
  s.tccInBar = 0;
  s.tccDialogBar = 0;
  s.tccDialogBarWidth = 321;
  // buttonSize is left unset here and no BUTTONSIZE line appears, although the parser accepts one.
  EXPECT_EQ(FormatFramesText(s),
            u"LEFT=-8\nTOP=20\nRIGHT=1000\nBOTTOM=700\nICONIC=1\nMAXIMIZED=1\nTOOLBAR=0\n"
            u"STATUSBAR=0\nWALKBAR=7\nTCCINBAR=0\nTCCDIALOGBAR=0\nTCCDIALOGBARWIDTH=321\n");

  test::TempDir dir;
  ASSERT_TRUE(SaveFramesSettings(dir.Path(), s));
  FramesSettings read;
  ASSERT_TRUE(LoadFramesSettings(dir.Path(), read));
  EXPECT_EQ(read, s);
}

// The key is matched together with its equals sign, so TCCDIALOGBARWIDTH=350 does not also set
// tccDialogBar.
TEST(FramesSettingsTest, LinesAreMatchedByExactPrefix) {
  struct Case {
    const char* name;
    std::u16string_view line;
    FramesSettings expected;
  };
  FramesSettings defaults;
  FramesSettings width = defaults;
  width.tccDialogBarWidth = 350;
  FramesSettings bar = defaults;
  bar.tccDialogBar = 0;
  FramesSettings blanks = defaults;
  blanks.left = 12;
  // A known key with no digits still stores 0 and does not keep the old value, whereas "  12xyz"
  // gives 12 because reading stops at the first character that is no digit.
  FramesSettings noDigits = defaults;
  noDigits.top = 0;
  FramesSettings button = defaults;
  button.buttonSize = 1;
  const Case cases[] = {
      {"longer key", u"TCCDIALOGBARWIDTH=350", width},
      {"shorter key", u"TCCDIALOGBAR=0", bar},
      {"leading blanks", u"LEFT=  12xyz", blanks},
      {"no digits gives 0", u"TOP=abc", noDigits},
      {"lower case ignored", u"left=99", defaults},
      {"unknown key ignored", u"COLOR=3", defaults},
      {"button size is read", u"BUTTONSIZE=1", button},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramesSettings s;
    // Starting top at 5 tells a parsed 0 from an untouched field: "TOP=abc" must turn 5 into 0,
    // and every other line must leave the 5 alone.
    s.top = 5;
    FramesSettings expected = c.expected;
    if (std::u16string_view(c.line).substr(0, 4) != u"TOP=") expected.top = 5;
    ParseFramesLine(c.line, s);
    EXPECT_EQ(s, expected);
  }
}

TEST(FramesSettingsTest, MissingKeysKeepNormalStateWithStatusBar) {
  test::TempDir dir;
  {
    // The file is written by hand with four keys only, and is committed and closed before the load
    // below.
    CTripleFile file;
    ASSERT_TRUE(file.Open(dir / "FRAMES.DAT", 3, std::u16string_view()));
    WriteSettingsString(file, u"LEFT=10\nTOP=20\nRIGHT=300\nBOTTOM=400\n");
    ASSERT_TRUE(file.Commit());
  }
  FramesSettings s;
  ASSERT_TRUE(LoadFramesSettings(dir.Path(), s));
  EXPECT_EQ(s.iconic, 0);
  EXPECT_EQ(s.maximized, 0);
  EXPECT_EQ(s.statusbar, 1);
  EXPECT_EQ(s.left, 10);
  // An optional keeps "no BUTTONSIZE line" apart from a stored size of 0.
  EXPECT_FALSE(s.buttonSize.has_value());
}

// The first load finds no file and the second finds two unreadable ones. Both return false, and
// the single comparison at the end covers both, since s is used for each.
TEST(FramesSettingsTest, DamagedOrMissingFileLeavesDefaults) {
  test::TempDir dir;
  FramesSettings s;
  EXPECT_FALSE(LoadFramesSettings(dir.Path(), s));
  test::WriteFileBytes(dir / "FRAMES.DAT0", "garbage that is no generation");
  test::WriteFileBytes(dir / "FRAMES.DAT1", std::string(200, '\xff'));
  EXPECT_FALSE(LoadFramesSettings(dir.Path(), s));
  EXPECT_EQ(s, FramesSettings());
}

}  // namespace
}  // namespace taruvo
