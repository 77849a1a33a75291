// One string search over mailboxes: new, OR, AND or exclude over the hit
// bits (0x10) and hit counts of the mailboxes' articles. Runs on the
// user-interface thread, which decodes every article; the expression is
// tested there or, with SearchThreads of 2 or more, on worker threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sort/stringsearch/StringSearchRequest.h"

namespace taruvo {

class CMailArticleData;
class CXXFile;
class CRoomInfo;
class CRoomInfoArray;
class CStringSearcherList;
class MailboxTree;
struct MAILADDATA;

// The time a search took as the status bar shows it: "12.34秒".
std::u16string FormatSearchSeconds(uint64_t milliseconds);

class CStringSearchRun {
 public:
  // searchers: the application's list for the highlighting (may be null).
  CStringSearchRun(CRoomInfoArray& rooms, const MailboxTree& tree, LastStringSearch& last,
                   StringSearchProgress& progress, CStringSearcherList* searchers);

  StringSearchResult Run(const StringSearchRequest& request);

 private:
  enum class PassMode { New, Or, And, Exclude };

  void ResetAllHits();
  std::vector<CRoomInfo*> ChooseRooms();
  std::vector<CRoomInfo*> RoomsOfIds(const std::vector<uint32_t>& ids);
  void SearchMailbox(CRoomInfo& room);
  std::vector<size_t> MarkCandidates(CMailArticleData& store, PassMode mode);
  bool InDateRange(const MAILADDATA& record) const;
  void MarkResult(CMailArticleData& store, MAILADDATA& record, PassMode mode, bool matched);
  void EvaluateInline(CMailArticleData& store, const std::vector<size_t>& candidates, PassMode mode,
                      CXXFile& log, CXXFile* cache);
  void EvaluateOnWorkers(CMailArticleData& store, const std::vector<size_t>& candidates, PassMode mode,
                         CXXFile& log, CXXFile* cache, int threads);
  // Lets events run every 50 records; false once the user cancelled.
  bool KeepGoing(size_t recordIndex);
  // Counts an article whose cache record the decoding found damaged.
  void CountDamaged();
  // Keeps for the result what an article's search text could not read,
  // naming the article and its mailbox (StringSearchResult::failures).
  void KeepFailures(const MAILADDATA& record, std::vector<Failure> failures);

  CRoomInfoArray& m_rooms;
  const MailboxTree& m_tree;
  LastStringSearch& m_last;
  StringSearchProgress& m_progress;
  CStringSearcherList* m_searchers;
  const StringSearchRequest* m_request = nullptr;
  StringSearchResult m_result;
  bool m_newOnly = false;
  bool m_unreadOnly = false;
  std::u16string m_roomName;  // the mailbox being searched
};

}  // namespace taruvo
