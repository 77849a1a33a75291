// The most-recent-first history list and its archive form.
#include "foundation/containers/CHistoryStringArray.h"

#include <algorithm>

#include "platform/archive/ArchiveLists.h"
#include "platform/archive/CArchive.h"

namespace taruvo {

TARUVO_IMPLEMENT_DYNCREATE(CHistoryStringArray, CObject)

int CHistoryStringArray::Select(std::u16string_view text) {
  auto it = std::find(m_strings.begin(), m_strings.end(), text);
  if (it != m_strings.end()) {
    // The entry found keeps its place; just the current index moves.
    m_current = static_cast<int>(it - m_strings.begin());
    return m_current;
  }
  m_strings.insert(m_strings.begin(), std::u16string(text));
  m_current = 0;
  return -1;
}

int CHistoryStringArray::Remove(std::u16string_view text) {
  auto it = std::find(m_strings.begin(), m_strings.end(), text);
  if (it == m_strings.end()) return -1;
  const int index = static_cast<int>(it - m_strings.begin());
  // With three entries and the last one current, any removal moves the index from 2 to 1; removing
  // a sole current entry leaves -1.
  m_strings.erase(it);
  // The index stays as it is (callers select the entry they want next) unless
  // it now lies past the last entry.
  if (m_current >= static_cast<int>(m_strings.size())) --m_current;
  return index;
}

void CHistoryStringArray::Trim(int maximum) {
  const int size = static_cast<int>(m_strings.size());
  // A negative maximum counts as 0, and one past the size trims nothing.
  const int kept = std::clamp(maximum, 0, size);
  if (kept == size) return;
  if (m_current >= kept && m_current < size) {
    // Taken out before the resize destroys it: of five entries with index 4 current, Trim(3) keeps
    // 0 to 2 and puts the old entry 4 at index 3.
    std::u16string current = std::move(m_strings[m_current]);
    m_strings.resize(kept);
    m_strings.push_back(std::move(current));
    m_current = kept;
  } else {
    m_strings.resize(kept);
  }
}

void CHistoryStringArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteStringArray(ar, m_strings);
    // An index of -1 is written as 0xFFFF and reads back as -1.
    ar.WriteU16(static_cast<uint16_t>(m_current & 0xFFFF));
  } else {
    m_strings = ReadStringArray(ar);
    m_current = ar.ReadI16();
  }
}

}  // namespace taruvo
