// Prose of the program's own in a box sized to it: the text is broken into
// lines where a Japanese reader expects (after 。 or 、, where a word
// begins, never inside a word while another place will do, never leaving a
// line of one or two characters), a paragraph that fits on the screen
// stands on one line, and the label is as wide as its widest line, so that
// Qt's own wrapping never breaks it again ("ありませ / ん。").
#pragma once

#include <QString>

class QFontMetrics;
class QLabel;
class QScreen;

namespace taruvo {

// The widest sentence of the text in the label's font: the text is cut
// after each "。", "？" and "！" and at each line break.
int WidestSentence(const QLabel& label);

// The widest a line of prose may be on the screen (the primary one when
// null): four fifths of its usable width, and never wider than a reader's
// eye travels comfortably.
int ProseLineLimit(const QScreen* screen);

// The text's lines (BreakProse) for the font, joined by "\n".
QString BreakProseText(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The label shows `text` broken for lines at most maxWidth wide, and is at
// least as wide as its widest line.
void LayOutProse(QLabel& label, const QString& text, int maxWidth);

// Whether the label still shows the lines LayOutProse gave it (no text set
// since).
bool ShowsLaidOutProse(const QLabel& label);
// The text the label was given: what LayOutProse broke into its lines while
// the label still shows them, else the label's own text (set since).
QString ProseSource(const QLabel& label);

// A wrapping label of the text laid out as above for the primary screen.
QLabel* NewSentenceLabel(const QString& text);

}  // namespace taruvo
