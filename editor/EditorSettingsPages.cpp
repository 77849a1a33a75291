// The checks and conversions of the editor settings pages.
#include "editor/EditorSettingsPages.h"

#include <algorithm>
#include <limits>

#include "editor/EditCommandCodes.h"

namespace taruvo {
namespace {

// Holds the logic behind the settings pages, apart from any window code. The check functions
// return the first problem found, or nothing when the values can be taken. Small conversions turn
// stored numbers into page choices and back. KeyPageModel edits the bindings in m_list directly: a
// binding is created when its first command is assigned and dropped when its last one is removed,
// so the references it hands out end with the binding.
std::u16string PageNumberText(int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::vector<KeyPageModel::Key> MakeKeyTable() {
  std::vector<KeyPageModel::Key> keys = {
      {0x08, u"BackSpace"}, {0x09, u"Tab"},      {0x0D, u"Enter"}, {0x1B, u"Esc"}, {0x20, u"(スペース)"},
      {0x21, u"PageUp"},    {0x22, u"PageDown"}, {0x23, u"End"},   {0x24, u"Home"}, {0x25, u"←"},
      {0x26, u"↑"},         {0x27, u"→"},        {0x28, u"↓"},     {0x2D, u"Insert"}, {0x2E, u"Delete"},
  };
  for (char16_t c = u'0'; c <= u'9'; ++c) keys.push_back({static_cast<uint8_t>(c), std::u16string(1, c)});
  for (char16_t c = u'A'; c <= u'Z'; ++c) keys.push_back({static_cast<uint8_t>(c), std::u16string(1, c)});
  for (int i = 0; i <= 9; ++i) {
    // Keypad digits run from 0x60 to 0x69; the function keys below run from 0x70 for F1 to 0x7B
    // for F12.
    keys.push_back({static_cast<uint8_t>(0x60 + i), u"Num " + std::u16string(1, static_cast<char16_t>(u'0' + i))});
  }
  keys.push_back({0x6A, u"Num *"});
  keys.push_back({0x6B, u"Num +"});
  keys.push_back({0x6D, u"Num -"});
  keys.push_back({0x6E, u"Num ."});
  keys.push_back({0x6F, u"Num /"});
  for (int i = 1; i <= 12; ++i) keys.push_back({static_cast<uint8_t>(0x70 + i - 1), u"F" + PageNumberText(i)});
  return keys;
}

}  // namespace

std::u16string RangeMessage(int32_t low, int32_t high) {
  return PageNumberText(low) + u" から " + PageNumberText(high) + u" までの整数を入力してください。";
}

std::optional<SettingsPageProblem> CheckFormPage(std::optional<int32_t> columns, std::optional<int32_t> margin) {
  // Each field is read, then held to its range, in the page's order.
  if (!columns) return SettingsPageProblem{std::u16string(kIntegerMessage), 1568};
  if (*columns < 32 || *columns > 78) return SettingsPageProblem{RangeMessage(32, 78), 1568};
  if (!margin) return SettingsPageProblem{std::u16string(kIntegerMessage), 1245};
  if (*margin < 0 || *margin > 8) return SettingsPageProblem{RangeMessage(0, 8), 1245};
  // Both fields may be in range and still fail together: 74 and 4 make 78 and pass, 75 and 4 make
  // 79 and do not.
  if (*columns + *margin > 78) return SettingsPageProblem{std::u16string(kColumnsAndMarginMessage), 1568};
  return std::nullopt;
}

std::optional<SettingsPageProblem> CheckInputPage(bool autoSave, std::optional<int32_t> interval,
                                                  std::optional<int32_t> wheelAmount) {
  if (!wheelAmount) return SettingsPageProblem{std::u16string(kIntegerMessage), 1719};
  if (*wheelAmount < 1 || *wheelAmount > 32767) return SettingsPageProblem{RangeMessage(1, 32767), 1719};
  if (!interval) return SettingsPageProblem{std::u16string(kIntegerMessage), 1689};
  // The range counts only while autosave is on: an interval of 0 passes with it off, but a missing
  // number is refused either way.
  if (autoSave && (*interval < 5 || *interval > 300)) {
    return SettingsPageProblem{std::u16string(kAutoSaveIntervalMessage), 1689};
  }
  return std::nullopt;
}

WheelChoice SplitWheelSetting(int32_t setting) {
  // The setting comes from SETTING.DAT as written; the most negative number
  // has no positive counterpart, so its amount is the largest one.
  const int64_t magnitude = setting < 0 ? -static_cast<int64_t>(setting) : setting;
  // The sign carries the unit: -3 becomes amount 3 with unit 1, and 3 becomes amount 3 with unit
  // 0.
  return {static_cast<int32_t>(std::min<int64_t>(magnitude, std::numeric_limits<int32_t>::max())), setting < 0 ? 1 : 0};
}

// Reverses SplitWheelSetting. An amount of 0 loses its unit, since 0 has no sign to carry it.
int32_t JoinWheelSetting(const WheelChoice& choice) { return choice.unit == 1 ? -choice.amount : choice.amount; }

// Any value other than 0 or 1, negative ones included, shows as choice 2.
int32_t TabChoiceIndex(int32_t tab) { return tab == 0 || tab == 1 ? tab : 2; }

const std::vector<KeyPageModel::Key>& KeyPageModel::Keys() {
  static const std::vector<Key> keys = MakeKeyTable();
  return keys;
}

const std::vector<uint16_t>& KeyPageModel::CommandCodes() {
  // The order is the list's own, with 10400 ahead of 10300. A code added here needs a name in
  // editcmd::CommandName too, or its label is question marks.
  static const std::vector<uint16_t> codes = {10,    80,    90,    100,   110,   120,   130,   200,   210,
                                              220,   230,   300,   310,   400,   410,   420,   430,   440,
                                              450,   460,   500,   510,   10000, 10010, 10015, 10020, 10030,
                                              10040, 10100, 10110, 10120, 10200, 10210, 10400, 10300, 10310,
                                              10320, 10330, 20000, 20010, 20020, 20040, 20050, 20060};
  return codes;
}

std::u16string KeyPageModel::CommandLabel(uint16_t code) {
  const std::u16string_view name = editcmd::CommandName(code);
  return name.empty() ? std::u16string(u"???") : std::u16string(name);
}

// Shift and Ctrl with 0x41 give "Shift+Ctrl+A"; a key outside the table leaves just "Shift+Ctrl+".
std::u16string KeyPageModel::BindingName(uint8_t modifiers, uint8_t key) {
  std::u16string name;
  if (modifiers & kKeyShift) name += u"Shift+";
  if (modifiers & kKeyCtrl) name += u"Ctrl+";
  if (modifiers & kKeyAlt) name += u"Alt+";
  for (const Key& known : Keys()) {
    if (known.code == key) return name + known.name;
  }
  return name;
}

// Orders by key, then modifiers, and leaves m_list as it is. The pointers are borrowed from the
// list and end with their bindings.
std::vector<const CTediKeyCustomizeData*> KeyPageModel::SortedBindings() const {
  std::vector<const CTediKeyCustomizeData*> sorted;
  for (const auto& binding : m_list.m_bindings) {
    // Before the first one that is greater: equal ones keep their order.
    auto at = std::upper_bound(sorted.begin(), sorted.end(), binding.get(), [](const auto* a, const auto* b) {
      return a->m_key != b->m_key ? a->m_key < b->m_key : a->m_modifiers < b->m_modifiers;
    });
    sorted.insert(at, binding.get());
  }
  return sorted;
}

// Modifiers must match exactly, not just overlap; of duplicates the first is found.
CTediKeyCustomizeData* KeyPageModel::Find(uint8_t modifiers, uint8_t key) const {
  for (const auto& binding : m_list.m_bindings) {
    if (binding->m_modifiers == modifiers && binding->m_key == key) return binding.get();
  }
  return nullptr;
}

CTediKeyCustomizeData& KeyPageModel::Assign(uint8_t modifiers, uint8_t key, uint16_t command) {
  CTediKeyCustomizeData* binding = Find(modifiers, key);
  if (binding == nullptr) {
    m_list.m_bindings.push_back(std::make_unique<CTediKeyCustomizeData>(modifiers, key, std::vector<uint16_t>{}));
    binding = m_list.m_bindings.back().get();
  }
  // Appends rather than replaces, so assigning again to the same key builds a sequence of
  // commands.
  binding->m_commands.push_back(command);
  return *binding;
}

bool KeyPageModel::Move(CTediKeyCustomizeData& binding, size_t index, bool up) {
  std::vector<uint16_t>& commands = binding.m_commands;
  // Refuses a move past either end: index 0 up, or the last index down. An empty sequence refuses
  // every index.
  if (index >= commands.size() || (up && index == 0) || (!up && index + 1 >= commands.size())) return false;
  std::swap(commands[index], commands[up ? index - 1 : index + 1]);
  return true;
}

// True means the binding has been destroyed, and the caller's reference with it.
bool KeyPageModel::DropIfEmpty(CTediKeyCustomizeData& binding) {
  if (!binding.m_commands.empty()) return false;
  auto& bindings = m_list.m_bindings;
  // Compares addresses, not keys, so another binding of the same key and modifiers stays.
  bindings.erase(std::remove_if(bindings.begin(), bindings.end(), [&](const auto& b) { return b.get() == &binding; }),
                 bindings.end());
  return true;
}

bool KeyPageModel::Remove(CTediKeyCustomizeData& binding, size_t index) {
  // An index past the end removes no command, but a binding that is already empty is still
  // dropped.
  if (index < binding.m_commands.size()) {
    binding.m_commands.erase(binding.m_commands.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return DropIfEmpty(binding);
}

// Clearing first means the binding itself goes too, so a binding from this list must not be used
// afterwards.
bool KeyPageModel::RemoveAll(CTediKeyCustomizeData& binding) {
  binding.m_commands.clear();
  return DropIfEmpty(binding);
}

}  // namespace taruvo
