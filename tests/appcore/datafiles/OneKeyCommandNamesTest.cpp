// The keys page's lists: 93 codes with their labels in order and "???" for
// others; 97 keys; display names with their modifiers.
#include "appcore/datafiles/OneKeyCommandNames.h"

#include <gtest/gtest.h>

#include <set>

#include "appcore/datafiles/CTBKCustomizeList.h"

namespace taruvo::test {
namespace {

// Pins the command table and the key table by size, by chosen rows and by lookups. Key rows are
// read by position, so their order matters as much as their content. Display names are built from
// modifier bits plus either a character or a virtual key.
TEST(OneKeyCommandNamesTest, CodesAndLabels) {
  ASSERT_EQ(OneKeyCommands().size(), 93u);
  EXPECT_EQ(OneKeyCommands().front().code, 0u);
  EXPECT_EQ(OneKeyCommands().back().code, 120600u);
  std::set<uint32_t> codes;
  // insert returns false in second for a code already in the set, so a duplicate fails here and is
  // printed.
  for (const OneKeyCommand& c : OneKeyCommands()) EXPECT_TRUE(codes.insert(c.code).second) << c.code;
  EXPECT_EQ(OneKeyCommandName(20100), u"[テキスト]ページダウン,最後なら...");
  EXPECT_EQ(OneKeyCommandName(101003), u"[テキスト表示]フォント4");
  EXPECT_EQ(OneKeyCommandName(32000), u"???");
  EXPECT_EQ(OneKeyCommandName(1), u"???");
}

TEST(OneKeyCommandNamesTest, KeysAndTheirDisplayNames) {
  ASSERT_EQ(OneKeyKeys().size(), 97u);
  EXPECT_EQ(OneKeyKeys()[0].name, u"(スペース)");
  EXPECT_EQ(OneKeyKeys()[64].character, 0x60);
  EXPECT_EQ(OneKeyKeys()[65].character, 0x7B);
  EXPECT_EQ(OneKeyKeys()[69].name, u"BackSpace");
  EXPECT_EQ(OneKeyKeys().back().name, u"ホイール↓");
  struct Case {
    uint8_t modifiers, character, virtualKey;
    std::u16string_view name;
  };
  // Each case sets either the character or the virtual key and leaves the other zero.
  const Case cases[] = {
      {0, 'N', 0, u"N"},
      {kOneKeyShift | kOneKeyCtrl | kOneKeyAlt, 0, 0x74, u"Shift+Ctrl+Alt+F5"},
      {kOneKeyCtrl, ' ', 0, u"Ctrl+(スペース)"},
      {kOneKeyCtrl, 0, kOneKeyWheelUp, u"Ctrl+ホイール↑"},
      {0, 0, 37, u"←"},
      {0, '~', 0, u"~"},
  };
  for (const Case& c : cases) EXPECT_EQ(OneKeyDisplayName(c.modifiers, c.character, c.virtualKey), c.name);
}

}  // namespace
}  // namespace taruvo::test
