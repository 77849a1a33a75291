// Importing a predecessor mailbox into a new room against cp of the same
// files, side by side in one run: generated Japanese articles of about
// 4.6 KB (TARUVO_BENCH_MAIL_BYTES says otherwise; less when the largest
// mailbox would pass the 4 GiB its 32-bit offsets reach, and then in every
// mailbox, so that the work an article compares like with like) in one
// mailbox of each size given as an argument (default TARUVO_BENCH_MAILS, else 100,000), so
// that `PredecessorImportBench 100000 300000 1000000` shows whether the
// import stays linear. Each of TARUVO_BENCH_ROUNDS rounds (default 5)
// copies each mailbox's index and text log with cp and syncs the copy, and
// imports it, in a program started for that import as cp is for its copy,
// into a fresh data folder (the new log written beside the
// room's files, synced, renamed into place, the index written), the two in
// turns going first, the sizes in turns too (all the mailboxes are made
// first: the folder holds them all at once); the medians of the rounds'
// ratios are printed with the machine's load. The benchmark and its peers
// run on one processor. On a disk the write-back of the bytes bounds both
// the import and cp with sync; the import hands its log to the disk as it
// goes, so its final sync finds little left, but it cannot come nearer
// plain cp (whose bytes are still in memory when it ends) without giving up
// that a crash leaves the room empty or whole. TARUVO_BENCH_PERF_CTL and
// TARUVO_BENCH_PERF_ACK (BenchSupport.h's PerfWindow) let perf stat or perf
// record count the imports alone.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchSupport.h"
#include "migrate/CMailBoxDB.h"
#include "migrate/OldLogQuestions.h"
#include "migrate/OldMailBoxImport.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/StoreClasses.h"
#include "tests/support/PredecessorFolder.h"

namespace {

using taruvo::bench::EnvNumber;
using taruvo::bench::LoadAverage;
using taruvo::bench::Median;
using taruvo::bench::Seconds;
using taruvo::bench::SpawnSeconds;

class SilentProgress final : public taruvo::OldMailBoxImportProgress {
 public:
  void Open(const taruvo::OldMailBoxImportCounts&) override {}
  void Refresh(const taruvo::OldMailBoxImportCounts&) override {}
  void Complete(const taruvo::OldMailBoxImportCounts&) override {}
};

class NoTreeHost final : public taruvo::OldMailBoxImportHost {
 public:
  void AddRoomToTree(const taruvo::CRoomInfo&) override {}
  bool SaveAll() override { return true; }
};

class NoQuestions final : public taruvo::OldLogQuestions {
 public:
  std::optional<std::u16string> AskMemberId(std::u16string_view, std::span<const std::u16string>) override {
    return std::nullopt;
  }
  void TextFileUnusable(TextFileProblem, const taruvo::IndexConversionPaths&) override {}
};

// What one import cost besides its time, for finding where a larger mailbox
// starts to cost more per article than a smaller one: processor time, page
// faults (memory first touched) and blocks read from the disk (the source
// no longer in the page cache).
struct ImportWork {
  double cpuSeconds = 0;
  double systemSeconds = 0;  // of cpuSeconds, in the kernel
  double pageFaults = 0;
  double blocksRead = 0;
};

ImportWork WorkSince(const rusage& before) {
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  ImportWork work;
  work.systemSeconds = seconds(after.ru_stime) - seconds(before.ru_stime);
  work.cpuSeconds = seconds(after.ru_utime) - seconds(before.ru_utime) + work.systemSeconds;
  work.pageFaults = static_cast<double>(after.ru_minflt - before.ru_minflt + after.ru_majflt - before.ru_majflt);
  work.blocksRead = static_cast<double>(after.ru_inblock - before.ru_inblock);
  return work;
}

// Whether perf is to count the imports of a mailbox of count articles.
bool Profiled(long count) {
  const long only = EnvNumber("TARUVO_BENCH_PERF_MAILS", 0);
  return only <= 0 || only == count;
}

// Seconds to import the mailbox of count articles into a new, empty data
// folder; imported receives the articles the room holds, work what else
// the import cost.
double ImportOnce(const std::filesystem::path& source, long count, const std::filesystem::path& data,
                  int32_t& imported, ImportWork& work) {
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data / "LOG");
  if (!taruvo::SetDataFolder(data)) return -1;
  taruvo::CRoomInfoArray registry;
  taruvo::CRoomInfoArray* previous = taruvo::SetRoomRegistry(&registry);
  SilentProgress progress;
  NoTreeHost host;
  NoQuestions questions;
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  std::optional<taruvo::bench::PerfWindow> profiled;
  if (Profiled(count)) profiled.emplace();
  taruvo::OldMailBoxImport import(registry, host, progress, questions);
  const taruvo::OldMailBoxImportResult result = import.ImportOldMailBox(taruvo::OldMailBoxImportRequest{source, u"big", false, {}});
  const double seconds = Seconds(start);
  work = WorkSince(before);
  profiled.reset();
  taruvo::SetRoomRegistry(previous);
  imported = result.messages.empty() ? result.counts.imported : -1;
  return seconds;
}

