// Keystroke latency of the built-in editor beside QTextDocument doing the
// same edit in the same run: one character typed at the end of a paragraph
// that wraps into 10,000 lines, and one typed at the end of a short
// paragraph after a 2 MiB paste (and after a paste of a tenth of that, to
// show that the time does not depend on the text outside the paragraph).
// Each keystroke includes the rewrap (ours: the paragraph in form mode;
// QTextDocument: the layout of its block at the same width). Prints the
// best time per keystroke of each and the ratio QTextDocument / ours (above
// 1: ours is faster). TARUVO_BENCH_ROUNDS sets the keystrokes per case.
#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "editor/CTediEditor.h"
#include "foundation/ui/QtText.h"

namespace {

using namespace taruvo;
using Clock = std::chrono::steady_clock;

long BenchRounds() {
  const char* value = std::getenv("TARUVO_BENCH_ROUNDS");
  const long rounds = value != nullptr ? std::atol(value) : 0;
  return rounds > 0 ? rounds : 20;
}

// The best time of one step over the rounds, in seconds.
double Best(const std::function<void()>& step) {
  double best = 1e9;
  for (long i = 0; i < BenchRounds(); ++i) {
    const auto start = Clock::now();
    step();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// A paragraph of mixed Japanese and ASCII text about `lines` lines of 72 cells.
std::u16string Paragraph(size_t lines) {
  const std::u16string piece = u"日本語の文章と English words が混ざった段落です。";  // 48 cells
  std::u16string text;
  while (text.size() < lines * 72 * 2 / 3) text += piece;
  return text;
}

// Paragraphs of a few lines each, about `bytes` bytes as UTF-16.
std::u16string PastedText(size_t bytes) {
  std::u16string text;
  const std::u16string paragraph = Paragraph(3) + u"\r\n";
  while (text.size() * 2 < bytes) text += paragraph;
  return text + u"short";
}

struct Times {
  double ours, peer;
};

Times KeystrokeAtEnd(const std::u16string& text, bool formatWhole) {
  static const EditorSettings settings = EditorSettings::Defaults();
  CTediEditor editor(settings, nullptr);
  (void)editor.SetText(text);
  if (formatWhole) {
    editor.SelectAll();
    editor.BeginUndoAction();
    editor.FormatParagraphs();
    editor.EndUndoAction();
  }
  editor.SetCaret(editor.Data().LineCount() - 1, 1 << 20, false);
  const double ours = Best([&] { editor.TypeText(u"あ"); });

  QTextDocument document;
  QFont font(QStringLiteral("Noto Sans Mono CJK JP"), 10);
  document.setDefaultFont(font);
  document.setTextWidth(QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * 72);
  document.setPlainText(ToQString(text));
  (void)document.documentLayout()->documentSize();
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  const double peer = Best([&] {
    cursor.insertText(QStringLiteral("あ"));
    (void)document.documentLayout()->blockBoundingRect(cursor.block());
  });
  return {ours, peer};
}

void Report(const char* name, Times t) {
  std::printf("%-40s ours %9.3f ms  QTextDocument %9.3f ms  ratio %6.2f\n", name, t.ours * 1e3, t.peer * 1e3,
              t.peer / t.ours);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::printf("EditorKeystrokeBench: best of %ld keystrokes\n", BenchRounds());
  Report("end of a 10,000-line paragraph", KeystrokeAtEnd(Paragraph(10000), true));
  const Times small = KeystrokeAtEnd(PastedText(200 * 1024), false);
  const Times large = KeystrokeAtEnd(PastedText(2 * 1024 * 1024), false);
  Report("short paragraph after a 200 KiB paste", small);
  Report("short paragraph after a 2 MiB paste", large);
  std::printf("ours, 2 MiB / 200 KiB: %.2f (1: independent of the text outside the paragraph)\n",
              large.ours / small.ours);
  return 0;
}
