// Every wrapping label of the program's dialogs shows its prose broken by
// the program (SentenceLabel.h) rather than by Qt, which breaks a line
// wherever it runs out ("不審なファイ / ル"): a label is laid out for the room
// its dialog leaves it on the screen when it shows, and again whenever its
// text changes. Message boxes have their own layout (MessageBoxLayout.h).
#pragma once

class QApplication;
class QLabel;
class QObject;
class QWidget;

namespace taruvo {

// Whether the label is one this layout breaks: wrapping, plain text, not
// empty, in a dialog other than a message box.
bool IsDialogProseLabel(const QLabel& label);

// Lays the label out for lines as wide as its window leaves room for on its
// screen (never narrower than the label already is); true when its text or
// width changed.
bool LayOutDialogLabel(QLabel& label);

// Lays out every shown prose label of the dialog; where one changed, the
// dialog takes its new size (only growing, where the program sized it).
void LayOutDialogProse(QWidget& dialog);

// From now on every dialog's prose labels are laid out as the dialog shows,
// as a label shows later (another page) and as a shown label's text
// changes. The program installs it at start; the filter returned belongs to
// the application, and deleting it ends the layout.
QObject* LayOutEveryDialogProse(QApplication& application);

}  // namespace taruvo
