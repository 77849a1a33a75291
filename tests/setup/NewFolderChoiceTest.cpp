/*
 * Tests what the installer proposes for a new program folder and how it checks the folders the
 * user enters. The proposals depend on the home folder and on the names already taken in the
 * parent. A check returns no value when the choice is accepted and otherwise the message to show,
 * so each case compares the whole optional.
 */
#include "setup/NewFolderChoice.h"

#include <gtest/gtest.h>

#include "platform/text/WideText.h"
#include "setup/SetupTexts.h"
#include "tests/support/SetupFixtures.h"

namespace taruvo {
namespace {

TEST(NewFolderChoice, ProposesTheFirstFreeTaruvoName) {
  // Made first, because the default folders are derived from the home folder in force.
  test::ThrowawayHome home;
  EXPECT_EQ(ProposedParentFolder(), home.Path());
  EXPECT_EQ(DefaultProgramFolder(), home / ".local/opt/taruvo");
  EXPECT_EQ(ProposeNewFolderName(home.Path()), u"Taruvo");
  std::filesystem::create_directory(home / "Taruvo");
  test::WriteFileBytes(home / "Taruvo2", "a file counts too");
  EXPECT_EQ(ProposeNewFolderName(home.Path()), u"Taruvo3");
  // With Taruvo and Taruvo2 these 96 folders take all 98 names that are tried. Taruvo99 is free
  // but is not proposed, and the empty name tells the caller that there is no proposal.
  for (int i = 3; i <= 98; ++i) std::filesystem::create_directory(home / ("Taruvo" + std::to_string(i)));
  EXPECT_EQ(ProposeNewFolderName(home.Path()), u"");
  EXPECT_EQ(ProposeNewFolderName(""), u"");
}

TEST(NewFolderChoice, TheChecksOfTheNewAndTheUpdateDialogs) {
  test::ThrowawayHome home;
  std::filesystem::create_directory(home / "Taruvo");
  std::filesystem::create_directories(home / "inst");
  test::WriteFileBytes(home / "inst/taruvo", "x");
  std::filesystem::create_directory_symlink(home / "loop", home / "loop");
  const std::u16string parent = WideFromPath(home.Path());
  struct Case {
    const char* name;
    std::u16string parent;
    std::u16string folder;
    std::optional<std::u16string> message;
  };
  // Each case breaks one condition only, so its message can be traced to that condition.
  const Case cases[] = {
      {"a free name", parent, u"Taruvo2", std::nullopt},
      {"an empty parent", u"", u"Taruvo2", std::u16string(kMsgNeedExistingParent)},
      {"a missing parent", parent + u"/missing", u"Taruvo2", std::u16string(kMsgNeedExistingParent)},
      {"a file as parent", parent + u"/inst/taruvo", u"Taruvo2", std::u16string(kMsgNeedExistingParent)},
      {"a looping parent", parent + u"/loop", u"Taruvo2", std::u16string(kMsgNeedExistingParent)},
      {"no name", parent, u"", std::u16string(kMsgNeedNewFolderName)},
      {"an existing name", parent, u"Taruvo", std::u16string(kMsgNewFolderExists)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckNewFolderChoice(c.parent, c.folder), c.message);
  }
  // The file there holds just "x", so the check does not look for a program's contents.
  EXPECT_EQ(CheckUpdateFolder(parent + u"/inst"), std::nullopt);
  // This folder does contain the name "Taruvo", but as a folder, which does not count as the
  // program.
  EXPECT_EQ(CheckUpdateFolder(parent), std::optional<std::u16string>(kMsgNoProgramInFolder));
  EXPECT_EQ(CheckUpdateFolder(parent + u"/loop"), std::optional<std::u16string>(kMsgNoProgramInFolder));
  EXPECT_EQ(CheckUpdateFolder(u""), std::optional<std::u16string>(kMsgNoProgramInFolder));
}

}  // namespace
}  // namespace taruvo
