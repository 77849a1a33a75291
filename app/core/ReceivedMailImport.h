// The import of received mail waiting in NEW/ (mail an interrupted run
// received), which start-up runs before the user sees any window. The
// import belongs to the store; until it is wired in, the one implementation
// records each request and imports nothing.
#pragma once

namespace taruvo {

class ReceivedMailImport {
 public:
  virtual ~ReceivedMailImport() = default;
  virtual void ImportWaitingMail() = 0;
};

class RecordingReceivedMailImport final : public ReceivedMailImport {
 public:
  void ImportWaitingMail() override { ++m_requests; }
  int Requests() const { return m_requests; }

 private:
  int m_requests = 0;
};

}  // namespace taruvo
