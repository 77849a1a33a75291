/*
 * Checks how a Qt key press becomes a virtual-key code with a shift flag, and how the character
 * behind a press is read. One test calls VirtualKeyFromQtKey with hand-picked keys. Another sends
 * printable ASCII through VirtualKeyFromEvent and then CKeyToChar, so both directions have to
 * agree. LayoutCharacterOf is checked by itself, and no state passes between the tests.
 */
#include "foundation/ui/VirtualKeyMap.h"

#include <gtest/gtest.h>

#include "foundation/VirtualKeys.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(VirtualKeyMap, QtKeysBecomeStoredVirtualKeys) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    std::uint8_t vk;
    bool shift;
  };
  // The keypad flag is all that separates '3' from kNumpad0 + 3. Ctrl+@ comes with empty text, so
  // the key code has to be enough to find kOem3.
  const Case kCases[] = {
      {"letter", Qt::Key_J, Qt::NoModifier, "j", 'J', false},
      {"capital", Qt::Key_J, Qt::ShiftModifier, "J", 'J', true},
      {"digit", Qt::Key_3, Qt::NoModifier, "3", '3', false},
      {"keypad digit", Qt::Key_3, Qt::KeypadModifier, "3", vk::kNumpad0 + 3, false},
      {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", vk::kAdd, false},
      {"at sign", Qt::Key_At, Qt::NoModifier, "@", vk::kOem3, false},
      {"exclamation from any layout", Qt::Key_Exclam, Qt::ShiftModifier, "!", '1', true},
      {"colon", Qt::Key_Colon, Qt::NoModifier, ":", vk::kOem1, false},
      {"underscore", Qt::Key_Underscore, Qt::ShiftModifier, "_", vk::kOem102, true},
      {"space", Qt::Key_Space, Qt::NoModifier, " ", vk::kSpace, false},
      {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", vk::kEscape, false},
      {"shift page down", Qt::Key_PageDown, Qt::ShiftModifier, "", vk::kNext, true},
      {"f5", Qt::Key_F5, Qt::NoModifier, "", vk::kF1 + 4, false},
      {"ctrl at has no text", Qt::Key_At, Qt::ControlModifier, "", vk::kOem3, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto stroke = VirtualKeyFromQtKey(c.key, c.modifiers, QString::fromUtf8(c.text));
    // Ends the test here on an empty optional, since the next lines dereference it.
    ASSERT_TRUE(stroke.has_value());
    EXPECT_EQ(stroke->virtualKey, c.vk);
    EXPECT_EQ(stroke->shift, c.shift);
  }
  // A key without a mapping yields an empty optional, even when it carries text as the yen key
  // does.
  EXPECT_FALSE(VirtualKeyFromQtKey(Qt::Key_yen, Qt::NoModifier, QStringLiteral("¥")).has_value());
  EXPECT_FALSE(VirtualKeyFromQtKey(Qt::Key_VolumeUp, Qt::NoModifier).has_value());
}

TEST(VirtualKeyMap, KeyEventsRoundTripThroughTheCharacterTable) {
  const CKeyToChar table;
  for (char16_t c = 33; c <= 126; ++c) {
    SCOPED_TRACE(static_cast<int>(c));
    const QString text(QChar{c});
    // Qt's key codes equal the ASCII codes except that letters have only the capital's code: 'b'
    // (98) becomes Qt::Key_A + 1 = 66, while '!' stays 33.
    const int qtKey = (c >= u'a' && c <= u'z') ? Qt::Key_A + (c - u'a') : c;
    const bool upper = c >= u'A' && c <= u'Z';
    // Shift is reported for capitals only, so '!' arrives without it and must still give a stroke
    // that the table turns back into '!'.
    const QKeyEvent event(QEvent::KeyPress, qtKey, upper ? Qt::ShiftModifier : Qt::NoModifier, text);
    const auto stroke = VirtualKeyFromEvent(event);
    ASSERT_TRUE(stroke.has_value());
    EXPECT_EQ(table.KeyToChar(stroke->virtualKey, stroke->shift), static_cast<char>(c));
  }
}

}  // namespace
// The layout's character of a key press for one-key browsing with
// KeyToChar 1: the X key symbol when there is one (Ctrl and Alt do not
// change it), else the typed text without Ctrl or Alt.
TEST(VirtualKeyMap, TheLayoutsCharacterIsTheKeySymbolOrThePlainText) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 symbol;
    QString text;
    char32_t expected;
  };
  // Symbol 0 stands for no key symbol, and an expected 0 for no character. Ctrl+N types the
  // control character 0x0E, so 'n' is found only through the symbol 0x6E.
  const Case cases[] = {
      {"a key symbol", Qt::Key_At, Qt::ShiftModifier, 0x40, QStringLiteral("@"), U'@'},
      {"a key symbol with Ctrl", Qt::Key_N, Qt::ControlModifier, 0x6E, QString(QChar(0x0E)), U'n'},
      {"text alone", Qt::Key_N, Qt::NoModifier, 0, QStringLiteral("n"), U'n'},
      {"text with Ctrl", Qt::Key_N, Qt::ControlModifier, 0, QString(QChar(0x0E)), 0},
      {"no printable character", Qt::Key_Eacute, Qt::NoModifier, 0xE9, QStringLiteral("é"), 0},
      {"no text", Qt::Key_PageDown, Qt::NoModifier, 0, QString(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The symbol goes in as the native virtual key, between scan code and native modifiers; all
    // three are quint32, so a swapped order would still compile.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, 0, c.symbol, 0, c.text);
    EXPECT_EQ(LayoutCharacterOf(event), c.expected);
  }
}

}  // namespace taruvo
