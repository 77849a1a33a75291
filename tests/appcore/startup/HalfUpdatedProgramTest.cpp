#include "appcore/startup/HalfUpdatedProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(HalfUpdatedProgram, OnlyTheInstallersListOfAnUpdateInProgressStopsTheStart) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // made in the program folder
    bool halfUpdated;
  };
  const Case cases[] = {
      {"a program folder as installed", {"taruvo", "DefTypes.txt"}, false},
      {"files being extracted (nothing replaced yet)", {"taruvo", "$$TEMP$$0/taruvo"}, false},
      {"old files kept, the list written", {"taruvo", "$$TEMP$$0/taruvo", "$$TEMP$$1/old/taruvo", "$$TEMP$$1/UPDATE.LST"}, true},
      {"a list in a work folder of a later number", {"taruvo", "$$TEMP$$12/UPDATE.LST"}, true},
      {"a list in a folder that is no work folder", {"taruvo", "$$TEMP$$x/UPDATE.LST", "notes/UPDATE.LST"}, false},
      {"a list beside the program", {"taruvo", "UPDATE.LST"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir program;
    for (const std::string& file : c.files) {
      std::filesystem::create_directories((program / file).parent_path());
      test::WriteFileBytes(program / file, "x");
    }
    EXPECT_EQ(IsHalfUpdated(program.Path()), c.halfUpdated);
  }
  EXPECT_FALSE(IsHalfUpdated({}));
  EXPECT_FALSE(IsHalfUpdated("/nonexistent/taruvo"));
}

}  // namespace
}  // namespace taruvo
