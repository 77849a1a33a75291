// The sort after an import: 20,000 generated mails in NEW/ imported and
// sorted by 50 rules (header-field rules, title rules and one whole-text
// rule) at SearchThreads 1, 2, 4 and 8, each as a ratio against the import
// alone of the same queue in the same run. Goal: sorting adds at most the
// import's own time on 4 threads, and 4 threads sort at least 2.5 times as
// fast as one. MAILS in the environment changes the number.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchSupport.h"
#include "sort/rules/CMailSortList.h"
#include "sort/sorter/RuleMailSorter.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/DataFolder.h"
#include "store/files/QueueFolder.h"
#include "store/import/ImportServices.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "transfer/CAccountArray.h"
#include "transfer/CAccountData.h"

using namespace taruvo;

namespace {

namespace fs = std::filesystem;

constexpr int kLists = 40;

std::string SortBenchMail(long n) {
  std::string body;
  for (int line = 0; line < 20; ++line) {
    body += "This is line " + std::to_string(line) + " of mail " + std::to_string(n) + ".\r\n";
  }
  if (n % 97 == 0) body += "Please find the invoice attached.\r\n";
  return "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U" + std::to_string(n) +
         "\r\nTaruvo-Time: 1700000000\r\n\r\nFrom: Sender " + std::to_string(n % 50) + " <sender" +
         std::to_string(n % 50) + "@example.com>\r\nTo: me@example.com\r\nList-Id: <list" +
         std::to_string(n % (kLists + 10)) + ".lists.example>\r\nDate: Mon, 5 Jun 2023 10:20:30 +0900\r\n"
         "Message-ID: <" + std::to_string(n) + "@bench.example>\r\nSubject: bench mail " + std::to_string(n) +
         "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n" + body;
}

CMailSortList FiftyRules() {
  CMailSortList rules;
  for (int k = 0; k < kLists; ++k) {
    CMailSortData rule;
    rule.fields[0] = {1, u"List-Id", u"\"<list" + std::u16string(1, u'0' + k / 10) +
                                         std::u16string(1, u'0' + k % 10) + u".\""};
    rule.destination = u"list" + std::u16string(1, u'0' + k / 10) + std::u16string(1, u'0' + k % 10);
    rules.AddTail(rule);
  }
  for (int k = 0; k < 9; ++k) {
    CMailSortData rule;
    rule.titleOn = 1;
    rule.title = u"\"mail 1" + std::u16string(1, u'0' + k) + u"00\"";
    rule.destination = u"title" + std::u16string(1, u'0' + k);
    rules.AddTail(rule);
  }
  CMailSortData whole;
  whole.wholeTextOn = 1;
  whole.wholeText = u"invoice";
  whole.destination = u"invoices";
  rules.AddTail(whole);
  return rules;
}

// Imports (and, with a sorter, sorts) a copy of the queue in a folder of
// its own; the seconds it took.
double ImportCopy(const fs::path& queue, const fs::path& folder, MailSorter* sorter, size_t& filed) {
  fs::create_directories(folder / "LOG");
  fs::copy(queue, folder / "NEW", fs::copy_options::recursive);
  (void)SetDataFolder(folder);
  CRoomInfoArray registry;
  SetRoomRegistry(&registry);
  MailSorter* previous = sorter != nullptr ? SetMailSorter(sorter) : nullptr;
  const auto start = std::chrono::steady_clock::now();
  {
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*registry.GetTempRoom(true));
    if (handle && handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
      (void)dynamic_cast<CMailArticleData*>(handle->Object())->ImportPending();
      handle->Unlock(-1);
    }
    if (handle) (void)handle->Release();
  }
  const double seconds = bench::Seconds(start);
  if (sorter != nullptr) SetMailSorter(previous);
  filed = registry.size();
  SetRoomRegistry(nullptr);
  fs::remove_all(folder);
  return seconds;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const long mails = bench::EnvNumber("MAILS", 20000);
  std::string folderTemplate = (fs::temp_directory_path() / "taruvo-sortbench-XXXXXX").string();
  if (mkdtemp(folderTemplate.data()) == nullptr) return 1;
  const fs::path root = folderTemplate;
  fs::create_directory(root / "queue");
  for (long n = 1; n <= mails; ++n) {
    std::ofstream(root / "queue" / QueueFileName(static_cast<uint64_t>(n), false), std::ios::binary)
        << SortBenchMail(n);
  }
  const CMailSortList rules = FiftyRules();
  CAccountArray accounts;
  auto me = std::make_unique<CAccountData>();
  me->Address = u"me@example.com";
  accounts.Add(std::move(me));

  size_t rooms = 0;
  const double import = ImportCopy(root / "queue", root / "alone", nullptr, rooms);
  std::printf("import alone        %.3f s  %.0f mails/s\n", import, static_cast<double>(mails) / import);
  double sortOne = 0;
  for (const int threads : {1, 2, 4, 8}) {
    RuleMailSorter sorter(rules, &accounts, [threads] { return threads; }, nullptr);
    const double both = ImportCopy(root / "queue", root / ("sorted" + std::to_string(threads)), &sorter, rooms);
    const double sort = both - import;
    if (threads == 1) sortOne = sort;
    std::printf("import + sort, SearchThreads %d: %.3f s  sort / import %.2f  sort speed-up over 1: %.2f  (%zu rooms)\n",
                threads, both, sort / import, sortOne / sort, rooms);
  }
  fs::remove_all(root);
  return 0;
}
