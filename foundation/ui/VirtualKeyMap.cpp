/*
 * Translates Qt keys by trying rules in a fixed order and returning the first match: the keypad
 * table when the keypad modifier is set, the named keys, the function keys, the letters, and last
 * the typed character through JisKeyForCharacter. VirtualKeyFromEvent only unpacks an event into
 * that chain. LayoutCharacterOf stands apart from it and answers with a character, not a virtual
 * key. No state is kept between calls.
 */
#include "foundation/ui/VirtualKeyMap.h"

#include "foundation/VirtualKeys.h"

namespace taruvo {

namespace {

struct NamedKey {
  int qtKey;
  std::uint8_t virtualKey;
};
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Backspace, vk::kBack},    {Qt::Key_Tab, vk::kTab},         {Qt::Key_Backtab, vk::kTab},
    {Qt::Key_Return, vk::kReturn},     {Qt::Key_Enter, vk::kReturn},    {Qt::Key_Shift, vk::kShift},
    {Qt::Key_Control, vk::kControl},   {Qt::Key_Alt, vk::kMenu},        {Qt::Key_Pause, vk::kPause},
    {Qt::Key_CapsLock, vk::kCapital},  {Qt::Key_Escape, vk::kEscape},   {Qt::Key_Space, vk::kSpace},
    {Qt::Key_PageUp, vk::kPrior},      {Qt::Key_PageDown, vk::kNext},   {Qt::Key_End, vk::kEnd},
    {Qt::Key_Home, vk::kHome},         {Qt::Key_Left, vk::kLeft},       {Qt::Key_Up, vk::kUp},
    {Qt::Key_Right, vk::kRight},       {Qt::Key_Down, vk::kDown},       {Qt::Key_Insert, vk::kInsert},
    {Qt::Key_Delete, vk::kDelete},     {Qt::Key_Meta, vk::kLeftWin},    {Qt::Key_Menu, vk::kApps},
    {Qt::Key_Henkan, vk::kConvert},    {Qt::Key_Muhenkan, vk::kNonConvert},
};

constexpr NamedKey kKeypadKeys[] = {
    {Qt::Key_Asterisk, vk::kMultiply}, {Qt::Key_Plus, vk::kAdd},     {Qt::Key_Comma, vk::kSeparator},
    {Qt::Key_Minus, vk::kSubtract},    {Qt::Key_Period, vk::kDecimal}, {Qt::Key_Slash, vk::kDivide},
    {Qt::Key_Equal, vk::kOemNecEqual},
};

// Gives nothing for a keypad key that is neither a digit nor in kKeypadKeys, such as Enter, so
// that the caller goes on to the named keys. Key_5 becomes kNumpad0 + 5.
std::optional<KeyStroke> KeypadStroke(int qtKey, bool shift) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    return KeyStroke{static_cast<std::uint8_t>(vk::kNumpad0 + (qtKey - Qt::Key_0)), shift};
  }
  for (const NamedKey& k : kKeypadKeys) {
    if (k.qtKey == qtKey) return KeyStroke{k.virtualKey, shift};
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> VirtualKeyFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  // The keypad has to be asked first: without this step a keypad digit would fall through to the
  // character rule and be taken for the digit in the main block.
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    if (auto stroke = KeypadStroke(qtKey, shift)) return stroke;
  }
  for (const NamedKey& k : kNamedKeys) {
    if (k.qtKey == qtKey) return KeyStroke{k.virtualKey, shift};
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
    return KeyStroke{static_cast<std::uint8_t>(vk::kF1 + (qtKey - Qt::Key_F1)), shift};
  }
  // Qt's codes for A to Z are the ASCII capitals, 0x41 to 0x5A, which are also the virtual keys,
  // so the cast is the whole conversion.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return KeyStroke{static_cast<std::uint8_t>(qtKey), shift};
  // Qt names the other printable keys by their ASCII character; the event's
  // text is preferred where it is one printable character (it shows what the
  // layout really typed).
  char16_t character = 0;
  // Empty text, several characters or a control character (often what Ctrl produces) fail this
  // test, and the key code is used instead.
  if (text.size() == 1 && text[0].unicode() >= 0x21 && text[0].unicode() <= 0x7E) {
    character = text[0].unicode();
  } else if (qtKey >= 0x21 && qtKey <= 0x7E) {
    character = static_cast<char16_t>(qtKey);
  }
  if (character != 0) {
    if (auto stroke = JisKeyForCharacter(character)) {
      // A digit keeps the Shift the user held; punctuation implies its own.
      if (character >= u'0' && character <= u'9') stroke->shift = shift;
      return stroke;
    }
  }
  return std::nullopt;
}

std::optional<KeyStroke> VirtualKeyFromEvent(const QKeyEvent& event) {
  return VirtualKeyFromQtKey(event.key(), event.modifiers(), event.text());
}

char32_t LayoutCharacterOf(const QKeyEvent& event) {
  // Latin-1 key symbols are their characters; X gives the symbol of the
  // Shift level whatever Ctrl and Alt do.
  const quint32 symbol = event.nativeVirtualKey();
  if (symbol >= 0x20 && symbol <= 0x7E) return symbol;
  // With Ctrl or Alt held the text may not be what the key types alone, so the character counts as
  // unknown.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  const QString text = event.text();
  if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() <= 0x7E) return text[0].unicode();
  return 0;
}

}  // namespace taruvo
