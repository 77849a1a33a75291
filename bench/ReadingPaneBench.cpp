// The reading pane's hypertext control beside QTextDocument with
// QPlainTextEdit's layout, on the same 10 MB Japanese body in one run:
// SetText with measuring and wrapping, and link finding plus colouring with
// 10 search patterns, each as the ratio QTextDocument / ours (above 1: ours
// is faster; the goal is 2 or more). Then a caret move on a small and on the
// large body (its time should not depend on the size), and the hostile
// inputs: a 5 MB single line, 1 MB of "a@a@...", a 2 MB header block and
// 300 attachments, with time and peak memory. TARUVO_BENCH_MB sets the body
// size, TARUVO_BENCH_ROUNDS the rounds (the best of each is kept).
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/BenchSupport.h"
#include "codec/header/HeaderViewerText.h"
#include "codec/linebreak/LinkRuns.h"
#include "foundation/ui/QtText.h"
#include "ui/hypertext/CHTCtrl.h"
#include "ui/hypertext/LinkActions.h"
#include "ui/hypertext/StringSearchers.h"
#include "ui/reading/CLowerView.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both sides wrap at this one width, the control through resize and the peer through setTextWidth,
// so a change here keeps the ratios comparable.
constexpr int kWidth = 800, kHeight = 600;

// Wall time of a single run on the steady clock. Callers that want a stable figure call it
// repeatedly and keep the minimum.
double Time(const std::function<void()>& step) {
  const auto start = Clock::now();
  step();
  return taruvo::bench::Seconds(start);
}

// ru_maxrss is the high-water mark of the whole process, in KiB on Linux. It never falls, so a
// later reading includes the peaks of the steps before it.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Appends whole paragraphs until at least the wanted units are there, so the body overshoots by
// less than one paragraph. The reserve covers that overshoot and the string never reallocates.
std::u16string JapaneseBody(size_t units) {
  const std::u16string paragraph =
      u"今日は良い天気ですね。メールの本文の試験です。詳しくは http://example.com/page/123 を見てください。\n"
      u"連絡先は taro@example.co.jp まで、よろしくお願いいたします。会議は来週の月曜日に行います。\n"
      u"> 引用された行です。前のメールの内容がここに入ります。\n"
      u"\n";
  std::u16string body;
  body.reserve(units + paragraph.size());
  while (body.size() < units) body += paragraph;
  return body;
}

// The offset counts from the start of the text, not from the position where the search began. On a
// miss offset and length keep their old values, so the result must be checked first.
struct SubstringSearcher final : taruvo::TextSearcher {
  explicit SubstringSearcher(std::u16string w) : word(std::move(w)) {}
  bool FindIn(std::u16string_view text, size_t from, size_t& offset, size_t& length) const override {
    const size_t at = text.find(word, from);
    if (at == std::u16string_view::npos) return false;
    offset = at;
    length = word.size();
    return true;
  }
  std::u16string word;
};

struct TenPatterns final : taruvo::StringSearcherList {
  TenPatterns() {
    for (const char16_t* w : {u"天気", u"メール", u"example", u"会議", u"月曜日", u"引用", u"内容", u"連絡先",
                              u"よろしく", u"来週"}) {
      owned.emplace_back(w);
    }
  }
  // The pointers lead into the owned vector. They hold only while this object lives and the vector
  // does not grow, which is why it is filled in the constructor alone.
  std::vector<const taruvo::TextSearcher*> Searchers() const override {
    std::vector<const taruvo::TextSearcher*> list;
    for (const SubstringSearcher& s : owned) list.push_back(&s);
    return list;
  }
  std::vector<SubstringSearcher> owned;
};

// QPlainTextEdit's layout of the whole text at the control's width.
double PeerLayout(const QString& text, const QFont& font) {
  return Time([&] {
    QTextDocument doc;
    doc.setDefaultFont(font);
    // The document takes ownership of the layout, so nothing deletes it here.
    auto* layout = new QPlainTextDocumentLayout(&doc);
    doc.setDocumentLayout(layout);
    doc.setPlainText(text);
    doc.setTextWidth(kWidth);
    // QPlainTextDocumentLayout lays out a block only when asked, so without this walk the peer
    // would be timed with most of its wrapping undone.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) layout->ensureBlockLayout(b);
  });
}

void Print(const char* step, double ours, double theirs) {
  std::printf("%-30s taruvo %9.4f s  QTextDocument %9.4f s  ratio QTextDocument/taruvo %6.2f\n", step, ours,
              theirs, theirs / std::max(ours, 1e-9));
}

