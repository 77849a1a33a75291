// Labels of prose laid out by the program (see SentenceLabel.h).
#include "foundation/ui/SentenceLabel.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QVariant>
#include <algorithm>

#include "foundation/text/ProseLines.h"

namespace taruvo {

namespace {

// About 60 full-width characters of the usual dialog font.
constexpr int kComfortableLine = 960;

// What LayOutProse was given and what it made of it, kept on the label.
constexpr char kSourceProperty[] = "taruvoProseSource";
constexpr char kShownProperty[] = "taruvoProseShown";

}  // namespace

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

int ProseLineLimit(const QScreen* screen) {
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return kComfortableLine;
  return std::min(screen->availableGeometry().width() * 4 / 5, kComfortableLine);
}

QString BreakProseText(const QString& text, const QFontMetrics& metrics, int maxWidth) {
  const std::u16string wide = text.toStdU16String();
  const std::vector<std::u16string> lines = BreakProse(wide, maxWidth, [&metrics](std::u16string_view piece) {
    return metrics.horizontalAdvance(QString::fromUtf16(piece.data(), static_cast<qsizetype>(piece.size())));
  });
  QStringList joined;
  for (const std::u16string& line : lines) joined.append(QString::fromStdU16String(line));
  return joined.join(u'\n');
}

void LayOutProse(QLabel& label, const QString& text, int maxWidth) {
  const QFontMetrics metrics(label.font());
  const QString broken = BreakProseText(text, metrics, maxWidth);
  int widest = 0;
  for (const QString& line : broken.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  label.setTextFormat(Qt::PlainText);
  label.setText(broken);
  label.setProperty(kSourceProperty, text);
  label.setProperty(kShownProperty, broken);
  // Wrapping stays on for a line that a later font makes wider; a little
  // room over the measured text keeps the label's own margin and rounding
  // from pushing the last mark of a line down.
  label.setWordWrap(true);
  label.setMinimumWidth(widest + label.margin() * 2 + std::max(0, label.indent()) + metrics.averageCharWidth());
}

bool ShowsLaidOutProse(const QLabel& label) {
  const QVariant shown = label.property(kShownProperty);
  return shown.isValid() && shown.toString() == label.text();
}

QString ProseSource(const QLabel& label) {
  return ShowsLaidOutProse(label) ? label.property(kSourceProperty).toString() : label.text();
}

QLabel* NewSentenceLabel(const QString& text) {
  auto* label = new QLabel;
  LayOutProse(*label, text, ProseLineLimit(nullptr));
  return label;
}

}  // namespace taruvo
