// Deleting an import's queue files in one pass: every file that is still the
// very file read goes with its cache, whatever the number of threads; a file
// replaced meanwhile or already gone is left alone; the caller hears of each
// file once, on its own thread.
#include "store/files/QueueFileDeletion.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

TEST(QueueFileDeletionTest, DeletesTheFilesStillReadAsTheyWereWithTheirCaches) {
  const struct {
    const char* name;
    int files;
    int workers;
  } rows[] = {
      {"one thread", 10, 1},
      {"as many threads as suit the batch", 400, 0},
      {"more threads than files", 5, 32},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir temp;
    std::vector<QueueFileIdentity> files;
    for (int n = 1; n <= row.files; ++n) {
      const std::string name = QueueFileName(static_cast<uint64_t>(n), false);
      test::WriteFileBytes(temp / name, "Type: Received-Mail\r\n\r\nmail " + std::to_string(n) + "\r\n");
      test::WriteFileBytes(temp / (name + ".uc$"), "cache");
      QueueFileIdentity identity;
      ASSERT_TRUE(IdentifyQueueFile(AT_FDCWD, (temp / name).string(), identity));
      identity.name = name;
      files.push_back(identity);
    }
    // The access reused the first number after the import read it (a new
    // file, a new inode); the second file went by other means, with its cache.
    const std::string reused = files[0].name;
    fs::remove(temp / reused);
    test::WriteFileBytes(temp / reused, "Type: Received-Mail\r\n\r\nanother mail, longer than the first\r\n");
    fs::remove(temp / files[1].name);
    fs::remove(temp / (files[1].name + ".uc$"));

    const int folder = open(temp.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const std::thread::id caller = std::this_thread::get_id();
    int calls = 0;
    bool onCaller = true;
    // A file already gone is no error.
    EXPECT_TRUE(DeleteQueueFiles(folder, files, [&] {
      ++calls;
      onCaller = onCaller && std::this_thread::get_id() == caller;
    }, row.workers));
    close(folder);

    EXPECT_EQ(calls, row.files);
    EXPECT_TRUE(onCaller);
    EXPECT_TRUE(fs::exists(temp / reused)) << "a reused number is never deleted";
    EXPECT_TRUE(fs::exists(temp / (reused + ".uc$")));
    for (size_t i = 2; i < files.size(); ++i) {
      EXPECT_FALSE(fs::exists(temp / files[i].name)) << files[i].name;
      EXPECT_FALSE(fs::exists(temp / (files[i].name + ".uc$"))) << files[i].name;
    }
  }
}

}  // namespace
}  // namespace taruvo
