// The access's reporting and stop test.
#include "transfer/AccessContext.h"

#include <ctime>

#include "transfer/connection/CMSC.h"

namespace taruvo {

// Answers whether a transfer should stop, and passes errors on to the report under the account's
// label.
AccessContext::AccessContext(AccessReport& report, CReceiveMailListsContainer& lists, std::filesystem::path folder)
    : m_report(report), serverLists(lists), dataFolder(std::move(folder)), startTime(std::time(nullptr)) {}

bool AccessContext::IsStopped() const {
  if (connection != nullptr && connection->IsAborted()) return true;
  return obeysStop && stopFlag != nullptr && stopFlag->load();
}

void AccessContext::ReportErrorUnlessStopped(std::u16string_view text) {
  // An aborted connection does not silence the error here, unlike in IsStopped; that takes a stop
  // request the access obeys.
  if (obeysStop && stopFlag != nullptr && stopFlag->load()) return;
  m_report.ReportError(accountLabel, text);
}

}  // namespace taruvo
