// What a protocol client needs of the running access: its choices, its
// counters and spool numbering, the server-mail lists, and where progress and
// errors go. The access thread that owns one is built on top of this.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/spool/SpoolFiles.h"

namespace taruvo {

class CMSC;
class CReceiveMailListsContainer;
class UnicodeCacheQueue;

// The status window's side of an access. Texts carry their own "\r\n".
// The program's is the status window's; tests record it
// (tests/support/transfer/RecordingAccessReport.h).
class AccessReport {
 public:
  virtual ~AccessReport() = default;
  // An error of the account named by `label` (error tab, error log, progress tab).
  virtual void ReportError(std::u16string_view label, std::u16string_view text) = 0;
  virtual void ReportProgress(std::u16string_view text) = 0;
  // Kind 0 none, 1 receiving (value in KB), 3 waiting for a virus checker.
  virtual void SetProgress(int kind, int64_t value) = 0;
  virtual void SetNewMail() = 0;
  // The status window's "hang up after the access" choice; sending clears
  // it when the user keeps a dial-up line up after sending.
  virtual void SetHangUpCheck(bool on) = 0;
};

// The largest mail the store can take in: its records count a mail's bytes
// in 32 bits, and the internal lines before the mail need room too.
inline constexpr uint64_t kMaxReceivedMailBytes = 0xFFFFFFF0u - 0x10000u;
// The most mails one server's UIDL answer may list: far beyond any real
// mailbox, and it keeps a server that never ends its list from taking all
// memory.
inline constexpr size_t kMaxServerMails = 1000000;

class AccessContext {
 public:
  AccessContext(AccessReport& report, CReceiveMailListsContainer& serverLists, std::filesystem::path dataFolder);

  // True when the current connection was aborted, or when the access obeys
  // stop requests and a stop was requested.
  bool IsStopped() const;
  void ReportErrorUnlessStopped(std::u16string_view text);
  void ReportProgress(std::u16string_view text) { m_report.ReportProgress(text); }
  void SetProgress(int kind, int64_t value) { m_report.SetProgress(kind, value); }
  void SetNewMail() { m_report.SetNewMail(); }
  std::filesystem::path SpoolFolder() const { return dataFolder / "NEW"; }

  AccessReport& m_report;
  CReceiveMailListsContainer& serverLists;
  std::filesystem::path dataFolder;
  bool receiveNewMail = true;
  bool runReservations = false;
  // Read by the stop test on the access thread while the user-interface
  // thread's stop path may change it.
  std::atomic<bool> obeysStop{true};
  const std::atomic<bool>* stopFlag = nullptr;  // the application's stop flag
  int64_t startTime;                            // seconds since 1970, when the access began
  std::u16string accountLabel;
  uint64_t receivedBytes = 0;
  SpoolNumbering spool;
  bool tooManyMailWarning = true;
  int32_t tooManyMailWarningThreshold = 20000;
  // The largest mail taken from a server, in bytes; a larger one stays there.
  // By default the largest the store can hold.
  uint64_t maxMailBytes = kMaxReceivedMailBytes;
  // The most mails a server may list; an answer listing more is given up.
  size_t maxServerMails = kMaxServerMails;
  CMSC* connection = nullptr;  // the current connection, for the stop test
  UnicodeCacheQueue* cacheWorkers = nullptr;  // the access's cache workers, when it runs them
};

}  // namespace taruvo
