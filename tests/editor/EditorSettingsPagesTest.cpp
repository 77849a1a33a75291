// The editor settings pages without widgets: the validation table, the
// wheel and tab conversions, and the key page's names, order and edits as
// they reach EDITKEY.DAB.
#include "editor/EditorSettingsPages.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "editor/EditCommandCodes.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Checks the logic behind the settings pages by calling it directly: which field values are
// refused and with what message, how stored wheel and tab numbers turn into choices on a page, and
// how the key page edits a key map. The key page's model works on the list it is given, so its
// edits are saved by saving that list. The last test follows bindings from assignment through
// ordering and moving to the file, then removes them and checks the file again.
TEST(EditorSettingsPagesTest, ThePagesRefuseWhatTheyMust) {
  struct Case {
    const char* name;
    bool form;
    // Columns and margin, or interval and wheel amount; nullopt: no number.
    std::optional<int32_t> a, b;
    bool autoSave;
    std::u16string message;  // empty: accepted
    // The control the problem is reported for; when two fields are wrong it belongs to the first
    // one checked.
    int control;
  };
  // Columns and margin are also judged together: 78 + 0 and 70 + 8 pass, 72 + 8 = 80 does not, and
  // the columns field gets the blame although each value is in range by itself. The interval's
  // limits count only with autosave on, so 4 passes without it, but an interval that is no number
  // is refused either way. The wheel amount is checked whether autosave is on or not.
  const Case cases[] = {
      {"78 columns, no margin", true, 78, 0, false, u"", 0},
      {"72 columns, margin 8", true, 72, 8, false, std::u16string(kColumnsAndMarginMessage), 1568},
      {"70 columns, margin 8", true, 70, 8, false, u"", 0},
      {"31 columns", true, 31, 0, false, RangeMessage(32, 78), 1568},
      {"79 columns", true, 79, 0, false, RangeMessage(32, 78), 1568},
      {"margin 9", true, 40, 9, false, RangeMessage(0, 8), 1245},
      {"interval 4 with autosave", false, 4, 3, true, std::u16string(kAutoSaveIntervalMessage), 1689},
      {"interval 4 without autosave", false, 4, 3, false, u"", 0},
      {"interval 300 with autosave", false, 300, 3, true, u"", 0},
      {"interval 301 with autosave", false, 301, 3, true, std::u16string(kAutoSaveIntervalMessage), 1689},
      {"wheel amount 0", false, 5, 0, true, RangeMessage(1, 32767), 1719},
      {"wheel amount 32768", false, 5, 32768, false, RangeMessage(1, 32767), 1719},
      {"columns that are no number", true, std::nullopt, 0, false, std::u16string(kIntegerMessage), 1568},
      {"a margin that is no number", true, 40, std::nullopt, false, std::u16string(kIntegerMessage), 1245},
      {"no columns, the margin out of range", true, std::nullopt, 9, false, std::u16string(kIntegerMessage), 1568},
      {"a wheel amount that is no number", false, 5, std::nullopt, false, std::u16string(kIntegerMessage), 1719},
      {"an interval that is no number", false, std::nullopt, 3, false, std::u16string(kIntegerMessage), 1689},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SettingsPageProblem> problem =
        c.form ? CheckFormPage(c.a, c.b) : CheckInputPage(c.autoSave, c.a, c.b);
    if (c.message.empty()) {
      EXPECT_FALSE(problem.has_value());
    } else {
      // An ASSERT leaves the test at once, so the problem is not read when there is none.
      ASSERT_TRUE(problem.has_value());
      EXPECT_EQ(problem->message, c.message);
      EXPECT_EQ(problem->control, c.control);
    }
  }
}

TEST(EditorSettingsPagesTest, WheelAndTabSettingsConvert) {
  EXPECT_EQ(SplitWheelSetting(-25).amount, 25);
  EXPECT_EQ(SplitWheelSetting(-25).unit, 1);
  // The sign of the stored number carries the unit: negative gives unit 1, zero or more unit 0,
  // and the amount is the size without the sign.
  EXPECT_EQ(SplitWheelSetting(3).unit, 0);
  // A damaged SETTING.DAT may hold the most negative number.
  EXPECT_EQ(SplitWheelSetting(std::numeric_limits<int32_t>::min()).amount, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SplitWheelSetting(std::numeric_limits<int32_t>::min()).unit, 1);
  EXPECT_EQ(JoinWheelSetting({3, 0}), 3);
  EXPECT_EQ(JoinWheelSetting({25, 1}), -25);
  // A stored number outside 0 to 2 takes the last choice, so both 7 and -1 give index 2.
  const std::pair<int32_t, int32_t> tabs[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}};
  for (const auto& [tab, index] : tabs) EXPECT_EQ(TabChoiceIndex(tab), index) << tab;
}

