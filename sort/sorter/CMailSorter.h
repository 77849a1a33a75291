// One sort run's state: the rules compiled once, the destination numbers,
// and the sort of a store's articles into the mailboxes the first matching
// rule names (else the default destination, else the account's mailbox).
// Runs on the user-interface thread; with SearchThreads above 1 the
// gathering and matching run on SearchThreads - 1 worker threads beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome/Outcome.h"
#include "sort/rules/SortPattern.h"
#include "sort/sorter/CMailInfoForSort.h"
#include "sort/sorter/CMailSortDestNumberer.h"
#include "sort/sorter/CMailSortParam.h"
#include "store/room/DuplicateKeys.h"

namespace taruvo {

class CAccountArray;
class CMailArticleData;
class CMailSortList;
class CXXFile;
struct MAILADDATA;

inline constexpr char16_t kUnknownAccountMailbox[] = u"アカウント不明";
inline constexpr char16_t kSortTextOpenFailure[] = u"テキストファイルがオープンできません";

class CMailSorter {
 public:
  // accounts: looked up for own addresses and the last fallback (null: no
  // account is ever found). searchThreads: the SearchThreads setting.
  explicit CMailSorter(const CAccountArray* accounts = nullptr, int searchThreads = 1);
  ~CMailSorter();
  CMailSorter(const CMailSorter&) = delete;
  CMailSorter& operator=(const CMailSorter&) = delete;

  // Compiles the rules; later changes to the list do not reach this sorter.
  // A rule with a condition that is on but does not compile never matches;
  // what was wrong is kept (TakeRuleProblems).
  void SetRules(const CMailSortList& list, const EquivalentServiceDomains& domains);
  void SetRules(const CMailSortList& list);

  // Sorts every article of the store (which the caller holds exclusively).
  // work: one entry per record (the article another room holds that the
  // record replaces), or null; an entry that followed its article into that
  // room is cleared. afterImport is handed to the destinations. 1 when every
  // destination took its articles, else 0; the failures are kept in the
  // store (TakeReports). Mail whose destination is the store itself, or
  // whose texts could not be read, stays where it is.
  int SortStore(CMailArticleData& store, std::vector<MAILAXDATA>* work, bool afterImport,
                std::u16string_view defaultDestination);
  // Takes pending mail into the named mailbox (created when missing), then
  // sorts it. False when the mailbox cannot be opened or locked, or the sort
  // returned 0; what went wrong is in failures.
  bool ReSortByName(std::u16string_view name, bool afterImport, std::u16string_view defaultDestination,
                    std::vector<Failure>& failures);

  // The destination number of one work item, into its slot.
  void SortOneMail(CMailInfoForSort& item);
  // The same, asking through a thread's own memory of the numbers.
  void SortOneMail(CMailInfoForSort& item, CMailSortDestNumberer::LocalNumbers& numbers);

  // The problems of the rules that did not compile, each once.
  std::vector<std::u16string> TakeRuleProblems() { return std::exchange(m_ruleProblems, {}); }
  // The worker threads the last run actually started.
  int WorkersStarted() const { return m_workersStarted; }
  // The most runs of articles that waited for the workers at once in the
  // last run (never more than SearchThreads - 1).
  size_t MostRunsWaiting() const { return m_mostRunsWaiting; }
  // The runs of articles handed to the workers in the last run (with
  // workers, every run: the calling thread waits for room, it never
  // matches a run itself).
  size_t RunsHandedOver() const { return m_runsHandedOver; }
  uint32_t NeededTexts() const { return m_neededTexts; }
  const std::vector<std::u16string> DestinationNames() const { return m_numberer.Names(); }

  // The slot of an article that stays in the sorted store.
  static constexpr uint32_t kStayInPlace = 0xFFFFFFFFu;

 private:
  class Workers;
  struct Pass;
  // The work item of one article; null when its texts cannot be read (it
  // stays where it is) or, given deferred (off the calling thread), when
  // they need the store's display information, which only the calling
  // thread asks for: deferred is then set.
  std::unique_ptr<CMailInfoForSort> BuildItem(CMailArticleData& store, MAILADDATA& record, CXXFile& log,
                                              CXXFile* cache, uint32_t* slot, std::u16string_view defaultDestination,
                                              bool* deferred = nullptr);
  // Gathers and matches the articles [first, end) of the pass; those only
  // the calling thread may gather are added to deferred (when given).
  void SortRun(const Pass& pass, size_t first, size_t end, CXXFile& log, CXXFile* cache,
               CMailSortDestNumberer::LocalNumbers& numbers, std::vector<size_t>* deferred);
  void FillPredecessorTexts(CMailArticleData& store, MAILADDATA& record, CXXFile& log, CXXFile* cache,
                            uint64_t mail, CMailInfoForSort& item);
  // False, with mayAskStore clear, when the texts need the store's display
  // information.
  bool FillMimeTexts(CMailArticleData& store, MAILADDATA& record, CXXFile& log, CXXFile* cache, uint64_t mail,
                     CMailInfoForSort& item, bool mayAskStore);
  void FillOwnAddresses(CMailInfoForSort& item) const;
  // Keeps what the reading of a mail's whole text could not read (any
  // thread), for the run to tell once its workers are done.
  void KeepTextFailures(CAMBForSearch* text);
  int MoveToDestinations(CMailArticleData& store, const std::vector<uint32_t>& ids,
                         const std::vector<uint32_t>& slots, std::vector<MAILAXDATA>* work, bool afterImport);

  const CAccountArray* m_accounts;
  int m_searchThreads;
  uint32_t m_neededTexts = SortNeeds::kOwnAccount;
  bool m_wholeTextNeeded = false;
  bool m_headerLinesNeeded = false;
  std::vector<std::unique_ptr<CMailSortParam>> m_rules;
  CMailSortDestNumberer m_numberer;
  std::vector<std::u16string> m_ruleProblems;
  int m_workersStarted = 0;
  size_t m_mostRunsWaiting = 0;
  size_t m_runsHandedOver = 0;
  std::mutex m_textFailuresLock;
  std::vector<Failure> m_textFailures;  // guarded by m_textFailuresLock
};

}  // namespace taruvo
