/*
 * Carries out a move in up to three stages: within the active mail window, then by announcing a
 * mailbox on the control center when autoProceed is 1, otherwise by opening mailboxes until one
 * yields an article. Both walks skip rooms whose mark count is zero and may start over once in
 * unread mode. A move that ends in the first two stages or opens an article clears
 * forceFirstArticle; an opening walk that finds nothing leaves it as it was.
 */
#include "appcore/browse/CrossMailboxMoves.h"

#include <algorithm>

namespace taruvo {
namespace {

// The index of room in rooms, or none.
std::optional<size_t> IndexOfRoom(const std::vector<uint32_t>& rooms, uint32_t room) {
  const auto found = std::find(rooms.begin(), rooms.end(), room);
  if (found == rooms.end()) return std::nullopt;
  return static_cast<size_t>(found - rooms.begin());
}

// The rooms in the order a move visits them: forward from `first`, or
// backward from it.
std::vector<uint32_t> RoomsInDirection(const std::vector<uint32_t>& rooms, size_t first, bool next) {
  std::vector<uint32_t> order;
  if (next) {
    for (size_t i = first; i < rooms.size(); ++i) order.push_back(rooms[i]);
  } else {
    // Tests before decrementing, so the unsigned index stops at 0 without wrapping: first 2 visits
    // 2, 1, 0. The caller must pass first below rooms.size().
    for (size_t i = first + 1; i-- > 0;) order.push_back(rooms[i]);
  }
  return order;
}

}  // namespace

void CrossMailboxMoves::GoToNextArticle(const std::vector<uint32_t>& rooms, bool express, bool fromStart) {
  Go(rooms, true, express, fromStart);
}

void CrossMailboxMoves::GoToPreviousArticle(const std::vector<uint32_t>& rooms) { Go(rooms, false, false, false); }

bool CrossMailboxMoves::AnyUnread(const std::vector<uint32_t>& rooms) {
  return std::any_of(rooms.begin(), rooms.end(), [this](uint32_t room) { return m_windows.UnreadCount(room) > 0; });
}

void CrossMailboxMoves::Go(const std::vector<uint32_t>& rooms, bool next, bool express, bool fromStart) {
  const std::optional<uint32_t> start = m_windows.ActiveRoom();
  // A forced first article skips the search from the active window's current one, but only for a
  // forward move in new mode.
  const bool firstForced = next && m_settings.browseMode == kBrowseModeNew && m_settings.forceFirstArticle;
  if (!fromStart && !firstForced && start && m_windows.SelectInActive(next, express)) {
    m_settings.forceFirstArticle = false;
    return;
  }
  if (AutoSelectNextRoom(rooms, start, next)) {
    m_settings.forceFirstArticle = false;
    return;
  }
  // With no rooms the subtraction wraps to a huge value, which goes unused because the loop below
  // needs a non-empty list.
  size_t first = next ? 0 : rooms.size() - 1;
  if (start) {
    const std::optional<size_t> at = IndexOfRoom(rooms, *start);
    // A room outside the tree has no neighbours to go on to.
    if (!at) {
      m_windows.ShowNoMoreArticle(next);
      return;
    }
    if (next) {
      // After the last room this equals rooms.size(), giving an empty order and going straight to
      // the wrap test.
      first = *at + 1;
    } else if (*at == 0) {
      first = rooms.size();  // nothing before the first mailbox
    } else {
      first = *at - 1;
    }
  }
  bool wrapped = false;
  while (!rooms.empty()) {
    const std::vector<uint32_t> order =
        first < rooms.size() ? RoomsInDirection(rooms, first, next) : std::vector<uint32_t>{};
    for (const uint32_t room : order) {
      if (m_windows.MarkCount(room, m_settings.browseMode) == 0) continue;
      // A non-zero count does not ensure success; when opening fails, the walk goes on.
      if (m_windows.OpenAndSelect(room, next, express)) {
        m_settings.forceFirstArticle = false;
        return;
      }
    }
    // Once per command, and only in unread mode, the walk starts over.
    if (wrapped || m_settings.browseMode != kBrowseModeUnread || !AnyUnread(rooms)) break;
    // Without this flag, unread rooms that cannot be opened would keep the loop running forever.
    wrapped = true;
    first = next ? 0 : rooms.size() - 1;
  }
  m_windows.ShowNoMoreArticle(next);
}

bool CrossMailboxMoves::AutoSelectNextRoom(const std::vector<uint32_t>& rooms, std::optional<uint32_t> start,
                                           bool next) {
  // False hands the move back to Go. True means it is finished, even when no room was found,
  // because the report has then been shown here.
  if (m_settings.autoProceed != 1 || !m_windows.HasControlCenter()) return false;
  size_t first = next ? 0 : rooms.size() - 1;
  if (start) {
    const std::optional<size_t> at = IndexOfRoom(rooms, *start);
    if (!at) {
      m_windows.ShowNoMoreArticle(true);
      return true;
    }
    first = *at;
  }
  bool wrapped = false;
  while (!rooms.empty()) {
    for (const uint32_t room : RoomsInDirection(rooms, first, next)) {
      if (m_windows.MarkCount(room, m_settings.browseMode) == 0) continue;
      m_windows.AnnounceRoom(room);
      return true;
    }
    if (wrapped || m_settings.browseMode != kBrowseModeUnread || !AnyUnread(rooms)) break;
    wrapped = true;
    first = next ? 0 : rooms.size() - 1;
  }
  m_windows.ShowNoMoreArticle(true);
  return true;
}

}  // namespace taruvo
