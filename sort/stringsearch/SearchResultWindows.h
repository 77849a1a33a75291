// What the string search asks of the mail windows and the control center,
// which belong to the windows subsystem: repainting after a new search has
// reset the hits, and leading the user to the hits found.
#pragma once

#include <cstdint>

namespace taruvo {

class SearchResultWindows {
 public:
  virtual ~SearchResultWindows() = default;
  // A new search reset every mailbox's hits: the mail windows repaint their
  // article lists and the control center recounts its search-hit marks.
  virtual void HitsReset() = 0;
  // Hits were found: the search-hit browse mode is selected; with at most
  // one mailbox visited, that mailbox's window opens at its next hit, else
  // the control center's mark page shows and the next hit is selected.
  virtual void ShowHits(uint32_t lastRoomId, int roomsVisited) = 0;
};

// The installed windows; the stand-in until app/ installs the real ones.
SearchResultWindows& CurrentSearchResultWindows();
// Installs (null: the stand-in again) and returns the previous one.
SearchResultWindows* SetSearchResultWindows(SearchResultWindows* windows);

}  // namespace taruvo
