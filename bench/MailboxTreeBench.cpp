// Loading the mailbox tree at start-up: read SELECTOR.DAT's lines and add
// the registry's rooms the tree lacks, with 2,000, 20,000 and 200,000 rooms
// (half of them missing from the file, so that adding them is half the
// work). Prints CPU seconds and nanoseconds a room for each, and the ratios
// of each size to the one before: 10 is linear. The step from 2,000 to
// 20,000 rooms is where the tree outgrows the processor's nearer caches, so
// it costs more than 10 on most machines; the step from 20,000 to 200,000,
// both beyond them, shows the growth itself. A search of the tree per added
// room would give about 100 at each step, and a search of the registry per
// mailbox, each step through a pointer to a room, grows with the registry
// too.
// TARUVO_BENCH_ROUNDS changes the rounds (the best of each is kept).
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "appcore/mailboxtree/CSelectorData.h"
#include "bench/BenchSupport.h"
#include "platform/text/WideText.h"
#include "store/registry/CRoomInfoArray.h"

namespace {

using namespace taruvo;

double LoadSeconds(uint32_t roomCount) {
  CRoomInfoArray rooms;
  for (uint32_t id = 1; id <= roomCount; ++id) rooms.GetRoom(id, true)->name = u"room" + Utf8ToUtf16(std::to_string(id));
  // The file lists every other room, in folders of 50.
  std::vector<std::u16string> lines{u";メールボックス設定"};
  for (uint32_t id = 1; id <= roomCount; id += 2) {
    if (id % 100 == 1) lines.push_back(u"1folder\t1");
    lines.push_back(u"2" + Utf8ToUtf16(std::to_string(id)));
    if (id % 100 == 99) lines.push_back(u"0");
  }
  const double start = bench::CpuSeconds();
  CSelectorData tree(&rooms);
  std::vector<std::u16string> problems;
  tree.ReadLines(lines, problems);
  rooms.AddRoomsToSelector(tree);
  const double seconds = bench::CpuSeconds() - start;
  if (tree.MailboxCount() != roomCount) std::fprintf(stderr, "wrong tree: %zu mailboxes\n", tree.MailboxCount());
  return seconds;
}

}  // namespace

int main() {
  // Freed memory stays with the allocator, so that each size is measured on
  // memory the process already holds: otherwise only the large tree had to
  // have fresh pages mapped in (the small one fits in what the allocator
  // keeps anyway), and on a busy machine that cost, not the load, made the
  // ratio.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  const long rounds = bench::EnvNumber("TARUVO_BENCH_ROUNDS", 5);
  const uint32_t sizes[] = {2'000, 20'000, 200'000};
  double best[std::size(sizes)];
  std::fill(std::begin(best), std::end(best), 1e9);
  for (long round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < std::size(sizes); ++i) best[i] = std::min(best[i], LoadSeconds(sizes[i]));
  }
  for (size_t i = 0; i < std::size(sizes); ++i) {
    std::printf("mailbox tree load, %u rooms: %.6f s (%.0f ns a room)\n", sizes[i], best[i], best[i] * 1e9 / sizes[i]);
  }
  for (size_t i = 1; i < std::size(sizes); ++i) {
    std::printf("ratio %u / %u: %.2f (10 is linear)\n", sizes[i], sizes[i - 1], best[i] / best[i - 1]);
  }
  return 0;
}
