// Typing in Qt tests: a key pressed and released on a widget, going to its
// parents when it ignores the key, as the keyboard's would.
#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace taruvo::test {

void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});

}  // namespace taruvo::test
