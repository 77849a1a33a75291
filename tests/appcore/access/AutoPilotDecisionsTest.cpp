// Which steps an access runs for each account, started through the access
// gate over the real lists: the servers refuse every connection, so the
// error lines say which steps ran (POP3 or SMTP label), in which order, and
// the end of the access comes last.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "appcore/IdleFlags.h"
#include "appcore/access/AccessControl.h"
#include "appcore/access/CAutoPilotThread.h"
#include "appcore/access/ListsAccessPreparation.h"
#include "appcore/access/TimerDataSchedule.h"
#include "appcore/dialup/NmcliDialUp.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "platform/services/SecretStore.h"
#include "tests/support/access/FakeDialUp.h"
#include "tests/appcore/access/RecordedAccessStatus.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/RecordedToDoList.h"
#include "tests/support/ScriptedUiLoop.h"
#include "tests/support/TestPaths.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/CTimerData.h"

namespace taruvo {
namespace {

// A LAN that is up or not, as the test says.
struct ScriptedLan final : NetworkState {
  std::atomic<bool> up{false};
  bool LanConnected() const override { return up; }
};

// One access over a fresh folder; everything the access touches.
struct DecisionsAccess {
  test::TempDir dir;
  CAccountArray accounts;
  CReceiveMailListsContainer lists{dir.Path()};
  RecordedToDoList toDo;
  CTimerData timer;
  TimerDataSchedule schedule{timer};
  IdleFlags flags;
  test::FakeDialUp dialUp;
  DialUpConnection& line;  // the access's dial-up: dialUp unless a test gives another
  ScriptedLan lan;
  test::RecordedAccessStatus status;
  ListsAccessPreparation preparation{accounts, lists, toDo, timer};
  // Before the thread: the thread's last post may still be on its way when
  // the access reads as ended, so the loop must outlive the thread's join.
  test::ScriptedUiLoop loop;
  CAutoPilotThread thread{dir.Path(), accounts, lists, toDo, status, line, &lan};
  AccessControl control{thread, preparation, schedule, flags};

  explicit DecisionsAccess(DialUpConnection* otherLine = nullptr) : line(otherLine != nullptr ? *otherLine : dialUp) {
    AccessRunSettings settings;
    settings.onlineThreads = 1;
    thread.SetSettings(settings);
    // The program's hand-over: the reservations are no longer taken.
    control.SetAfterAccess([this](bool) { toDo.FinishAccess(); });
  }

  CAccountData& AddAccount(uint16_t refusedPort) {
    auto account = std::make_unique<CAccountData>();
    account->Title = u"Joe";
    account->Address = u"joe@example.org";
    account->RecvServer = u"127.0.0.1";
    account->RecvPort = refusedPort;
    account->Account = u"joe";
    account->SendServer = u"127.0.0.1";
    account->SendPort = refusedPort;
    account->TimeOut = 5;
    return *accounts.Add(std::move(account));
  }

  // Starts the access and runs the user-interface side until it ended.
  bool Run(const AccessStartRequest& request) {
    if (!control.StartAccess(request, std::time(nullptr))) return false;
    return loop.RunUntil([&] { return !control.Running(); });
  }

  // "POP3" or "SMTP" per step that reported, in order; other lines by
  // their text.
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const auto& error : status.recorded.Errors()) {
      const std::string label = Utf16ToUtf8(error.label);
      std::string step = label.empty() ? Utf16ToUtf8(error.text) : label.substr(0, 4);
      if (steps.empty() || steps.back() != step) steps.push_back(std::move(step));
    }
    return steps;
  }
};

