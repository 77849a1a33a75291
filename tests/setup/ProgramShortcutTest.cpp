/*
 * Writes desktop entries for the installed program and finds the folders they go to.
 * BuildShortcutEntry makes the text; CreateProgramShortcut picks the folder for the place, finds a
 * free file name, writes the entry and gives back a message on failure or nothing on success.
 * DesktopFolder reads the desktop's place from user-dirs.dirs, with ~/Desktop as the fallback, so
 * the tests that touch folders set up a throwaway home first.
 */
#include "setup/ProgramShortcut.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "setup/SetupTexts.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/SetupFixtures.h"

namespace taruvo {
namespace {

TEST(ProgramShortcut, TheEntryStartsTheProgramOnItsDataFolder) {
  // The data folder holds a blank, so it is quoted in Exec but left plain in Comment and Path,
  // where a quote would be part of the value. An empty icon path falls back to the icon name
  // taruvo.
  EXPECT_EQ(BuildShortcutEntry(u"タルボ(2)", "/home/u/.local/opt/taruvo/taruvo", "/home/u/My Mail", ""),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=タルボ(2)\n"
            "Comment=/home/u/My Mail\n"
            "Exec=/home/u/.local/opt/taruvo/taruvo \"/home/u/My Mail\"\n"
            "Path=/home/u/My Mail\n"
            "Icon=taruvo\n"
            "Terminal=false\n"
            "Categories=Network;Email;\n");
  // Quotes, dollars and percent signs in folder names reach the program as
  // they are, never as a field code or a shell word.
  const std::string entry = BuildShortcutEntry(u"タルボ", "/opt/t/taruvo", "/d/100% \"$x\"", "/opt/t/taruvo.svg");
  // Two layers of escaping: inside the quoted argument, each quote and dollar gets a backslash,
  // then the entry file's own string rules double that backslash. A percent sign becomes two,
  // since a single one starts a field code.
  EXPECT_NE(entry.find("Exec=/opt/t/taruvo \"/d/100%% \\\\\"\\\\$x\\\\\"\"\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=/opt/t/taruvo.svg\n"), std::string::npos);
}

TEST(ProgramShortcut, ASecondShortcutIsNamedTaruvo2) {
  test::ThrowawayHome home;
  std::filesystem::create_directories(home / "Desktop");
  std::filesystem::create_directories(home / "opt");
  // With this file beside the program, the entry names the icon by its full path.
  test::WriteFileBytes(home / "opt/taruvo.svg", "<svg/>");
  std::filesystem::path first, second;
  ASSERT_EQ(CreateProgramShortcut(ShortcutPlace::Desktop, home / "opt", home / "Taruvo", &first), std::nullopt);
  ASSERT_EQ(CreateProgramShortcut(ShortcutPlace::Desktop, home / "opt", home / "Taruvo2", &second), std::nullopt);
  EXPECT_EQ(first, home / "Desktop/タルボ.desktop");
  EXPECT_EQ(second, home / "Desktop/タルボ(2).desktop");
  const std::string text = test::ReadFileBytes(second);
  EXPECT_NE(text.find("Exec=" + (home / "opt/taruvo").string() + " " + (home / "Taruvo2").string() + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Icon=" + (home / "opt/taruvo.svg").string()), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(second.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u) << "desktops start only executable entries";
  // A dangling link under the first free name is not written through.
  std::filesystem::create_symlink(home / "elsewhere", home / "Desktop/タルボ(3).desktop");
  std::filesystem::path third;
  // The link's target does not exist, so a check that follows links would call (3) free. The
  // number counts taken file names and does not come from the data folder's name.
  ASSERT_EQ(CreateProgramShortcut(ShortcutPlace::Desktop, home / "opt", home / "T3", &third), std::nullopt);
  EXPECT_EQ(third, home / "Desktop/タルボ(4).desktop");
  EXPECT_FALSE(std::filesystem::exists(home / "elsewhere"));
}

TEST(ProgramShortcut, TheDesktopFromUserDirsAndTheMenuFolder) {
  test::ThrowawayHome home;
  EXPECT_EQ(CreateProgramShortcut(ShortcutPlace::Desktop, home / "opt", home / "Taruvo"),
            std::optional<std::u16string>(kMsgNoShortcutFolder));
  std::filesystem::create_directories(home / ".config");
  std::filesystem::create_directories(home / "デスクトップ");
  test::WriteFileBytes(home / ".config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n");
  EXPECT_EQ(DesktopFolder(), std::optional(home / "デスクトップ"));
  // A desktop equal to the home folder means there is none, so no fallback to ~/Desktop follows.
  test::WriteFileBytes(home / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/\"\n");
  EXPECT_EQ(DesktopFolder(), std::nullopt) << "a desktop in the home folder is turned off";
  std::filesystem::path made;
  ASSERT_EQ(CreateProgramShortcut(ShortcutPlace::Menu, home / "opt", home / "Taruvo", &made), std::nullopt);
  EXPECT_EQ(made, home / ".local/share/applications/タルボ.desktop");
  struct stat info {};
  ASSERT_EQ(stat(made.c_str(), &info), 0);
  // Unlike the entry on the desktop, the one in the menu needs no execute bit.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// The user-dirs file is read only as a regular file: a pipe at its name (no
// writer), a folder or a dangling link count as no such file (the desktop
// is then ~/Desktop) instead of holding the installer.
TEST(ProgramShortcut, AUserDirsFileThatIsNoRegularFileIsNotWaitedFor) {
  test::ThrowawayHome home;
  std::filesystem::create_directories(home / ".config");
  std::filesystem::create_directories(home / "Desktop");
  std::filesystem::create_directories(home / "机");
  const std::filesystem::path file = home / ".config/user-dirs.dirs";
  struct Case {
    const char* name;
    test::PathMaker make;  // empty: a pipe with no writer
    const char* desktop;
  };
  // Both Desktop and 机 exist, so the result tells whether the file was read; the last case shows
  // that it can be.
  const Case kCases[] = {
      {"pipe", {}, "Desktop"},
      {"folder", test::MakeFolderAt, "Desktop"},
      {"dangling link", test::MakeDanglingLinkAt, "Desktop"},
      {"ordinary", test::MakeFileWith("XDG_DESKTOP_DIR=\"$HOME/机\"\n"), "机"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(file);
    std::optional<std::filesystem::path> desktop;
    EXPECT_TRUE(test::EndsWithMadeAt(file, c.make, [&] { desktop = DesktopFolder(); })) << "waited on the pipe";
    EXPECT_EQ(desktop, std::optional(home / c.desktop));
  }
}

}  // namespace
}  // namespace taruvo
