// Turns a Qt key press into the virtual key that key-map files store, so that
// stored keys keep their meaning on Linux. Printable characters go by the
// character typed, through the same JIS layout as CKeyToChar, so a key map
// made on a Japanese keyboard works on any layout that can type its characters.
#pragma once

#include <QKeyEvent>
#include <optional>

#include "foundation/CKeyToChar.h"

namespace taruvo {

// The virtual key and Shift state of a key press; nothing for keys that have
// no virtual key. `text` is the event's text (it decides punctuation keys).
std::optional<KeyStroke> VirtualKeyFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text = {});
std::optional<KeyStroke> VirtualKeyFromEvent(const QKeyEvent& event);
// The character the keyboard layout types with the pressed key and Shift
// alone (Ctrl and Alt left out), when it is printable ASCII: the X key
// symbol where the window system gives one, else the event's text while
// neither Ctrl nor Alt is held; 0 when not known.
char32_t LayoutCharacterOf(const QKeyEvent& event);

}  // namespace taruvo
