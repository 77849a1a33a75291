// The maintenance subsystem against peer tools on the same data, side by
// side in one run: the file maintenance's scan (load, recount, auto-delete,
// compaction of the text log) of a room of 100,000 articles against `cp` of
// its log; the duplicate detection of those articles against `sort` of the
// same keys (account, UIDL and the compared header lines, one line an
// article); the EML output of the mails against the file-creation peer
// writing the same bytes to as many files. Prints medians of the rounds and
// their ratios (TARUVO_BENCH_RECORDS articles, TARUVO_BENCH_ROUNDS rounds),
// and for the scan the median of the rounds' own ratios (cp and the scan
// take turns at going first), with the machine's load.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/FileCreationPeer.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "migrate/FileMaintenance.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreTexts.h"
#include "store/import/DuplicateProgress.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "ui/output/ArticleOutput.h"

namespace {

namespace fs = std::filesystem;
using taruvo::CMailArticleData;
using taruvo::MAILADDATA;
using taruvo::bench::EnvNumber;
using taruvo::bench::Median;
using taruvo::bench::Seconds;
using taruvo::bench::SpawnSeconds;

constexpr const char* kBenchKey = "LOG/L0000002.IDX";

// The mail as received (what an EML file holds) of article n; every 50th
// is a second download of the one before it.
std::string BenchMail(uint32_t n) {
  const uint32_t m = n % 50 == 0 ? n - 1 : n;
  std::string mail = "From: sender" + std::to_string(m % 997) + "@example.com\r\nTo: me@example.com\r\nSubject: bench mail " +
                     std::to_string(m) + "\r\nDate: Mon, 5 Jun 2023 10:00:00 +0900\r\nMessage-ID: <" + std::to_string(m) +
                     "@bench.example.com>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n";
  while (mail.size() < 1500) mail += "A line of mail text that is long enough to look like one.\r\n";
  return mail;
}

std::string BenchUidl(uint32_t n) { return "U" + std::to_string(n % 50 == 0 ? n - 1 : n); }

// A room of count articles, every tenth left out of the index (dead space
// in the log); the kept mails' source bytes go to mails.
void WriteBenchRoom(uint32_t count, std::vector<std::string>& mails) {
  // Both files of the last round go first: a log left alone would be
  // rebuilt into the store's index by the load below, and the new records
  // would follow its records, so that the scan found the index damaged and
  // timed a rebuild from the text instead of the compaction.
  fs::remove(fs::path("LOG") / "L0000002.IDX");
  fs::remove(fs::path("LOG") / "L0000002.DAT");
  CMailArticleData store;
  (void)store.Load(kBenchKey, taruvo::StoreText::kIndexFile);
  if (store.GetRecordCount() != 0) std::abort();
  taruvo::CXXFile log(CMailArticleData::kTextBlockSize);
  if (!log.Open(store.GetTextFilePath(), taruvo::CFileMode::modeCreate | taruvo::CFileMode::modeReadWrite, true)) {
    std::abort();
  }
  mails.clear();
  for (uint32_t id = 1; id <= count; ++id) {
    MAILADDATA r;
    r.id = id;
    r.timestamp = r.timestamp2 = 1700000000 + id;
    r.number = id;
    r.flags = taruvo::MailFlag::kContent | taruvo::MailFlag::kDeletable;
    r.key = id * 2654435761u;
    r.kind = taruvo::MailKind::kMime;
    const std::string mail = BenchMail(id);
    store.AppendArticle(log, r, "My-Account: me@example.com\r\nPOP3-UIDL: " + BenchUidl(id) + "\r\n\r\n" + mail);
    if (id % 10 == 0) continue;
    store.Index().records.push_back(r);
    mails.push_back(mail);
  }
  log.Close();
  // Saved as the program saves a room it received into: the threads found
  // and the thread view built, so that the index carries its thread block
  // and the scan's load reads no article's headers again.
  store.RebuildThreads();
  store.ResortRecords();
  if (!store.IsThreadDataValid()) std::abort();
  store.SetChanged();
  if (!store.SaveAndDropEmptyText()) std::abort();
}

// The ratios of the rounds, in their order, for seeing the spread.
std::string RatioList(const std::vector<double>& ratios) {
  std::string list;
  for (const double ratio : ratios) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%.2f", list.empty() ? "" : " ", ratio);
    list += text;
  }
  return list;
}

