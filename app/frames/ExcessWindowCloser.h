// Closes the child windows beyond the limit of open mail windows, the least
// recently used of the workspace list first to go.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "appcore/workspace/CWSData.h"
#include "appcore/workspace/CWSList.h"

namespace taruvo {

// The workspace list's view of window-state records: a record's frame is the
// CTaruvoChildWnd showing it.
class RecordWindowLookup : public WorkspaceWindowLookup {
 public:
  using Find_ = std::function<CWSData*(std::uint32_t id)>;
  explicit RecordWindowLookup(Find_ find) : m_find(std::move(find)) {}

  const WorkspaceWindowState* Find(std::uint32_t id) const override;
  CWSData* Record(std::uint32_t id) const { return m_find(id); }

 private:
  Find_ m_find;
  mutable std::map<std::uint32_t, WorkspaceWindowState> m_states;
};

// Returns how many windows were closed. Afterwards the idle work runs up to
// ten rounds (`idlePass`, when given, answers whether it ran and wants
// another), and then the keys typed meanwhile are dropped, whether or not a
// window closed.
int CloseExcessWindows(const CWSList& list, const RecordWindowLookup& records, int maxWindows,
                       const std::function<bool()>& idlePass = {});

// Delivers what is waiting for delivery now, dropping the key events among
// it: keys typed while the program was busy reach no window.
void DropPendingKeys();

}  // namespace taruvo
