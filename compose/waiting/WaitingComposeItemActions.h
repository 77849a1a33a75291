// Stands in for the windows a compose window hands a reservation to (the
// attached-files dialog, the origin mailbox, the control center's
// information dialog) until they exist: records each request.
#pragma once

#include <string>
#include <vector>

#include "compose/document/ComposeServices.h"

namespace taruvo {

class WaitingComposeItemActions final : public ComposeItemActions {
 public:
  void AttachFiles(CSendMailToDoItem& item) override;
  void ShowOrigin(CSendMailToDoItem& item) override;
  void EditReservationInfo(CSendMailToDoItem& item) override;
  // One line per request: the action and the draft's file name.
  const std::vector<std::string>& Calls() const { return m_calls; }

 private:
  void Record(const char* action, const CSendMailToDoItem& item);
  std::vector<std::string> m_calls;
};

}  // namespace taruvo
