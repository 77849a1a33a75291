// FOLDERS.DAB against hand-written bytes (a short file of five folders, a
// hostile count, a string cut short), the targets' edges, and the folders
// moving along with the data folder by whole components, case kept.
#include "appcore/customize/CDefaultFolderData.h"

#include <gtest/gtest.h>

#include "foundation/settings/GenerationFrames.h"
#include "foundation/settings/GuardedObjectFile.h"
#include "platform/text/WideText.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

// count 5: "/d/out", "/x/save", "/d", "/d/paste", "/h/at" as UTF-16 strings.
constexpr const char* kFiveFolders =
    "05 00 00 00 |"
    " FF FE FF 06 '/' 00 'd' 00 '/' 00 'o' 00 'u' 00 't' 00 |"
    " FF FE FF 07 '/' 00 'x' 00 '/' 00 's' 00 'a' 00 'v' 00 'e' 00 |"
    " FF FE FF 02 '/' 00 'd' 00 |"
    " FF FE FF 08 '/' 00 'd' 00 '/' 00 'p' 00 'a' 00 's' 00 't' 00 'e' 00 |"
    " FF FE FF 05 '/' 00 'h' 00 '/' 00 'a' 00 't' 00";
// What a save writes of them: count 7, the two left out being the data
// folder "/d".
constexpr const char* kSevenFolders =
    "07 00 00 00 |"
    " FF FE FF 06 '/' 00 'd' 00 '/' 00 'o' 00 'u' 00 't' 00 |"
    " FF FE FF 07 '/' 00 'x' 00 '/' 00 's' 00 'a' 00 'v' 00 'e' 00 |"
    " FF FE FF 02 '/' 00 'd' 00 |"
    " FF FE FF 08 '/' 00 'd' 00 '/' 00 'p' 00 'a' 00 's' 00 't' 00 'e' 00 |"
    " FF FE FF 05 '/' 00 'h' 00 '/' 00 'a' 00 't' 00 |"
    " FF FE FF 02 '/' 00 'd' 00 | FF FE FF 02 '/' 00 'd' 00";

// Wraps the image as a guarded object in generation 0 alone, so a load has no second generation to
// fall back on. An ASSERT in here ends only this helper, not the calling test.
void WriteFoldersFile(const std::filesystem::path& folder, const std::string& image) {
  ASSERT_TRUE(WriteGuardedObjectGeneration(folder / "FOLDERS.DAB0", GenerationHeader{}, image));
}

TEST(CDefaultFolderDataTest, AShortFileFillsItsTargetsAndSavesAllSeven) {
  TempDir dir;
  WriteFoldersFile(dir.Path(), HexBytes(kFiveFolders));
  // The data folder named in the bytes is "/d"; the file lies elsewhere.
  RegisterDefaultFolderClasses();
  // The classes have to be registered before this read. The reader returns a base pointer, so
  // ownership is released and taken up again under the real type; a failed read stays null through
  // the cast and is caught by the ASSERT below.
  auto loaded = std::unique_ptr<CDefaultFolderData>(static_cast<CDefaultFolderData*>(
      ReadGuardedObjectGeneration(dir / "FOLDERS.DAB0", &CDefaultFolderData::kRuntimeClass).release()));
  ASSERT_NE(loaded, nullptr);
  // The bytes hold targets 0 to 4 only. Targets 5 and 6 answer with this folder, which is why the
  // save below writes "/d" for them.
  loaded->SetDataFolder(u"/d");
  EXPECT_EQ(loaded->GetFolder(0), u"/d/out");
  EXPECT_EQ(loaded->GetFolder(4), u"/h/at");
  EXPECT_EQ(loaded->GetFolder(5), u"/d");
  EXPECT_EQ(loaded->GetFolder(6), u"/d");

  TempDir out;
  ASSERT_TRUE(SaveDefaultFolders(out.Path(), *loaded));
  TempDir expected;
  WriteFoldersFile(expected.Path(), HexBytes(kSevenFolders));
  // The expected file goes through the same wrapper with the same header, so the comparison covers
  // the whole file and not just the image. Hex makes a difference readable.
  EXPECT_EQ(ToHex(ReadFileBytes(out / "FOLDERS.DAB0")), ToHex(ReadFileBytes(expected / "FOLDERS.DAB0")));
  EXPECT_EQ(ReadFileBytes(out / "FOLDERS.DAB1"), ReadFileBytes(out / "FOLDERS.DAB0"));
}

TEST(CDefaultFolderDataTest, TheDataFolderFillsWhatTheFileLeavesOut) {
  TempDir dir;
  ScriptedPrompt prompt;
  // Count 2: "/a", then a single 00 byte, which is an empty string. An empty folder in the file
  // stays empty, while targets 2 to 6, which the file does not name, take the data folder.
  WriteFoldersFile(dir.Path(), HexBytes("02 00 00 00 | FF FE FF 02 '/' 00 'a' 00 | 00"));
  const auto folders = LoadDefaultFolders(dir.Path());
  EXPECT_TRUE(folders->Loaded());
  EXPECT_EQ(folders->GetFolder(0), u"/a");
  EXPECT_EQ(folders->GetFolder(1), u"");
  EXPECT_EQ(folders->InitialDir(1), std::nullopt) << "an empty folder gives the dialog none";
  EXPECT_EQ(folders->GetFolder(2), WideFromPath(dir.Path()));
  EXPECT_EQ(folders->InitialDir(6), dir.Path());
  // A count below seven is no damage, so the user is told nothing.
  EXPECT_TRUE(prompt.History().empty());
}

