// What the editor settings pages check and convert, without their widgets:
// the ranges and the sum of the formatting page, the autosave interval and
// wheel amount of the input page, the split of the wheel setting and the
// tab choice, and the key page's model of the key map being edited.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/CTediKeyCustomizeList.h"

namespace taruvo {

inline constexpr std::u16string_view kColumnsAndMarginMessage =
    u"1行のカラム数とぶら下げマージンは合計で78以下になるように指定してください。";
inline constexpr std::u16string_view kAutoSaveIntervalMessage = u"自動バックアップの間隔は5～300の間で指定してください。";

// A page's refusal: the message and the control (its id) that gets the focus.
struct SettingsPageProblem {
  std::u16string message;
  int control = 0;
};

// A number field whose text is no whole number.
inline constexpr char16_t kIntegerMessage[] = u"整数を入力してください。";
// The range message of a number field that holds a number outside low..high.
std::u16string RangeMessage(int32_t low, int32_t high);

// Formatting page: columns (edit 1568) a number in 32..78, then margin
// (edit 1245) a number in 0..8, and their sum at most 78; nullopt stands
// for a text that is no number.
std::optional<SettingsPageProblem> CheckFormPage(std::optional<int32_t> columns, std::optional<int32_t> margin);
// Input page: wheel amount (edit 1719) a number in 1..32767 and the interval
// (edit 1689) a number (nullopt: no number), with autosave on in 5..300.
std::optional<SettingsPageProblem> CheckInputPage(bool autoSave, std::optional<int32_t> interval,
                                                  std::optional<int32_t> wheelAmount);

// MesEditWheelSetting as the page shows it: the amount, and unit 1 (percent
// of the page's lines) for a negative setting, else 0 (lines); and back.
struct WheelChoice {
  int32_t amount = 3;
  int32_t unit = 0;
};
WheelChoice SplitWheelSetting(int32_t setting);
int32_t JoinWheelSetting(const WheelChoice& choice);
// The tab radio index of MesEditTab: 0, 1, or 2 for anything else.
int32_t TabChoiceIndex(int32_t tab);

// The key page: key names, binding names and the edited key map.
class KeyPageModel {
 public:
  struct Key {
    uint8_t code;
    std::u16string name;
  };
  // The 78 keys of the key list, in its order.
  static const std::vector<Key>& Keys();
  // The 44 command codes of the command list, in its order.
  static const std::vector<uint16_t>& CommandCodes();
  // The name a command shows ("???" for a code without one).
  static std::u16string CommandLabel(uint16_t code);
  // "Shift+", "Ctrl+", "Alt+" (those set, in this order) and the key's name.
  static std::u16string BindingName(uint8_t modifiers, uint8_t key);

  // Edits list, which outlives the model.
  explicit KeyPageModel(CTediKeyCustomizeList& list) : m_list(list) {}

  // The bindings sorted by key and then modifiers, as the bound-key list shows them.
  std::vector<const CTediKeyCustomizeData*> SortedBindings() const;
  // The binding of a key choice, or null.
  CTediKeyCustomizeData* Find(uint8_t modifiers, uint8_t key) const;
  // Appends a command to the binding of the key (made when missing).
  CTediKeyCustomizeData& Assign(uint8_t modifiers, uint8_t key, uint16_t command);
  // Swaps command index with the one above (up) or below; false when it cannot move.
  bool Move(CTediKeyCustomizeData& binding, size_t index, bool up);
  // Removes one command, or all; a binding left empty leaves the list
  // (deleted). True when the binding went.
  bool Remove(CTediKeyCustomizeData& binding, size_t index);
  bool RemoveAll(CTediKeyCustomizeData& binding);

 private:
  bool DropIfEmpty(CTediKeyCustomizeData& binding);
  CTediKeyCustomizeList& m_list;
};

}  // namespace taruvo
