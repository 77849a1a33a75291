// A compose window's item actions for the document tests: records each
// request (the action and the draft's file name) and opens nothing.
#pragma once

#include <string>
#include <vector>

#include "compose/document/ComposeServices.h"
#include "compose/todo/ToDoItem.h"

namespace taruvo::test {

class RecordedComposeItemActions final : public ComposeItemActions {
 public:
  void AttachFiles(CSendMailToDoItem& item) override { Record("attach", item); }
  void ShowOrigin(CSendMailToDoItem& item) override { Record("origin", item); }
  void EditReservationInfo(CSendMailToDoItem& item) override { Record("info", item); }
  const std::vector<std::string>& Calls() const { return m_calls; }

 private:
  void Record(const char* action, const CSendMailToDoItem& item) {
    m_calls.push_back(std::string(action) + " " + item.GetFilePath().filename().string());
  }
  std::vector<std::string> m_calls;
};

}  // namespace taruvo::test
