// The order of a wizard's pages and which of them are switched on: Back and
// Next go to the nearest page that is on, skipping the others both ways.
#pragma once

#include <optional>
#include <vector>

namespace taruvo {

class WizardPageOrder {
 public:
  void Add(int pageId, bool enabled = true) { m_pages.push_back({pageId, enabled}); }
  // False when no page has the id.
  bool SetEnabled(int pageId, bool enabled);
  bool IsEnabled(int pageId) const;
  // The id of the nearest enabled page after (before) the page with this id.
  std::optional<int> FindNextEnabled(int pageId) const;
  std::optional<int> FindPrevEnabled(int pageId) const;
  int IndexOf(int pageId) const;
  int Count() const { return static_cast<int>(m_pages.size()); }
  int IdAt(int index) const { return m_pages[static_cast<std::size_t>(index)].id; }

 private:
  struct Page {
    int id;
    bool enabled;
  };
  std::vector<Page> m_pages;
};

}  // namespace taruvo
