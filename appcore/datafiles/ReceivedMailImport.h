// The import of received mail waiting in NEW/ (mail an interrupted run
// received), which start-up runs before the user sees any window.
// StoreReceivedMailImport files it into the receiving room of the installed
// room registry; a counting double (tests/support/access/) takes its place
// where a test of the start-up order needs no store.
#pragma once

namespace taruvo {

class ReceivedMailImport {
 public:
  virtual ~ReceivedMailImport() = default;
  virtual void ImportWaitingMail() = 0;
};

// Takes every finished queue file of NEW/ into the receiving room (creating
// that room when there is none yet), then runs the sort after the import.
// An empty queue is imported too (the room is re-sorted, its counts
// published and its index saved). Failures are told by the store; the
// queue then stays for the next import.
class StoreReceivedMailImport final : public ReceivedMailImport {
 public:
  void ImportWaitingMail() override;
  // What the last import answered: 1 when something was imported or
  // sorted, 0 when nothing was, -1 when the room could not be opened.
  int LastResult() const { return m_lastResult; }

 private:
  int m_lastResult = 0;
};

}  // namespace taruvo
