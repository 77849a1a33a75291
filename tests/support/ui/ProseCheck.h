// Checking in Qt tests how a label draws its prose, line by line, as a
// reader sees it: no line of one or two characters, no line broken inside a
// word, and a paragraph that fits the label's width kept on one line.
#pragma once

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

#include "foundation/text/ProseLines.h"

namespace taruvo::test {

// What a label draws: its text's lines, each wrapped as Qt wraps it at the
// label's width.
inline QStringList DrawnLines(const QLabel& label) {
  QStringList drawn;
  const int width = label.contentsRect().width() - 2 * label.margin() - std::max(0, label.indent());
  QTextOption option;
  option.setWrapMode(label.wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  for (const QString& line : label.text().split(u'\n')) {
    QTextLayout layout(line, label.font());
    layout.setTextOption(option);
    layout.beginLayout();
    bool any = false;
    for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
      piece.setLineWidth(width);
      drawn.append(line.mid(piece.textStart(), piece.textLength()));
      any = true;
    }
    layout.endLayout();
    if (!any) drawn.append(QString());
  }
  return drawn;
}

inline int VisibleCharacters(const QString& line) {
  int count = 0;
  for (QChar c : line) count += c.isSpace() || c.isLowSurrogate() ? 0 : 1;
  return count;
}

inline QString WithoutSpaces(QString text) {
  text.remove(u' ');
  text.remove(u'\u3000');
  return text;
}

// Checks the drawn lines of `text` against its paragraphs; `limit` is the
// width up to which a paragraph must stay on one line.
inline void ExpectWellBroken(const QString& text, const QStringList& drawn, const QFontMetrics& metrics, int limit) {
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normal.replace(u'\r', u'\n');
  qsizetype next = 0;
  for (const QString& paragraph : normal.split(u'\n')) {
    const QString whole = WithoutSpaces(paragraph);
    QStringList lines;
    QString joined;
    while (next < drawn.size() && (lines.isEmpty() || joined.size() < whole.size())) {
      lines.append(drawn[next]);
      joined += WithoutSpaces(drawn[next++]);
    }
    ASSERT_EQ(joined, whole) << "the drawn lines lose text";
    if (metrics.horizontalAdvance(paragraph.trimmed()) <= limit) {
      EXPECT_EQ(lines.size(), 1) << "a paragraph that fits is broken: " << paragraph.toStdString();
    }
    // Where each line ends in the paragraph: a break at a space lies
    // between words whatever their kinds.
    qsizetype at = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
      const QString left = lines[i].trimmed();
      const QString right = lines[i + 1].trimmed();
      for (QChar c : left) {
        while (at < paragraph.size() && paragraph[at] != c) ++at;
        ++at;
      }
      const bool atSpace = at < paragraph.size() && paragraph[at].isSpace();
      for (const QString& line : {left, right}) {
        EXPECT_GE(VisibleCharacters(line), 3)
            << "a line of " << VisibleCharacters(line) << " characters: " << line.toStdString();
      }
      if (left.isEmpty() || right.isEmpty() || atSpace) continue;
      const ProseKind before = KindOfProseChar(left.back().unicode());
      const ProseKind after = KindOfProseChar(right.front().unicode());
      EXPECT_FALSE(before == after && before != ProseKind::kOther && before != ProseKind::kSpace)
          << "broken inside a word: " << left.toStdString() << " / " << right.toStdString();
    }
  }
}

// The label's drawn lines checked against the text it was given.
inline void ExpectLabelWellBroken(const QLabel& label, const QString& text) {
  ExpectWellBroken(text, DrawnLines(label), label.fontMetrics(),
                   label.contentsRect().width() - label.fontMetrics().averageCharWidth());
}

}  // namespace taruvo::test
