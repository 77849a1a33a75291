// The one-key browsing bindings (BROWSKEY.DAB): a key, or a wheel notch,
// with its modifiers, bound to a sequence of browsing codes for any pane or
// one for each pane. Looked up on every key-down and wheel notch of a mail
// window; the defaults serve when the file is missing or damaged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/archive/CObject.h"

namespace taruvo {

// Modifier bits of a binding.
inline constexpr uint8_t kOneKeyShift = 0x10, kOneKeyCtrl = 0x08, kOneKeyAlt = 0x04;
// The wheel's pseudo keys: a notch away from the user, and towards.
inline constexpr uint8_t kOneKeyWheelUp = 134, kOneKeyWheelDown = 135;

class CTBKCustomizeData : public CObject {
  TARUVO_DECLARE_SERIAL(CTBKCustomizeData)

 public:
  // The sequences a pane runs with the per-pane flag set.
  enum Pane { kTitlePane = 0, kTextPane = 1, kIconPane = 2 };
  // A sequence keeps at most this many codes: the keys page offers 93
  // codes, and a file with longer runs is damaged or hostile. The codes
  // beyond are read and dropped.
  static constexpr size_t kMaxCodes = 1024;
  // The obsolete code every sequence loses at load.
  static constexpr uint32_t kObsoleteCode = 32000;

  CTBKCustomizeData() = default;
  // Shift is dropped when a character is given (a character says it already).
  CTBKCustomizeData(uint8_t modifiers, uint8_t character, uint8_t virtualKey);
  void Serialize(CArchive& ar) override;

  bool PerPane() const { return (m_flags & 1) != 0; }
  // The sequence a key runs: the common one, or with the per-pane flag the
  // pane's.
  const std::vector<uint32_t>& SequenceFor(Pane pane) const;

  uint8_t m_modifiers = 0;
  uint8_t m_character = 0;   // 0x20-0x60 or 0x7B-0x7E; 0 for a named key
  uint8_t m_virtualKey = 0;  // a named key's virtual key; 0 for a character
  uint8_t m_flags = 0;       // bit 0: per-pane sequences
  std::vector<uint32_t> m_common, m_title, m_text, m_icon;
};

class CTBKCustomizeList : public CObject {
  TARUVO_DECLARE_SERIAL(CTBKCustomizeList)

 public:
  static constexpr std::u16string_view kFileName = u"BROWSKEY.DAB";
  static constexpr std::u16string_view kLabel = u"OneKeyの設定";

  void Serialize(CArchive& ar) override;
  // Deep copy, loaded word included.
  void Copy(const CTBKCustomizeList& source);

  // The first binding of the character (not 0), Shift ignored on both sides.
  const CTBKCustomizeData* FindCharBinding(uint8_t modifiers, uint8_t character) const;
  // The first binding of a named key with exactly these modifiers.
  const CTBKCustomizeData* FindKeyBinding(uint8_t modifiers, uint8_t virtualKey) const;
  // The binding of a key-down: a key that types a character goes by its
  // character, any other key by its virtual key. keyToChar is SETTING.DAT's
  // KeyToChar: with 1 the character is layoutChar, what the keyboard layout
  // types with that key and Shift (0 when the window system did not say;
  // then the program's own table, the JIS layout, stands in), and a modifier
  // or lock key alone never finds a binding; with any other value the
  // character comes from the program's own table.
  const CTBKCustomizeData* FindKey(uint8_t modifiers, uint32_t virtualKey, int32_t keyToChar,
                                   char32_t layoutChar = 0) const;

  // The eight built-in bindings (loaded word 0).
  static std::unique_ptr<CTBKCustomizeList> MakeDefault();

  std::vector<std::unique_ptr<CTBKCustomizeData>> m_bindings;
  uint32_t m_loaded = 0;  // 1 when read from the file
};

// After a load: every sequence loses the obsolete code; bindings of a
// lower-case letter and bindings with nothing to run are dropped.
void CleanUpBrowseKeys(CTBKCustomizeList& list);

// Lets archives create the binding classes by name.
void RegisterBrowseKeyClasses();

// BROWSKEY.DAB in the data folder, cleaned up; the defaults when it is
// missing or damaged in both generations (damage is told through the
// current prompt under the name "OneKeyの設定").
std::unique_ptr<CTBKCustomizeList> LoadBrowseKeys(const std::filesystem::path& dataFolder);
[[nodiscard]] bool SaveBrowseKeys(const std::filesystem::path& dataFolder, const CTBKCustomizeList& list);

}  // namespace taruvo
