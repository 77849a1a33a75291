// A test double of the import of received mail at start-up, for tests of the
// start-up order that need no store: counts the requests and imports nothing.
#pragma once

#include "appcore/datafiles/ReceivedMailImport.h"

namespace taruvo::test {

class CountingReceivedMailImport final : public ReceivedMailImport {
 public:
  void ImportWaitingMail() override { ++m_requests; }
  int Requests() const { return m_requests; }

 private:
  int m_requests = 0;
};

}  // namespace taruvo::test