double CaretMove(taruvo::CHTCtrl& ctrl) {
  ctrl.show();
  const auto shown = Clock::now();
  // Key presses before the window is exposed might cause no painting, so events are pumped until
  // then. The wait ends after 5 seconds and the measurement goes ahead regardless.
  while (!(ctrl.windowHandle() && ctrl.windowHandle()->isExposed()) && taruvo::bench::Seconds(shown) < 5) {
    QApplication::processEvents();
  }
  ctrl.setFocus();
  QApplication::processEvents();
  // Showing and focusing already painted lines, so only the difference from this count belongs to
  // the moves.
  const int paintedBefore = ctrl.PaintedLines();
  double best = 1e9;
  for (int i = 0; i < 20; ++i) {
    best = std::min(best, Time([&] {
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
      QApplication::sendEvent(&ctrl, &down);
      QApplication::processEvents();  // the repaint of what the move changed
    }));
  }
  std::printf("  lines painted in 20 caret moves: %d\n", ctrl.PaintedLines() - paintedBefore);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Two bytes a UTF-16 unit: the default 10 MB gives 10 * 1024 * 1024 / 2 = 5,242,880 units.
  const size_t units = static_cast<size_t>(taruvo::bench::EnvNumber("TARUVO_BENCH_MB", 10)) * 1024 * 1024 / 2;
  const int rounds = taruvo::bench::Rounds();
  const std::u16string body = JapaneseBody(units);
  const QString qbody = taruvo::ToQString(body);
  TenPatterns patterns;
  // The searchers are registered by pointer to a local, so patterns must outlive their use and is
  // unregistered before main returns.
  taruvo::SetStringSearchers(&patterns);

  taruvo::CHTCtrl ctrl;
  ctrl.resize(kWidth, kHeight);
  ctrl.SetWrapLimits(20, 200, 4);
  // Start values high enough for the first round to replace. Each minimum is kept separately, so
  // the three may come from different rounds.
  double setText = 1e9, colour = 1e9, peer = 1e9;
  for (int r = 0; r < rounds; ++r) {
    setText = std::min(setText, Time([&] { ctrl.SetText(body); }));
    // Colours the text set just before, so SetText has to come first in each round.
    colour = std::min(colour, Time([&] { taruvo::ColourText(ctrl, true, true); }));
    peer = std::min(peer, PeerLayout(qbody, QFont(ctrl.font())));
  }
  std::printf("body: %zu UTF-16 units, %d wrapped lines, %zu colour runs\n", body.size(), ctrl.Logic().LineCount(),
              ctrl.Logic().Runs().Count());
  // Both lines divide the same peer layout time by ours; the peer does no searching or colouring
  // of its own.
  Print("SetText + wrap", setText, peer);
  Print("links + colouring (10 hits)", colour, peer);

  const double caretLarge = CaretMove(ctrl);
  taruvo::CHTCtrl small;
  small.resize(kWidth, kHeight);
  // With the default size this is 5,242,880 / 100 = 52,428 units, rounded up to whole paragraphs.
  small.SetText(JapaneseBody(units / 100));
  const double caretSmall = CaretMove(small);
  std::printf("caret move + repaint: 1%% body %.6f s, whole body %.6f s (ratio %.2f)\n", caretSmall, caretLarge,
              caretLarge / std::max(caretSmall, 1e-9));

  // Taken before the large inputs, because the peak cannot be reset afterwards; the last line
  // prints it beside the final one.
  const long before = PeakKiB();
  // Building the string of 5,242,880 units is part of the time measured.
  const double oneLine = Time([&] { ctrl.SetText(std::u16string(5 * 1024 * 1024, u'x')); });
  std::printf("5 MB single line: %.3f s, %d lines, peak %ld MiB\n", oneLine, ctrl.Logic().LineCount(), PeakKiB() / 1024);
  std::u16string ats;
  while (ats.size() < 1024 * 1024) ats += u"a@";
  const double atTime = Time([&] {
    ctrl.SetText(ats);
    taruvo::ColourText(ctrl, true, true);
  });
  std::printf("1 MB of a@a@...: %.3f s, %zu runs, peak %ld MiB\n", atTime, ctrl.Logic().Runs().Count(), PeakKiB() / 1024);
  taruvo::HeaderLines header;
  size_t bytes = 0;
  // The size ends the loop, while i only makes the host names differ. The 2 added to each line
  // stands for its line end: the first line has 68 characters and counts as 70 bytes.
  for (int i = 0; bytes < 2 * 1024 * 1024; ++i) {
    header.push_back("Received: from host" + std::to_string(i) + ".example.com by mx.example.net; Tue, 15 Dec 2026");
    bytes += header.back().size() + 2;
  }
  const double headerTime = Time([&] { (void)taruvo::HeaderViewerText(header); });
  std::printf("2 MB header block: %.3f s, peak %ld MiB\n", headerTime, PeakKiB() / 1024);
  taruvo::CLowerView view;
  view.resize(kWidth, kHeight);
  view.show();
  // No events are processed inside the step, so it measures adding the items and the layout
  // without the repaint they queue.
  const double files = Time([&] {
    for (int i = 0; i < 300; ++i) view.FileList().addItem(QStringLiteral("attachment-%1.pdf").arg(i));
    view.RecalcLayout();
  });
  std::printf("300 attachments laid out: %.3f s (peak before the hostile inputs %ld MiB, after %ld MiB)\n", files,
              before / 1024, PeakKiB() / 1024);
  taruvo::SetStringSearchers(nullptr);
  return 0;
}
