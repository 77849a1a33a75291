// Moving to the next or previous article of the browse mode across
// mailboxes: when the active mail window has no further article of the
// mode, the move goes on in the next (previous) mailbox of the mailbox
// tree that holds such articles; in unread mode it wraps to the first
// (last) mailbox once. User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace taruvo {

// What the moves need of the windows and the rooms.
class CrossMailboxWindows {
 public:
  virtual ~CrossMailboxWindows() = default;
  // The room of the active mail window, or none when none is active.
  virtual std::optional<uint32_t> ActiveRoom() = 0;
  // The next (previous) article of the mode in the active mail window,
  // from its current one; false when there is none.
  virtual bool SelectInActive(bool next, bool express) = 0;
  // Opens (or activates) the room's mail window and selects its first
  // (last) article of the mode; false when it has none or cannot open.
  virtual bool OpenAndSelect(uint32_t roomId, bool next, bool express) = 0;
  // The room's count of articles with the mode's mark, and of unread ones.
  virtual uint32_t MarkCount(uint32_t roomId, int browseMode) = 0;
  virtual uint32_t UnreadCount(uint32_t roomId) = 0;
  // The "no next (previous) article" report.
  virtual void ShowNoMoreArticle(bool next) = 0;
  // Whether a control center exists to announce a mailbox on.
  virtual bool HasControlCenter() = 0;
  // The control center selects the room on its pages and shows its marks
  // page; the window-switch sound plays (when the setting asks for it).
  virtual void AnnounceRoom(uint32_t roomId) = 0;
};

struct CrossMailboxSettings {
  int browseMode = 100;            // the current browse mode
  bool forceFirstArticle = false;  // the next move starts at a mailbox's first article
  int autoProceed = 0;             // 1: a move past the end selects the next mailbox on the control center only
};

inline constexpr int kBrowseModeUnread = 100;
inline constexpr int kBrowseModeNew = 200;

class CrossMailboxMoves {
 public:
  // rooms: every mailbox in tree order (a receiving room outside the tree
  // is not among them); settings outlive the moves and are changed by them.
  CrossMailboxMoves(CrossMailboxWindows& windows, CrossMailboxSettings& settings)
      : m_windows(windows), m_settings(settings) {}

  void GoToNextArticle(const std::vector<uint32_t>& rooms, bool express, bool fromStart);
  void GoToPreviousArticle(const std::vector<uint32_t>& rooms);

 private:
  void Go(const std::vector<uint32_t>& rooms, bool next, bool express, bool fromStart);
  // The move past the end when only the control center follows; true when
  // it handled the move.
  bool AutoSelectNextRoom(const std::vector<uint32_t>& rooms, std::optional<uint32_t> start, bool next);
  bool AnyUnread(const std::vector<uint32_t>& rooms);

  CrossMailboxWindows& m_windows;
  CrossMailboxSettings& m_settings;
};

}  // namespace taruvo
