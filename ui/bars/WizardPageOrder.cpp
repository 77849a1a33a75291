// Finding the nearest enabled wizard page.
#include "ui/bars/WizardPageOrder.h"

namespace taruvo {

// Turns page ids into positions in the list and walks from there to the nearest page that is on.
// Ids are compared one by one, so with a duplicate id the first entry answers for both.
int WizardPageOrder::IndexOf(int pageId) const {
  for (std::size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i].id == pageId) return static_cast<int>(i);
  return -1;
}

bool WizardPageOrder::SetEnabled(int pageId, bool enabled) {
  const int i = IndexOf(pageId);
  if (i < 0) return false;
  m_pages[static_cast<std::size_t>(i)].enabled = enabled;
  return true;
}

bool WizardPageOrder::IsEnabled(int pageId) const {
  const int i = IndexOf(pageId);
  return i >= 0 && m_pages[static_cast<std::size_t>(i)].enabled;
}

std::optional<int> WizardPageOrder::FindNextEnabled(int pageId) const {
  const int i = IndexOf(pageId);
  if (i < 0) return std::nullopt;
  // With pages 10, 11 and 12 and 11 off, the search from 10 starts at index 1, skips it and
  // returns 12.
  for (std::size_t k = static_cast<std::size_t>(i) + 1; k < m_pages.size(); ++k)
    if (m_pages[k].enabled) return m_pages[k].id;
  return std::nullopt;
}

std::optional<int> WizardPageOrder::FindPrevEnabled(int pageId) const {
  // An unknown id gives -1, so k starts at -2 and the loop never runs.
  for (int k = IndexOf(pageId) - 1; k >= 0; --k)
    if (m_pages[static_cast<std::size_t>(k)].enabled) return m_pages[static_cast<std::size_t>(k)].id;
  return std::nullopt;
}

}  // namespace taruvo
