// Writes the predecessor's data folder of the import tests (two mailboxes, a
// Japanese article with a uuencoded attachment) to the folder given, for the
// whole-program run of the migration wizard under Xvfb.
//   taruvo_predecessor_fixture FOLDER
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tests/support/PredecessorFolder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  try {
    taruvo::test::WritePredecessorFixtureFolder(std::filesystem::path(argv[1]));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
    return 1;
  }
  return 0;
}
