// Threading of generated rooms of 100,000 and 1,000,000 articles beside a
// plain sort of the same records by their key, in one run: the sort is the
// floor that the parent extraction cannot beat. Prints seconds and articles
// per second for the full extraction, an incremental one after the newest
// 1% arrived, and the thread view, each as the median of
// TARUVO_BENCH_ROUNDS rounds (default 5) and its ratio to the sort as the
// median of the rounds' ratios (of wall-clock and of processor time) so
// that a busy machine blurs the ratio less, with the machine's load beside
// it; the benchmark stays on one processor. TARUVO_BENCH_ARTICLES runs one
// size instead of both.
//
// Headers come from memory, made before the rounds: the source copies each
// id into the caller's strings, whose storage it keeps from call to call as
// a reader of headers into reused buffers does, so the figures measure
// threading itself, not the reading of the text log nor the formatting or
// allocation of generated ids. Besides the plain room (replies to the 2,000
// mails before), a mixed room is threaded in every round: copies of one
// mail, references to mails not in the room (often the nearest one), parents
// dated too late, ids sharing one key, records of other kinds. Every round
// also runs the former code (bench/HashThreadExtraction.h) on both rooms,
// the two taking turns at going first, times it beside the program and
// checks that both give every record the same parent, distance and work
// flag, in the full and the incremental extraction; a difference ends the
// benchmark with a failure. Each room keeps its threading's working memory
// from run to run, as the program's open room does; the room's first run,
// which faults that memory in, is printed apart. TARUVO_BENCH_PERF_CTL and
// TARUVO_BENCH_PERF_ACK (BenchSupport.h's PerfWindow) let a profiler count
// the program's full extractions only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/HashThreadExtraction.h"
#include "foundation/dates/PackedDateTime.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ThreadExtraction.h"
#include "store/room/ThreadOrder.h"
#include "tests/store/Crc32Forge.h"

namespace {

using taruvo::MAILADDATA;
using taruvo::bench::Seconds;

std::string IdOf(uint32_t article) { return "<" + std::to_string(article) + ".bench@example.com>"; }

// The headers of a room, made once: every Message-ID the room's mails carry
// or name, in one buffer, and each article's own id and References as
// positions in that list (nearest reference last).
class PreparedHeaders final : public taruvo::ThreadHeaderSource {
 public:
  // Adds an id to the list; its position.
  uint32_t AddName(const std::string& name) {
    m_nameStart.push_back(static_cast<uint32_t>(m_text.size()));
    m_text += name;
    m_nameEnd.push_back(static_cast<uint32_t>(m_text.size()));
    return static_cast<uint32_t>(m_nameStart.size() - 1);
  }
  // Adds the next article (ids ascend from 1): its own id and references.
  void AddArticle(uint32_t messageId, const uint32_t* refs, size_t count) {
    m_messageId.push_back(messageId);
    m_refs.insert(m_refs.end(), refs, refs + count);
    m_refEnd.push_back(static_cast<uint32_t>(m_refs.size()));
  }

  bool ReadReferences(const MAILADDATA& record, std::vector<std::string>& ids) override {
    const size_t from = record.id > 1 ? m_refEnd[record.id - 2] : 0;
    const size_t to = m_refEnd[record.id - 1];
    // Strings the list no longer needs keep their storage here for the
    // next longer list, as a reader's buffers would.
    while (ids.size() > to - from) {
      m_spare.push_back(std::move(ids.back()));
      ids.pop_back();
    }
    while (ids.size() < to - from) {
      if (m_spare.empty()) {
        ids.emplace_back();
      } else {
        ids.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
      }
    }
    for (size_t i = from; i < to; ++i) Copy(m_refs[i], ids[i - from]);
    return true;
  }
  bool ReadMessageId(const MAILADDATA& record, std::string& messageId) override {
    Copy(m_messageId[record.id - 1], messageId);
    return true;
  }

 private:
  void Copy(uint32_t name, std::string& into) const {
    into.assign(m_text.data() + m_nameStart[name], m_nameEnd[name] - m_nameStart[name]);
  }

