// A window the program shows without a title of its own (the migration
// wizard, whose caption is empty) is titled with the program's name, as
// the window system would otherwise show Qt's application name ("taruvo").
#pragma once

class QApplication;
class QObject;

namespace taruvo {

// From now on every top-level window shown with an empty title gets
// "タルボ". The filter returned belongs to the application; deleting it ends
// the titling.
QObject* TitleUntitledWindows(QApplication& application);

}  // namespace taruvo
