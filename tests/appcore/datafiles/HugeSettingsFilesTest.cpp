// A settings file of gigabytes in place of a small one (a sparse file costs
// nothing on disk), or a pipe or a folder under its name: each loader
// refuses it unread, tells the damage once, goes on with its defaults and
// moves it aside.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "appcore/customize/CDefaultFolderData.h"
#include "appcore/customize/CTBrowserCustomizeData.h"
#include "appcore/customize/CustomColors.h"
#include "appcore/customize/ForwardLineHistory.h"
#include "appcore/datafiles/BrowserCustomizeFiles.h"
#include "appcore/datafiles/DefaultFolderFiles.h"
#include "appcore/settings/CToolBarCustomizeData.h"
#include "tests/support/ReadCountingGenerationIo.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

constexpr off_t kHugeFileBytes = off_t{3} << 30;

void MakeSparseFile(const std::filesystem::path& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::ftruncate(fd, size), 0) << path;
  ::close(fd);
}

TEST(HugeSettingsFilesTest, EachLoaderMovesAGigabyteFileOrAPipeAsideUnreadAndKeepsItsDefaults) {
  struct Case {
    const char* name;
    const char* file;
    // Loads the folder's file; true when what it gave is the defaults.
    std::function<bool(const std::filesystem::path&)> loadsDefaults;
  };
  const Case cases[] = {
      {"browse", "BROWSE.DAT0",
       [](const std::filesystem::path& folder) {
         CTBrowserCustomizeData data;
         data.ViewModeCurrent = 1234;
         BrowserCustomizeFiles(data, folder).Load();
         CTBrowserCustomizeData defaults;
         defaults.ViewModeCurrent = 1234;
         return data.ToText() == defaults.ToText();
       }},
      {"colours", "COLORS.DAT0",
       [](const std::filesystem::path& folder) {
         CustomColors white;
         white.fill(MakeColorRef(255, 255, 255));
         return LoadCustomColors(folder) == white;
       }},
      {"forward_lines", "FWDLINES.DAT0",
       [](const std::filesystem::path& folder) {
         ForwardLineHistory history;
         history.startLines = {u"kept from before"};
         return !history.Load(folder) && history.startLines.empty() && history.endLines.empty();
       }},
      {"toolbars", "TOOLBARS.DAT0",
       [](const std::filesystem::path& folder) {
         CToolBarCustomizeData layout;
         const std::vector<int> defaults = layout.Entries();
         return !LoadToolBars(folder, layout) && layout.Entries() == defaults;
       }},
      {"folders", "FOLDERS.DAB0",
       [](const std::filesystem::path& folder) {
         std::unique_ptr<CDefaultFolderData> folders;
         DefaultFolderFiles(folders, folder).Load();
         return folders != nullptr && !folders->Loaded();
       }},
  };
  struct Odd {
    const char* name;
    void (*make)(const std::filesystem::path& path);
    bool (*isAside)(const std::filesystem::path& path);
  };
  const Odd odds[] = {
      {"gigabytes", [](const std::filesystem::path& p) { MakeSparseFile(p, kHugeFileBytes); },
       [](const std::filesystem::path& p) {
         // Moved aside whole: no copy of gigabytes is made.
         std::error_code ec;
         return std::filesystem::file_size(p, ec) == static_cast<uintmax_t>(kHugeFileBytes);
       }},
      {"pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       [](const std::filesystem::path& p) { return std::filesystem::is_fifo(p); }},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       [](const std::filesystem::path& p) { return std::filesystem::is_directory(p); }},
  };
  for (const Odd& odd : odds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(odd.name) + " " + c.name);
      TempDir dir;
      odd.make(dir / c.file);
      ScriptedPrompt prompt;
      ReadCountingGenerationIo reads;

      EXPECT_TRUE(c.loadsDefaults(dir.Path()));

      EXPECT_EQ(reads.BytesRead(), 0u) << "the file was read before it was checked";
      ASSERT_EQ(prompt.History().size(), 1u);
      EXPECT_NE(prompt.History()[0].text.find(u"破損"), std::u16string::npos);
      // Moved aside, so the next save cannot write over it and the next
      // start does not tell it again.
      std::filesystem::path aside = dir / c.file;
      aside += ".damaged";
      EXPECT_TRUE(odd.isAside(aside));
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / c.file)));
      EXPECT_TRUE(c.loadsDefaults(dir.Path()));
      EXPECT_EQ(prompt.History().size(), 1u) << "told again at the next start";
    }
  }
}

}  // namespace
}  // namespace taruvo::test
