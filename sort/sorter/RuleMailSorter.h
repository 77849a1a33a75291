// The sorter the application installs for the sort after an import: each
// run compiles the application's rules afresh and sorts the receiving
// room. A rule that does not compile is written to the error log once.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/import/ImportServices.h"

namespace taruvo {

class CAccountArray;
class CMailSortList;

class RuleMailSorter final : public MailSorter {
 public:
  using ThreadCount = std::function<int()>;
  using ErrorLog = std::function<void(std::u16string_view)>;

  RuleMailSorter(const CMailSortList& rules, const CAccountArray* accounts, ThreadCount threads, ErrorLog errorLog)
      : m_rules(rules), m_accounts(accounts), m_threads(std::move(threads)), m_errorLog(std::move(errorLog)) {}

  int Sort(CMailArticleData& store, std::vector<MAILAXDATA>& work, int afterImport,
           std::u16string_view text) override;

 private:
  const CMailSortList& m_rules;
  const CAccountArray* m_accounts;
  ThreadCount m_threads;
  ErrorLog m_errorLog;
  std::set<std::u16string> m_reported;
};

}  // namespace taruvo
