// The access thread: its start and end, the order of its steps, the stop.
#include "appcore/access/CAutoPilotThread.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "appcore/settings/SendSettings.h"
#include "codec/linebreak/CUnicodeMap.h"
#include "compose/forward/CFwdAttachedFileData.h"
#include "foundation/text/NumberText.h"
#include "platform/services/AccessThread.h"
#include "platform/text/Cp932.h"
#include "platform/process/ProgramFolder.h"
#include "platform/services/SecretStore.h"
#include "platform/services/UiPost.h"
#include "platform/text/WideText.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/connection/CMSC.h"
#include "transfer/connection/CRawLog.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/pop3/Pop3Client.h"
#include "transfer/UnicodeCacheWorkers.h"

namespace taruvo {

// Carries out one access at a time on a worker thread. Start claims m_running, copies the request,
// accounts and settings into a Run and launches ThreadMain, which publishes its AccessContext as
// m_current while RunAccess dials, then receives and sends account by account. Stop sets a flag
// that the steps check and may abort the current connection, so m_current and its connection
// pointer change under m_accessLock. At the end m_current is cleared, then m_running, before
// waiters wake and the finished callback is posted.
uint32_t AutoPilotTimeOutMs(const CAccountData& account) {
  // A negative value of a hand-edited file would wrap round to a wait of
  // some 49 days: it is the default. 0 stays 0 (a plain connection then
  // times out every call that has to wait, a TLS one has no limit), and the
  // milliseconds stop at the most the time-out can hold instead of wrapping
  // round to a short wait.
  const int64_t seconds = account.TimeOut >= 0 ? account.TimeOut : 180;
  // 60 seconds give 60000 and a negative value gives 180000. The product is taken in 64 bits, so
  // 5000000 seconds make 5000000000, which is cut to 4294967295.
  return static_cast<uint32_t>(std::min<int64_t>(seconds * 1000, UINT32_MAX));
}

namespace {

// "20240131_0905.log": the communication log of an access started then.
std::string AutoPilotRawLogName(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];  // room for any int the fields may hold
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024 and 01. Seconds are
  // left out: two accesses started within one minute get the same name.
  std::snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d.log", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
  return name;
}

// A peer that closes a socket must not end the process: a write to it is
// an error the connection reports.
void IgnoreBrokenPipes() {
  // The signal setting belongs to the whole process, so the static initialiser makes it once,
  // however many of these objects are built.
  static const bool ignored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

}  // namespace

// maxMailBytes has no counterpart here and stays 0, which ThreadMain takes as leaving the
// context's own limit in place.
AccessRunSettings AccessRunSettingsFrom(const AppSettings& s, SecretStore& secrets) {
  AccessRunSettings settings;
  settings.keepRawLog = s.KeepRawLog != 0;
  settings.flushRawLog = s.FlushRawLog != 0;
  settings.onlineThreads = s.OnlineThreads;
  settings.autoDialUp = s.AutoDialUp != 0;
  settings.noDialOnLan = s.NoRASOnLAN != 0;
  settings.internetAutoDial = s.InternetAutoDial != 0;
  settings.connectionName = s.ConnectionName;
  settings.dialUser = s.RASUserName;
  // The secret store is not asked when dialling is off. If the read does not succeed, the password
  // stays empty and the access still goes ahead.
  if (settings.autoDialUp) {
    SecretReadResult shared = secrets.Read({u"", SecretRole::DialUpPassword});
    if (shared.status == SecretStatus::Ok) settings.dialPassword = std::move(shared.secret);
  }
  settings.dialRetryCount = s.RASRetryCount;
  settings.dialRetryWait = s.RASRetryWait;
  settings.waitAfterDial = s.WaitAfterRAS;
  settings.holdDialUp = s.HoldRAS != 0;
  settings.tooManyMailWarning = s.TooManyMailWarning != 0;
  settings.tooManyMailWarningThreshold = s.TooManyMailWarningThreshold;
  settings.noBeginChars = s.MesEditBadForBegin;
  settings.noEndChars = s.MesEditBadForEnd;
  ApplySendSettings(s, settings.send);
  return settings;
}

CAutoPilotThread::CAutoPilotThread(std::filesystem::path dataFolder, const CAccountArray& accounts,
                                   CReceiveMailListsContainer& serverLists, AccessReservations& reservations,
                                   AccessStatus& status, DialUpConnection& dialUp, const NetworkState* network)
    : m_dataFolder(std::move(dataFolder)),
      m_accounts(accounts),
      m_serverLists(serverLists),
      m_reservations(reservations),
      m_status(status),
      m_dialUp(dialUp),
      m_network(network) {
  IgnoreBrokenPipes();
}

// Destroying a std::thread that is still joinable terminates the process, so the thread must be
// either joined or detached here. No stop is requested; a running access just gets ten seconds to
// end.
CAutoPilotThread::~CAutoPilotThread() {
  if (!m_thread.joinable()) return;
  if (Join(std::chrono::seconds(10))) return;
  m_thread.detach();
}

bool CAutoPilotThread::Running() const {
  std::lock_guard guard(m_accessLock);
  return m_running;
}

// A refused start, with an access still running, changes nothing. False also comes back when the
// system cannot create a thread; in both cases finished is not called.
bool CAutoPilotThread::Start(const AccessStartRequest& request, const std::vector<uint32_t>& accounts,
                             std::function<void()> finished) {
  {
    // Test and claim happen under one lock, so of two simultaneous calls just one gets past this
    // block.
    std::lock_guard guard(m_accessLock);
    if (m_running) return false;
    m_running = true;
  }
  // The previous access's thread has cleared the running access; it only
  // posts its end after that.
  if (m_thread.joinable()) m_thread.join();
  auto run = std::make_shared<Run>();
  run->request = request;
  for (uint32_t id : accounts) {
    // Ids without an account are skipped and the order is kept: 3, 9, 5 with no account 9 runs 3,
    // then 5. The copy keeps the run independent of later edits to the list.
    if (const CAccountData* account = m_accounts.FindById(id)) run->accounts.push_back(*account);
  }
  run->settings = m_settings;
  run->finished = std::move(finished);
  // Cleared before the thread exists, or a stop meant for the previous access would end this one
  // at its first check.
  m_stopFlag = false;
  try {
    m_thread = std::thread([this, run] { ThreadMain(run); });
  } catch (const std::system_error&) {
    // Gives the claim back. Otherwise later starts would be refused and Join would wait for an
    // access that never began.
    std::lock_guard guard(m_accessLock);
    m_running = false;
    return false;
  }
  return true;
}

// Returns without waiting for the end; Join does that. The flag serves the checks between steps,
// the notification cuts short a dial wait, and the abort breaks into a running dialogue.
void CAutoPilotThread::Stop(bool force) {
  {
    // Setting the flag under the waiter's lock keeps it from falling between the waiter's check
    // and its sleep, where the notification would be lost.
    std::lock_guard guard(m_stopWaitLock);
    m_stopFlag = true;
  }
  m_stopWait.notify_all();
  std::lock_guard guard(m_accessLock);
  if (!m_running || m_current == nullptr) return;
  // The connection is non-null just while ProtocolStep has one open. Holding the access lock
  // across Abort keeps it from being destroyed meanwhile. Without force, the abort depends on the
  // context's obeysStop.
  if ((force || m_current->obeysStop) && m_current->connection != nullptr) m_current->connection->Abort();
}

bool CAutoPilotThread::Join(std::chrono::milliseconds timeout) {
  {
    std::unique_lock lock(m_accessLock);
    if (!m_ended.wait_for(lock, timeout, [this] { return !m_running; })) return false;
  }
  // m_running goes false shortly before ThreadMain returns, so this waits out the remaining status
  // call and post. The time-out does not cover that part.
  if (m_thread.joinable()) m_thread.join();
  return true;
}

void CAutoPilotThread::SetConnection(AccessContext& access, CMSC* connection) {
  std::lock_guard guard(m_accessLock);
  access.connection = connection;
}

void CAutoPilotThread::WaitForStop(int seconds) {
  if (m_stopWaitHook) {
    m_stopWaitHook(seconds);
    return;
  }
  std::unique_lock lock(m_stopWaitLock);
  // Returns at once if the stop is already set. The caller must look at m_stopFlag itself to tell
  // a stop from an elapsed wait.
  m_stopWait.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_stopFlag.load(); });
}

