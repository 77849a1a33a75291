// The string search over 20,000 generated mails (MAILS changes the number):
// a folded search (case, width and kana folded) of a Japanese word through
// the store's search text, side by side in one run with ripgrep (rg -j1 -F,
// no folding) and grep -F -i over the same mails written out as files.
// Printed: the seconds of each and the ratios; also the search alone over
// the decoded texts on 1 and 4 threads, and the whole pass inline and with 4
// workers, with the ratios the goals name (inline against rg, 4 workers over
// inline).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/DecoderTempFiles.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "sort/expression/CTSPItem.h"
#include "sort/searcher/CStringSearcher.h"
#include "sort/stringsearch/CStringSearchRun.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreTexts.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/services/MailboxTree.h"

extern char** environ;

using namespace taruvo;

namespace {

// No entry contains ケ or け, so joining words by chance cannot form the searched word in any
// folding. Keep that true when adding words, or the number of finds is no longer known beforehand.
const char* const kWords[] = {"メール", "の", "送信", "について", "確認", "お願い", "します", "。", "本日", "会議",
                              "資料", "を", "添付", "いたしました", "よろしく", "Taruvo", "mail", "TEXT", "、", "予定"};

// Thirty lines of twelve words, chosen by a generator seeded from n, so mail n has the same text
// in every run.
std::string Body(long n) {
  std::string body;
  uint32_t seed = static_cast<uint32_t>(n) * 2654435761u;
  for (int line = 0; line < 30; ++line) {
    for (int w = 0; w < 12; ++w) {
      seed = seed * 1103515245u + 12345u;
      // The index is taken from bit 16 upwards, because the low bits of a generator that wraps at
      // a power of two repeat after short periods.
      body += kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])];
    }
    // The searched word is planted in every 40th mail. With mails 1 to 20,000 that is 40, 80 and
    // so on up to 20,000, so 500 finds are expected.
    if (n % 40 == 0 && line == 20) body += "全文ケンサク";
    body += "\r\n";
  }
  return body;
}

std::string MailText(long n) {
  return "From: Sender <sender@example.com>\r\nSubject: bench " + std::to_string(n) +
         "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + Body(n);
}

double Spawn(std::vector<std::string> args) { return bench::SpawnSeconds(std::move(args)); }

// Names room 1 as the only mailbox, the same id that the registry creates and the search request
// lists.
class OneRoomTree : public MailboxTree {
 public:
  void ForEachMailbox(const std::function<void(uint32_t)>& visit) const override { visit(1); }
  void AddRoom(uint32_t) override {}
};

// Ignores the progress calls, so no display work enters the measured time, and never reports a
// cancel, so a pass is not cut short.
class QuietProgress : public StringSearchProgress {
 public:
  void SetRoomName(const std::u16string&) override {}
  void CountProcessed() override {}
  void CountFound() override {}
  void CountDamaged() override {}
  void DispatchMessages(bool) override {}
  bool IsCancelled() const override { return false; }
};

}  // namespace

