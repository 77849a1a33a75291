// The editor's key map: bindings from a modifier set and a virtual-key code
// to a sequence of command codes, kept in EDITKEY.DAB, and the dispatch of a
// key press through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/archive/CObject.h"

namespace taruvo {

class CTediEditor;

// Modifier bits of a binding.
constexpr uint8_t kKeyShift = 0x10, kKeyCtrl = 0x08, kKeyAlt = 0x04;

class CTediKeyCustomizeData : public CObject {
  TARUVO_DECLARE_SERIAL(CTediKeyCustomizeData)
 public:
  CTediKeyCustomizeData() = default;
  CTediKeyCustomizeData(uint8_t modifiers, uint8_t key, std::vector<uint16_t> commands)
      : m_modifiers(modifiers), m_key(key), m_commands(std::move(commands)) {}
  void Serialize(CArchive& ar) override;

  uint8_t m_modifiers = 0;
  uint8_t m_key = 0;
  std::vector<uint16_t> m_commands;
};

class CTediKeyCustomizeList : public CObject {
  TARUVO_DECLARE_SERIAL(CTediKeyCustomizeList)
 public:
  static constexpr std::u16string_view kFileName = u"EDITKEY.DAB";
  static constexpr std::u16string_view kLabel = u"内蔵エディタキー設定";

  void Serialize(CArchive& ar) override;
  // Deep copy, loaded flag included.
  void Copy(const CTediKeyCustomizeList& source);
  // The first binding of these modifiers and key, or null.
  const CTediKeyCustomizeData* FindBinding(uint8_t modifiers, uint8_t key) const;
  // The 37 bindings of a new installation (loaded flag 0).
  static std::unique_ptr<CTediKeyCustomizeList> MakeDefault();

  std::vector<std::unique_ptr<CTediKeyCustomizeData>> m_bindings;
  uint32_t m_loaded = 0;  // 1 when read from the file
};

// Lets archives create the key map classes by name.
void RegisterEditorClasses();

// EDITKEY.DAB in the data folder, or the defaults when it is missing or
// damaged (damage is told through the current prompt).
std::unique_ptr<CTediKeyCustomizeList> LoadEditKeyMap(const std::filesystem::path& dataFolder);
[[nodiscard]] bool SaveEditKeyMap(const std::filesystem::path& dataFolder, const CTediKeyCustomizeList& list);

// Runs the binding of a key press (modifiers as above, key a virtual-key
// code) on an editor; false when the key is not handled: keys above 255,
// keys that type characters (without Ctrl or Alt), keys without a binding.
bool DispatchEditKey(CTediEditor& editor, const CTediKeyCustomizeList& keyMap, uint8_t modifiers, uint32_t key);

}  // namespace taruvo