void Report(const char* what, double ours, const char* peer, double theirs) {
  std::printf("%s: taruvo %.3f s, %s %.3f s, ratio %.2f\n", what, ours, peer, theirs, theirs > 0 ? ours / theirs : 0.0);
}

}  // namespace

int main() {
  // In TMPDIR when set (a folder in memory shows the work apart from the
  // disk's syncs, which cp does not make).
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/taruvo-maintenance-bench-XXXXXX";
  const char* made = mkdtemp(pattern.data());
  if (made == nullptr) return 1;
  const fs::path folder = made;
  fs::create_directory(folder / "LOG");
  fs::create_directory(folder / "out");
  fs::create_directory(folder / "peer");
  if (!taruvo::SetDataFolder(folder) || ::chdir(folder.c_str()) != 0) return 1;
  const auto count = static_cast<uint32_t>(EnvNumber("TARUVO_BENCH_RECORDS", 100000));
  const int rounds = taruvo::bench::Rounds();
  taruvo::CRoomInfoArray registry;
  taruvo::CRoomInfo* room = registry.GetRoom(2, true);
  room->name = u"bench";
  (void)taruvo::SetRoomRegistry(&registry);
  std::vector<std::string> mails;
  std::vector<double> scan, copy, detect, sort, eml, peer, peerSynced;
  std::vector<double> emlRatios, emlSyncedRatios;  // each round's export against its peer
  std::vector<double> scanRatios;  // each round's scan against its cp
  for (int round = 0; round < rounds; ++round) {
    WriteBenchRoom(count, mails);
    const fs::path log = folder / "LOG" / "L0000002.DAT";

    // The scan with every option of the rooms, beside cp of the log, the
    // two in turns going first, so that neither always meets the machine
    // as the other left it. cp copies the log as the scan found it, kept
    // aside before either ran (the scan compacts the log in place).
    const fs::path uncompacted = folder / "uncompacted.DAT";
    fs::copy_file(log, uncompacted, fs::copy_options::overwrite_existing);
    const auto copySide = [&] {
      copy.push_back(SpawnSeconds({"cp", uncompacted.string(), (folder / "copy.DAT").string()}));
      fs::remove(folder / "copy.DAT");
    };
    const auto scanSide = [&] {
      taruvo::FileMaintenanceChoice choice;
      choice.autoDelete = choice.freeSpace = choice.markNewSince = true;
      taruvo::FileMaintenanceSteps steps;
      steps.rooms = [room] { return std::vector<taruvo::CRoomInfo*>{room}; };
      const auto began = std::chrono::steady_clock::now();
      const taruvo::FileMaintenanceResult result = taruvo::RunFileMaintenanceSteps(choice, steps, nullptr, nullptr);
      scan.push_back(Seconds(began));
      if (!result.scanCompleted) std::abort();
    };
    if (round % 2 == 0) {
      copySide();
      scanSide();
    } else {
      scanSide();
      copySide();
    }
    scanRatios.push_back(scan.back() / copy.back());
    fs::remove(uncompacted);

    CMailArticleData store;
    if (!store.Load(kBenchKey, taruvo::StoreText::kIndexFile)) std::abort();
    // The scan compacted the index's articles, and rebuilt nothing.
    if (store.GetRecordCount() != mails.size()) std::abort();

    // Duplicate detection, beside sort of the same keys.
    {
      std::string keys;
      for (size_t i = 0; i < store.GetRecordCount(); ++i) {
        const std::string& mail = mails[i];
        keys += "me@example.com\t" + BenchUidl(store.GetRecord(i)->id) + "\t" + mail.substr(0, mail.find("\r\n\r\n")) + "\n";
      }
      for (char& c : keys) c = c == '\r' ? ' ' : c;
      const fs::path keyFile = folder / "keys.txt";
      FILE* out = std::fopen(keyFile.c_str(), "wb");
      if (out == nullptr || std::fwrite(keys.data(), 1, keys.size(), out) != keys.size()) std::abort();
      std::fclose(out);
      sort.push_back(SpawnSeconds({"sort", keyFile.string()}));
      taruvo::DuplicateProgress silent;
      std::vector<uint8_t> found;
      auto start = std::chrono::steady_clock::now();
      store.DetectDuplicates(found, silent);
      detect.push_back(Seconds(start));
    }

    // EML output of every mail, beside the same bytes written to as many
    // new files, the two in turns going first. The export makes its files
    // durable before it names them, so beside the peer alone the peer with
    // one sync of its files at the end is the like-for-like figure on a
    // disk (in memory the two are the same).
    {
      for (const fs::path& sub : {folder / "out", folder / "peer"}) {
        fs::remove_all(sub);
        fs::create_directory(sub);
      }
      std::vector<MAILADDATA*> records;
      for (size_t i = 0; i < store.GetRecordCount(); ++i) records.push_back(store.GetRecord(i));
      const auto peerSide = [&] {
        ::sync();
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < mails.size(); ++i) {
          char name[32];
          std::snprintf(name, sizeof name, "mail%07zu.eml", i + 1);
          taruvo::bench::PeerWrite(folder / "peer" / name, mails[i], taruvo::bench::PeerCreate::Named);
        }
        peer.push_back(Seconds(start));
        const int peerFolder = ::open((folder / "peer").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (peerFolder < 0 || ::syncfs(peerFolder) != 0) std::abort();
        ::close(peerFolder);
        peerSynced.push_back(Seconds(start));
      };
      const auto emlSide = [&] {
        taruvo::EMLOUTPUTJOB job;
        job.folder = folder / "out";
        job.prefix = u"mail";
        job.nextNumber = 1;
        ::sync();
        const auto start = std::chrono::steady_clock::now();
        const bool written = static_cast<bool>(taruvo::OutputEml(store, records, job, {}));
        eml.push_back(Seconds(start));
        if (!written || job.writtenCount != records.size()) std::abort();
      };
      if (round % 2 == 0) {
        peerSide();
        emlSide();
      } else {
        emlSide();
        peerSide();
      }
      emlRatios.push_back(eml.back() / peer.back());
      emlSyncedRatios.push_back(eml.back() / peerSynced.back());
    }
  }
  std::printf("%u articles (%zu kept), %d rounds, medians (load %.1f):\n", count, mails.size(), rounds,
              taruvo::bench::LoadAverage());
  Report("file maintenance scan (auto-delete, free space, recount)", Median(scan), "cp of the log", Median(copy));
  std::printf("  the scan against cp, median of the rounds' ratios: %.2f (rounds %s)\n", Median(scanRatios),
              RatioList(scanRatios).c_str());
  Report("duplicate detection", Median(detect), "sort of the keys", Median(sort));
  Report("EML output", Median(eml), "file-creation peer", Median(peer));
  std::printf("  the output against the peer, median of the rounds' ratios: %.2f (rounds %s)\n", Median(emlRatios),
              RatioList(emlRatios).c_str());
  std::printf("  against the peer with a sync of its files (%.3f s): %.2f (rounds %s)\n", Median(peerSynced),
              Median(emlSyncedRatios), RatioList(emlSyncedRatios).c_str());
  (void)taruvo::SetRoomRegistry(nullptr);
  fs::remove_all(folder);
  return 0;
}
