// The sort after an import: 20,000 generated mails in NEW/ imported and
// sorted by 50 rules (header-field rules, title rules and one whole-text
// rule) at SearchThreads 1, 2, 4 and 8, each as a ratio against the import
// alone of the same queue in the same run. Goal: sorting adds at most the
// import's own time on 4 threads, and 4 threads sort at least 2.5 times as
// fast as one. Each figure is the best of TARUVO_BENCH_ROUNDS rounds (3
// unless set), every round on a fresh copy of the queue whose writes reached
// the disk before the clock starts; the sort's own time is read around the
// sorter's call, and the import's part of the same run is the rest. MAILS
// changes the number of mails, SORT_THREADS (e.g. "1,4") the thread counts.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/files/HeapReuse.h"
#include "platform/outcome/Outcome.h"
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
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"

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
    // The mails name their lists without leading zeros ("<list7.").
    const std::string number = std::to_string(k);
    rule.fields[0] = {1, u"List-Id", u"\"<list" + std::u16string(number.begin(), number.end()) + u".\""};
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

// Times the installed sorter's calls: the sort's own part of an import.
class SortTimer final : public MailSorter {
 public:
  explicit SortTimer(MailSorter& sorter) : m_sorter(sorter) {}
  int Sort(CMailArticleData& store, std::vector<MAILAXDATA>& work, int afterImport,
           std::u16string_view text) override {
    const auto start = std::chrono::steady_clock::now();
    const int result = m_sorter.Sort(store, work, afterImport, text);
    seconds += bench::Seconds(start);
    return result;
  }
  double seconds = 0;

 private:
  MailSorter& m_sorter;
};

struct ImportTimes {
  double whole = 0;  // the import with its sort
  double sort = 0;   // the sorter's calls in it
};

// Imports (and, with a sorter, sorts) a copy of the queue in a folder of
// its own, once the copy is on the disk; what it took.
ImportTimes ImportCopy(const fs::path& queue, const fs::path& folder, MailSorter* sorter, size_t& filed) {
  fs::create_directories(folder / "LOG");
  fs::copy(queue, folder / "NEW", fs::copy_options::recursive);
  // The copy's own write-back would otherwise land in the middle of the
  // measurement, in some rounds and not in others.
  sync();
  (void)SetDataFolder(folder);
  CRoomInfoArray registry;
  SetRoomRegistry(&registry);
  std::optional<SortTimer> timer;
  if (sorter != nullptr) timer.emplace(*sorter);
  MailSorter* previous = sorter != nullptr ? SetMailSorter(&*timer) : nullptr;
  const auto start = std::chrono::steady_clock::now();
  {
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*registry.GetTempRoom(true));
    if (handle && handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
      (void)dynamic_cast<CMailArticleData*>(handle->Object())->ImportPending();
      handle->Unlock(-1);
    }
    if (handle) (void)handle->Release();
  }
  ImportTimes times{bench::Seconds(start), timer ? timer->seconds : 0};
  if (sorter != nullptr) SetMailSorter(previous);
  filed = registry.size();
  SetRoomRegistry(nullptr);
  fs::remove_all(folder);
  sync();
  return times;
}

// The thread counts to measure: SORT_THREADS ("1,4"), else 1, 2, 4 and 8.
// 1 is always measured, as the speed-ups' base.
std::vector<int> SortBenchThreads() {
  std::vector<int> counts{1};
  const char* text = std::getenv("SORT_THREADS");
  std::istringstream list(text != nullptr ? text : "1,2,4,8");
  for (std::string item; std::getline(list, item, ',');) {
    const int count = std::atoi(item.c_str());
    if (count > 1 && std::find(counts.begin(), counts.end(), count) == counts.end()) counts.push_back(count);
  }
  return counts;
}

}  // namespace

int main() {
  KeepFreedHeapForReuse();  // as the program does at start-up
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const long mails = bench::EnvNumber("MAILS", 20000);
  const int rounds = static_cast<int>(bench::EnvNumber("TARUVO_BENCH_ROUNDS", 3));
  std::string folderTemplate = (fs::temp_directory_path() / "taruvo-sortbench-XXXXXX").string();
  if (mkdtemp(folderTemplate.data()) == nullptr) return 1;
  const fs::path root = folderTemplate;
  fs::create_directory(root / "queue");
  for (long n = 1; n <= mails; ++n) {
    std::ofstream(root / "queue" / QueueFileName(static_cast<uint64_t>(n), false), std::ios::binary)
        << SortBenchMail(n);
  }
  sync();
  const CMailSortList rules = FiftyRules();
  CAccountArray accounts;
  auto me = std::make_unique<CAccountData>();
  me->Address = u"me@example.com";
  accounts.Add(std::move(me));

  const std::vector<int> counts = SortBenchThreads();
  constexpr double kNone = std::numeric_limits<double>::max();
  double import = kNone;
  std::vector<ImportTimes> best(counts.size(), ImportTimes{kNone, kNone});
  std::vector<size_t> rooms(counts.size(), 0);
  // The rounds alternate the runs, so a slow spell of the machine does not
  // fall on one thread count alone.
  for (int round = 0; round < rounds; ++round) {
    size_t filed = 0;
    import = std::min(import, ImportCopy(root / "queue", root / "alone", nullptr, filed).whole);
    for (size_t c = 0; c < counts.size(); ++c) {
      const int threads = counts[c];
      RuleMailSorter sorter(rules, &accounts, [threads] { return threads; }, nullptr);
      const ImportTimes times =
          ImportCopy(root / "queue", root / ("sorted" + std::to_string(threads)), &sorter, rooms[c]);
      best[c].whole = std::min(best[c].whole, times.whole);
      best[c].sort = std::min(best[c].sort, times.sort);
    }
  }
  std::printf("best of %d rounds, %ld mails\n", rounds, mails);
  std::printf("import alone        %.3f s  %.0f mails/s\n", import, static_cast<double>(mails) / import);
  for (size_t c = 0; c < counts.size(); ++c) {
    std::printf("import + sort, SearchThreads %d: %.3f s, sort %.3f s  sort / import %.2f  sort speed-up over 1: %.2f"
                "  (%zu rooms)\n",
                counts[c], best[c].whole, best[c].sort, best[c].sort / import, best[0].sort / best[c].sort, rooms[c]);
  }
  fs::remove_all(root);
  return 0;
}