void CAutoPilotThread::ThreadMain(std::shared_ptr<Run> run) {
  AccessThreadScope scope;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  {
    // The inner block destroys the context before m_running is cleared, so it is gone before
    // another access can start.
    AccessContext access(m_status, m_serverLists, m_dataFolder);
    access.stopFlag = &m_stopFlag;
    access.receiveNewMail = run->request.receive;
    access.runReservations = run->request.reservations;
    access.tooManyMailWarning = run->settings.tooManyMailWarning;
    access.tooManyMailWarningThreshold = run->settings.tooManyMailWarningThreshold;
    if (run->settings.maxMailBytes != 0) access.maxMailBytes = run->settings.maxMailBytes;
    {
      std::lock_guard guard(m_accessLock);
      m_current = &access;
    }
    RunAccess(*run, access);
    std::lock_guard guard(m_accessLock);
    m_current = nullptr;
  }
  // The running access is cleared first, then the end is told: a start
  // that the end lets through is never refused by a thread still leaving.
  {
    std::lock_guard guard(m_accessLock);
    m_running = false;
  }
  m_ended.notify_all();
  m_status.AccessEnded();
  if (run->finished) (void)PostToUi(std::move(run->finished));
}

void CAutoPilotThread::RunAccess(Run& run, AccessContext& access) {
  const std::time_t now = std::time(nullptr);
  if (run.request.clearNew && m_clearNew) {
    // The callback is copied into the posted call, which may run after this method has gone on; it
    // gets the start time taken above.
    auto clearNew = m_clearNew;
    (void)PostToUi([clearNew, now] { clearNew(now); });
  }
  if (run.settings.keepRawLog) {
    SetRawLog(std::make_unique<CRawLog>(m_dataFolder / "RawLog" / AutoPilotRawLogName(now), run.settings.flushRawLog));
  } else {
    SetRawLog(std::make_unique<CRawLog>(std::nullopt, false));
  }
  WriteRawLogLine("Access start: " + std::to_string(access.startTime));
  std::unique_ptr<UnicodeCacheWorkers> workers;
  if (run.settings.onlineThreads > 1) {
    workers = std::make_unique<UnicodeCacheWorkers>(run.settings.onlineThreads);
    access.cacheWorkers = workers.get();
  }
  access.accountLabel.clear();
  // The send settings hold plain pointers to these two maps, so they must outlive every SendStep
  // below.
  CUnicodeMapDynamic noBegin;
  CUnicodeMapDynamic noEnd;
  noBegin.Set(run.settings.noBeginChars, true);
  noEnd.Set(run.settings.noEndChars, true);
  run.settings.send.noBeginChars = &noBegin;
  run.settings.send.noEndChars = &noEnd;
  // An attachment's type comes from the user's table in the data folder,
  // then the tables that come with the program.
  run.settings.send.builder.typeFolders = {m_dataFolder, ProgramFolder()};
  // Forwarded parts travel with what forwarding recorded about them.
  run.settings.send.builder.attachmentRecord = [upload = m_dataFolder / "UPLOAD"](const std::filesystem::path& path) {
    return ForwardAttachmentRecord(path, upload);
  };
  Step("access start");

  bool dialled = false;
  // A failed dial skips the accounts but not the clean-up after them; the breaks in the loop lead
  // there too.
  if (ConnectDialUp(run, access, dialled)) {
    for (const CAccountData& account : run.accounts) {
      std::vector<SendReservation> reservations;
      if (run.request.reservations) reservations = m_reservations.CollectTaken(account.ID);
      const bool receive = ShouldReceive(account, run.request.receive);
      // POP before SMTP: with receiving off, a reservation waiting and SMTPAUTH 0, ReceiveStep
      // runs with mailWork false, for the logon alone, before SendStep.
      const bool popBeforeSmtp = !receive && !reservations.empty() && account.SMTPAUTH == 0;
      if (receive || popBeforeSmtp) ReceiveStep(run, access, account, receive);
      if (access.IsStopped()) break;
      if (!reservations.empty()) {
        SendStep(run, access, account, reservations);
        if (access.IsStopped()) break;
      }
    }
  }

  // dialled tells that dialling was called for, not that it succeeded. The hang-up check is read
  // this late because ConnectDialUp may have cleared it.
  if (dialled && m_status.HangUpCheck()) m_dialUp.HangUp();
  // The stop is reported once here, with the label cleared so that it is not put down to the
  // account last worked on.
  if (m_stopFlag) {
    access.accountLabel.clear();
    m_status.ReportError(access.accountLabel, kStoppedByUserText);
  }
  Step("before cache stop");
  // The workers are stopped before the context lets go of them and they are destroyed.
  if (workers) {
    workers->Stop();
    access.cacheWorkers = nullptr;
    workers.reset();
  }
  SetRawLog(nullptr);
}

