// The browse history: every article shown in a mail window, in order, with
// a position that back and forward move. Entries hold room ids, looked up
// when used, so that a mailbox removed by any route is passed over, never
// reached through a stale record. Kept for the run only. User-interface
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "store/services/BrowseHistoryRemoval.h"

namespace taruvo {

struct TAHISTORYITEM {
  uint32_t roomId = 0;
  uint32_t articleId = 0;
  friend bool operator==(const TAHISTORYITEM&, const TAHISTORYITEM&) = default;
};

// What going back and forward needs of the windows.
class BrowseHistoryWindows {
 public:
  virtual ~BrowseHistoryWindows() = default;
  // Whether the active window is the room's mail window with the article
  // at its cursor.
  virtual bool IsShowing(uint32_t roomId, uint32_t articleId) = 0;
  // Opens (or activates) the room's mail window and shows the article;
  // false when the room or the article no longer exists.
  virtual bool Show(uint32_t roomId, uint32_t articleId) = 0;
  // The "no more article" report, towards the next (true) or previous one.
  virtual void ShowNoMoreArticle(bool next) = 0;
};

class CTAHistory final : public BrowseHistoryRemoval {
 public:
  // The history is cut to the newest kKeptEntries once it reaches kCutAt.
  static constexpr size_t kCutAt = 8705;
  static constexpr size_t kKeptEntries = 8192;

  // Records a shown article (nothing while suspended): the entries after
  // the position go, the same article twice in a row is kept once.
  void Add(uint32_t roomId, uint32_t articleId);
  bool CanGoBack(BrowseHistoryWindows& windows) const;
  bool CanGoForward(BrowseHistoryWindows& windows) const;
  void GoBack(BrowseHistoryWindows& windows);
  void GoForward(BrowseHistoryWindows& windows);
  // Drops every entry of the room, or of those articles of it (ids in any order).
  void RemoveRoom(uint32_t roomId);
  void RemoveArticles(uint32_t roomId, std::span<const uint32_t> articleIds) override;

  // While suspended (nested), nothing is recorded.
  void Suspend() { ++m_suspended; }
  void Resume() { --m_suspended; }

  const std::vector<TAHISTORYITEM>& Items() const { return m_items; }
  // -1 before the first entry.
  int32_t Position() const { return m_position; }

 private:
  bool IsCurrentShown(BrowseHistoryWindows& windows) const;
  void Go(BrowseHistoryWindows& windows, int32_t step);
  // Removes the entries whose flag is set, keeping the position on the
  // same remaining entry (or the last one).
  void RemoveMarked(const std::vector<bool>& marked);

  std::vector<TAHISTORYITEM> m_items;
  int32_t m_position = -1;
  int32_t m_suspended = 0;
};

}  // namespace taruvo
