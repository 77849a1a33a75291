/*
 * Checks how the mailto registration is worded and stored: one Exec argument, the whole desktop
 * entry, the step taken at startup, and the file on disk. Quoting and escaping are two separate
 * layers that the entry text applies one after the other. The first three tests compare plain
 * values; the last one writes into a temporary folder.
 */
#include "appcore/instance/DefaultMailer.h"

#include <gtest/gtest.h>

#include "appcore/instance/FolderIdentity.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Reserved characters or an empty argument bring the quotes, and inside them only the double
// quote, backquote, dollar and backslash get a backslash. A percent sign is doubled on its own
// account and does not bring quotes: /50% gives /50%%.
TEST(DefaultMailerTest, ExecArgumentsFollowTheDesktopEntryRules) {
  struct Case {
    const char* name;
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"plain path stays bare", "/home/user/TaruvoData", "/home/user/TaruvoData"},
      {"blank", "/a b", "\"/a b\""},
      {"the four escaped", "\"`$\\", "\"\\\"\\`\\$\\\\\""},
      {"other reserved quoted, not escaped", "a'b;c&d|e*f?g#h(i)j<k>l~m", "\"a'b;c&d|e*f?g#h(i)j<k>l~m\""},
      {"newline", "a\nb", "\"a\nb\""},
      {"percent doubled, bare", "/50%", "/50%%"},
      {"percent doubled, quoted", "/50% off", "\"/50%% off\""},
      {"empty", "", "\"\""},
      {"UTF-8 stays", "/データ", "/データ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuoteExecArgument(c.in), c.out);
  }
  // Control characters are handled in this second layer, which is why the newline case above
  // leaves the quoted newline as it is.
  EXPECT_EQ(EscapeDesktopString("a\\b\nc\td\re"), "a\\\\b\\nc\\td\\re");
}

TEST(DefaultMailerTest, DesktopEntryText) {
  const std::filesystem::path program = "/opt/taruvo/taruvo";
  const std::filesystem::path folder = "/home/u/My \"Mail\" $x\nend";
  EXPECT_EQ(DesktopFileName(program, folder), "taruvo-" + RegistrationDigest(program, folder) + ".desktop");
  // In Exec the folder passes both layers: a double quote first becomes backslash-quote, then that
  // backslash is doubled. Comment passes only the second layer, so its quotes stay bare and only
  // the newline changes.
  EXPECT_EQ(BuildMailtoDesktopEntry(program, folder),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=タルボ\n"
            "Comment=/home/u/My \"Mail\" $x\\nend\n"
            "Exec=/opt/taruvo/taruvo \"/home/u/My \\\\\"Mail\\\\\" \\\\$x\\nend\" -S %u\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "MimeType=x-scheme-handler/mailto;\n");
}

TEST(DefaultMailerTest, StartupRule) {
  struct Case {
    int setting;
    bool noQuestion;
    bool isDefault;
    StartupMailerStep step;
  };
  // Setting 0 registers without regard to noQuestion, 1 asks unless noQuestion is set, and an
  // entry that is already the default needs no step.
  const Case cases[] = {
      {0, false, false, StartupMailerStep::kRegister}, {0, true, false, StartupMailerStep::kRegister},
      {0, false, true, StartupMailerStep::kNothing},   {1, false, false, StartupMailerStep::kAsk},
      {1, true, false, StartupMailerStep::kNothing},   {1, false, true, StartupMailerStep::kNothing},
      {2, false, false, StartupMailerStep::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting * 100 + c.noQuestion * 10 + c.isDefault);
    EXPECT_EQ(DefaultMailerStartupStep(c.setting, c.noQuestion, c.isDefault), c.step);
  }
  // From 1 the setting moves to 2, for which the table above gives kNothing; with true it stays 1.
  EXPECT_EQ(SettingAfterStartupDialog(1, false), 2);
  EXPECT_EQ(SettingAfterStartupDialog(1, true), 1);
}

TEST(DefaultMailerTest, DesktopFileIsReplacedWhole) {
  const test::TempDir temp;
  // Neither level exists yet, so the first write has to make both.
  const auto folder = temp / "share" / "applications";
  ASSERT_TRUE(WriteDesktopFile(folder, "taruvo-x.desktop", "first"));
  ASSERT_TRUE(WriteDesktopFile(folder, "taruvo-x.desktop", "second"));
  EXPECT_EQ(test::ReadFileBytes(folder / "taruvo-x.desktop"), "second");
  // A single entry shows that two writes leave no temporary file beside the result.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace taruvo
