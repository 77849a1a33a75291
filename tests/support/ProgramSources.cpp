// Reading the program's sources (see ProgramSources.h).
#include "tests/support/ProgramSources.h"

#include <fstream>
#include <sstream>

#include "tests/support/TestPaths.h"

namespace taruvo::test {

void ForEachProgramSource(const std::function<void(const std::filesystem::path& file, const std::string& text)>& visit) {
  const std::filesystem::path root = SourceDir();
  for (const char* folder : {"platform", "foundation", "codec", "store", "transfer", "sort", "editor", "compose",
                             "addressbook", "migrate", "appcore", "ui", "options", "app", "setup"}) {
    // A missing folder throws here, so a renamed one cannot go unread unnoticed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      // The suffix is compared exactly, and a directory is skipped even when its name ends in .h.
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // Entries begin with root, so root/ui/a.cpp reaches visit as ui/a.cpp; the order within a
      // folder is unspecified.
      visit(entry.path().lexically_relative(root), text.str());
    }
  }
}

}  // namespace taruvo::test
