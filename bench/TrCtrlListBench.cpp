// The tree and list control in list mode over 200,000 rows beside a
// QTreeView over a QStandardItemModel with the same rows, in one run:
// select all, invert the selection, scroll to the end and paint one page.
// Prints seconds per step and the ratio QTreeView / ours (above 1: ours is
// faster), and our page paint at 2,000 rows against 200,000, which should
// not depend on the row count. TARUVO_BENCH_ROWS changes the row count,
// TARUVO_BENCH_ROUNDS the rounds (the best of each is kept).
#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "ui/treelist/CTrCtrl.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 800, kHeight = 600;

long EnvNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  const long number = value ? std::atol(value) : 0;
  return number > 0 ? number : fallback;
}

double Time(const std::function<void()>& step) {
  const auto start = Clock::now();
  step();
  QApplication::processEvents();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::u16string RowText(int row) {
  const std::string s = "Re: a subject of row " + std::to_string(row) + "\tsender@example.com\t2026/12/15";
  return std::u16string(s.begin(), s.end());
}

class BenchList : public taruvo::CTrCtrl {
 public:
  explicit BenchList(int rows) : CTrCtrl(taruvo::TRCS_LIST) {
    for (int i = 0; i < rows; ++i) m_items.Append({});
    resize(kWidth, kHeight);
    show();
    SetTabStops({40, 24});
    SetItems(&m_items, 80, -1, -1);
  }
  taruvo::TrTextResult GetItemText(int item, std::span<const taruvo::TRCTRLMARKCELL>, QPainter*, bool wantText,
                                   std::u16string& text) override {
    if (wantText) text = RowText(item);
    return taruvo::TrTextResult::kFinal;
  }
  void SelectAll() {
    SetCurrentRow(0);
    Logic().KeyDown(taruvo::TrKey::kEnd, true);
  }
  void Invert() {
    for (int r = 0; r < GetRowCount(); ++r) SetRowSelected(r, !Logic().IsRowSelected(r));
  }
  void ScrollToEnd() { SetTopRow(Logic().MaxTopRow(), true); }
  void PaintPage() {
    Logic().DropCachedTexts();  // a page painted from scratch: every text asked for
    QImage image(viewport()->size(), QImage::Format_RGB32);
    viewport()->render(&image);
  }

 private:
  taruvo::TrItemArray m_items;
};

struct PeerList {
  QStandardItemModel model;
  QTreeView view;
  explicit PeerList(int rows) {
    model.setColumnCount(1);
    for (int i = 0; i < rows; ++i) {
      const std::u16string t = RowText(i);
      model.appendRow(new QStandardItem(QString::fromStdU16String(t)));
    }
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.resize(kWidth, kHeight);
    view.show();
  }
  void SelectAll() { view.selectAll(); }
  void Invert() {
    const QItemSelection all(model.index(0, 0), model.index(model.rowCount() - 1, 0));
    view.selectionModel()->select(all, QItemSelectionModel::Toggle);
  }
  void ScrollToEnd() { view.scrollToBottom(); }
  void PaintPage() {
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&image);
  }
};

struct Steps {
  double select = 1e9, invert = 1e9, scroll = 1e9, paint = 1e9;
};

template <typename List>
void Measure(List& list, Steps& best) {
  best.select = std::min(best.select, Time([&] { list.SelectAll(); }));
  best.invert = std::min(best.invert, Time([&] { list.Invert(); }));
  best.scroll = std::min(best.scroll, Time([&] { list.ScrollToEnd(); }));
  best.paint = std::min(best.paint, Time([&] { list.PaintPage(); }));
}

void Print(const char* step, double ours, double theirs) {
  std::printf("%-14s taruvo %9.6f s  QTreeView %9.6f s  ratio QTreeView/taruvo %7.2f\n", step, ours, theirs,
              theirs / std::max(ours, 1e-9));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = static_cast<int>(EnvNumber("TARUVO_BENCH_ROWS", 200000));
  const int rounds = static_cast<int>(EnvNumber("TARUVO_BENCH_ROUNDS", 5));
  BenchList ours(rows);
  PeerList theirs(rows);
  BenchList small(2000);
  Steps o, t, s;
  for (int round = 0; round < rounds; ++round) {
    Measure(ours, o);
    Measure(theirs, t);
    Measure(small, s);
  }
  std::printf("%d rows, best of %d rounds\n", rows, rounds);
  Print("select all", o.select, t.select);
  Print("invert", o.invert, t.invert);
  Print("scroll to end", o.scroll, t.scroll);
  Print("paint a page", o.paint, t.paint);
  std::printf("page paint at 2000 rows %9.6f s, at %d rows %9.6f s: ratio %.2f\n", s.paint, rows, o.paint,
              o.paint / std::max(s.paint, 1e-9));
  return 0;
}
