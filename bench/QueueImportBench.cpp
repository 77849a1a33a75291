// The import of the incoming queue against copying and deleting the same
// queue with cp -r and rm -r, side by side in one run, at 2,000 and 20,000
// generated mails in NEW/ (as an access leaves them: most with the cache its
// workers made). Mail waits in the queue for a while before it is imported,
// so the queue is on disk (synced) before either side starts, and so is the
// copy before rm -r deletes it. Numbers given as arguments replace the sizes
// (`QueueImportBench 2000 20000 100000`); TARUVO_BENCH_ROUNDS repeats each.
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/outcome/Outcome.h"
#include "store/files/DataFolder.h"
#include "store/files/QueueFolder.h"
#include "store/files/StoreTexts.h"
#include "store/import/SpoolUnicodeCache.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/import/NewMailImport.h"
#include "store/room/CMailArticleData.h"

extern char** environ;

using namespace taruvo;

namespace {

std::string Mail(long n) {
  std::string body;
  for (int line = 0; line < 20; ++line) body += "This is line " + std::to_string(line) + " of mail " + std::to_string(n) + ".\r\n";
  return "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U" + std::to_string(n) +
         "\r\nTaruvo-Time: 1700000000\r\n\r\nFrom: Sender <sender@example.com>\r\nTo: me@example.com\r\n"
         "Date: Mon, 5 Jun 2023 10:20:30 +0900\r\nMessage-ID: <" + std::to_string(n) +
         "@bench.example>\r\nSubject: bench mail " + std::to_string(n) +
         "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n" + body;
}

// Seconds the command takes; -1 when it cannot be started or fails.
double RunCommand(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? bench::Seconds(start) : -1;
}

// Writes the folder's files to the disk (the whole file system's).
void SyncFileSystem(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)syncfs(fd);
    close(fd);
  }
}

bool WriteQueue(const std::filesystem::path& queue, long mails) {
  for (long n = 1; n <= mails; ++n) {
    const std::filesystem::path path = queue / QueueFileName(static_cast<uint64_t>(n), false);
    std::ofstream(path, std::ios::binary) << Mail(n);
    if (n % 10 != 0) {
      CXXFile spool(65536);
      if (!spool.Open(path, CFileMode::modeRead, false) ||
          WriteSpoolUnicodeCache(path, spool) != SpoolCacheResult::Written) {
        return false;
      }
    }
  }
  return true;
}

struct ImportRound {
  double import = -1;
  double copy = -1;
  double remove = -1;
};

ImportRound MeasureImport(long mails) {
  ImportRound round;
  std::string folderTemplate = (std::filesystem::temp_directory_path() / "taruvo-importbench-XXXXXX").string();
  if (mkdtemp(folderTemplate.data()) == nullptr) return round;
  const std::filesystem::path folder = folderTemplate;
  std::filesystem::create_directory(folder / "LOG");
  std::filesystem::create_directory(folder / "NEW");
  if (!SetDataFolder(folder) || !WriteQueue(folder / "NEW", mails)) return round;
  SyncFileSystem(folder);
  round.copy = RunCommand({"cp", "-r", (folder / "NEW").string(), (folder / "NEW.copy").string()});
  SyncFileSystem(folder);
  round.remove = RunCommand({"rm", "-r", (folder / "NEW.copy").string()});
  SyncFileSystem(folder);

  CRoomInfoArray registry;
  CRoomInfo* room = registry.GetTempRoom(true);
  SetRoomRegistry(&registry);
  {
    CMailArticleData store;
    (void)store.Load(room->GetIndexPath(), StoreText::kIndexFile);
    const auto start = std::chrono::steady_clock::now();
    const bool ok =
        NewMailImport(store).ImportNewMailFiles(0).Succeeded() && store.GetRecordCount() == static_cast<size_t>(mails);
    if (ok) round.import = bench::Seconds(start);
  }
  SetRoomRegistry(nullptr);
  std::filesystem::remove_all(folder);
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) {
    if (const long mails = std::atol(argv[i]); mails > 0) sizes.push_back(mails);
  }
  if (sizes.empty()) sizes = {2000, 20000};
  const long rounds = bench::EnvNumber("TARUVO_BENCH_ROUNDS", 1);
  bool failed = false;
  for (const long mails : sizes) {
    for (long r = 0; r < rounds; ++r) {
      const ImportRound round = MeasureImport(mails);
      if (round.import < 0 || round.copy < 0 || round.remove < 0) {
        std::printf("%ld mails: FAILED\n", mails);
        failed = true;
        continue;
      }
      const double peer = round.copy + round.remove;
      std::printf("%6ld mails: import %.3f s (%.0f mails/s); cp -r %.3f s + rm -r %.3f s = %.3f s; import / (cp + rm): %.2f\n",
                  mails, round.import, static_cast<double>(mails) / round.import, round.copy, round.remove, peer,
                  round.import / peer);
      std::fflush(stdout);
    }
  }
  return failed ? 1 : 0;
}
