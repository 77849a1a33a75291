// The mail window's title list over a room of 100,000 articles, in one run
// beside two peers: opening the room and showing the first page against
// reading the index file once with cat, and holding Page Down through the
// whole list against a QTreeView over a QStandardItemModel of the same row
// texts. Prints the seconds, the ratios, and the time per page at 10,000 and
// at 100,000 articles, which should not depend on the article count.
// TARUVO_BENCH_ARTICLES changes the larger count.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/HeapReuse.h"
#include "platform/outcome/Outcome.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreTexts.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "ui/mailwindow/CTTitleDoc.h"
#include "ui/mailwindow/CTTitleView.h"

namespace {

namespace fs = std::filesystem;
using taruvo::bench::EnvNumber;
using taruvo::bench::CatSeconds;
using taruvo::bench::Median;
using taruvo::bench::Rounds;
using taruvo::bench::Seconds;
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 900, kHeight = 700;


// A room of `count` stored mails with their text log and index, as the
// store writes them.
void MakeRoom(const fs::path& folder, uint32_t roomId, uint32_t count) {
  taruvo::CMailArticleData store;
  char key[32];
  std::snprintf(key, sizeof key, "LOG/L%07u.IDX", roomId);
  (void)store.Load(key, taruvo::StoreText::kIndexFile);
  taruvo::CXXFile log(taruvo::CTArticleData::kTextBlockSize);
  if (!log.Open(store.GetTextFilePath(), taruvo::CFileMode::modeCreate | taruvo::CFileMode::modeReadWrite, true)) {
    std::fprintf(stderr, "cannot write the text log\n");
    std::exit(1);
  }
  for (uint32_t id = 1; id <= count; ++id) {
    taruvo::MAILADDATA record;
    record.id = record.number = id;
    record.timestamp = record.timestamp2 = 1700000000 + id;
    record.flags = taruvo::MailFlag::kContent | taruvo::MailFlag::kDeletable | taruvo::MailFlag::kUnread;
    record.kind = taruvo::MailKind::kMime;
    const std::string mail = "My-Account: me@example.com\r\n\r\nFrom: Sender " + std::to_string(id % 97) +
                             " <s" + std::to_string(id % 97) + "@example.com>\r\nSubject: subject of mail " +
                             std::to_string(id) + "\r\nMessage-ID: <" + std::to_string(id) +
                             "@example.com>\r\n\r\nbody\r\n";
    store.AppendArticle(log, record, mail);
    store.Index().records.push_back(record);
    store.Index().order.push_back(id - 1);
  }
  log.Close();
  store.SetChanged();
  if (!store.SaveAndDropEmptyText()) std::exit(1);
  (void)folder;
}

void PaintWidget(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  widget.render(&image);
}

struct Window {
  taruvo::CTTitleDoc doc;
  std::unique_ptr<taruvo::CTTitleView> view;
};

// Opens the room and paints its first page; seconds in all, and of it the
// seconds of the paint.
double OpenAndShowFirstPage(taruvo::CRoomInfoArray& rooms, const fs::path& folder, uint32_t roomId,
                            std::unique_ptr<Window>& window, double* paintSeconds = nullptr) {
  const auto start = Clock::now();
  window = std::make_unique<Window>();
  char name[32];
  std::snprintf(name, sizeof name, "L%07u.IDX", roomId);
  if (!window->doc.OnOpenDocument(folder / "LOG" / name, rooms)) std::exit(1);
  window->view = std::make_unique<taruvo::CTTitleView>(window->doc, nullptr, nullptr, folder);
  window->view->resize(kWidth, kHeight);
  window->view->show();
  window->view->OnInitialUpdate();
  window->view->Ctrl().SetCurrentRow(0);
  const auto paint = Clock::now();
  PaintWidget(window->view->Ctrl());
  if (paintSeconds) *paintSeconds = Seconds(paint);
  return Seconds(start);
}

// Page Down through the whole list, painting each page; seconds per page.
double HoldPageDown(QWidget& target, QWidget& painted, int rows, int rowsPerPage) {
  const int pages = rows / std::max(rowsPerPage, 1);
  const auto start = Clock::now();
  for (int i = 0; i < pages; ++i) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&target, &key);
    PaintWidget(painted);
  }
  return Seconds(start) / std::max(pages, 1);
}

