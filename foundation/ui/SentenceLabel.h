// A word-wrapping label of Japanese prose that is wide enough for each of
// its sentences on one line, so that a narrow box does not break a
// sentence inside a word ("ありま / せん。"). A sentence longer than the
// screen allows still wraps.
#pragma once

#include <QString>

class QLabel;

namespace taruvo {

// The widest sentence of the text in the label's font: the text is cut
// after each "。", "？" and "！" and at each line break.
int WidestSentence(const QLabel& label);

// A wrapping label of the text whose minimum width holds its widest
// sentence, up to four fifths of the usable width of the primary screen.
QLabel* NewSentenceLabel(const QString& text);

}  // namespace taruvo
