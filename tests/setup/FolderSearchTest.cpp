/*
 * Tests a search of folder trees for installations, meaning folders that directly hold a regular
 * file with the program's name. A search is seeded with its roots and then driven by calls of Step
 * for as long as it answers Running; Finds gives the folders found so far, even in the middle of a
 * run. The folders still to be visited wait on a stack of limited size, and overflowing it ends
 * the search with a state of its own. Links, work folders and unreadable folders are passed over
 * without an error. SearchAll does the whole run for tests that need only its result.
 */
#include "setup/FolderSearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "tests/support/TestPaths.h"
#include "tests/support/Unprivileged.h"

namespace taruvo {
namespace {

// Creates missing parents as well, so a test can name a deep folder directly.
void MakeInstallation(const std::filesystem::path& folder, const char* programName = "taruvo") {
  std::filesystem::create_directories(folder);
  test::WriteFileBytes(folder / programName, "\x7f" "ELF");
}

// Runs one search to its end and returns its finds. The end state goes out through the pointer,
// for tests that must tell Finished from StackFull.
std::set<std::string> SearchAll(const std::vector<std::filesystem::path>& roots, FolderSearch::State* state = nullptr,
                                size_t maxFolders = FolderSearch::kMaxFolders) {
  FolderSearch search(maxFolders);
  search.Seed(roots);
  size_t steps = 0;
  while (search.Step() == FolderSearch::State::Running) ++steps;
  if (state != nullptr) *state = search.CurrentState();
  EXPECT_LT(steps, 100000u);
  return search.Finds();
}

TEST(FolderSearch, FindsEveryFolderThatHoldsTheProgramInAnyCase) {
  test::TempDir dir;
  MakeInstallation(dir / ".local/opt/taruvo");
  MakeInstallation(dir / "Old/Taruvo2", "TARUVO");
  MakeInstallation(dir / "a/b/c/d/e");
  std::filesystem::create_directories(dir / "src/taruvo");  // a folder of that name is no program
  std::filesystem::create_directories(dir / "notes");
  test::WriteFileBytes(dir / "notes/taruvo.txt", "");
  std::filesystem::create_directories(dir / "linked");
  std::filesystem::create_symlink(dir / "a/b/c/d/e/taruvo", dir / "linked/taruvo");  // a link is no program
  FolderSearch::State state{};
  EXPECT_EQ(SearchAll({dir.Path()}, &state),
            (std::set<std::string>{(dir / ".local/opt/taruvo").string(), (dir / "Old/Taruvo2").string(),
                                   (dir / "a/b/c/d/e").string()}));
  EXPECT_EQ(state, FolderSearch::State::Finished);
}

TEST(FolderSearch, TheInstallersWorkFoldersAreNeverOffered) {
  test::TempDir dir;
  MakeInstallation(dir / "opt");
  MakeInstallation(dir / "opt/$$TEMP$$0");      // the payload being extracted
  MakeInstallation(dir / "opt/$$TEMP$$1/old");  // the old files kept by an update
  MakeInstallation(dir / ".opt.$$TEMP$$0");     // the new folder made beside the old one
  // "old" is an ordinary name, so it must be left out because of the work folder above it. The
  // roots below show that this holds for the path leading to a root as well, not only for folders
  // met on the way down.
  EXPECT_EQ(SearchAll({dir.Path()}), (std::set<std::string>{(dir / "opt").string()}));
  // Nor when a work folder is given as a root.
  EXPECT_TRUE(SearchAll({dir / "opt/$$TEMP$$1/old", dir / ".opt.$$TEMP$$0"}).empty());
}

TEST(FolderSearch, LinksThatLeadBackUpTheTreeAreNotFollowed) {
  test::TempDir dir;
  MakeInstallation(dir / "x/inst");
  // Followed, this link would reach the same installation again as x/up/x/inst, and so on without
  // end.
  std::filesystem::create_directory_symlink(dir.Path(), dir / "x/up");
  std::filesystem::create_directory_symlink(dir / "x", dir / "x/inst/again");
  std::filesystem::create_directory_symlink(dir / "self", dir / "self");
  EXPECT_EQ(SearchAll({dir.Path()}), (std::set<std::string>{(dir / "x/inst").string()}));
  // A root that is itself a loop of links gives nothing and ends.
  EXPECT_TRUE(SearchAll({dir / "self"}).empty());
}

TEST(FolderSearch, TheFirstRootIsTakenFirstAndAnotherRootInsideIsSearchedOnce) {
  test::TempDir dir;
  MakeInstallation(dir / "home/inst");
  MakeInstallation(dir / "data/inst");
  FolderSearch search;
  // The second root contains the other two, so both installations can be reached from two roots.
  search.Seed({dir / "home", dir.Path(), dir / "data"});
  ASSERT_EQ(search.Step(), FolderSearch::State::Running);
  // The first step listed home: its installation is the next to be taken.
  ASSERT_EQ(search.Step(), FolderSearch::State::Running);
  // After two steps only home and home/inst have been taken; data/inst is still to come although
  // its parent folder is also a root.
  EXPECT_EQ(search.Finds(), (std::set<std::string>{(dir / "home/inst").string()}));
  while (search.Step() == FolderSearch::State::Running) {
  }
  EXPECT_EQ(search.Finds().size(), 2u);
}

TEST(FolderSearch, AFullStackEndsTheSearchAtOnce) {
  test::TempDir dir;
  // Twelve folders with one subfolder each make 25 with the root, more than either limit below.
  // The limit thus counts the folders waiting, not those visited.
  for (int i = 0; i < 12; ++i) std::filesystem::create_directories(dir / ("f" + std::to_string(i)) / "sub");
  FolderSearch::State state{};
  (void)SearchAll({dir.Path()}, &state, 10);
  // The root's twelve subfolders do not fit into ten places. Twelve places are enough, because the
  // root has left the stack by then and each "sub" takes the place its parent gave up.
  EXPECT_EQ(state, FolderSearch::State::StackFull);
  (void)SearchAll({dir.Path()}, &state, 12);
  EXPECT_EQ(state, FolderSearch::State::Finished);
  FolderSearch cleared;
  cleared.Seed({dir.Path()});
  // Drops the seeded root, so the first step already finds nothing to do.
  cleared.Clear();
  EXPECT_EQ(cleared.Step(), FolderSearch::State::Finished);
}

TEST(FolderSearch, UnreadableFoldersAreSkipped) {
  test::TempDir dir;
  MakeInstallation(dir / "open/inst");
  MakeInstallation(dir / "closed/inst");
  // Permission bits do not hold back root, so the closed folder is only closed for an unprivileged
  // process.
  test::RunUnprivileged(dir.Path(), [&] {
    ASSERT_EQ(chmod((dir / "closed").c_str(), 0), 0);
    EXPECT_EQ(SearchAll({dir.Path()}), (std::set<std::string>{(dir / "open/inst").string()}));
    EXPECT_FALSE(HoldsProgramFile(dir / "closed/inst"));
    // Opened again so that the temporary folder can be emptied afterwards.
    ASSERT_EQ(chmod((dir / "closed").c_str(), 0755), 0);
  });
}

TEST(FolderSearch, HoldsProgramFileTakesAFolderLinkButNotAProgramLink) {
  test::TempDir dir;
  MakeInstallation(dir / "inst");
  std::filesystem::create_directory_symlink(dir / "inst", dir / "via");
  std::filesystem::create_directories(dir / "fake");
  std::filesystem::create_symlink(dir / "inst/taruvo", dir / "fake/taruvo");
  std::filesystem::create_directory_symlink(dir / "loop", dir / "loop");
  EXPECT_TRUE(HoldsProgramFile(dir / "inst"));
  EXPECT_TRUE(HoldsProgramFile(dir / "via"));
  EXPECT_FALSE(HoldsProgramFile(dir / "fake"));
  // A loop of links and a missing folder both answer false like any folder without the program, so
  // callers need no error path.
  EXPECT_FALSE(HoldsProgramFile(dir / "loop"));
  EXPECT_FALSE(HoldsProgramFile(dir / "missing"));
  EXPECT_TRUE(IsProgramFileName("TaRuVo"));
  EXPECT_FALSE(IsProgramFileName("taruvo.exe"));
}

}  // namespace
}  // namespace taruvo
