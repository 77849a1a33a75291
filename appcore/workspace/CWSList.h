// The workspace list: which windows the user worked in, most recently used
// first (room ids, and kControlCenterId for the control center). It decides
// which windows to reopen at start-up and which to close beyond MaxWindows;
// it is stored in WORKSPAC.DAT, one id per line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <vector>

namespace taruvo {

inline constexpr uint32_t kControlCenterId = 4294967295u;
inline constexpr char16_t kWorkspaceFileName[] = u"WORKSPAC.DAT";

// What the list needs of a window's state record. Until the main frame and
// the room registry exist, tests and start-up give their own.
struct WorkspaceWindowState {
  bool open = false;         // the window is (or was, when closing began) open
  bool hasFrame = false;     // a frame window exists now
  bool countsToLimit = true; // the record's ninth integer is not 0
};

// Looks up the record of an id (never called with 0): null for an unknown room.
class WorkspaceWindowLookup {
 public:
  virtual ~WorkspaceWindowLookup() = default;
  virtual const WorkspaceWindowState* Find(uint32_t id) const = 0;
};

class CWSList {
 public:
  // Moves id to the head, adding it when missing; nothing while closing.
  void MoveToFront(uint32_t id);
  // Removes every node holding id.
  void RemoveId(uint32_t id);
  // From the moment the program begins to close, activations no longer
  // reorder the list.
  void SetClosing(bool closing) { m_closing = closing; }

  const std::list<uint32_t>& Ids() const { return m_ids; }

  // The windows to close so that at most maxWindows counting windows stay
  // open: the least recently used ones, in list order.
  std::vector<uint32_t> ExcessWindows(const WorkspaceWindowLookup& windows, int32_t maxWindows) const;
  // The windows start-up reopens, in the order to open them (least recently
  // used first, so the most recent ends on top); at most maxWindows.
  std::vector<uint32_t> WindowsToRestore(const WorkspaceWindowLookup& windows, int32_t maxWindows) const;

  // Reads WORKSPAC.DAT (appending each line's number, 0 for a line without
  // digits); a missing or damaged file leaves the list as it is.
  void Load(const std::filesystem::path& dataFolder);
  // Writes the ids whose window is open, skipping 0 and unknown rooms.
  [[nodiscard]] bool Save(const std::filesystem::path& dataFolder, const WorkspaceWindowLookup& windows) const;

 private:
  std::list<uint32_t> m_ids;
  bool m_closing = false;
};

}  // namespace taruvo
