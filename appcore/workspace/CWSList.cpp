// The list itself is a few list operations; the file is a CTripleFile of
// decimal lines.
#include "appcore/workspace/CWSList.h"

#include <algorithm>
#include <string>

#include "foundation/settings/CTripleFile.h"
#include "foundation/text/NumberText.h"

namespace taruvo {

void CWSList::MoveToFront(uint32_t id) {
  if (m_closing) return;
  // Only the first node holding the id is taken out before the id goes in at the head.
  auto it = std::find(m_ids.begin(), m_ids.end(), id);
  if (it != m_ids.end()) m_ids.erase(it);
  m_ids.push_front(id);
}

void CWSList::RemoveId(uint32_t id) { m_ids.remove(id); }

std::vector<uint32_t> CWSList::ExcessWindows(const WorkspaceWindowLookup& windows, int32_t maxWindows) const {
  std::vector<uint32_t> close;
  int32_t counted = 0;
  for (uint32_t id : m_ids) {
    if (id == 0) continue;
    const WorkspaceWindowState* state = windows.Find(id);
    if (!state || !state->hasFrame || !state->countsToLimit) continue;
    // With maxWindows 2 and counting windows 5, 7, 9 in list order, only 9 is returned. Skipped
    // ids use up no place.
    if (++counted > maxWindows) close.push_back(id);
  }
  return close;
}

std::vector<uint32_t> CWSList::WindowsToRestore(const WorkspaceWindowLookup& windows, int32_t maxWindows) const {
  std::vector<uint32_t> open;
  for (uint32_t id : m_ids) {
    if (id == 0 || !windows.Find(id)) continue;
    if (static_cast<int32_t>(open.size()) >= maxWindows) break;
    // Load does not check for repeats, so an id may occur twice; its most recent place decides and
    // the repeat takes no room.
    if (std::find(open.begin(), open.end(), id) == open.end()) open.push_back(id);
  }
  // Ids 5, 7, 9 with a limit of 2 collect as 5, 7 and return as 7, 5, so 5 opens last.
  std::reverse(open.begin(), open.end());
  return open;
}

void CWSList::Load(const std::filesystem::path& dataFolder) {
  CTripleFile file;
  if (!file.Open(dataFolder / kWorkspaceFileName, 0, std::u16string_view())) return;
  std::u16string line;
  while (file.ReadTextLine(line)) {
    // An unsigned decimal: blanks, digits up to the first other character.
    size_t i = line.find_first_not_of(u" \t");
    uint64_t value = 0;
    // Capping after each digit keeps the 64-bit product from overflowing however long the line is,
    // and lets the control center's id, 4294967295, through unchanged.
    for (; i != std::u16string::npos && i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i)
      value = std::min<uint64_t>(value * 10 + (line[i] - u'0'), 0xFFFFFFFFu);
    m_ids.push_back(static_cast<uint32_t>(value));
  }
}

bool CWSList::Save(const std::filesystem::path& dataFolder, const WorkspaceWindowLookup& windows) const {
  std::u16string text;
  // Written from the head down; Load appends, so the order survives a restart.
  for (uint32_t id : m_ids) {
    if (id == 0) continue;
    const WorkspaceWindowState* state = windows.Find(id);
    if (!state || !state->open) continue;
    text += FormatUnsigned(id);
    text += u'\n';
  }
  CTripleFile file;
  (void)file.Open(dataFolder / kWorkspaceFileName, 3, std::u16string_view());
  file.WriteText(text);
  return file.Commit();
}

}  // namespace taruvo
