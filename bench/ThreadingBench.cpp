// Threading of generated rooms of 100,000 and 1,000,000 articles beside a
// plain sort of the same records by their key, in one run: the sort is the
// floor that the parent extraction (which sorts by key and then searches)
// cannot beat. Prints seconds and articles per second for the full
// extraction, an incremental one after the newest 1% arrived, and the thread
// view, each as the median of TARUVO_BENCH_ROUNDS rounds (default 5) and its
// ratio to the sort as the median of the rounds' ratios (of wall-clock and
// of processor time) so that a busy machine blurs the ratio less, with the
// machine's load beside it; the benchmark stays on one processor.
// TARUVO_BENCH_ARTICLES runs one size instead of both.
//
// Headers come from memory (formatted on demand), so the figures measure
// threading itself, not the reading of the text log.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "foundation/dates/PackedDateTime.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ThreadExtraction.h"
#include "store/room/ThreadOrder.h"

namespace {

using taruvo::MAILADDATA;
using taruvo::bench::Seconds;

std::string IdOf(uint32_t article) { return "<" + std::to_string(article) + ".bench@example.com>"; }

// Writes the Message-ID of an article into a string that keeps its storage
// from call to call, as a reader of headers into a reused buffer would.
void WriteIdOf(uint32_t article, std::string& id) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, article).ptr;
  id.assign(1, '<');
  id.append(digits, end);
  id.append(".bench@example.com>");
}

// Article i (id i + 1) replies to parent[i] (an id, 0 for none); its
// References name up to three ancestors, nearest last.
class GeneratedHeaders final : public taruvo::ThreadHeaderSource {
 public:
  explicit GeneratedHeaders(std::vector<uint32_t> parents) : m_parents(std::move(parents)) {}
  bool ReadReferences(const MAILADDATA& record, std::vector<std::string>& ids) override {
    uint32_t chain[3];
    size_t count = 0;
    for (uint32_t p = m_parents[record.id - 1]; p != 0 && count < 3; p = m_parents[p - 1]) chain[count++] = p;
    ids.resize(count);
    for (size_t i = 0; i < count; ++i) WriteIdOf(chain[count - 1 - i], ids[i]);
    return true;
  }
  bool ReadMessageId(const MAILADDATA& record, std::string& messageId) override {
    WriteIdOf(record.id, messageId);
    return true;
  }

 private:
  std::vector<uint32_t> m_parents;
};

struct Room {
  std::vector<MAILADDATA> records;
  std::vector<uint32_t> parents;
};

Room Generate(uint32_t n) {
  std::mt19937 random(n);
  Room room;
  room.records.resize(n);
  room.parents.resize(n);
  const int64_t start = taruvo::DateToSeconds(2020, 1, 1, 0, 0, 0);
  for (uint32_t i = 0; i < n; ++i) {
    MAILADDATA& r = room.records[i];
    r.id = i + 1;
    const int64_t when = start + static_cast<int64_t>(i) * 60;
    r.date = taruvo::SecondsToPackedDateTime(when);
    r.timestamp = r.timestamp2 = when;
    r.number = i + 1;
    r.kind = taruvo::MailKind::kMime;
    r.key = taruvo::Crc32OfStringA(IdOf(r.id));
    // Seven in ten mails answer one of the 2,000 before them.
    if (i > 0 && random() % 10 < 7) room.parents[i] = i - static_cast<uint32_t>(random() % std::min(i, 2000u));
  }
  return room;
}

void Fresh(std::vector<MAILADDATA>& records, size_t from) {
  for (size_t i = 0; i < records.size(); ++i) {
    MAILADDATA& r = records[i];
    if (i >= from) {
      r.flags |= taruvo::MailFlag::kThreadWork;
      r.parentId = 0;
      r.referenceDistance = taruvo::kUnresolvedReference;
    } else {
      r.flags &= ~taruvo::MailFlag::kThreadWork;
    }
  }
}

// The wall-clock and processor seconds of one measurement in each round.
struct Times {
  std::vector<double> wall;
  std::vector<double> cpu;
};

