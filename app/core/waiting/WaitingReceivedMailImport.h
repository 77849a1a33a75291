// Stands in for the import of received mail at start-up where a test of the
// start-up order needs no store: counts the requests and imports nothing.
#pragma once

#include "app/core/datafiles/ReceivedMailImport.h"
#include "foundation/WaitingNotice.h"

namespace taruvo {

class WaitingReceivedMailImport final : public ReceivedMailImport {
 public:
  void ImportWaitingMail() override {
    NoteWaitingUse("WaitingReceivedMailImport");
    ++m_requests;
  }
  int Requests() const { return m_requests; }

 private:
  int m_requests = 0;
};

}  // namespace taruvo
