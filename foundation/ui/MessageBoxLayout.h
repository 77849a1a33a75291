// Every message box the program shows is sized to its text: its text is
// broken into lines as the program's prose is (SentenceLabel.h) for the
// screen that shows it, instead of Qt's box of at most 500 pixels that
// breaks a line wherever it runs out ("修復しま / す。").
#pragma once

class QApplication;
class QMessageBox;
class QObject;

namespace taruvo {

// Lays the box's plain text out: its text() then holds the lines as shown.
void LayOutMessageBox(QMessageBox& box);

// From now on every message box is laid out as it is shown. The program
// installs it at start; the filter returned belongs to the application, and
// deleting it ends the layout.
QObject* LayOutEveryMessageBox(QApplication& application);

}  // namespace taruvo