// Starts a measurement; Stop adds its times to the rounds' list.
struct Stopwatch {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = taruvo::bench::CpuSeconds();
  void Stop(Times& times) const {
    times.wall.push_back(Seconds(wall));
    times.cpu.push_back(taruvo::bench::CpuSeconds() - cpu);
  }
};

// The median of the rounds' ratios, each round's pair taken together: on a
// shared machine the sort and the extraction of one round met the same load.
double MedianRatio(const std::vector<double>& ours, const std::vector<double>& floor) {
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.size() && i < floor.size(); ++i) ratios.push_back(ours[i] / floor[i]);
  return taruvo::bench::Median(ratios);
}

void Report(const char* what, uint32_t n, const Times& times, const Times& floor) {
  const double seconds = taruvo::bench::Median(times.wall);
  std::printf("  %-34s %8.3f s  %12.0f articles/s  %5.2fx the sort (processor time %5.2fx)\n", what, seconds,
              n / seconds, MedianRatio(times.wall, floor.wall), MedianRatio(times.cpu, floor.cpu));
}

// Each measurement in every round; reported as the median of the rounds.
struct RoundTimes {
  Times sort;
  Times full;
  Times incremental;
  Times view;
};

void Round(Room& room, GeneratedHeaders& headers, RoundTimes& times) {
  const uint32_t n = static_cast<uint32_t>(room.records.size());
  std::vector<MAILADDATA> copy = room.records;
  const Stopwatch sorting;
  std::sort(copy.begin(), copy.end(), [](const MAILADDATA& a, const MAILADDATA& b) { return a.key < b.key; });
  sorting.Stop(times.sort);

  Fresh(room.records, 0);
  Stopwatch watch;
  taruvo::ExtractThreadParents(room.records, headers, false);
  watch.Stop(times.full);

  // The newest 1% arrive (without parents), the rest keep theirs.
  const size_t from = n - n / 100;
  Fresh(room.records, from);
  watch = Stopwatch();
  taruvo::ExtractThreadParents(room.records, headers, true);
  watch.Stop(times.incremental);

  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = i;
  watch = Stopwatch();
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return taruvo::CompareRecordOrder(room.records[a], room.records[b]) < 0;
  });
  taruvo::ThreadView view;
  taruvo::BuildThreadView(room.records, order, view);
  watch.Stop(times.view);
}

void Run(uint32_t n, long rounds) {
  Room room = Generate(n);
  GeneratedHeaders headers(room.parents);
  RoundTimes times;
  std::vector<double> loads;
  for (long r = 0; r < rounds; ++r) {
    loads.push_back(taruvo::bench::LoadAverage());
    Round(room, headers, times);
  }
  using taruvo::bench::Median;
  std::printf("%u articles, median of %ld rounds (each round measures all four side by side), load %.1f\n", n, rounds,
              Median(loads));
  const double sort = Median(times.sort.wall);
  std::printf("  %-34s %8.3f s  %12.0f articles/s\n", "plain sort of the records by key", sort, n / sort);
  Report("full extraction", n, times.full, times.sort);
  Report("incremental extraction (1% new)", n, times.incremental, times.sort);
  Report("display order and thread view", n, times.view, times.sort);

  size_t linked = 0;
  for (uint32_t i = 0; i < n; ++i) linked += room.records[i].parentId == room.parents[i] ? 1 : 0;
  std::printf("  parents as generated: %zu of %u\n", linked, n);
}

}  // namespace

int main() {
  const long only = taruvo::bench::EnvNumber("TARUVO_BENCH_ARTICLES", 0);
  const long rounds = taruvo::bench::EnvNumber("TARUVO_BENCH_ROUNDS", 5);
  taruvo::bench::StayOnThisProcessor();
  if (only > 0) {
    Run(static_cast<uint32_t>(only), rounds);
  } else {
    Run(100000, rounds);
    Run(1000000, rounds);
  }
  return 0;
}
