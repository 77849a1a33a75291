// Closes the child windows beyond the limit of open mail windows, least
// recently used first to go, by the workspace list's order of use.
#pragma once

#include <cstdint>
#include <vector>

#include "app/core/WorkspaceWindows.h"

namespace taruvo {

// `ids` is the workspace list, most recently used first; a record's frame is
// the CTaruvoChildWnd showing it. Returns how many windows were closed.
int CloseExcessWindows(const std::vector<std::uint32_t>& ids, const WorkspaceLookup& lookup, int maxWindows);

}  // namespace taruvo
