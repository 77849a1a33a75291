// The room store against reading its files with cat, side by side in one run:
// opening a room of 1,000,000 articles (index, display order, the title rows
// of the first screen), and rebuilding the index of a generated
// text log (2 GB unless TARUVO_BENCH_LOG_MB says otherwise) from its status
// lines. Prints both times, their ratios and the memory per article.
// TARUVO_BENCH_RECORDS sets the record count of the index.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/archive/CArchive.h"
#include "platform/services/TextMeasurer.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreTexts.h"
#include "store/room/CMailArticleData.h"
#include "store/room/CTArticleInfo.h"
#include "store/room/DisplayRows.h"
#include "store/room/TitleColumns.h"
#include "store/room/TitleRows.h"

namespace {

using taruvo::CMailArticleData;
using taruvo::MAILADDATA;

using taruvo::bench::EnvNumber;
using taruvo::bench::CatSeconds;
using taruvo::bench::Seconds;


size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Rows of a mail window's first screen.
constexpr size_t kScreenRows = 60;

MAILADDATA Record(uint32_t id) {
  MAILADDATA r;
  r.id = id;
  r.timestamp = r.timestamp2 = 1700000000 + id;
  r.number = id;
  r.flags = taruvo::MailFlag::kContent | taruvo::MailFlag::kDeletable;
  r.key = id * 2654435761u;
  r.kind = taruvo::MailKind::kMime;
  return r;
}

// Opening a room of count articles as a mail window does: the index load,
// the display rows in display order, and the title rows of the first screen
// (whose texts the bench fills itself: the decoding of the senders is not
// part of what is measured). Time and resident memory per article, beside
// cat of the same index file.
void BenchRoomOpen(const std::filesystem::path& folder, uint32_t count) {
  {
    taruvo::IndexContents index;
    index.records.reserve(count);
    for (uint32_t id = 1; id <= count; ++id) {
      index.records.push_back(Record(id));
      index.records.back().textOffset = uint64_t{id} * 4096;
      index.records.back().length = 4000;
      index.order.push_back(id - 1);
    }
    std::string image;
    taruvo::CArchive ar = taruvo::CArchive::ForStoring(image);
    taruvo::StoreIndex(ar, index, false);
    std::ofstream(folder / "LOG" / "L0000001.IDX", std::ios::binary) << image;
  }
  const std::filesystem::path file = folder / "LOG" / "L0000001.IDX";
  (void)CatSeconds(file);  // both read from the page cache
  const double cat = CatSeconds(file);
  const size_t before = ResidentBytes();
  const auto start = std::chrono::steady_clock::now();
  CMailArticleData store;
  (void)store.Load("LOG/L0000001.IDX", taruvo::StoreText::kIndexFile);
  const double load = Seconds(start);
  const auto ordered = std::chrono::steady_clock::now();
  std::vector<taruvo::DisplayRow> rows;
  int32_t first = 0, last = 0;
  (void)store.GetDisplayItems(1, rows, first, last);
  const double order = Seconds(ordered);
  const auto titled = std::chrono::steady_clock::now();
  const taruvo::TitleColumns columns{{0, 1, 4, 5}, {24, 20, 0, 16, 16, 60}};
  std::vector<std::u16string> titles(std::min<size_t>(kScreenRows, rows.size()));
  for (size_t row = 0; row < titles.size(); ++row) {
    taruvo::CTArticleInfo info;
    const MAILADDATA& r = *store.FindRecordById(rows[row].id);
    info[taruvo::CTArticleInfo::kOwnAddress] = u"me@example.jp";
    info[taruvo::CTArticleInfo::kOtherName] = u"差出人 " + std::u16string(1, static_cast<char16_t>(u'0' + r.id % 10));
    info[taruvo::CTArticleInfo::kDateTime] = u"2024/01/02 03:04";
    info[taruvo::CTArticleInfo::kTitle] = u"会議の件について（第" + std::u16string(1, u'0' + r.id % 10) + u"回）";
    BuildTitleRow(titles[row], CMailArticleData::kTitleRowOptions, info, columns, taruvo::ReferenceTextMeasurer());
  }
  const double title = Seconds(titled);
  const size_t after = ResidentBytes();
  const double ours = load + order + title;
  std::printf("room open: %u records, %.1f MB index: store %.3f s (load %.3f, display order %.3f, %zu titles %.4f), "
              "cat %.3f s, ratio %.2f; %.1f bytes per article\n",
              static_cast<unsigned>(store.GetRecordCount()), std::filesystem::file_size(file) / 1e6, ours, load,
              order, titles.size(), title, cat, ours / cat, static_cast<double>(after - before) / count);
  // The part of it that is the reader alone, on an image already in memory.
  std::ifstream in(file, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto parse = std::chrono::steady_clock::now();
  taruvo::CArchive ar = taruvo::CArchive::ForLoading(image);
  const taruvo::IndexContents parsed = taruvo::LoadIndex(ar, false);
  std::printf("  of which the reader on the image in memory: %.3f s for %zu records\n", Seconds(parse),
              parsed.records.size());
}

void BenchRebuild(const std::filesystem::path& folder, uint64_t logBytes) {
  CMailArticleData store;
  (void)store.Load("LOG/L0000002.IDX", taruvo::StoreText::kIndexFile);
  std::string body = "My-Account: user@example.com\r\n\r\nSubject: bench\r\n\r\n";
  while (body.size() < 8000) body += "A line of mail text that is long enough to look like one.\r\n";
  uint64_t articles = 0;
  {
    taruvo::CXXFile log(CMailArticleData::kTextBlockSize);
    if (!log.Open(store.GetTextFilePath(), taruvo::CFileMode::modeCreate | taruvo::CFileMode::modeReadWrite, true)) {
      std::printf("cannot write the log\n");
      return;
    }
    for (uint32_t id = 1; log.GetLength() < logBytes; ++id, ++articles) {
      MAILADDATA r = Record(id);
      store.AppendArticle(log, r, body);
    }
    log.Close();
  }
  const std::filesystem::path file = store.GetTextFilePath();
  (void)CatSeconds(file);
  const double cat = CatSeconds(file);
  const auto start = std::chrono::steady_clock::now();
  const bool rebuilt = store.RebuildIndexFromText();
  const double ours = Seconds(start);
  std::printf("rebuild: %llu articles, %.1f MB log: store %.3f s (%s), cat %.3f s, ratio %.2f\n",
              static_cast<unsigned long long>(articles), std::filesystem::file_size(file) / 1e6, ours,
              rebuilt ? "ok" : "FAILED", cat, ours / cat);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/taruvo-store-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) return 1;
  const std::filesystem::path folder = made;
  std::filesystem::create_directory(folder / "LOG");
  if (!taruvo::SetDataFolder(folder)) return 1;
  BenchRoomOpen(folder, static_cast<uint32_t>(EnvNumber("TARUVO_BENCH_RECORDS", 1000000)));
  BenchRebuild(folder, static_cast<uint64_t>(EnvNumber("TARUVO_BENCH_LOG_MB", 2048)) << 20);
  std::filesystem::remove_all(folder);
  return 0;
}
