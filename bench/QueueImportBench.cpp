// The import of the incoming queue: 20,000 generated mails in NEW/ (as an
// access leaves them: most with the cache its workers made) imported into
// one receiving room, side by side with copying the same files with cp.
// MAILS in the environment changes the number.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchSupport.h"
#include "foundation/CFileMode.h"
#include "foundation/CXXFile.h"
#include "store/room/CMailArticleData.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/files/DataFolder.h"
#include "store/files/QueueFolder.h"
#include "store/registry/RoomRegistry.h"
#include "store/import/SpoolUnicodeCache.h"
#include "store/files/StoreTexts.h"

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

double CopyWithCp(const std::filesystem::path& from, const std::filesystem::path& to) {
  const auto start = std::chrono::steady_clock::now();
  const std::string source = from.string();
  const std::string target = to.string();
  const char* argv[] = {"cp", "-r", source.c_str(), target.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return bench::Seconds(start);
}

}  // namespace

int main() {
  const long mails = bench::EnvNumber("MAILS", 20000);
  std::string folderTemplate = (std::filesystem::temp_directory_path() / "taruvo-importbench-XXXXXX").string();
  if (mkdtemp(folderTemplate.data()) == nullptr) return 1;
  const std::filesystem::path folder = folderTemplate;
  std::filesystem::create_directory(folder / "LOG");
  std::filesystem::create_directory(folder / "NEW");
  if (!SetDataFolder(folder)) return 1;
  for (long n = 1; n <= mails; ++n) {
    const std::filesystem::path path = folder / "NEW" / QueueFileName(static_cast<uint64_t>(n), false);
    std::ofstream(path, std::ios::binary) << Mail(n);
    if (n % 10 != 0) {
      CXXFile spool(65536);
      if (!spool.Open(path, CFileMode::modeRead, false) ||
          WriteSpoolUnicodeCache(path, spool) != SpoolCacheResult::Written) {
        return 1;
      }
    }
  }
  const double cp = CopyWithCp(folder / "NEW", folder / "NEW.copy");

  CRoomInfoArray registry;
  CRoomInfo* room = registry.GetTempRoom(true);
  SetRoomRegistry(&registry);
  CMailArticleData store;
  (void)store.Load(room->GetIndexPath(), StoreText::kIndexFile);
  const auto start = std::chrono::steady_clock::now();
  const bool ok = store.ImportNewMailFiles(0).Succeeded();
  const double import = bench::Seconds(start);
  SetRoomRegistry(nullptr);
  std::printf("imported %zu of %ld mails: %s\n", store.GetRecordCount(), mails, ok ? "ok" : "FAILED");
  std::printf("import     %.3f s  %.0f mails/s\n", import, static_cast<double>(mails) / import);
  std::printf("cp -r      %.3f s  %.0f files/s (mails and caches)\n", cp, static_cast<double>(mails) / cp);
  std::printf("import / cp: %.2f\n", import / cp);
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
