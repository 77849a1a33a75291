// A label as wide as its widest sentence (see SentenceLabel.h).
#include "foundation/ui/SentenceLabel.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>

namespace taruvo {

int WidestSentence(const QLabel& label) {
  const QFontMetrics metrics(label.font());
  const QString text = label.text();
  int widest = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const QChar c = end ? QChar() : text.at(i);
    const bool lineBreak = c == u'\n';
    if (!end && !lineBreak && c != u'。' && c != u'？' && c != u'！') continue;
    // The closing mark belongs to its sentence; a line break does not.
    const qsizetype stop = end || lineBreak ? i : i + 1;
    widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, stop - start)));
    start = i + 1;
  }
  return widest;
}

QLabel* NewSentenceLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  // A little room over the measured text: the label's own margin and
  // rounding in the layout of the line must not push the last mark down.
  int width = WidestSentence(*label) + 2 * label->fontMetrics().averageCharWidth();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    width = std::min(width, screen->availableGeometry().width() * 4 / 5);
  }
  label->setMinimumWidth(width);
  return label;
}

}  // namespace taruvo