TEST(AutoPilotDecisions, EachAccountRunsTheStepsItsChoicesCallFor) {
  const std::string noReceiveServer = "Joe" + Utf16ToUtf8(kNoReceiveServerText);
  struct Row {
    const char* name;
    bool receive;
    bool reservations;
    bool reservationWaiting;
    bool smtpAuth;
    bool active;
    std::optional<std::vector<uint32_t>> ids;
    bool emptyReceiveServer;
    bool mailChosenOnServer;
    std::vector<std::string> steps;
  };
  const Row rows[] = {
      {"receive only", true, false, true, true, true, {}, false, false, {"POP3"}},
      {"send only (SMTP AUTH)", false, true, true, true, true, {}, false, false, {"SMTP"}},
      {"POP before SMTP", false, true, true, false, true, {}, false, false, {"POP3", "SMTP"}},
      {"receive and send", true, true, true, true, true, {}, false, false, {"POP3", "SMTP"}},
      {"nothing waits", false, true, false, false, true, {}, false, false, {}},
      {"a mail chosen on the server", false, true, false, true, true, {}, false, true, {"POP3"}},
      {"account switched off", true, true, true, true, false, {}, false, false, {}},
      {"deleted account", true, true, true, true, true, std::vector<uint32_t>{7}, false, false, {}},
      {"no receive server", true, true, true, true, true, {}, true, false, {noReceiveServer, "SMTP"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DecisionsAccess a;
    CAccountData& account = a.AddAccount(test::FreeLoopbackPort());
    account.SMTPAUTH = row.smtpAuth ? 1 : 0;
    account.Active = row.active ? 1 : 0;
    if (row.emptyReceiveServer) account.RecvServer.clear();
    if (row.reservationWaiting) {
      SendReservation item;
      item.Acnt = account.ID;
      item.draftPath = a.dir / "UPLOAD" / "draft.STX";
      a.toDo.Add(item);
    }
    if (row.mailChosenOnServer) {
      CReceiveMailListsHandle handle(a.lists);
      auto item = std::make_unique<CReceiveMailItem>();
      item->UIDL = "chosen";
      item->Flags = RMI_DOWNLOAD_RESERVED;
      handle.Lock().GetList(account.ID, true)->Insert(0, std::move(item));
    }
    AccessStartRequest request;
    request.receive = row.receive;
    request.reservations = row.reservations;
    request.clearNew = false;
    request.accounts = row.ids;
    ASSERT_TRUE(a.Run(request));
    EXPECT_EQ(a.Steps(), row.steps);
    const auto events = a.status.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "250");
    EXPECT_EQ(events.front(), "501 0");  // no dial-up: its controls hidden
    // The reservation that was not sent waits for the next access, no
    // longer taken.
    for (const auto& item : a.toDo.Items()) EXPECT_EQ(item.Stat & SendReservation::kTakenIntoAccess, 0u);
    EXPECT_TRUE(a.flags.importPending);
  }
}

TEST(AutoPilotDecisions, AnAccountThatDoesNotAnswerEndsOnlyItselfAndTheNextRuns) {
  DecisionsAccess a;
  a.AddAccount(test::FreeLoopbackPort()).Title = u"First";
  CAccountData& second = a.AddAccount(test::FreeLoopbackPort());
  second.Title = u"Second";
  second.RecvServer.clear();
  AccessStartRequest request;
  request.reservations = false;
  request.clearNew = false;
  ASSERT_TRUE(a.Run(request));
  const auto errors = a.status.recorded.Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(Utf16ToUtf8(errors[0].text).find("接続できません。"), std::string::npos);
  EXPECT_EQ(Utf16ToUtf8(errors[1].text), "Second" + Utf16ToUtf8(kNoReceiveServerText));
  // Every error text ends its line.
  for (const auto& error : errors) EXPECT_TRUE(error.text.ends_with(u"\r\n"));
}

TEST(AutoPilotDecisions, DialUpThatIsNotAvailableServesNoAccountAndSaysWhy) {
  DecisionsAccess a;
  a.AddAccount(test::FreeLoopbackPort());
  AccessRunSettings settings;
  settings.onlineThreads = 1;
  settings.autoDialUp = true;
  settings.connectionName = u"Office";
  settings.dialRetryCount = 1;
  settings.dialRetryWait = 0;
  a.thread.SetSettings(settings);
  AccessStartRequest request;
  request.clearNew = false;
  ASSERT_TRUE(a.Run(request));
  EXPECT_EQ(a.dialUp.dials, 2);
  EXPECT_EQ(a.dialUp.hangUps, 1);  // what a failed dial left is released
  const auto errors = a.status.recorded.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].label, u"ダイヤルアップ接続 Office ");
  EXPECT_EQ(errors[0].text, std::u16string(kDialUpNotAvailableText) + u"\r\n");
  EXPECT_EQ(a.status.Events(), (std::vector<std::string>{"230 1", "error", "230 0", "250"}));
}

TEST(AutoPilotDecisions, TheDialUpPasswordComesFromTheSecretStore) {
  AppSettings settings;
  ResetSettings(settings);
  settings.RASUserName = u"dial-user";
  MemorySecretStore secrets;
  ASSERT_EQ(secrets.Store({u"", SecretRole::DialUpPassword}, u"dial-pw"), SecretStatus::Ok);
  EXPECT_TRUE(AccessRunSettingsFrom(settings, secrets).dialPassword.empty()) << "not dialling: not read";
  settings.AutoDialUp = 1;
  const AccessRunSettings run = AccessRunSettingsFrom(settings, secrets);
  EXPECT_EQ(run.dialUser, u"dial-user");
  EXPECT_EQ(run.dialPassword, u"dial-pw");
}

