// The toolbar dialog's list.
#include "options/toolbar/ToolBarEditList.h"

#include <algorithm>

namespace taruvo {

// Holds the edited list as ids and converts at both ends: the constructor turns the layout's
// entries into ids, Entries() turns them back into indexes. Insert pulls an index past the end
// back to the end, whereas Remove and Move refuse it. Available is worked out from m_shown on each
// call, so it needs no upkeep after an edit.
ToolBarEditList::ToolBarEditList(const CToolBarCustomizeData& layout) {
  for (int entry : layout.Entries()) m_shown.push_back(CToolBarCustomizeData::GetButtonId(entry));
}

std::vector<std::uint32_t> ToolBarEditList::Available() const {
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < CToolBarCustomizeData::kCatalogueCount; ++i) {
    const std::uint32_t id = CToolBarCustomizeData::GetButtonId(i);
    if (std::find(m_shown.begin(), m_shown.end(), id) == m_shown.end()) ids.push_back(id);
  }
  return ids;
}

bool ToolBarEditList::Insert(std::uint32_t id, std::size_t index) {
  if (m_shown.size() >= static_cast<std::size_t>(CToolBarCustomizeData::kMaxEntries)) return false;
  m_shown.insert(m_shown.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_shown.size())), id);
  return true;
}

std::uint32_t ToolBarEditList::Remove(std::size_t index) {
  // The end line's id serves as the answer for "nothing removed".
  if (index >= m_shown.size()) return kEndId;
  const std::uint32_t id = m_shown[index];
  m_shown.erase(m_shown.begin() + static_cast<std::ptrdiff_t>(index));
  return id;
}

bool ToolBarEditList::Move(std::size_t index, bool up) {
  // The first test also covers an empty list, so the swap below always has two entries.
  if (index >= m_shown.size() || (up && index == 0) || (!up && index + 1 >= m_shown.size())) return false;
  std::swap(m_shown[index], m_shown[up ? index - 1 : index + 1]);
  return true;
}

std::vector<int> ToolBarEditList::Entries() const {
  std::vector<int> entries;
  for (std::uint32_t id : m_shown) entries.push_back(CToolBarCustomizeData::FindButton(id));
  return entries;
}

std::u16string_view ToolBarEditList::Description(std::uint32_t id) {
  if (id == CToolBarCustomizeData::kSeparatorId) return u"ボタンの間に間隔を空ける";
  if (id == CToolBarCustomizeData::kBreakId) return u"ここから下を別のツールバーにする";
  if (id == kEndId) return {};
  const int index = CToolBarCustomizeData::FindButton(id);
  // An id outside the catalogue gives an empty text.
  return index >= 0 ? CToolBarCustomizeData::GetButtonText(index) : std::u16string_view{};
}

}  // namespace taruvo