// True means the accounts can be worked on, which includes the case where no dialling is needed;
// dialled tells the two apart for the hang-up.
bool CAutoPilotThread::ConnectDialUp(Run& run, AccessContext& access, bool& dialled) {
  const AccessRunSettings& s = run.settings;
  // Without a NetworkState the LAN counts as not connected, so dialling goes ahead.
  dialled = s.autoDialUp && !(s.noDialOnLan && m_network != nullptr && m_network->LanConnected());
  if (!dialled) {
    m_status.ShowDialUpControls(false);
    if (s.internetAutoDial) m_dialUp.AutoDial();
    return true;
  }
  m_status.SetDialState(true);
  const std::u16string label = u"ダイヤルアップ接続 " + s.connectionName;
  access.accountLabel = label + u" ";
  m_status.ReportProgress(u"ダイヤルアップ接続中 " + s.connectionName + u"...\r\n");
  bool connected = false;
  bool reused = false;
  std::u16string statusText;
  // The first dial is not a retry: a count of 5 allows six dials, 0 allows one, and a negative
  // count none, which returns false.
  for (int attempt = 0; s.dialRetryCount >= 0 && attempt <= s.dialRetryCount; ++attempt) {
    if (m_dialUp.Dial(s.connectionName, s.dialUser, s.dialPassword, m_stopFlag, statusText, reused)) {
      connected = true;
      break;
    }
    if (m_stopFlag) break;
    if (attempt == s.dialRetryCount) {
      access.ReportErrorUnlessStopped(statusText + u"\r\n");
      break;
    }
    if (s.dialRetryWait != 0) {
      m_status.ReportProgress(statusText + u"\r\n");
      m_status.ReportProgress(DecimalText(s.dialRetryWait) + u"秒待ってリトライ...\r\n");
      WaitForStop(s.dialRetryWait);
      if (m_stopFlag) break;
    }
  }
  if (connected) {
    // A line that was already up before the access is left up afterwards when holdDialUp is set.
    if (s.holdDialUp && reused) m_status.SetHangUpCheck(false);
    m_status.ReportProgress(u"ダイヤルアップ接続しました。\r\n");
    if (!reused && s.waitAfterDial != 0) {
      m_status.ReportProgress(DecimalText(s.waitAfterDial) + u"秒待ち...\r\n");
      WaitForStop(s.waitAfterDial);
    }
  }
  m_status.SetDialState(false);
  return connected;
}

