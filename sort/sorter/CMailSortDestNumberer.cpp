/*
 * Numbers destination names by their index in one shared vector, searched under the mutex, while
 * per-thread caches answer repeated spellings without locking.
 */
#include "sort/sorter/CMailSortDestNumberer.h"

#include "sort/rules/MailboxNameCompare.h"

namespace taruvo {

// Search and append share one lock, so two threads cannot both add the same new name.
uint32_t CMailSortDestNumberer::GetNumber(std::u16string_view name) {
  std::lock_guard lock(m_mutex);
  for (size_t i = 0; i < m_names.size(); ++i) {
    if (SameMailboxName(m_names[i], name)) return static_cast<uint32_t>(i);
  }
  m_names.emplace_back(name);
  return static_cast<uint32_t>(m_names.size() - 1);
}

uint32_t CMailSortDestNumberer::LocalNumbers::GetNumber(std::u16string_view name) {
  if (const auto known = m_known.find(name); known != m_known.end()) return known->second;
  const uint32_t number = m_numberer.GetNumber(name);
  m_known.emplace(name, number);
  return number;
}

std::vector<std::u16string> CMailSortDestNumberer::Names() const {
  std::lock_guard lock(m_mutex);
  return m_names;
}

// Numbers already held in a LocalNumbers cache are not dropped here.
void CMailSortDestNumberer::Clear() {
  std::lock_guard lock(m_mutex);
  m_names.clear();
}

}  // namespace taruvo
