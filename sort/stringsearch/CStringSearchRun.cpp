// The passes of a string search. The candidates of a pass are kept in a list
// of the pass rather than in a work bit of the records, so no pass leaves a
// bit behind and the thread-work bit stays the threading's own.
#include "sort/stringsearch/CStringSearchRun.h"

#include <string>

#include "codec/decode/CAMBForSearch.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CXXFile.h"
#include "foundation/text/NumberText.h"
#include "platform/files/FileErrors.h"
#include "platform/text/WideText.h"
#include "sort/expression/CTSPItem.h"
#include "sort/searcher/CStringSearcherList.h"
#include "sort/stringsearch/ExpressionMailSearcher.h"
#include "sort/stringsearch/SearchWorkerPool.h"
#include "store/files/MAILADDATA.h"
#include "store/files/StoreReport.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"

namespace taruvo {

namespace {

// Codes handed to GetMarkCount to find the mailboxes worth opening.
constexpr uint32_t kSearchMarkUnread = 100, kSearchMarkNew = 200, kSearchMarkHits = 300;
constexpr size_t kSearchDispatchEvery = 50;
constexpr uint32_t kSearchCacheBlockSize = 0x10000;

}  // namespace

std::u16string FormatSearchSeconds(uint64_t milliseconds) {
  // The rest is cut off, not rounded: 12345 ms gives 12.34. One-digit hundredths need the extra
  // zero, so 5070 ms gives 5.07 and not 5.7.
  const uint64_t hundredths = (milliseconds % 1000) / 10;
  std::string text = std::to_string(milliseconds / 1000) + (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
  return Utf8ToUtf16(text) + u"秒";
}

CStringSearchRun::CStringSearchRun(CRoomInfoArray& rooms, const MailboxTree& tree, LastStringSearch& last,
                                   StringSearchProgress& progress, CStringSearcherList* searchers)
    : m_rooms(rooms), m_tree(tree), m_last(last), m_progress(progress), m_searchers(searchers) {}

// The order matters: a new search empties the highlighting list before its own expression is
// registered, and resets the counts before mailboxes are chosen. The request is kept by pointer
// only while this call runs. After a cancel the result holds what was done so far.
StringSearchResult CStringSearchRun::Run(const StringSearchRequest& request) {
  m_request = &request;
  m_result = StringSearchResult{};
  m_newOnly = m_unreadOnly = false;
  if (m_searchers != nullptr) {
    if (request.condition == SearchCondition::New) m_searchers->DeleteAll();
    request.expression->RegisterSearchers(*m_searchers);
  }
  if (request.condition == SearchCondition::New) ResetAllHits();
  for (CRoomInfo* room : ChooseRooms()) {
    SearchMailbox(*room);
    if (m_result.cancelled) break;
  }
  m_request = nullptr;
  return m_result;
}

// This touches only the mailbox totals; the hit flags of the records stay. MarkCandidates clears
// those when a mailbox is searched anew, and SearchMailbox turns an OR pass into a new one while
// searchValid is 0, so old flags are not taken for current hits.
void CStringSearchRun::ResetAllHits() {
  m_rooms.ForEachRoomInTree(m_tree, [](CRoomInfo& room) {
    room.counts[static_cast<size_t>(RoomCount::SearchHits)] = 0;
    room.searchValid = 0;
  });
  m_progress.HitsReset();
}

std::vector<CRoomInfo*> CStringSearchRun::RoomsOfIds(const std::vector<uint32_t>& ids) {
  // Looked up without creating: a mailbox deleted since is dropped, not
  // brought back as an empty "L0000012".
  std::vector<CRoomInfo*> rooms;
  for (const uint32_t id : ids) {
    if (CRoomInfo* room = m_rooms.GetRoom(id, false)) rooms.push_back(room);
  }
  return rooms;
}

std::vector<CRoomInfo*> CStringSearchRun::ChooseRooms() {
  const auto inTreeWithMarks = [&](uint32_t markCode) {
    std::vector<CRoomInfo*> all, chosen;
    m_rooms.ListRoomsInTreeOrder(m_tree, all);
    for (CRoomInfo* room : all) {
      if (room->GetMarkCount(markCode) != 0) chosen.push_back(room);
    }
    return chosen;
  };
  const StringSearchRequest& request = *m_request;
  // These passes can only take hits away, so a mailbox without hits has nothing to offer. The
  // request's target is ignored and the remembered one stays as it was.
  if (request.condition == SearchCondition::And || request.condition == SearchCondition::Exclude) {
    return inTreeWithMarks(kSearchMarkHits);
  }
  switch (request.target) {
    case SearchTarget::SameAsLast: {
      // Only a list of handed mailboxes can be repeated; after a search of all new or all unread
      // mail this chooses nothing.
      if (m_last.target != static_cast<int>(SearchTarget::Handed)) return {};
      std::vector<CRoomInfo*> rooms = RoomsOfIds(m_last.roomIds);
      // The remembered list is rewritten from the rooms found, so the ids of deleted mailboxes are
      // forgotten.
      m_last.roomIds.clear();
      for (const CRoomInfo* room : rooms) m_last.roomIds.push_back(room->id);
      return rooms;
    }
    case SearchTarget::Handed:
      m_last = {static_cast<int>(SearchTarget::Handed), request.roomIds};
      return RoomsOfIds(request.roomIds);
    case SearchTarget::AllNew:
      m_last = {static_cast<int>(SearchTarget::AllNew), {}};
      // The count only picks mailboxes holding some new mail; this flag makes MarkCandidates test
      // the single records too in a new pass.
      m_newOnly = true;
      return inTreeWithMarks(kSearchMarkNew);
    case SearchTarget::AllUnread:
      m_last = {static_cast<int>(SearchTarget::AllUnread), {}};
      m_unreadOnly = true;
      return inTreeWithMarks(kSearchMarkUnread);
  }
  return {};
}

void CStringSearchRun::SearchMailbox(CRoomInfo& room) {
  m_progress.DispatchMessages(true);
  if (m_progress.IsCancelled()) {
    m_result.cancelled = true;
    return;
  }
  ++m_result.roomsVisited;
  m_result.lastRoomId = room.id;
  m_progress.SetRoomName(room.ShownName());
  m_roomName = room.ShownName();
  // The cast relies on PassMode listing its values in the same order as SearchCondition; a change
  // to one needs the same change in the other.
  PassMode mode = static_cast<PassMode>(m_request->condition);
  if (mode == PassMode::Or && room.searchValid == 0) mode = PassMode::New;
  std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(room);
  auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
  if (store == nullptr) {
    m_result.failures.push_back({room.GetIndexPath(), u" メールボックス「" + room.ShownName() + u"」を開けないため検索できませんでした。"});
    return;
  }
  // The pass changes record flags, so it needs the store to itself.
  if (!handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
    m_result.failures.push_back({room.GetIndexPath(), u" メールボックス「" + room.ShownName() + u"」は使用中のため検索できませんでした。"});
    return;
  }
  (void)store->ImportPending();
  // This runs before the text is opened, so a new pass drops the old hits even when the text then
  // cannot be read.
  const std::vector<size_t> candidates = MarkCandidates(*store, mode);
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!store->OpenTextForRead(log)) {
    // With no candidates the text was not needed, and its absence is not reported.
    if (!candidates.empty()) {
      m_result.failures.push_back({store->GetTextFilePath(), u" メールボックス「" + room.ShownName() + u"」のテキストを読めないため検索できませんでした。"});
    }
  } else {
    CXXFile cacheFile(kSearchCacheBlockSize);
    CXXFile* cache = store->OpenUnicodeCacheForRead(cacheFile) ? &cacheFile : nullptr;
    // The setting counts this thread as well: 4 asks for three workers, and 1 or less searches
    // inline.
    const int threads = m_request->searchThreads - 1;
    if (threads >= 1 && !candidates.empty()) {
      EvaluateOnWorkers(*store, candidates, mode, log, cache, threads);
    } else {
      EvaluateInline(*store, candidates, mode, log, cache);
    }
  }
  // Closed before the store is let go: letting go writes the changed
  // status lines into the log, which this reader would refuse to share.
  log.Close();
  for (StoreReport& report : store->TakeReports()) m_result.failures.push_back(std::move(report.failure));
  // Published while the lock is still held, after all flags have been set.
  store->PublishCounts(true);
  handle->Unlock(-1);
  if (Outcome released = handle->Release(); !released) m_result.failures.push_back(released.Error());
}

// Returns record indexes in ascending order, which both evaluation loops rely on. AND and exclude
// look only at present hits, and OR only at records that are not hits yet.
std::vector<size_t> CStringSearchRun::MarkCandidates(CMailArticleData& store, PassMode mode) {
  std::vector<size_t> candidates;
  for (size_t i = 0; i < store.GetRecordCount(); ++i) {
    MAILADDATA& record = *store.GetRecord(i);
    const bool hit = (record.flags & MailFlag::kSearchHit) != 0;
    bool candidate = true;
    switch (mode) {
      case PassMode::And:
      case PassMode::Exclude:
        candidate = hit;
        break;
      case PassMode::Or:
        candidate = !hit;
        break;
      case PassMode::New:
        // Cleared before the selection and date tests, so records those tests leave out lose their
        // old hit as well.
        if (hit) (void)store.SetRecordFlag(record, MailFlag::kSearchHit, false);
        if (m_newOnly) candidate = CTArticleData::IsArticleNew(record);
        if (m_unreadOnly) candidate = (record.flags & MailFlag::kUnread) != 0;
        break;
    }
    if (candidate && m_request->selectedOnly) candidate = (record.flags & MailFlag::kSelected) != 0;
    // A record dropped here is never passed to MarkResult; in an AND or exclude pass it therefore
    // keeps its hit.
    if (candidate && !InDateRange(record)) candidate = false;
    if (candidate) candidates.push_back(i);
  }
  return candidates;
}

// Both bounds are inclusive and compare whole days, so a mail of the "to" day still passes. An
// unset bound is open, and a record without a date always passes.
bool CStringSearchRun::InDateRange(const MAILADDATA& record) const {
  const SearchDate date{PackedYear(record.date), PackedMonth(record.date), PackedDay(record.date)};
  if (!date.IsSet()) return true;
  if (m_request->from.IsSet() && CompareSearchDates(date, m_request->from) < 0) return false;
  if (m_request->to.IsSet() && CompareSearchDates(date, m_request->to) > 0) return false;
  return true;
}

// Counts as found the candidates that are hits after the pass. For exclude that means those that
// did not match: of 10 hits with 3 matches, 3 lose the flag and 7 are counted. For OR only the
// newly added hits count.
void CStringSearchRun::MarkResult(CMailArticleData& store, MAILADDATA& record, PassMode mode, bool matched) {
  bool counts = false;
  switch (mode) {
    case PassMode::New:
    case PassMode::Or:
      if (matched) (void)store.SetRecordFlag(record, MailFlag::kSearchHit, true);
      counts = matched;
      break;
    case PassMode::And:
      if (!matched) (void)store.SetRecordFlag(record, MailFlag::kSearchHit, false);
      counts = matched;
      break;
    case PassMode::Exclude:
      if (matched) (void)store.SetRecordFlag(record, MailFlag::kSearchHit, false);
      counts = !matched;
      break;
  }
  if (counts) {
    ++m_result.found;
    m_progress.CountFound();
  }
  ++m_result.processed;
  m_progress.CountProcessed();
}

bool CStringSearchRun::KeepGoing(size_t recordIndex) {
  // Events run first because they are what can bring in the user's cancel. The index is that of
  // the record, so they run at 0, 50, 100 and so on, whether or not those records are candidates.
  if (recordIndex % kSearchDispatchEvery == 0) m_progress.DispatchMessages(false);
  if (m_progress.IsCancelled()) m_result.cancelled = true;
  return !m_result.cancelled;
}

void CStringSearchRun::CountDamaged() {
  ++m_result.damaged;
  m_progress.CountDamaged();
}

void CStringSearchRun::KeepFailures(const MAILADDATA& record, std::vector<Failure> failures) {
  // Told with the mailboxes that could not be searched, after the counts:
  // a count that leaves out part of a mail would otherwise read as complete.
  for (Failure& failure : failures) {
    failure.text += u"：メールボックス「" + m_roomName + u"」のアーティクル " + DecimalText(record.number) +
                    u" は一部しか検索できませんでした。";
    m_result.failures.push_back(std::move(failure));
  }
}

void CStringSearchRun::EvaluateInline(CMailArticleData& store, const std::vector<size_t>& candidates,
                                      PassMode mode, CXXFile& log, CXXFile* cache) {
  ExpressionMailSearcher searcher(*m_request->expression);
  size_t next = 0;
  // Walks all records up to the last candidate instead of the candidates alone, so that KeepGoing
  // also runs across long gaps between them.
  for (size_t i = 0; i < store.GetRecordCount() && next < candidates.size(); ++i) {
    if (!KeepGoing(i)) break;
    if (candidates[next] != i) continue;
    ++next;
    MAILADDATA& record = *store.GetRecord(i);
    bool cacheMissed = false;
    std::unique_ptr<CAMBForSearch> block = store.MakeSearchBlock(record, log, cache, cacheMissed, m_request->htmlAsText);
    bool matched = false;
    try {
      matched = CMailArticleData::SearchInBlock(searcher, block.get()) != 0;
    } catch (const CFileException&) {
      // A mail that cannot be read counts as not matching, so an exclude pass keeps it as a hit.
      matched = false;
    }
    if (block) KeepFailures(record, block->TakeFailures());
    if (SearchCacheDamaged(record, cache != nullptr, cacheMissed)) CountDamaged();
    MarkResult(store, record, mode, matched);
  }
}

void CStringSearchRun::EvaluateOnWorkers(CMailArticleData& store, const std::vector<size_t>& candidates,
                                         PassMode mode, CXXFile& log, CXXFile* cache, int threads) {
  // Each worker reads through handles of its own; a mailbox whose files
  // cannot be opened again is searched inline with the pass's handles.
  std::vector<SearchWorkerFiles> files;
  for (int i = 0; i < threads; ++i) {
    SearchWorkerFiles own;
    own.store = &store;
    own.htmlAsText = m_request->htmlAsText;
    own.log = std::make_unique<CXXFile>(CTArticleData::kTextBlockSize);
    // The workers whose files did open are still used; only when none starts does the search fall
    // back to this thread.
    if (!store.OpenTextForRead(*own.log)) break;
    if (cache != nullptr) {
      own.cache = std::make_unique<CXXFile>(kSearchCacheBlockSize);
      if (!store.OpenUnicodeCacheForRead(*own.cache)) own.cache.reset();
    }
    files.push_back(std::move(own));
  }
  SearchWorkerPool pool(*m_request->expression, std::move(files));
  m_result.workersStarted += pool.Started();
  if (pool.Started() == 0) {
    EvaluateInline(store, candidates, mode, log, cache);
    return;
  }
  // Runs on the calling thread, so hit flags, counters and progress are changed there and not by
  // the workers.
  const auto finish = [&](std::unique_ptr<SearchThreadItem> item) {
    for (const SearchThreadItem::Article& article : item->articles) {
      KeepFailures(*article.record, std::move(article.failures));
      if (article.cacheDamaged) CountDamaged();
      MarkResult(store, *article.record, mode, article.matched);
    }
  };
  size_t inFlight = 0;
  size_t next = 0;
  auto batch = std::make_unique<SearchThreadItem>();
  // An empty batch is not pushed, which keeps inFlight equal to the number of results still to
  // come.
  const auto handOver = [&] {
    if (batch->articles.empty()) return;
    pool.Push(std::move(batch));
    batch = std::make_unique<SearchThreadItem>();
    ++inFlight;
  };
  for (size_t i = 0; i < store.GetRecordCount() && next < candidates.size(); ++i) {
    if (!KeepGoing(i)) break;
    if (candidates[next] == i) {
      ++next;
      SearchThreadItem::Article article;
      article.record = store.GetRecord(i);
      batch->articles.push_back(std::move(article));
      if (batch->articles.size() == SearchThreadItem::kArticles) handOver();
    }
    // Takes whatever is finished without waiting, so progress moves on during the walk. Batches
    // may come back in any order, since each article carries its own record.
    while (std::unique_ptr<SearchThreadItem> done = pool.TryTakeResult()) {
      finish(std::move(done));
      --inFlight;
    }
  }
  // The last batch is usually not full and would otherwise be lost.
  handOver();
  // Every item handed over is marked, also after a cancel.
  for (; inFlight > 0; --inFlight) finish(pool.TakeResult());
}

}  // namespace taruvo