// AutoDialUp dials unless NoRASOnLAN finds a LAN up; without dialling of
// its own the access lets the system dial when InternetAutoDial asks; a
// line found up is hung up at the end unless HoldRAS keeps it.
TEST(AutoPilotDecisions, TheDialUpSettingsDecideDiallingTheSystemsOwnDialAndTheHangUp) {
  const struct {
    const char* name;
    bool autoDialUp, noDialOnLan, lanUp, internetAutoDial, lineUp, hold;
    int dials, autoDials, hangUps;
  } kCases[] = {
      {"a LAN is up", true, true, true, true, false, true, 0, 1, 0},
      {"no LAN", true, true, false, true, false, true, 1, 0, 1},
      {"the LAN not asked", true, false, true, true, false, true, 1, 0, 1},
      {"no dialling, the system may", false, true, false, true, false, true, 0, 1, 0},
      {"no dialling at all", false, true, false, false, false, true, 0, 0, 0},
      {"a line up is held", true, true, false, true, true, true, 1, 0, 0},
      {"a line up is hung up", true, true, false, true, true, false, 1, 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DecisionsAccess a;
    a.dialUp.connects = true;
    a.dialUp.lineUp = c.lineUp;
    a.lan.up = c.lanUp;
    AccessRunSettings settings;
    settings.onlineThreads = 1;
    settings.autoDialUp = c.autoDialUp;
    settings.noDialOnLan = c.noDialOnLan;
    settings.internetAutoDial = c.internetAutoDial;
    settings.holdDialUp = c.hold;
    settings.connectionName = u"Office";
    a.thread.SetSettings(settings);
    AccessStartRequest request;
    request.clearNew = false;
    ASSERT_TRUE(a.Run(request));
    EXPECT_EQ(a.dialUp.dials, c.dials);
    EXPECT_EQ(a.dialUp.autoDials, c.autoDials);
    EXPECT_EQ(a.dialUp.hangUps, c.hangUps);
    EXPECT_TRUE(a.status.recorded.Errors().empty());
  }
}

// Without nmcli every attempt fails at once, and the step still makes each
// of its attempts with its waits between them (recorded here, not waited);
// the last one's failure is told, and no account is served.
TEST(AutoPilotDecisions, ASystemWithoutDialUpMakesEveryAttemptThenSaysWhy) {
  test::TempDir programs;
  NmcliDialUp missing(NmcliDialUp::Options{(programs / "nmcli").string(), std::chrono::seconds(5), {}});
  ASSERT_FALSE(missing.Available());
  DecisionsAccess a(&missing);
  a.AddAccount(test::FreeLoopbackPort());
  AccessRunSettings settings;
  settings.onlineThreads = 1;
  settings.autoDialUp = true;
  settings.connectionName = u"Office";
  settings.dialRetryCount = 2;
  settings.dialRetryWait = 1;
  a.thread.SetSettings(settings);
  std::vector<int> waits;
  a.thread.SetStopWait([&waits](int seconds) { waits.push_back(seconds); });
  AccessStartRequest request;
  request.clearNew = false;
  ASSERT_TRUE(a.Run(request));
  EXPECT_EQ(waits, (std::vector<int>{1, 1}));
  const std::u16string progress = a.status.recorded.ProgressText();
  const std::u16string retry = std::u16string(kDialUpNotAvailableText) + u"\r\n1秒待ってリトライ...\r\n";
  EXPECT_NE(progress.find(retry + retry), std::u16string::npos) << Utf16ToUtf8(progress);
  const auto errors = a.status.recorded.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].label, u"ダイヤルアップ接続 Office ");
  EXPECT_EQ(errors[0].text, std::u16string(kDialUpNotAvailableText) + u"\r\n");
}

TEST(AutoPilotDecisions, ASecondStartWhileOneRunsIsRefusedAndTheFlagsAgree) {
  DecisionsAccess a;
  a.AddAccount(test::FreeLoopbackPort());
  std::mutex gate;
  std::unique_lock held(gate);
  a.thread.SetStepHook([&](const char* step) {
    if (std::string_view(step) == "access start") std::lock_guard wait(gate);
  });
  AccessStartRequest request;
  request.clearNew = false;
  ASSERT_TRUE(a.control.StartAccess(request, std::time(nullptr)));
  EXPECT_TRUE(a.thread.Running());
  // The gate refuses; the thread itself refuses a start that went around it.
  EXPECT_FALSE(a.thread.Start(request, {1}, [] {}));
  held.unlock();
  ASSERT_TRUE(a.loop.RunUntil([&] { return !a.control.Running(); }));
  EXPECT_FALSE(a.thread.Running());
  // Once the end has reached the user-interface thread, the next starts.
  ASSERT_TRUE(a.Run(request));
}

TEST(AutoPilotDecisions, ATakenReservationCannotBeDeletedUntilTheAccessHasEnded) {
  RecordedToDoList toDo;
  SendReservation item;
  item.Acnt = 1;
  item.draftPath = "/drafts/a.STX";
  toDo.Add(item);
  toDo.MarkTaken({1}, true);
  EXPECT_FALSE(toDo.Remove("/drafts/a.STX"));
  toDo.FinishAccess();
  EXPECT_TRUE(toDo.Remove("/drafts/a.STX"));
}

// The account's seconds, times 1,000, long ones and 0 included; a negative
// value, which would wrap round to weeks, is the default, and what a file
// could hold beyond the range stays a wait that ends.
TEST(AutoPilotDecisions, TheTimeOutIsTheAccountsSecondsInMilliseconds) {
  const std::pair<int32_t, uint32_t> cases[] = {
      {180, 180'000}, {10, 10'000}, {3'601, 3'601'000}, {86'400, 86'400'000}, {0, 0}, {-5, 180'000},
      {5'000'000, UINT32_MAX}};
  for (const auto& [seconds, ms] : cases) {
    SCOPED_TRACE(seconds);
    CAccountData account;
    account.TimeOut = seconds;
    EXPECT_EQ(AutoPilotTimeOutMs(account), ms);
  }
}

}  // namespace
}  // namespace taruvo
