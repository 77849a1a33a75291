// Choosing windows to reopen and to close by their order of use.
#include "app/core/WorkspaceWindows.h"

#include <algorithm>

namespace taruvo {

std::vector<CWSData*> ChooseWindowsToReopen(const std::vector<std::uint32_t>& ids,
                                            const WorkspaceLookup& lookup, int maxWindows) {
  std::vector<CWSData*> chosen;
  for (std::uint32_t id : ids) {
    CWSData* record = id != 0 ? lookup(id) : nullptr;
    if (!record) continue;
    record->open = 0;
    const bool already = std::find(chosen.begin(), chosen.end(), record) != chosen.end();
    if (!already && static_cast<int>(chosen.size()) < maxWindows) chosen.push_back(record);
  }
  std::reverse(chosen.begin(), chosen.end());
  return chosen;
}

std::vector<CWSData*> ExcessWindows(const std::vector<std::uint32_t>& ids,
                                    const WorkspaceLookup& lookup, int maxWindows) {
  std::vector<CWSData*> excess;
  std::vector<const CWSData*> seen;
  int counted = 0;
  for (std::uint32_t id : ids) {
    CWSData* record = id != 0 ? lookup(id) : nullptr;
    if (!record || !record->frame || record->ninth == 0) continue;
    // A list read from a hand-edited file may name a window twice.
    if (std::find(seen.begin(), seen.end(), record) != seen.end()) continue;
    seen.push_back(record);
    if (++counted > maxWindows) excess.push_back(record);
  }
  return excess;
}

}  // namespace taruvo