TEST(CDefaultFolderDataTest, HostileOrCutFilesAreRefusedForTheDefaults) {
  struct Case {
    const char* name;
    const char* image;
  };
  // The second image claims 0x40 = 64 characters and holds two. In the third, the FF after the FF
  // FE FF mark leads to a 16-bit length, whose FFFF leads to a 32-bit one of 0x7FFFFFFF. The last
  // has two of the count's four bytes.
  const Case cases[] = {
      {"a count of 0xFFFFFFFF and nothing behind it", "FF FF FF FF"},
      {"a string cut short", "01 00 00 00 | FF FE FF 40 '/' 00 'a' 00"},
      {"a huge string length", "01 00 00 00 | FF FE FF FF FF FF FF FF FF 7F '/' 00"},
      {"the count cut short", "07 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A new prompt for each case, so that exactly one message can be expected.
    ScriptedPrompt prompt;
    WriteFoldersFile(dir.Path(), HexBytes(c.image));
    const auto folders = LoadDefaultFolders(dir.Path());
    // Nothing read before the error is kept; the targets fall back to the data folder.
    EXPECT_FALSE(folders->Loaded());
    EXPECT_EQ(folders->GetFolder(3), WideFromPath(dir.Path()));
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_NE(prompt.History()[0].text.find(u"FOLDERS.DAB* ファイルが破損しています。設定が失われました。\r\n"
                                            u"ファイル指定時のフォルダの既定値"),
              std::u16string::npos);
  }
  // A huge count with seven sound strings reads the seven.
  TempDir dir;
  std::string image = HexBytes(kSevenFolders);
  // The first four bytes are the count. The same count is refused above only because no strings
  // follow it; reading stops after the seventh target.
  image[0] = image[1] = image[2] = image[3] = '\xFF';
  WriteFoldersFile(dir.Path(), image);
  EXPECT_EQ(LoadDefaultFolders(dir.Path())->GetFolder(1), u"/x/save");
}

TEST(CDefaultFolderDataTest, TargetsOutsideTheSevenAndTheDataFolder) {
  CDefaultFolderData folders(u"/data");
  // Target -1 stands for the data folder itself: it can be read, but SetFolder refuses it. Target
  // 7 is one past the end and gives an empty name and no initial folder.
  EXPECT_EQ(folders.GetFolder(-1), u"/data");
  EXPECT_EQ(folders.GetFolder(7), u"");
  EXPECT_EQ(folders.InitialDir(7), std::nullopt);
  EXPECT_FALSE(folders.SetFolder(7, u"/x"));
  EXPECT_FALSE(folders.SetFolder(-1, u"/x"));
  ASSERT_TRUE(folders.SetFolder(0, u"/elsewhere"));
  // Setting target 0 leaves the data folder alone.
  EXPECT_EQ(folders.GetFolder(-1), u"/data");
  EXPECT_EQ(CDefaultFolderData::GetTargetName(1), u"[メールウィンドウ] 添付ファイルを「名前を付けて保存」");
  EXPECT_EQ(CDefaultFolderData::GetTargetName(7), u"");
  CDefaultFolderData copy;
  copy = folders;
  EXPECT_EQ(copy.GetFolder(0), u"/elsewhere");
}

TEST(CDefaultFolderDataTest, FoldersMoveAlongWithTheDataFolder) {
  struct Case {
    std::u16string_view folder, after;
  };
  // One case for each target. "/old/database" begins with the text "/old/data" but differs as a
  // component, so it stays; "/Old" differs in case. A doubled or trailing slash does not hinder
  // the match and is gone from the result.
  const Case cases[] = {
      {u"/old/data", u"/new/place"},
      {u"/old/data/out", u"/new/place/out"},
      {u"/old//data/out/", u"/new/place/out"},
      {u"/old/database", u"/old/database"},
      {u"/Old/data/out", u"/Old/data/out"},
      {u"/elsewhere", u"/elsewhere"},
      {u"", u""},
  };
  CDefaultFolderData folders(u"/old/data");
  for (size_t i = 0; i < std::size(cases); ++i) ASSERT_TRUE(folders.SetFolder(static_cast<int>(i), std::u16string(cases[i].folder)));
  // The old folder has a trailing slash here while the stored one has none; both count as the same
  // folder.
  folders.RebaseFolders(u"/old/data/", u"/new/place");
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(folders.GetFolder(static_cast<int>(i)), cases[i].after) << i;
  }
  // The data folder moves along with the targets.
  EXPECT_EQ(folders.GetFolder(-1), u"/new/place");
}

}  // namespace
}  // namespace taruvo::test
