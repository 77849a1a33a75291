/*
 * Translates between characters and keys of a fixed JIS layout. JisKeyForCharacter goes from
 * character to key by ranges and a punctuation table; the CKeyToChar constructor runs it over
 * printable ASCII to build the reverse records, then adds the keypad and a few extra keys.
 * KeyToChar scans those records in order, and they do not change after construction.
 */
#include "foundation/CKeyToChar.h"

#include "foundation/VirtualKeys.h"

namespace taruvo {

namespace {

// Bit flags: kBoth is kWithout | kWith, so one AND tests a record against either state.
constexpr std::uint8_t kWithout = 1, kWith = 2, kBoth = 3;

// Punctuation of the JIS layout: character, key, Shift.
struct Punctuation {
  char16_t character;
  std::uint8_t virtualKey;
  bool shift;
};
// Holds the 33 printable ASCII characters that are neither digits nor letters. Shift with the 0
// key has no entry, so KeyToChar('0', true) returns 0.
constexpr Punctuation kJisPunctuation[] = {
    {u' ', vk::kSpace, false},     {u'!', '1', true},           {u'"', '2', true},
    {u'#', '3', true},             {u'$', '4', true},           {u'%', '5', true},
    {u'&', '6', true},             {u'\'', '7', true},          {u'(', '8', true},
    {u')', '9', true},             {u'*', vk::kOem1, true},     {u'+', vk::kOemPlus, true},
    {u',', vk::kOemComma, false},  {u'-', vk::kOemMinus, false}, {u'.', vk::kOemPeriod, false},
    {u'/', vk::kOem2, false},      {u':', vk::kOem1, false},    {u';', vk::kOemPlus, false},
    {u'<', vk::kOemComma, true},   {u'=', vk::kOemMinus, true}, {u'>', vk::kOemPeriod, true},
    {u'?', vk::kOem2, true},       {u'@', vk::kOem3, false},    {u'[', vk::kOem4, false},
    {u'\\', vk::kOem5, false},     {u']', vk::kOem6, false},    {u'^', vk::kOem7, false},
    {u'_', vk::kOem102, true},     {u'`', vk::kOem3, true},     {u'{', vk::kOem4, true},
    {u'|', vk::kOem5, true},       {u'}', vk::kOem6, true},     {u'~', vk::kOem7, true},
};

}  // namespace

// Virtual key codes of digits and letters equal the ASCII digits and capitals, so only lower case
// needs shifting: 'a' and 'A' both give key 'A', the first without Shift.
std::optional<KeyStroke> JisKeyForCharacter(char16_t c) {
  if (c >= u'0' && c <= u'9') return KeyStroke{static_cast<std::uint8_t>(c), false};
  if (c >= u'a' && c <= u'z') return KeyStroke{static_cast<std::uint8_t>(c - u'a' + 'A'), false};
  if (c >= u'A' && c <= u'Z') return KeyStroke{static_cast<std::uint8_t>(c), true};
  for (const Punctuation& p : kJisPunctuation) {
    if (p.character == c) return KeyStroke{p.virtualKey, p.shift};
  }
  return std::nullopt;
}

CKeyToChar::CKeyToChar() {
  for (char16_t c = 32; c <= 126; ++c) {
    if (const auto key = JisKeyForCharacter(c)) {
      m_records.push_back({key->virtualKey, static_cast<std::uint8_t>(c), key->shift ? kWith : kWithout});
    }
  }
  for (std::uint8_t digit = 0; digit <= 9; ++digit) {
    m_records.push_back({static_cast<std::uint8_t>(vk::kNumpad0 + digit),
                         static_cast<std::uint8_t>('0' + digit), kBoth});
  }
  // Second ways to type a character already covered above. The backslash also sits on kOem102,
  // whose shifted state is '_' in the table, and Shift+Space types a space too; JisKeyForCharacter
  // still reports just the table's key for each.
  const KTCI kFixed[] = {
      {vk::kMultiply, '*', kBoth},    {vk::kAdd, '+', kBoth},     {vk::kSeparator, ',', kBoth},
      {vk::kSubtract, '-', kBoth},    {vk::kDecimal, '.', kBoth}, {vk::kDivide, '/', kBoth},
      {vk::kOemNecEqual, '=', kBoth}, {vk::kOem102, '\\', kWithout}, {vk::kSpace, ' ', kWith},
  };
  m_records.insert(m_records.end(), std::begin(kFixed), std::end(kFixed));
}

// For key '2' unshifted, the record for '"' comes first but has only the kWith bit, so the scan
// goes on to the one for '2'; with Shift it stops at '"'.
char CKeyToChar::KeyToChar(std::uint8_t virtualKey, bool shifted) const {
  const std::uint8_t wanted = shifted ? kWith : kWithout;
  for (const KTCI& record : m_records) {
    if (record.virtualKey == virtualKey && (record.shiftStates & wanted) != 0) {
      return static_cast<char>(record.character);
    }
  }
  return 0;
}

}  // namespace taruvo