int main() {
  const long mails = bench::EnvNumber("MAILS", 20000);
  std::string folderTemplate = (std::filesystem::temp_directory_path() / "taruvo-searchbench-XXXXXX").string();
  // mkdtemp writes the final name over the X characters in place, so the string has to be
  // modifiable and is read only afterwards.
  if (mkdtemp(folderTemplate.data()) == nullptr) return 1;
  const std::filesystem::path folder = folderTemplate;
  std::filesystem::create_directory(folder / "LOG");
  std::filesystem::create_directory(folder / "mails");
  if (!SetDataFolder(folder)) return 1;
  SetDecoderTempFolder(folder / "$$TEMP$$");
  CRoomInfoArray registry;
  SetRoomRegistry(&registry);
  CRoomInfo* room = registry.GetRoom(1, true);
  {
    // Builds the room inside a block of its own, so this store and its log are gone before the
    // index is loaded again for decoding.
    CMailArticleData store;
    (void)store.Load(room->GetIndexPath(), StoreText::kIndexFile);
    CXXFile log(CTArticleData::kTextBlockSize);
    if (!log.Open(store.GetTextFilePath(), CFileMode::modeCreate | CFileMode::modeReadWrite, true)) return 1;
    for (long n = 1; n <= mails; ++n) {
      const std::string text = MailText(n);
      // The same text goes into a file for rg and grep and into the room's log for our search, so
      // both sides look through the same mails.
      std::ofstream(folder / "mails" / (std::to_string(n) + ".eml"), std::ios::binary) << text;
      MAILADDATA record;
      record.id = static_cast<uint32_t>(n);
      record.number = record.id;
      record.flags = MailFlag::kContent | MailFlag::kDeletable | MailFlag::kNeverNew;
      record.kind = MailKind::kMime;
      const std::string internal = "My-Account: me@example.com\r\n\r\n";
      // The length covers the internal header with its blank line, here 26 + 4 = 30 bytes, and
      // marks where the mail's own text begins. It must be set before the record is appended and
      // must match the prefix put before text.
      record.internalHeaderLength = static_cast<uint16_t>(internal.size());
      store.AppendArticle(log, record, internal + text);
      store.Index().records.push_back(record);
      // order holds positions in records, counted from 0, while ids count from 1: mail 1 is at
      // position 0.
      store.Index().order.push_back(static_cast<uint32_t>(n - 1));
    }
    log.Close();
    // The records went straight into Index(), so the store is told of the change before it is
    // saved.
    store.SetChanged();
    if (!store.SaveAndDropEmptyText()) return 1;
  }

  // The folded searcher: case, width and kana all folded; ケンサク also
  // finds けんさく and ｹﾝｻｸ.
  CStringSearcher searcher;
  if (!searcher.Compile(u"ケンサク", false, false, false, false)) return 1;
  std::u16string error;
  // The same word for the whole passes, which take an expression in their request; searcher serves
  // only the search over the decoded texts. Change both together, or the printed counts no longer
  // compare.
  const auto expression = CTSPItem::Create(u"ケンサク", error, false, false, false);

  // The search text of every mail, decoded once, for the search alone.
  std::vector<std::u16string> texts;
  double decodeSeconds = 0;
  {
    CMailArticleData store;
    (void)store.Load(room->GetIndexPath(), StoreText::kIndexFile);
    CXXFile log(CTArticleData::kTextBlockSize);
    if (!store.OpenTextForRead(log)) return 1;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < store.GetRecordCount(); ++i) {
      bool missed = false;
      auto block = store.MakeSearchBlock(*store.GetRecord(i), log, nullptr, missed);
      // A mail that yields no block still adds an empty text, which keeps one entry per record and
      // the positions in step.
      texts.push_back(block ? block->GetText() : std::u16string());
    }
    decodeSeconds = bench::Seconds(start);
  }
  // Searches the decoded texts with the given number of threads and returns the seconds and the
  // finds. Starting and joining the threads is part of the time, also for one thread.
  const auto searchOn = [&](int threads) {
    std::atomic<long> found{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      // t is captured by value because the loop changes it while the threads run; the rest is
      // shared by reference and outlives them through the joins below.
      workers.emplace_back([&, t] {
        long mine = 0;
        // Threads take texts in strides, which needs no shared counter: of 4 threads, thread 1
        // takes 1, 5, 9 and so on, and no text is taken twice.
        for (size_t i = static_cast<size_t>(t); i < texts.size(); i += static_cast<size_t>(threads)) {
          if (searcher.Search(texts[i])) ++mine;
        }
        // Finds are counted locally and added once at the end, so the threads do not contend for
        // the atomic at each hit.
        found += mine;
      });
    }
    for (std::thread& worker : workers) worker.join();
    return std::pair{bench::Seconds(start), found.load()};
  };
  // One complete search through the store, decoding included. Tree, last result and run are made
  // anew for each pass and before the clock starts, so no pass gets them from the one before.
  const auto pass = [&](int searchThreads) {
    OneRoomTree tree;
    LastStringSearch last;
    QuietProgress progress;
    StringSearchRequest request;
    request.expression = expression.get();
    request.roomIds = {1};
    request.searchThreads = searchThreads;
    CStringSearchRun run(registry, tree, last, progress, nullptr);
    const auto start = std::chrono::steady_clock::now();
    const StringSearchResult result = run.Run(request);
    return std::pair{bench::Seconds(start), static_cast<long>(result.found)};
  };

  double rg = 1e9, grep = 1e9, one = 1e9, four = 1e9, pass1 = 1e9, pass4 = 1e9;
  long found1 = 0, found4 = 0, passFound = 0;
  const std::string mailFolder = (folder / "mails").string();
  // Each round runs all the contenders, and the lowest time of each is kept, so a slow spell in
  // one round does not decide a ratio.
  for (int round = 0; round < bench::Rounds(); ++round) {
    rg = std::min(rg, Spawn({"rg", "-j1", "-F", "-c", "ケンサク", mailFolder}));
    grep = std::min(grep, Spawn({"grep", "-r", "-F", "-i", "-c", "ケンサク", mailFolder}));
    const auto [s1, f1] = searchOn(1);
    const auto [s4, f4] = searchOn(4);
    one = std::min(one, s1);
    four = std::min(four, s4);
    found1 = f1;
    found4 = f4;
    const auto [p1, pf] = pass(1);
    const auto [p4, pf4] = pass(5);
    pass1 = std::min(pass1, p1);
    pass4 = std::min(pass4, p4);
    // Shows -1 when the inline and the threaded pass of the last round disagree on the number of
    // finds.
    passFound = pf == pf4 ? pf : -1;
  }
  std::printf("mails %ld, found %ld (4 threads %ld, search passes %ld)\n", mails, found1, found4, passFound);
  std::printf("rg -j1 -F        %.3f s\ngrep -F -i       %.3f s\n", rg, grep);
  std::printf("decode once      %.3f s\n", decodeSeconds);
  // The ratios divide the tool's time by ours, so above 1 our search is faster: 0.10 s for rg and
  // 0.05 s here print 2.00.
  std::printf("search, 1 thread %.3f s   ratio to rg %.2f, to grep %.2f\n", one, rg / one, grep / one);
  std::printf("search, 4 threads %.3f s  scaling %.2f\n", four, one / four);
  std::printf("whole pass (decode and search), inline %.3f s, 4 workers (SearchThreads 5) %.3f s\n", pass1, pass4);
  std::printf("  inline against rg: %.2f (goal: at least 0.5); 4 workers over inline: %.2f (goal: at least 3)\n",
              rg / pass1, pass1 / pass4);
  // The registry is a local object, so its global registration is withdrawn before it is
  // destroyed.
  SetRoomRegistry(nullptr);
  std::filesystem::remove_all(folder);
  return 0;
}
