/*
 * Holds one address book entry, keeps a code page 932 key beside both its group and its name, and
 * gives the orders by which entries are sorted and searched. A key is made when its text is set,
 * so a comparison need not build it again. Loading goes through the same setters, which is why the
 * keys are not stored. CompareInOrder chains the three field comparisons, and its column picks
 * which of them decides first.
 */
#include "addressbook/CWhosWhoData.h"

#include "addressbook/Cp932Key.h"
#include "foundation/text/MailAddressText.h"
#include "foundation/text/TextCompare.h"
#include "platform/archive/CArchive.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CWhosWhoData, CObject, 0)

CWhosWhoData::CWhosWhoData(std::u16string_view group, std::u16string_view name, std::u16string_view address)
    : address(address) {
  SetGroup(group);
  SetName(name);
}

void CWhosWhoData::SetGroup(std::u16string_view group) {
  m_group = std::u16string(group);
  m_groupKey = MakeCp932Key(m_group, &m_groupLossy);
}

void CWhosWhoData::SetName(std::u16string_view name) {
  m_name = std::u16string(name);
  m_nameKey = MakeCp932Key(m_name, &m_nameLossy);
}

void CWhosWhoData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The current schema is written whatever schema the entry was read with, so an older address
    // has to be converted before a save; CWhosWhoList::Load does that. The fields carry no tags,
    // so the reading branch must take them in exactly this order.
    ar.WriteU16(kSchema);
    ar.WriteString(m_group);
    ar.WriteString(m_name);
    ar.WriteString(address);
    ar.WriteString(memo);
    return;
  }
  m_loadedSchema = ar.ReadU16();
  const std::u16string group = ar.ReadString();
  const std::u16string name = ar.ReadString();
  address = ar.ReadString();
  // Schemas 0 and 1 had no memo.
  memo = m_loadedSchema >= 2 ? ar.ReadString() : std::u16string();
  SetGroup(group);
  SetName(name);
  marked = false;
}

namespace {

int CompareWhosWhoField(const std::string& keyA, bool lossyA, const std::u16string& textA, const std::string& keyB,
                        bool lossyB, const std::u16string& textB) {
  const int byKey = CompareNoCaseAnsi(keyA, keyB);
  if (byKey != 0) return byKey;
  // Identical keys that stand for different characters: the texts decide,
  // so that the order stays total.
  if (lossyA || lossyB) return textA.compare(textB) < 0 ? -1 : (textA == textB ? 0 : 1);
  return 0;
}

}  // namespace

int CWhosWhoData::CompareGroup(const CWhosWhoData& a, const CWhosWhoData& b) {
  return CompareWhosWhoField(a.m_groupKey, a.m_groupLossy, a.m_group, b.m_groupKey, b.m_groupLossy, b.m_group);
}

int CWhosWhoData::CompareName(const CWhosWhoData& a, const CWhosWhoData& b) {
  return CompareWhosWhoField(a.m_nameKey, a.m_nameLossy, a.m_name, b.m_nameKey, b.m_nameLossy, b.m_name);
}

int CWhosWhoData::CompareAddress(const CWhosWhoData& a, const CWhosWhoData& b) {
  return CompareMailAddresses(a.address, b.address);
}

int CWhosWhoData::CompareInOrder(const CWhosWhoData& a, const CWhosWhoData& b, int column) {
  using Field = int (*)(const CWhosWhoData&, const CWhosWhoData&);
  static constexpr Field kGroupOrder[] = {CompareGroup, CompareName, CompareAddress};
  static constexpr Field kNameOrder[] = {CompareName, CompareAddress, CompareGroup};
  static constexpr Field kAddressOrder[] = {CompareAddress, CompareGroup, CompareName};
  const Field* order = column == 0 ? kGroupOrder : column == 1 ? kNameOrder : kAddressOrder;
  for (int i = 0; i < 3; ++i) {
    // With column 1, two entries of the same name are placed by address, and by group only when
    // the addresses compare equal too. A result of 0 means that all three fields tie.
    const int result = order[i](a, b);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace taruvo