bool CAutoPilotThread::ShouldReceive(const CAccountData& account, bool receiveFlag) {
  if (receiveFlag) return true;
  CReceiveMailListsHandle handle(m_serverLists);
  const CReceiveMailList* list = handle.Lock().GetList(account.ID, false);
  if (list == nullptr) return false;
  for (const auto& item : list->Items) {
    // Even with receiving off, an account is visited when a mail on its server is marked for
    // download or deletion now. A mail flagged RMI_GONE does not count.
    if ((item->Flags & (RMI_DOWNLOAD_NOW | RMI_DELETE_NOW)) != 0 && (item->Flags & RMI_GONE) == 0) return true;
  }
  return false;
}

void CAutoPilotThread::ProtocolStep(AccessContext& access, const CAccountData& account, bool send,
                                    const std::function<void(CMSC&)>& dialogue) {
  const std::u16string& server = send ? account.SendServer : account.RecvServer;
  if (server.empty()) {
    // The message starts with the account's title, so the label is cleared first.
    access.accountLabel.clear();
    access.ReportErrorUnlessStopped(account.Title + (send ? kNoSendServerText : kNoReceiveServerText));
    return;
  }
  WriteRawLogLine("Account: " + Utf16ToCp932(account.Title));
  const uint32_t t = AutoPilotTimeOutMs(account);
  std::unique_ptr<CMSC> connection = CreateMSC((send ? account.SMTPSSL : account.POPSSL) != 0, t, t, t);
  // Published before the dialogue starts, so that Stop can abort it from its first call on.
  SetConnection(access, connection.get());
  Step(send ? "send" : "receive");
  dialogue(*connection);
  // The stop command aborts the current connection under the access lock:
  // it is cleared under that lock before it goes.
  std::lock_guard guard(m_accessLock);
  access.connection = nullptr;
  connection.reset();
}

void CAutoPilotThread::ReceiveStep(Run&, AccessContext& access, const CAccountData& account, bool mailWork) {
  ProtocolStep(access, account, false,
               [&](CMSC& connection) { ReceiveAccountMails(access, connection, account, mailWork); });
}

void CAutoPilotThread::SendStep(Run& run, AccessContext& access, const CAccountData& account,
                                std::vector<SendReservation>& reservations) {
  std::vector<SendReservation*> items;
  // The pointers lead into the caller's vector, which must not grow or shrink until the dialogue
  // has returned.
  for (SendReservation& item : reservations) items.push_back(&item);
  ProtocolStep(access, account, true, [&](CMSC& connection) {
    SendAccountMails(access, connection, account, items, m_reservations, run.settings.send);
  });
}

}  // namespace taruvo
