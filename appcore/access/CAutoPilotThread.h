// The access thread: one access at a time, on a thread of its own. It dials
// up when asked, then for each chosen account receives by POP3 (or logs on
// only, for POP before SMTP) and sends the account's taken reservations by
// SMTP, runs the Unicode-cache workers while mail arrives, and reports only
// through the status side (AccessStatus) and by posting to the
// user-interface thread. It holds copies of the accounts and reservations,
// never pointers into the lists.
#pragma once

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "appcore/access/AccessThread.h"
#include "appcore/access/DialUpConnection.h"
#include "foundation/settings/AppSettings.h"
#include "transfer/AccessStatus.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/smtp/SendReservation.h"
#include "transfer/smtp/SmtpClient.h"

namespace taruvo {

class CAccountArray;
class CMSC;
class CReceiveMailListsContainer;
class AccessContext;
class SecretStore;

inline constexpr char16_t kStoppedByUserText[] = u"操作によりオートパイロットを終了しました。\r\n";
inline constexpr char16_t kNoReceiveServerText[] =
    u" アカウントの設定で受信サーバー名が設定されていないため受信処理ができません。\r\n";
inline constexpr char16_t kNoSendServerText[] =
    u" アカウントの設定で送信サーバー名が指定されていないため送信処理ができません。\r\n";

// What an access reads of the settings, copied when it starts.
struct AccessRunSettings {
  bool keepRawLog = true;
  bool flushRawLog = false;
  int onlineThreads = 4;
  bool autoDialUp = false;
  bool noDialOnLan = true;
  bool internetAutoDial = true;  // without dialling of its own, the system may bring a line up
  std::u16string connectionName;
  std::u16string dialUser;
  std::u16string dialPassword;
  int dialRetryCount = 5;
  int dialRetryWait = 10;  // seconds
  int waitAfterDial = 0;   // seconds
  bool holdDialUp = true;
  bool tooManyMailWarning = true;
  int32_t tooManyMailWarningThreshold = 20000;
  std::u16string noBeginChars;
  std::u16string noEndChars;
  SmtpSendOptions send;
  // The largest mail taken from a server (tests make it small).
  uint64_t maxMailBytes = 0;  // 0: the largest the store can hold
};

// The run's settings; with dialling on, the shared dial-up password is read
// from secrets (the settings hold none).
AccessRunSettings AccessRunSettingsFrom(const AppSettings& settings, SecretStore& secrets);

// The connect, send and receive time-out of an account's connections in
// milliseconds: its TimeOut in seconds, times 1,000.
uint32_t AutoPilotTimeOutMs(const CAccountData& account);

class CAutoPilotThread final : public AccessThread {
 public:
  // Everything lives as long as this object; `stopFlag` is the
  // application's stop flag, shared with the stop command.
  CAutoPilotThread(std::filesystem::path dataFolder, const CAccountArray& accounts,
                   CReceiveMailListsContainer& serverLists, AccessReservations& reservations, AccessStatus& status,
                   DialUpConnection& dialUp, const NetworkState* network = nullptr);
  // Waits for a running access (bounded); one that does not end is left
  // detached, as the program is ending anyway.
  ~CAutoPilotThread() override;
  CAutoPilotThread(const CAutoPilotThread&) = delete;
  CAutoPilotThread& operator=(const CAutoPilotThread&) = delete;

  // The settings of the next access (copied at its start).
  void SetSettings(AccessRunSettings settings) { m_settings = std::move(settings); }
  // Posted (code 270) when an access that clears the new marks starts.
  void SetClearNew(std::function<void(std::time_t)> clearNew) { m_clearNew = std::move(clearNew); }
  // Called on the access thread at chosen points, for crash and stop tests.
  void SetStepHook(std::function<void(const char*)> hook) { m_stepHook = std::move(hook); }
  // The waits between dial attempts and after a dial, given their seconds;
  // unset, they wait on the stop for at most that long (tests record them
  // instead of waiting).
  void SetStopWait(std::function<void(int seconds)> wait) { m_stopWaitHook = std::move(wait); }

  bool Start(const AccessStartRequest& request, const std::vector<uint32_t>& accounts,
             std::function<void()> finished) override;
  void Stop(bool force) override;
  bool Join(std::chrono::milliseconds timeout) override;

  // Whether an access runs (its thread has not cleared it yet).
  bool Running() const;
  const std::atomic<bool>& StopFlag() const { return m_stopFlag; }

 private:
  struct Run {
    AccessStartRequest request;
    std::vector<CAccountData> accounts;
    AccessRunSettings settings;
    std::function<void()> finished;
  };
  void ThreadMain(std::shared_ptr<Run> run);
  void RunAccess(Run& run, AccessContext& access);
  [[nodiscard]] bool ConnectDialUp(Run& run, AccessContext& access, bool& dialled);
  bool ShouldReceive(const CAccountData& account, bool receiveFlag);
  void ReceiveStep(Run& run, AccessContext& access, const CAccountData& account, bool mailWork);
  void SendStep(Run& run, AccessContext& access, const CAccountData& account,
                std::vector<SendReservation>& reservations);
  // One protocol step over a fresh connection that is the current one
  // while `dialogue` runs; a missing server name is reported instead.
  void ProtocolStep(AccessContext& access, const CAccountData& account, bool send,
                    const std::function<void(CMSC&)>& dialogue);
  // Stores or clears the current connection under the access lock.
  void SetConnection(AccessContext& access, CMSC* connection);
  // Waits on the stop for at most `seconds`, or hands the wait to the
  // wait a test set.
  void WaitForStop(int seconds);
  void Step(const char* name) const {
    if (m_stepHook) m_stepHook(name);
  }

  std::filesystem::path m_dataFolder;
  const CAccountArray& m_accounts;
  CReceiveMailListsContainer& m_serverLists;
  AccessReservations& m_reservations;
  AccessStatus& m_status;
  DialUpConnection& m_dialUp;
  const NetworkState* m_network;
  AccessRunSettings m_settings;
  std::function<void(std::time_t)> m_clearNew;
  std::function<void(const char*)> m_stepHook;
  std::function<void(int)> m_stopWaitHook;

  std::atomic<bool> m_stopFlag{false};
  // The access lock: the running access and its current connection.
  mutable std::mutex m_accessLock;
  bool m_running = false;
  AccessContext* m_current = nullptr;
  std::condition_variable m_ended;
  std::mutex m_stopWaitLock;
  std::condition_variable m_stopWait;
  std::thread m_thread;
};

}  // namespace taruvo
