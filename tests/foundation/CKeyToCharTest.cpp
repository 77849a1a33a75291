/*
 * Checks the mapping between virtual keys and characters on the Japanese layout in both
 * directions. One test looks up chosen keys with and without Shift; the other finds a key for each
 * printable ASCII character and feeds it back through KeyToChar, so the two mappings have to
 * agree.
 */
#include "foundation/CKeyToChar.h"

#include <gtest/gtest.h>

#include "foundation/VirtualKeys.h"

namespace taruvo {
namespace {

TEST(CKeyToChar, MapsKeysOfTheJapaneseLayout) {
  const CKeyToChar table;
  struct Case {
    const char* name;
    std::uint8_t key;
    bool shifted;
    char character;
  };
  // A character of 0 means that the key types nothing, as with F1 or Shift and zero. Numpad keys
  // give the same character with Shift as without.
  const Case kCases[] = {
      {"letter", 'A', false, 'a'},
      {"capital", 'A', true, 'A'},
      {"digit", '7', false, '7'},
      {"shifted digit", '7', true, '\''},
      {"at sign", vk::kOem3, false, '@'},
      {"colon", vk::kOem1, false, ':'},
      {"asterisk", vk::kOem1, true, '*'},
      {"semicolon", vk::kOemPlus, false, ';'},
      {"plus", vk::kOemPlus, true, '+'},
      {"caret", vk::kOem7, false, '^'},
      {"yen key", vk::kOem5, false, '\\'},
      {"underscore", vk::kOem102, true, '_'},
      {"ro key without shift", vk::kOem102, false, '\\'},
      {"numpad digit", static_cast<std::uint8_t>(vk::kNumpad0 + 5), false, '5'},
      {"numpad digit shifted", static_cast<std::uint8_t>(vk::kNumpad0 + 5), true, '5'},
      {"numpad divide", vk::kDivide, true, '/'},
      {"nec equal", vk::kOemNecEqual, false, '='},
      {"space", vk::kSpace, false, ' '},
      {"shifted space", vk::kSpace, true, ' '},
      {"shifted zero types nothing", '0', true, 0},
      {"function key", vk::kF1, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.KeyToChar(c.key, c.shifted), c.character);
  }
}

TEST(CKeyToChar, EveryPrintableCharacterHasOneKeyThatTypesIt) {
  const CKeyToChar table;
  // 32 to 126 are the 95 printable ASCII characters, space included.
  for (char16_t c = 32; c <= 126; ++c) {
    SCOPED_TRACE(static_cast<int>(c));
    const auto key = JisKeyForCharacter(c);
    // Stops here when no key is found, because the optional is dereferenced below.
    ASSERT_TRUE(key.has_value());
    // The ro key without Shift types the same backslash as the yen key.
    EXPECT_EQ(table.KeyToChar(key->virtualKey, key->shift), static_cast<char>(c));
  }
  // Characters outside that range have no key, not even the tab.
  EXPECT_FALSE(JisKeyForCharacter(u'あ').has_value());
  EXPECT_FALSE(JisKeyForCharacter(u'\t').has_value());
}

}  // namespace
}  // namespace taruvo