// ImportOnce in a program started for it alone, as cp is for its copy:
// an import in the bench's own process took its arrays from memory that
// an earlier, smaller import had freed (no page to fault in, none to zero),
// while the arrays of 300,000 articles and more, past the size glibc maps
// anew, came fresh every time, and the smaller sizes looked cheaper an
// article than any user's one import is. Each import now starts from a
// new process; what it measures is the same stretch as before.
double ImportInItsOwnProcess(const std::filesystem::path& source, long count, const std::filesystem::path& data,
                             int32_t& imported, ImportWork& work) {
  const std::filesystem::path answer = data.string() + ".result";
  std::filesystem::remove(answer);
  int status = 0;
  if (SpawnSeconds({"/proc/self/exe", "--import-once", source.string(), std::to_string(count), data.string(),
                    answer.string()},
                   &status) < 0 ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  FILE* in = std::fopen(answer.c_str(), "r");
  if (in == nullptr) return -1;
  double seconds = -1;
  const int read = std::fscanf(in, "%lf %d %lf %lf %lf %lf", &seconds, &imported, &work.cpuSeconds,
                               &work.systemSeconds, &work.pageFaults, &work.blocksRead);
  std::fclose(in);
  std::filesystem::remove(answer);
  return read == 6 ? seconds : -1;
}

// The child's side of ImportInItsOwnProcess: one import, its figures
// written to the answer file.
int ImportOnceAndAnswer(char** argv) {
  ImportWork work;
  int32_t imported = 0;
  const double seconds = ImportOnce(argv[2], std::atol(argv[3]), argv[4], imported, work);
  FILE* out = std::fopen(argv[5], "w");
  if (out == nullptr) return 1;
  std::fprintf(out, "%.9f %d %.9f %.9f %.0f %.0f\n", seconds, imported, work.cpuSeconds, work.systemSeconds,
               work.pageFaults, work.blocksRead);
  return std::fclose(out) == 0 && seconds >= 0 ? 0 : 1;
}

// The article size asked for, made smaller when count articles of it would
// pass the last offset a predecessor index can hold.
size_t FittingArticleBytes(long count, size_t wanted) {
  // The title line and the log's head lines come on top of the body.
  constexpr uint64_t kSlack = 128;
  const uint64_t fitting = (uint64_t{0xFFFFFFFF} - 4096) / static_cast<uint64_t>(count) - kSlack;
  return static_cast<size_t>(std::min<uint64_t>(wanted, fitting));
}

// One mailbox size: its source, what its rounds measured, and its line of
// the results.
class SizeUnderTest {
 public:
  SizeUnderTest(const std::filesystem::path& folder, long count, size_t bytes)
      : m_count(count),
        m_bytes(bytes),
        m_folder(folder),
        m_source(folder / ("lurabet-" + std::to_string(count))) {
    std::filesystem::remove_all(m_source);
    taruvo::test::WriteLargePredecessorMailbox(m_source, u"big", static_cast<uint32_t>(count), m_bytes);
    m_size = static_cast<double>(std::filesystem::file_size(Mix()) + std::filesystem::file_size(Text()));
    (void)Copy();  // the source in the page cache for both
    std::filesystem::remove_all(Copies());
  }
  ~SizeUnderTest() { std::filesystem::remove_all(m_source); }
  SizeUnderTest(const SizeUnderTest&) = delete;
  SizeUnderTest& operator=(const SizeUnderTest&) = delete;

  // One round: cp with sync and the import, importFirst saying which goes
  // first; false when it failed.
  bool Round(bool importFirst) {
    loads.push_back(LoadAverage());
    double copy = 0;
    double synced = 0;
    const auto copySide = [&] {
      copy = Copy();
      synced = copy + SpawnSeconds({"sync", (Copies() / "big.MIX").string(), (Copies() / "big.TXT").string()});
      std::filesystem::remove_all(Copies());  // no more in the page cache than the import's own bytes
    };
    ImportWork work;
    double import = 0;
    int32_t imported = 0;
    const auto importSide = [&] {
      import = ImportInItsOwnProcess(m_source, m_count, m_folder / "data", imported, work);
      std::filesystem::remove_all(m_folder / "data");
    };
    // Alternated, so that neither side always runs on a machine (and a
    // disk) the other has just left busy.
    if (importFirst) {
      importSide();
      copySide();
    } else {
      copySide();
      importSide();
    }
    if (copy <= 0 || import < 0 || imported != m_count) {
      std::fprintf(stderr, "%ld articles: cp %.3f s, import %.3f s, %d articles\n", m_count, copy, import, imported);
      return false;
    }
    cps.push_back(copy);
    synceds.push_back(synced);
    imports.push_back(import);
    ratios.push_back(import / copy);
    syncedRatios.push_back(import / synced);
    cpus.push_back(work.cpuSeconds);
    systems.push_back(work.systemSeconds);
    faults.push_back(work.pageFaults);
    reads.push_back(work.blocksRead);
    return true;
  }

  void Print() const {
    const double perArticle = 1e6 / static_cast<double>(m_count);
    std::printf("import %ld predecessor articles of %zu bytes, %.1f MB, load %.1f: import %.3f s (%.2f us an article), "
                "cp %.3f s, ratio %.2f (median of %zu rounds)\n",
                m_count, m_bytes, m_size / 1e6, Median(loads), Median(imports), Median(imports) * perArticle,
                Median(cps), Median(ratios), imports.size());
    std::printf("  against cp and sync of the copies (%.3f s, %.2f us an article): ratio %.2f\n", Median(synceds),
                Median(synceds) * perArticle, Median(syncedRatios));
    std::printf("  the import's work an article: %.2f us of processor time (%.2f us in the kernel), %.3f page faults, "
                "%.3f disk blocks read\n",
                Median(cpus) * perArticle, Median(systems) * perArticle, Median(faults) / static_cast<double>(m_count),
                Median(reads) / static_cast<double>(m_count));
  }

 private:
  std::filesystem::path Mix() const { return m_source / "MAIL" / "big.MIX"; }
  std::filesystem::path Text() const { return m_source / "MAIL" / "big.TXT"; }
  std::filesystem::path Copies() const { return m_folder / "copies"; }
  double Copy() const {
    std::filesystem::remove_all(Copies());
    std::filesystem::create_directories(Copies());
    return SpawnSeconds({"cp", Mix().string(), Text().string(), Copies().string()});
  }

  long m_count;
  size_t m_bytes;
  std::filesystem::path m_folder;
  std::filesystem::path m_source;
  double m_size = 0;
  std::vector<double> ratios, syncedRatios, cps, synceds, imports, loads, cpus, systems, faults, reads;
};

// Measures every size, the sizes taking turns round by round (in the
// opposite order every other round): a load that drifts while the bench
// runs then falls on every size alike instead of on the one measured at
// that moment, which made the work per article look as if it moved with
// the size. All the sources are made first. False when a round failed.
bool Measure(const std::filesystem::path& folder, const std::vector<long>& counts, size_t wantedBytes, int rounds) {
  std::vector<std::unique_ptr<SizeUnderTest>> sizes;
  // Articles of one size in every mailbox: with smaller articles in the
  // largest alone, its copy moved fewer bytes an article, and its work an
  // article looked lower by as much (a tenth at 1,000,000).
  const size_t bytes = FittingArticleBytes(*std::max_element(counts.begin(), counts.end()), wantedBytes);
  for (const long count : counts) sizes.push_back(std::make_unique<SizeUnderTest>(folder, count, bytes));
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < sizes.size(); ++i) {
      SizeUnderTest& size = *sizes[round % 2 == 0 ? i : sizes.size() - 1 - i];
      if (!size.Round(round % 2 == 1)) return false;
    }
  }
  for (const auto& size : sizes) size->Print();
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string_view(argv[1]) == "--import-once") {
    taruvo::RegisterStoreClasses();
    taruvo::RegisterMigrateClasses();
    return ImportOnceAndAnswer(argv);
  }
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) {
    const long count = std::atol(argv[i]);
    if (count <= 0) {
      std::fprintf(stderr, "usage: %s [articles...]\n", argv[0]);
      return 2;
    }
    counts.push_back(count);
  }
  if (counts.empty()) counts.push_back(EnvNumber("TARUVO_BENCH_MAILS", 100000));
  const size_t bytes = static_cast<size_t>(EnvNumber("TARUVO_BENCH_MAIL_BYTES", 4600));
  const int rounds = taruvo::bench::Rounds();
  taruvo::bench::StayOnThisProcessor();
  std::string pattern = (std::filesystem::temp_directory_path() / "taruvo-import-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path folder = pattern;
  taruvo::RegisterStoreClasses();
  taruvo::RegisterMigrateClasses();
  const bool ok = Measure(folder, counts, bytes, rounds);
  std::printf("(the import syncs its room before the rename that makes it whole after a crash; plain cp leaves\n"
              " its bytes in memory, so on a disk the ratio against cp and sync is the like-for-like one)\n");
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
