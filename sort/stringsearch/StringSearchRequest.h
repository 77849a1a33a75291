// What one string search is asked to do, what it tells the progress window
// while it runs, what it remembers for the next search, and what it found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/outcome/Outcome.h"
#include "sort/stringsearch/SearchDate.h"

namespace taruvo {

class CTSPItem;

enum class SearchCondition { New = 0, Or = 1, And = 2, Exclude = 3 };
// The mailboxes handed over, every mailbox with new or with unread
// articles, or the mailboxes of the last search over handed-over ones.
enum class SearchTarget { Handed = 0, AllNew = 1, AllUnread = 2, SameAsLast = 3 };

struct StringSearchRequest {
  const CTSPItem* expression = nullptr;
  SearchCondition condition = SearchCondition::New;
  SearchTarget target = SearchTarget::Handed;
  std::vector<uint32_t> roomIds;  // handed over, in their order
  bool selectedOnly = false;      // only articles with the selected bit (0x1000)
  SearchDate from, to;
  bool htmlAsText = false;
  // The SearchThreads setting: 2 or more evaluates on that many - 1 workers.
  int searchThreads = 1;
};

// The last search, for the life of the process: its target (-1 none yet)
// and, for handed-over mailboxes, their ids in order.
struct LastStringSearch {
  int target = -1;
  std::vector<uint32_t> roomIds;
};

// The progress window's side; called on the search's own thread only.
class StringSearchProgress {
 public:
  virtual ~StringSearchProgress() = default;
  // Every mailbox's hits were reset for a new search (the windows repaint).
  virtual void HitsReset() {}
  virtual void SetRoomName(const std::u16string& name) = 0;
  virtual void CountProcessed() = 0;
  virtual void CountFound() = 0;
  virtual void CountDamaged() = 0;
  // Lets waiting events run: all of them, or only one.
  virtual void DispatchMessages(bool all) = 0;
  virtual bool IsCancelled() const = 0;
};

struct StringSearchResult {
  int processed = 0;
  int found = 0;
  int damaged = 0;
  int roomsVisited = 0;
  uint32_t lastRoomId = 0;
  bool cancelled = false;
  // Mailboxes that could not be searched (index, lock, text log) and mails
  // whose text was searched only in part (a temporary file for it that could
  // not be made), each named, to be told with the counts.
  std::vector<Failure> failures;
  // Threads started for the passes (0 when every pass ran inline).
  int workersStarted = 0;
};

}  // namespace taruvo
