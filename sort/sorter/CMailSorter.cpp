#include "sort/sorter/CMailSorter.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "foundation/CProgressionDisplay.h"
#include "foundation/files/CXXFile.h"
#include "foundation/text/NumberText.h"
#include "foundation/threads/CTQueue.h"
#include "platform/files/FileErrors.h"
#include "sort/rules/CMailSortList.h"
#include "sort/sorter/SortMailboxTree.h"
#include "sort/sorter/SortMatching.h"
#include "store/files/KillPoints.h"
#include "store/files/StoreReport.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "store/import/ArticleMoves.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"

namespace taruvo {

// What the threads of one run share: the sorted store (locked by the
// caller; its records are read and their own fields set by whichever
// thread gathers them), the destination slots and the default destination.
struct CMailSorter::Pass {
  CMailArticleData& store;
  uint32_t* slots;
  std::u16string_view defaultDestination;
};

// Consecutive articles handed to one thread at once: gathering and matching
// one mail takes less than waking a thread.
struct SortArticleRun {
  static constexpr size_t kSize = 64;
  size_t first = 0;
  size_t end = 0;
};

// What one worker reads with: handles of its own on the sorted store's text
// log and Unicode cache (null without one), opened before it starts.
struct SortWorkerFiles {
  std::unique_ptr<CXXFile> log;
  std::unique_ptr<CXXFile> cache;
};

// The worker threads of one run: runs of articles wait in a queue bounded
// to SearchThreads - 1 runs (what a waiting run holds stays capped), the
// calling thread waiting while it is full; each worker reads, decodes and
// matches the articles of the runs it takes through its own handles.
class CMailSorter::Workers {
 public:
  Workers(CMailSorter& sorter, const Pass& pass, std::vector<SortWorkerFiles> files, size_t bound)
      : m_bound(bound), m_deferred(files.size()) {
    for (size_t i = 0; i < files.size(); ++i) {
      try {
        m_threads.emplace_back(&Workers::Work, std::ref(sorter), std::cref(pass), std::move(files[i]),
                               Queue::AddWorker(m_queue), &m_deferred[i]);
      } catch (const std::system_error&) {
        // The run goes on with the threads that did start (or inline).
        break;
      }
    }
  }
  ~Workers() {
    m_queue->Stop();
    Join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  int Started() const { return static_cast<int>(m_threads.size()); }
  // Hands the run to the workers, waiting while enough runs wait already.
  // Once every worker has ended the run is queued without waiting and
  // Finish takes it.
  void Hand(const SortArticleRun& run) {
    m_queue->Push(std::make_unique<SortArticleRun>(run), static_cast<int>(m_bound));
    m_mostWaiting = std::max(m_mostWaiting, m_queue->GetCount());
    ++m_handed;
  }
  size_t MostWaiting() const { return m_mostWaiting; }
  size_t Handed() const { return m_handed; }
  // Every run taken is finished when this returns; the articles the
  // workers left to the calling thread, in store order.
  std::vector<size_t> Finish() {
    m_queue->Drain();
    Join();
    std::vector<size_t> deferred;
    for (const std::vector<size_t>& own : m_deferred) deferred.insert(deferred.end(), own.begin(), own.end());
    std::sort(deferred.begin(), deferred.end());
    return deferred;
  }

 private:
  using Queue = CTQueue<SortArticleRun>;
  static void Work(CMailSorter& sorter, const Pass& pass, SortWorkerFiles files, Queue::WorkerLease lease,
                   std::vector<size_t>* deferred) {
    CMailSortDestNumberer::LocalNumbers numbers(sorter.m_numberer);
    while (std::unique_ptr<SortArticleRun> run = lease->Pop()) {
      sorter.SortRun(pass, run->first, run->end, *files.log, files.cache.get(), numbers, deferred);
    }
  }
  void Join() {
    for (std::thread& thread : m_threads) {
      if (thread.joinable()) thread.join();
    }
  }

  std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
  size_t m_bound;
  size_t m_mostWaiting = 0;
  size_t m_handed = 0;
  std::vector<std::vector<size_t>> m_deferred;  // per worker
  std::vector<std::thread> m_threads;
};

CMailSorter::CMailSorter(const CAccountArray* accounts, int searchThreads)
    : m_accounts(accounts), m_searchThreads(searchThreads) {}

CMailSorter::~CMailSorter() = default;

void CMailSorter::SetRules(const CMailSortList& list) { SetRules(list, CurrentEquivalentServiceDomains()); }

void CMailSorter::SetRules(const CMailSortList& list, const EquivalentServiceDomains& domains) {
  m_rules.clear();
  m_neededTexts = SortNeeds::kOwnAccount;
  m_wholeTextNeeded = false;
  m_headerLinesNeeded = false;
  m_ruleProblems.clear();
  size_t number = 0;
  for (const auto& rule : list.Rules()) {
    ++number;
    auto param = std::make_unique<CMailSortParam>(*rule, domains);
    if (param->broken) {
      m_ruleProblems.push_back(u"振り分け条件 " + DecimalText(static_cast<long long>(number)) + u" (→" + rule->destination +
                               u") は式に誤りがあるため使われません。" + param->problem);
      // A rule that never matches needs no texts.
      m_rules.push_back(std::move(param));
      continue;
    }
    m_neededTexts |= param->neededTexts;
    m_wholeTextNeeded = m_wholeTextNeeded || param->wholeTextNeeded;
    m_headerLinesNeeded = m_headerLinesNeeded || param->headerLinesNeeded;
    m_rules.push_back(std::move(param));
  }
}

void CMailSorter::SortOneMail(CMailInfoForSort& item) {
  CMailSortDestNumberer::LocalNumbers numbers(m_numberer);
  SortOneMail(item, numbers);
}

void CMailSorter::SortOneMail(CMailInfoForSort& item, CMailSortDestNumberer::LocalNumbers& numbers) {
  for (const auto& rule : m_rules) {
    if (MatchSortParam(*rule, item)) {
      *item.slot = numbers.GetNumber(rule->destination);
      return;
    }
  }
  if (!item.defaultDestination.empty()) {
    *item.slot = numbers.GetNumber(item.defaultDestination);
    return;
  }
  std::u16string own = item.ownAccount.wide ? *item.ownAccount.wide : std::u16string();
  std::u16string name = own;
  if (const CAccountData* account = m_accounts ? m_accounts->FindByAddress(own, true) : nullptr) {
    name = account->ReceivingMailbox();
  }
  if (name.empty()) name = kUnknownAccountMailbox;
  *item.slot = numbers.GetNumber(name);
}

void CMailSorter::SortRun(const Pass& pass, size_t first, size_t end, CXXFile& log, CXXFile* cache,
                          CMailSortDestNumberer::LocalNumbers& numbers, std::vector<size_t>* deferred) {
  for (size_t i = first; i < end; ++i) {
    bool later = false;
    std::unique_ptr<CMailInfoForSort> item = BuildItem(pass.store, *pass.store.GetRecord(i), log, cache,
                                                       &pass.slots[i], pass.defaultDestination,
                                                       deferred != nullptr ? &later : nullptr);
    if (item) {
      SortOneMail(*item, numbers);
      KeepTextFailures(item->text.get());
    } else if (later) {
      deferred->push_back(i);
    }
  }
}

void CMailSorter::KeepTextFailures(CAMBForSearch* text) {
  if (text == nullptr) return;
  std::vector<Failure> failures = text->TakeFailures();
  if (failures.empty()) return;
  const std::lock_guard<std::mutex> lock(m_textFailuresLock);
  for (Failure& failure : failures) m_textFailures.push_back(std::move(failure));
}

int CMailSorter::SortStore(CMailArticleData& store, std::vector<MAILAXDATA>* work, bool afterImport,
                           std::u16string_view defaultDestination) {
  m_workersStarted = 0;
  const size_t count = store.GetRecordCount();
  if (count == 0) return 1;
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!store.OpenTextForRead(log)) {
    store.KeepReport(StoreReport{Failure{store.GetTextFilePath(), kSortTextOpenFailure}});
    return 0;
  }
  CXXFile cacheFile(CTArticleData::kTextBlockSize);
  CXXFile* cache = store.OpenUnicodeCacheForRead(cacheFile) ? &cacheFile : nullptr;
  std::vector<uint32_t> ids(count);
  std::vector<uint32_t> slots(count, kStayInPlace);
  for (size_t i = 0; i < count; ++i) {
    MAILADDATA& record = *store.GetRecord(i);
    record.flags &= ~MailFlag::kToBeRemoved;
    ids[i] = record.id;
  }
  const Pass pass{store, slots.data(), defaultDestination};
  CMailSortDestNumberer::LocalNumbers numbers(m_numberer);
  {
    std::unique_ptr<Workers> workers;
    if (m_searchThreads > 1) {
      // Each worker reads through handles of its own; with none opened the
      // run goes on inline.
      std::vector<SortWorkerFiles> files;
      for (int i = 0; i < m_searchThreads - 1; ++i) {
        SortWorkerFiles own;
        own.log = std::make_unique<CXXFile>(CTArticleData::kTextBlockSize);
        if (!store.OpenTextForRead(*own.log)) break;
        if (cache != nullptr) {
          own.cache = std::make_unique<CXXFile>(CTArticleData::kTextBlockSize);
          if (!store.OpenUnicodeCacheForRead(*own.cache)) own.cache.reset();
        }
        files.push_back(std::move(own));
      }
      workers = std::make_unique<Workers>(*this, pass, std::move(files), static_cast<size_t>(m_searchThreads - 1));
      m_workersStarted = workers->Started();
      if (m_workersStarted == 0) workers.reset();
    }
    CProgressionDisplay progress(u"メール振り分け中" + store.RoomName(), static_cast<int64_t>(count), 10, true);
    for (size_t first = 0; first < count; first += SortArticleRun::kSize) {
      const SortArticleRun run{first, std::min(count, first + SortArticleRun::kSize)};
      if (workers) {
        workers->Hand(run);
      } else {
        SortRun(pass, run.first, run.end, log, cache, numbers, nullptr);
      }
      progress.SetPos(static_cast<int64_t>(run.end - 1));
    }
    m_mostRunsWaiting = 0;
    m_runsHandedOver = 0;
    if (workers) {
      // What needs the store's display information is gathered here.
      for (const size_t i : workers->Finish()) SortRun(pass, i, i + 1, log, cache, numbers, nullptr);
      m_mostRunsWaiting = workers->MostWaiting();
      m_runsHandedOver = workers->Handed();
    }
  }
  log.Close();
  if (cache != nullptr) cacheFile.Close();
  {
    const std::lock_guard<std::mutex> lock(m_textFailuresLock);
    for (Failure& failure : std::exchange(m_textFailures, {})) store.KeepReport(StoreReport{std::move(failure)});
  }
  StoreKillPoint("sort-matched");
  return MoveToDestinations(store, ids, slots, work, afterImport);
}

int CMailSorter::MoveToDestinations(CMailArticleData& store, const std::vector<uint32_t>& ids,
                                    const std::vector<uint32_t>& slots, std::vector<MAILAXDATA>* work,
                                    bool afterImport) {
  CRoomInfoArray* registry = CurrentRoomRegistry();
  const std::vector<std::u16string> names = m_numberer.Names();
  std::vector<std::vector<size_t>> chosen(names.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] < names.size()) chosen[slots[i]].push_back(i);
  }
  int result = 1;
  // The destinations' rooms, made first where missing and named on disk in
  // one save of the registry before any mail goes there, so that a crash
  // cannot leave mail in a room nobody lists.
  std::vector<uint32_t> roomIds(names.size(), 0);
  std::vector<uint32_t> created;
  for (uint32_t number = 0; number < names.size(); ++number) {
    if (chosen[number].empty()) continue;
    if (registry == nullptr) {
      result = 0;
      continue;
    }
    CRoomInfo* room = registry->FindByName(names[number], false);
    if (room == nullptr) {
      room = registry->FindByName(names[number], true);
      if (room == nullptr) {
        store.KeepReport(StoreReport{Failure{{}, names[number] + u" を作成できません。"}});
        result = 0;
        continue;
      }
      created.push_back(room->id);
    }
    roomIds[number] = room->id;
  }
  if (!created.empty()) {
    if (!registry->Save()) {
      for (const uint32_t id : created) {
        registry->RemoveRoom(id);
        std::replace(roomIds.begin(), roomIds.end(), id, 0u);
      }
      store.KeepReport(StoreReport{Failure{{}, u"振り分け先のメールボックスを作成できません。"}});
      result = 0;
    } else {
      bool added = false;
      for (const uint32_t id : created) added = CurrentSortMailboxTree().AddRoom(id) || added;
      if (added) CurrentSortMailboxTree().NotifyMailboxesChanged();
    }
  }
  // Mail never moves onto the store it is sorted from.
  std::vector<SortedMove> moves;
  std::vector<const std::vector<size_t>*> movedItems;  // per move, its items
  for (uint32_t number = 0; number < names.size(); ++number) {
    if (roomIds[number] == 0 || roomIds[number] == store.RoomId() || chosen[number].empty()) continue;
    movedItems.push_back(&chosen[number]);
    SortedMove& move = moves.emplace_back();
    move.targetRoom = roomIds[number];
    for (const size_t i : chosen[number]) {
      move.ids.push_back(ids[i]);
      move.replaced.push_back(work != nullptr && i < work->size() ? (*work)[i] : MAILAXDATA{});
    }
  }
  // The destinations are independent: their moves wait for their own disk
  // syncs side by side, on as many threads as the search may use.
  ArticleMoves(store).MoveSortedArticlesToEach(moves, afterImport, m_searchThreads);
  for (size_t m = 0; m < moves.size(); ++m) {
    const SortedMove& move = moves[m];
    if (!move.outcome) {
      store.KeepIfFailed(move.outcome);
      result = 0;
      continue;
    }
    // The replaced copies went with the move: nobody removes them again.
    if (work != nullptr) {
      for (const size_t i : *movedItems[m]) {
        if (i < work->size() && (*work)[i].roomId == move.targetRoom) (*work)[i] = MAILAXDATA{};
      }
    }
    StoreKillPoint("sort-destination-moved");
  }
  return result;
}

bool CMailSorter::ReSortByName(std::u16string_view name, bool afterImport, std::u16string_view defaultDestination,
                               std::vector<Failure>& failures) {
  m_numberer.Clear();
  CRoomInfoArray* registry = CurrentRoomRegistry();
  CRoomInfo* room = registry != nullptr ? registry->FindByName(name, true) : nullptr;
  std::unique_ptr<CDemmandLoadHandle> handle = room != nullptr ? OpenRoomIndex(*room) : nullptr;
  auto* store = handle != nullptr ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
  if (store == nullptr) return false;
  if (!handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
    failures.push_back(Failure{{}, std::u16string(name) + u" は使用中のため振り分けできません。"});
    (void)handle->Release();
    return false;
  }
  (void)store->ImportPending();
  const int result = SortStore(*store, nullptr, afterImport, defaultDestination);
  for (StoreReport& report : store->TakeReports()) failures.push_back(std::move(report.failure));
  handle->Unlock(-1);
  if (const Outcome released = handle->Release(); !released) failures.push_back(released.Error());
  return result == 1;
}

}  // namespace taruvo
