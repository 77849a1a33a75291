/*
 * Runs each sort through a temporary CMailSorter, so changed rules or thread counts apply from the
 * next call.
 */
#include "sort/sorter/RuleMailSorter.h"

#include "sort/rules/CMailSortList.h"
#include "sort/sorter/CMailSorter.h"

namespace taruvo {

int RuleMailSorter::Sort(CMailArticleData& store, std::vector<MAILAXDATA>& work, int afterImport,
                         std::u16string_view text) {
  CMailSorter sorter(m_accounts, m_threads ? m_threads() : 1);
  sorter.SetRules(m_rules);
  for (std::u16string& problem : sorter.TakeRuleProblems()) {
    // The problem text includes the rule's number, so a broken rule that changes position is
    // logged again.
    if (m_reported.insert(problem).second && m_errorLog) m_errorLog(problem);
  }
  return sorter.SortStore(store, &work, afterImport != 0, text);
}

}  // namespace taruvo