double PeerPageDown(taruvo::CTTitleView& view, int rows, double& loadSeconds) {
  // The same row texts, made before the clock starts.
  const std::vector<std::u16string> texts = view.RowTexts(0, rows);
  const auto load = Clock::now();
  QStandardItemModel model;
  model.setColumnCount(1);
  for (const std::u16string& text : texts) {
    model.appendRow(new QStandardItem(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()))));
  }
  QTreeView tree;
  tree.setUniformRowHeights(true);
  tree.setModel(&model);
  tree.resize(kWidth, kHeight);
  tree.show();
  tree.setCurrentIndex(model.index(0, 0));
  PaintWidget(*tree.viewport());
  loadSeconds = Seconds(load);
  const int perPage = std::max(tree.viewport()->height() / std::max(tree.sizeHintForRow(0), 1), 1);
  return HoldPageDown(tree, *tree.viewport(), rows, perPage);
}

}  // namespace

int main(int argc, char** argv) {
  taruvo::KeepFreedHeapForReuse();  // as the program does at start-up
  QApplication app(argc, argv);
  const uint32_t large = static_cast<uint32_t>(EnvNumber("TARUVO_BENCH_ARTICLES", 100000));
  const uint32_t small = std::max<uint32_t>(large / 10, 1);
  const fs::path folder = fs::temp_directory_path() / ("taruvo-mailwindow-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder / "LOG");
  if (!taruvo::SetDataFolder(folder)) return 1;
  taruvo::CRoomInfoArray rooms;
  taruvo::SetRoomRegistry(&rooms);
  MakeRoom(folder, 1, small);
  MakeRoom(folder, 2, large);
  (void)rooms.GetRoom(1, true);
  (void)rooms.GetRoom(2, true);
  // A first opening finds the thread links of a room whose index has none
  // and saves them with the index, once; what is timed is every later one.
  for (const uint32_t room : {1u, 2u}) {
    taruvo::CTTitleDoc warm;
    char name[32];
    std::snprintf(name, sizeof name, "L%07u.IDX", room);
    if (!warm.OnOpenDocument(folder / "LOG" / name, rooms)) return 1;
  }

  (void)CatSeconds(folder / "LOG" / "L0000002.IDX");  // both read from the page cache
  std::unique_ptr<Window> largeWindow, smallWindow;
  (void)OpenAndShowFirstPage(rooms, folder, 1, smallWindow);
  std::vector<double> cats, opens, paints;
  for (int round = 0; round < std::max(Rounds(), 1); ++round) {
    cats.push_back(CatSeconds(folder / "LOG" / "L0000002.IDX"));
    largeWindow.reset();
    double paintSeconds = 0;
    opens.push_back(OpenAndShowFirstPage(rooms, folder, 2, largeWindow, &paintSeconds));
    paints.push_back(paintSeconds);
  }
  const double cat = Median(cats), open = Median(opens), firstPaint = Median(paints);
  taruvo::CTTitleView& view = *largeWindow->view;
  const int perPage = view.RowsPerPage();
  const double pageLarge = HoldPageDown(view.Ctrl(), view.Ctrl(), static_cast<int>(large), perPage);
  const double pageSmall =
      HoldPageDown(smallWindow->view->Ctrl(), smallWindow->view->Ctrl(), static_cast<int>(small), perPage);
  double peerLoad = 0;
  const double peerPage = PeerPageDown(view, static_cast<int>(large), peerLoad);

  std::printf("articles %u, rows per page %d\n", large, perPage);
  std::printf("open and first page (median of %zu rounds): %.4f s (of it the paint %.4f s); cat of the index: %.4f s; ratio %.2f "
              "(goal: at most 3), without the paint %.2f\n",
              opens.size(), open, firstPaint, cat, cat > 0 ? open / cat : 0.0, cat > 0 ? (open - firstPaint) / cat : 0.0);
  // The first round opened the room before any other large room had been
  // open in the process: its memory was all fresh.
  std::printf("first opening in the process: %.4f s, ratio %.2f to the cat\n", opens.front(),
              cat > 0 ? opens.front() / cat : 0.0);
  std::printf("Page Down, per page: %.6f s at %u articles, %.6f s at %u (ratio %.2f, goal: about 1)\n", pageLarge,
              large, pageSmall, small, pageSmall > 0 ? pageLarge / pageSmall : 0.0);
  std::printf("QTreeView over the same rows: load %.4f s, Page Down %.6f s per page; ours / QTreeView %.2f\n",
              peerLoad, peerPage, peerPage > 0 ? pageLarge / peerPage : 0.0);
  largeWindow.reset();
  smallWindow.reset();
  taruvo::SetRoomRegistry(nullptr);
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