  std::string m_text;
  std::vector<uint32_t> m_nameStart;
  std::vector<uint32_t> m_nameEnd;
  std::vector<uint32_t> m_messageId;  // by article id - 1
  std::vector<uint32_t> m_refs;
  std::vector<uint32_t> m_refEnd;     // by article id - 1
  std::vector<std::string> m_spare;
};

struct Room {
  std::vector<MAILADDATA> records;
  std::vector<uint32_t> parents;  // the parent each article was generated with
  PreparedHeaders headers;
};

// A record of article i (id i + 1), dated a minute after the one before.
MAILADDATA RecordOf(uint32_t i, uint32_t key) {
  MAILADDATA r;
  r.id = i + 1;
  const int64_t when = taruvo::DateToSeconds(2020, 1, 1, 0, 0, 0) + static_cast<int64_t>(i) * 60;
  r.date = taruvo::SecondsToPackedDateTime(when);
  r.timestamp = r.timestamp2 = when;
  r.number = i + 1;
  r.kind = taruvo::MailKind::kMime;
  r.key = key;
  return r;
}

// Article i (id i + 1) replies to parent[i] (an id, 0 for none); its
// References name up to three ancestors, nearest last.
Room Generate(uint32_t n) {
  std::mt19937 random(n);
  Room room;
  room.records.resize(n);
  room.parents.resize(n);
  room.headers.AddName("");
  for (uint32_t i = 0; i < n; ++i) {
    const std::string id = IdOf(i + 1);
    room.headers.AddName(id);
    room.records[i] = RecordOf(i, taruvo::Crc32OfStringA(id));
    // Seven in ten mails answer one of the 2,000 before them.
    if (i > 0 && random() % 10 < 7) room.parents[i] = i - static_cast<uint32_t>(random() % std::min(i, 2000u));
    uint32_t chain[3];
    size_t count = 0;
    for (uint32_t p = room.parents[i]; p != 0 && count < 3; p = room.parents[p - 1]) chain[count++] = p;
    std::reverse(chain, chain + count);
    room.headers.AddArticle(i + 1, chain, count);
  }
  return room;
}

// A room as mail lists leave it: besides the replies of the plain room,
// copies of one mail, references to mails not in the room (the nearest one,
// often), parents dated more than a week after a child, groups of mails
// whose ids share one key, and records of other kinds.
Room GenerateMixed(uint32_t n) {
  std::mt19937 random(n + 1);
  Room room;
  room.records.resize(n);
  room.parents.resize(n);
  room.headers.AddName("");
  std::vector<uint32_t> nameOf(n);  // the id each article carries
  std::vector<uint32_t> forged;     // ids sharing a few keys
  for (uint32_t k = 0; k < 8; ++k) {
    for (uint32_t j = 0; j < 12; ++j) forged.push_back(room.headers.AddName(taruvo::test::CollidingId(0xC0DE0000u + k, j)));
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (i > 50 && random() % 100 < 3) {
      nameOf[i] = nameOf[i - 1 - random() % 50];  // a copy of a recent mail
    } else if (i % 97 == 0 && !forged.empty()) {
      nameOf[i] = forged.back();
      forged.pop_back();
    } else {
      nameOf[i] = room.headers.AddName(IdOf(i + 1));
    }
  }
  for (uint32_t i = 0; i < n; ++i) {
    MAILADDATA& r = room.records[i];
    r = RecordOf(i, 0);
    if (random() % 100 < 2) r.date = taruvo::SecondsToPackedDateTime(r.timestamp + 10 * 86400);  // dated later
    if (random() % 100 < 1) r.kind = 0;  // not a MIME record: neither looked up nor searched
    if (i > 0 && random() % 10 < 7) room.parents[i] = i - static_cast<uint32_t>(random() % std::min(i, 2000u));
    std::vector<uint32_t> refs;
    for (uint32_t p = room.parents[i]; p != 0 && refs.size() < 4; p = room.parents[p - 1]) refs.push_back(nameOf[p - 1]);
    std::reverse(refs.begin(), refs.end());
    if (!refs.empty() && random() % 100 < 20) {
      refs.push_back(room.headers.AddName("<" + std::to_string(i) + ".gone@example.com>"));
    }
    room.headers.AddArticle(nameOf[i], refs.data(), refs.size());
  }
  // Keys come from the ids carried.
  for (uint32_t i = 0; i < n; ++i) {
    std::string id;
    room.headers.ReadMessageId(room.records[i], id);
    room.records[i].key = taruvo::Crc32OfStringA(id);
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
  Times former;  // the full extraction by the former method
  Times incremental;
  Times view;
  Times mixed;
  Times mixedFormer;
};

// Whether two extractions left every record with the same thread data;
// prints the first difference.
bool SameThreads(const std::vector<MAILADDATA>& ours, const std::vector<MAILADDATA>& former, const char* what) {
  for (size_t i = 0; i < ours.size(); ++i) {
    const MAILADDATA& a = ours[i];
    const MAILADDATA& b = former[i];
    if (a.parentId != b.parentId || a.referenceDistance != b.referenceDistance ||
        (a.flags & taruvo::MailFlag::kThreadWork) != (b.flags & taruvo::MailFlag::kThreadWork)) {
      std::fprintf(stderr, "%s: article %u has parent %u at %u, the former method %u at %u\n", what, a.id, a.parentId,
                   a.referenceDistance, b.parentId, b.referenceDistance);
      return false;
    }
  }
  return true;
}

// The full extraction of a room by both methods, the two taking turns at
// going first (the first meets memory the other has not yet handed back);
// then, after the newest 1% arrived, the incremental one by both. False
// when they differ.
bool BothMethods(Room& room, taruvo::LargeBlockPool& memory, size_t round, Times& ours, Times& former,
                 Times* incremental, const char* what) {
  Fresh(room.records, 0);
  std::vector<MAILADDATA> theirs = room.records;
  const auto runOurs = [&] {
    const taruvo::bench::PerfWindow profiled;
    const Stopwatch watch;
    taruvo::ExtractThreadParents(room.records, room.headers, false, {}, &memory);
    watch.Stop(ours);
  };
  const auto runFormer = [&] {
    const Stopwatch watch;
    taruvo::bench::ExtractThreadParentsByHash(theirs, room.headers, false);
    watch.Stop(former);
  };
  if (round % 2 == 0) {
    runOurs();
    runFormer();
  } else {
    runFormer();
    runOurs();
  }
  if (!SameThreads(room.records, theirs, what)) return false;

  const size_t n = room.records.size();
  Fresh(room.records, n - n / 100);
  theirs = room.records;
  const Stopwatch watch;
  taruvo::ExtractThreadParents(room.records, room.headers, true, {}, &memory);
  if (incremental != nullptr) watch.Stop(*incremental);
  taruvo::bench::ExtractThreadParentsByHash(theirs, room.headers, true);
  return SameThreads(room.records, theirs, what);
}

// The working memory each room keeps from one threading run to the next,
// as an open room of the program does.
struct RoomMemory {
  taruvo::LargeBlockPool plain;
  taruvo::LargeBlockPool mixed;
};

bool Round(Room& room, Room& mixed, RoomMemory& memory, size_t round, RoundTimes& times) {
  const uint32_t n = static_cast<uint32_t>(room.records.size());
  std::vector<MAILADDATA> copy = room.records;
  const Stopwatch sorting;
  std::sort(copy.begin(), copy.end(), [](const MAILADDATA& a, const MAILADDATA& b) { return a.key < b.key; });
  sorting.Stop(times.sort);

  if (!BothMethods(room, memory.plain, round, times.full, times.former, &times.incremental, "plain room")) return false;

  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = i;
  const Stopwatch watch;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return taruvo::CompareRecordOrder(room.records[a], room.records[b]) < 0;
  });
  taruvo::ThreadView view;
  taruvo::BuildThreadView(room.records, order, view);
  watch.Stop(times.view);

