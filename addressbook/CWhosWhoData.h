// One person of the Rid'o Zed address book: group, display name, mail
// address and memo, with the code page 932 keys its orders compare by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/archive/CObject.h"

namespace taruvo {

class CWhosWhoData : public CObject {
  TARUVO_DECLARE_SERIAL(CWhosWhoData)

 public:
  // The entry schema this build writes.
  static constexpr uint16_t kSchema = 4;

  CWhosWhoData() = default;
  CWhosWhoData(std::u16string_view group, std::u16string_view name, std::u16string_view address);

  const std::u16string& Group() const { return m_group; }
  const std::u16string& Name() const { return m_name; }
  // Each re-derives the field's key.
  void SetGroup(std::u16string_view group);
  void SetName(std::u16string_view name);

  void Serialize(CArchive& ar) override;
  // The entry schema the entry was read with (kSchema for new entries).
  uint16_t LoadedSchema() const { return m_loadedSchema; }

  // Field comparisons: the code page 932 keys (CompareNoCaseAnsi), and where
  // a key had to substitute characters the UTF-16 texts decide between equal
  // keys; addresses by CompareMailAddresses.
  static int CompareGroup(const CWhosWhoData& a, const CWhosWhoData& b);
  static int CompareName(const CWhosWhoData& a, const CWhosWhoData& b);
  static int CompareAddress(const CWhosWhoData& a, const CWhosWhoData& b);
  // The orders of the list's columns: 0 group, name, address; 1 name,
  // address, group; any other value address, group, name.
  static int CompareInOrder(const CWhosWhoData& a, const CWhosWhoData& b, int column);

  std::u16string address;  // one text, possibly several addresses with commas
  std::u16string memo;
  // Carries a set of entries between the dialogs' steps; never stored.
  bool marked = false;

 private:
  std::u16string m_group;
  std::string m_groupKey;
  bool m_groupLossy = false;
  std::u16string m_name;
  std::string m_nameKey;
  bool m_nameLossy = false;
  uint16_t m_loadedSchema = kSchema;
};

}  // namespace taruvo
