// The window side of the workspace list (most recently used first): which
// windows start-up reopens, and which open windows exceed the limit of open
// mail windows.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/core/CWSData.h"

namespace taruvo {

// The identifier of the control center in the workspace list.
inline constexpr std::uint32_t kControlCenterWorkspaceId = 0xFFFFFFFF;

// The record of an identifier, or null (0, unknown rooms).
using WorkspaceLookup = std::function<CWSData*(std::uint32_t id)>;

// Walks the identifiers from the most recent; clears the open flag of every
// record found and chooses at most `maxWindows` of them. The result is the
// order of opening: least recently used first, so the most recent ends on top.
std::vector<CWSData*> ChooseWindowsToReopen(const std::vector<std::uint32_t>& ids,
                                            const WorkspaceLookup& lookup, int maxWindows);

// The open windows beyond the limit: walking from the most recent, each
// record with a frame and a non-zero ninth integer counts; those counted
// after `maxWindows` are returned (least recently used last).
std::vector<CWSData*> ExcessWindows(const std::vector<std::uint32_t>& ids,
                                    const WorkspaceLookup& lookup, int maxWindows);

}  // namespace taruvo