  return BothMethods(mixed, memory.mixed, round, times.mixed, times.mixedFormer, nullptr, "mixed room");
}

bool Run(uint32_t n, long rounds) {
  Room room = Generate(n);
  Room mixed = GenerateMixed(n);
  RoundTimes times;
  RoomMemory memory;
  std::vector<double> loads;
  for (long r = 0; r < rounds; ++r) {
    loads.push_back(taruvo::bench::LoadAverage());
    if (!Round(room, mixed, memory, static_cast<size_t>(r), times)) return false;
  }
  using taruvo::bench::Median;
  std::printf("%u articles, median of %ld rounds (each round measures all side by side), load %.1f (%.1f-%.1f)\n", n,
              rounds, Median(loads), *std::min_element(loads.begin(), loads.end()),
              *std::max_element(loads.begin(), loads.end()));
  const double sort = Median(times.sort.wall);
  std::printf("  %-34s %8.3f s  %12.0f articles/s\n", "plain sort of the records by key", sort, n / sort);
  Report("full extraction", n, times.full, times.sort);
  std::printf("  %-34s %8.3f s  %12.0f articles/s  %5.2fx the sort of its round\n", "full extraction, the room's first",
              times.full.wall.front(), n / times.full.wall.front(), times.full.wall.front() / times.sort.wall.front());
  Report("full extraction, former method", n, times.former, times.sort);
  Report("incremental extraction (1% new)", n, times.incremental, times.sort);
  Report("display order and thread view", n, times.view, times.sort);
  Report("mixed room, full extraction", n, times.mixed, times.sort);
  Report("mixed room, former method", n, times.mixedFormer, times.sort);

  size_t linked = 0;
  for (uint32_t i = 0; i < n; ++i) linked += room.records[i].parentId == room.parents[i] ? 1 : 0;
  std::printf("  working memory the plain room keeps between runs: %.1f MB\n",
              static_cast<double>(memory.plain.KeptBytes()) / 1e6);
  std::printf("  parents as generated: %zu of %u; every parent the former method's in every round, both rooms\n",
              linked, n);
  return true;
}

}  // namespace

int main() {
  const long only = taruvo::bench::EnvNumber("TARUVO_BENCH_ARTICLES", 0);
  const long rounds = taruvo::bench::EnvNumber("TARUVO_BENCH_ROUNDS", 5);
  taruvo::bench::StayOnThisProcessor();
  if (only > 0) return Run(static_cast<uint32_t>(only), rounds) ? 0 : 1;
  return Run(100000, rounds) && Run(1000000, rounds) ? 0 : 1;
}