TEST(EditorSettingsPagesTest, KeyAndCommandListsHaveTheirNames) {
  ASSERT_EQ(KeyPageModel::Keys().size(), 78u);
  EXPECT_EQ(KeyPageModel::Keys().front().name, u"BackSpace");
  EXPECT_EQ(KeyPageModel::Keys().back().name, u"F12");
  EXPECT_EQ(KeyPageModel::Keys().back().code, 0x7B);
  ASSERT_EQ(KeyPageModel::CommandCodes().size(), 44u);
  for (uint16_t code : KeyPageModel::CommandCodes()) EXPECT_NE(KeyPageModel::CommandLabel(code), u"???") << code;
  EXPECT_EQ(KeyPageModel::CommandLabel(12345), u"???");
  // The modifiers are named in a fixed order, whatever order the flags were combined in.
  EXPECT_EQ(KeyPageModel::BindingName(kKeyCtrl | kKeyShift, 'A'), u"Shift+Ctrl+A");
  EXPECT_EQ(KeyPageModel::BindingName(kKeyAlt, 0x60), u"Alt+Num 0");
  // A code that is not in the key list leaves the name empty after its modifiers.
  EXPECT_EQ(KeyPageModel::BindingName(kKeyShift, 0xFF), u"Shift+");
}

TEST(EditorSettingsPagesTest, AssignedCommandsAreOrderedEditedAndSavedInEditKeyDab) {
  test::TempDir dir;
  auto list = CTediKeyCustomizeList::MakeDefault();
  KeyPageModel model(*list);
  const size_t before = model.SortedBindings().size();
  constexpr uint8_t kF5 = 0x74;
  model.Assign(0, kF5, editcmd::kFormat);
  CTediKeyCustomizeData& shifted = model.Assign(kKeyShift, kF5, editcmd::kReserve);
  // The second command for the same key is appended to the existing binding, which is why three
  // Assign calls add two bindings. The reference taken above stays valid through it.
  model.Assign(kKeyShift, kF5, editcmd::kUndo);
  const auto sorted = model.SortedBindings();
  ASSERT_EQ(sorted.size(), before + 2);
  // F5 comes after every key with a lower code; Shift+F5 right after F5.
  size_t plain = 0;
  for (; plain < sorted.size() && !(sorted[plain]->m_key == kF5 && sorted[plain]->m_modifiers == 0); ++plain) {
  }
  ASSERT_LT(plain + 1, sorted.size());
  EXPECT_EQ(sorted[plain + 1], &shifted);
  // Strictly lower: no other binding of F5 may come before the one without modifiers.
  for (size_t i = 0; i < plain; ++i) EXPECT_LT(sorted[i]->m_key, kF5);
  EXPECT_EQ(shifted.m_commands, (std::vector<uint16_t>{editcmd::kReserve, editcmd::kUndo}));
  EXPECT_TRUE(model.Move(shifted, 1, true));
  // The first command cannot go further up; Move says so with false and leaves the order alone.
  EXPECT_FALSE(model.Move(shifted, 0, true));
  EXPECT_EQ(shifted.m_commands, (std::vector<uint16_t>{editcmd::kUndo, editcmd::kReserve}));

  ASSERT_TRUE(SaveEditKeyMap(dir.Path(), *list));
  auto loaded = LoadEditKeyMap(dir.Path());
  ASSERT_NE(loaded->FindBinding(kKeyShift, kF5), nullptr);
  EXPECT_EQ(loaded->FindBinding(kKeyShift, kF5)->m_commands, shifted.m_commands);

  // Remove tells whether the binding itself went away. Two commands were there, so taking the
  // first leaves one and gives false; taking the last one gives true and the binding is gone. The
  // reference to it must not be used after that.
  EXPECT_FALSE(model.Remove(shifted, 0));
  EXPECT_TRUE(model.Remove(*model.Find(kKeyShift, kF5), 0));
  EXPECT_EQ(model.Find(kKeyShift, kF5), nullptr);
  EXPECT_TRUE(model.RemoveAll(*model.Find(0, kF5)));
  EXPECT_EQ(model.SortedBindings().size(), before);
  // Saved over the first map, so the load must give the new state and not the one with Shift+F5.
  ASSERT_TRUE(SaveEditKeyMap(dir.Path(), *list));
  EXPECT_EQ(LoadEditKeyMap(dir.Path())->FindBinding(kKeyShift, kF5), nullptr);
}

}  // namespace
}  // namespace taruvo
