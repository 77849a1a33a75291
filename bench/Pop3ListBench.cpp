// A crowded server mailbox: the UIDL and LIST answers of 1x and 10x as many
// mails read through a connection in memory, and the ratio of the times
// printed: linear reading gives about 10 (the old pairwise comparison gave
// about 100). Times are the process's CPU time, so that other work on the
// machine does not blur the ratio.
// TARUVO_BENCH_LINES sets the 1x number of lines (default 10,000).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"

#include "tests/support/MemoryConnection.h"
#include "transfer/AccessContext.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/pop3/Pop3Client.h"
#include "tests/support/transfer/RecordingAccessReport.h"

namespace {

using taruvo::bench::BaseLines;
using taruvo::bench::CpuSeconds;

// What a server with `lines` mails answers to UIDL and then to LIST.
std::string Answers(size_t lines) {
  std::string uidl = "+OK\r\n";
  std::string list = "+OK\r\n";
  for (size_t i = 1; i <= lines; ++i) {
    const std::string number = std::to_string(i);
    uidl += number + " 0000" + number + ".mail-" + number + "\r\n";
    list += number + " " + std::to_string(1000 + i % 5000) + "\r\n";
  }
  return uidl + ".\r\n" + list + ".\r\n";
}

double ReadSeconds(size_t lines) {
  const std::string answers = Answers(lines);
  const std::filesystem::path data = std::filesystem::temp_directory_path();
  taruvo::CReceiveMailListsContainer lists(data);
  taruvo::test::RecordingAccessReport report;
  taruvo::AccessContext access(report, lists, data);
  taruvo::test::MemoryConnection connection(answers);
  taruvo::CUIDLArray items;
  const double start = CpuSeconds();
  const bool read = taruvo::ReceiveUIDLList(access, connection, items) &&
                    taruvo::ReceiveSizeList(access, connection, items);
  const double seconds = CpuSeconds() - start;
  if (!read || items.size() != lines) std::abort();
  benchmark::DoNotOptimize(items.back()->Size);
  return seconds;
}

void BM_UidlAndListOfACrowdedMailbox(benchmark::State& state) {
  const size_t lines = BaseLines();
  double once = 0;
  double tenTimes = 0;
  for (auto _ : state) {
    once += ReadSeconds(lines);
    tenTimes += ReadSeconds(10 * lines);
  }
  state.counters["lines_1x"] = static_cast<double>(lines);
  state.counters["s_1x"] = once / static_cast<double>(state.iterations());
  state.counters["s_10x"] = tenTimes / static_cast<double>(state.iterations());
  state.counters["10x/1x"] = once > 0 ? tenTimes / once : 0;
}

BENCHMARK(BM_UidlAndListOfACrowdedMailbox)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
