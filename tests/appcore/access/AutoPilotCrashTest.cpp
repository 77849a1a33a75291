// The program's start-up, an access against a real Dovecot, the import that
// follows it and the save, in a child killed (SIGKILL) at each named point of
// those steps and at random moments, over one data folder while the server
// keeps getting new mail; then a round that runs to its end. Every mail of
// the server is then in the store exactly once, every room with
// files is in the registry, and nothing is left in NEW/.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "appcore/access/AccessControl.h"
#include "appcore/access/CAutoPilotThread.h"
#include "appcore/access/ListsAccessPreparation.h"
#include "appcore/access/TimerDataSchedule.h"
#include "appcore/datafiles/ReceivedMailImport.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "tests/support/access/FakeDialUp.h"
#include "store/files/KillPoints.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/appcore/access/RecordedAccessStatus.h"
#include "tests/support/AnsweringFrontEnd.h"
#include "tests/support/DovecotFixture.h"
#include "tests/support/KillInChild.h"
#include "tests/support/RecordedToDoList.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ScriptedUiLoop.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/CTimerData.h"

namespace taruvo {
namespace {

// Where a round's child dies: at the n-th pass of a named point (the
// store's kill points and the access thread's steps), or after a delay.
struct CrashKillPlan {
  std::string point;  // empty: no named point
  int occurrence = 0;
  int afterMs = -1;   // negative: no timer
};

// The child's side of a plan. Points come from the user-interface thread
// and the access thread alike.
std::mutex g_crashHookLock;
CrashKillPlan g_crashPlan;
int g_crashPassed = 0;
std::string g_crashKilledAtFile;             // the point a child died at is appended here
std::vector<std::string>* g_crashSeenPoints = nullptr;  // a probe's record of every point passed

void AutoPilotCrashPoint(const char* step) {
  std::lock_guard guard(g_crashHookLock);
  if (g_crashSeenPoints != nullptr) g_crashSeenPoints->push_back(step);
  if (g_crashPlan.point != step || ++g_crashPassed != g_crashPlan.occurrence) return;
  const std::string line = std::string(step) + "\n";
  const int fd = ::open(g_crashKilledAtFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
  }
  ::raise(SIGKILL);
}

// The program's objects of one start on a data folder, the start-up
// questions answered yes.
struct CrashTestProgram {
  explicit CrashTestProgram(const std::filesystem::path& data) : context(data, nullptr), app(context, frontEnd, import) {
    for (int i = 0; i < 8; ++i) prompt.Answer(true);
  }
  bool Start() {
    StartupOptions options;
    options.exclusionWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
    return app.InitInstance(options);
  }

  test::ScriptedPrompt prompt;
  AppContext context;
  test::AnsweringFrontEnd frontEnd;
  StoreReceivedMailImport import;
  CTaruvoApp app;
};

class AutoPilotCrash : public test::DovecotFixture {
 protected:
  size_t CorpusLimit() const override { return 1; }

  // One run of the program's part: start-up (which imports what an earlier
  // run left in NEW/), a receiving access, the import and save of the idle
  // pass after it, the exit. Killed as the plan says.
  int ProgramRound(const std::filesystem::path& data, const CAccountData& server, const CrashKillPlan& plan,
                   std::vector<std::string>* seen = nullptr) const {
    g_crashPlan = plan;
    g_crashPassed = 0;
    g_crashKilledAtFile = (m_dir / "killed-at.txt").string();
    g_crashSeenPoints = seen;
    SetStoreKillPointHook(&AutoPilotCrashPoint);
    if (plan.afterMs >= 0) {
      std::thread([ms = plan.afterMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ::raise(SIGKILL);
      }).detach();
    }
    CrashTestProgram program(data);
    CTaruvoApp& app = program.app;
    if (!program.Start()) return 2;
    // The account is in ACCOUNT.DAT; the secret store of this run is its
    // memory, so the password comes anew.
    CAccountData* account = app.Accounts()->FindById(1);
    if (account == nullptr) return 8;
    account->Password = server.Password;
    test::ScriptedUiLoop loop;
    test::RecordedAccessStatus status;
    RecordedToDoList toDo;
    test::FakeDialUp dialUp;
    CTimerData timer;
    TimerDataSchedule schedule(timer);
    ListsAccessPreparation preparation(*app.Accounts(), *app.ServerMailLists(), toDo, timer);
    CAutoPilotThread thread(data, *app.Accounts(), *app.ServerMailLists(), toDo, status, dialUp);
    thread.SetStepHook([](const char* step) { AutoPilotCrashPoint(step); });
    AccessControl control(thread, preparation, schedule, app.Flags());
    app.SetAccessControl(&control);
    AccessStartRequest request;
    request.reservations = false;
    request.clearNew = false;
    if (!control.StartAccess(request, std::time(nullptr))) return 3;
    if (!loop.RunUntil([&] { return !control.Running(); }, std::chrono::seconds(120))) return 4;
    if (IdleFlags::Take(app.Flags().importPending)) {
      program.import.ImportWaitingMail();
      if (!app.SaveAll()) return 5;
    }
    const bool exited = app.ExitInstance();
    app.SetAccessControl(nullptr);
    if (!status.Errors().empty()) return 6;
    return exited ? 0 : 7;
  }

  // The first start on the folder: the account goes into ACCOUNT.DAT, as
  // the account pages leave it.
  static int SetUpAccount(const std::filesystem::path& data, const CAccountData& server) {
    CrashTestProgram program(data);
    if (!program.Start()) return 2;
    program.app.Accounts()->Add(std::make_unique<CAccountData>(server));
    return program.app.ExitInstance() ? 0 : 3;
  }

  // A mail that carries its name as its subject; every fifth is long, so
  // that a timed kill can land in the middle of its RETR.
  void AddMarkedMail(test::DovecotServer& server, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "crash%04d", n);
    std::string body;
    const int lines = n % 5 == 0 ? 6000 : 20 + 7 * n;
    for (int line = 0; line < lines; ++line) body += "Line " + std::to_string(line) + " of mail " + name + ".\n";
    m_mails[name] = std::string("MIME-Version: 1.0\nContent-Type: text/plain; charset=us-ascii\nFrom: sender@example.com\nTo: joe@example.org\nSubject: ") + name +
                    "\nMessage-ID: <" + name + "@example.com>\n\n" + body;
    server.AddMail("joe", name, m_mails[name]);
  }

  // A start of the program that writes the subject of every article of
  // every room to `out`, a line each, then "orphan " and the name of
  // each room file in LOG/ whose room the registry does not know.
  static int ListReceivedSubjects(const std::filesystem::path& data, const std::filesystem::path& out) {
    CrashTestProgram program(data);
    CTaruvoApp& app = program.app;
    if (!program.Start()) return 2;
    if (app.Rooms()->GetTempRoom(false) == nullptr) return 3;
    // The sort after the import may have moved mail on: every room counts.
    std::string listed;
    for (size_t room = 0; room < app.Rooms()->size(); ++room) {
      std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex((*app.Rooms())[room]);
      auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
      if (store == nullptr) return 4;
      for (size_t i = 0; i < store->GetRecordCount(); ++i) {
        // The title is "date sender", the subject and a line end (CR LF) after each.
        const std::string title = Utf16ToUtf8(store->GetTitleText(*store->GetRecord(i), nullptr));
        const size_t subject = title.find("\r\n") + 2;
        listed += title.substr(subject, title.find("\r\n", subject) - subject) + "\n";
      }
      (void)handle->Release();
    }
    std::error_code error;
    for (std::filesystem::directory_iterator it(data / "LOG", error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      unsigned id = 0;
      if (name.size() == 12 && name.ends_with(".DAT") && std::sscanf(name.c_str(), "L%7u", &id) == 1 &&
          app.Rooms()->GetRoom(id, false) == nullptr) {
        listed += "orphan " + name + "\n";
      }
    }
    test::WriteFileBytes(out, listed);
    return app.ExitInstance() ? 0 : 5;
  }
};

TEST_F(AutoPilotCrash, KillsAtEveryPointAndAtRandomLoseAndDoubleNoMail) {
  m_mails.clear();
  auto server = StartServer("server", false);
  int mails = 0;
  while (mails < 6) AddMarkedMail(*server, ++mails);
  const CAccountData account = Account(server->PlainPort(), false);

  // Two probe rounds on a folder of their own name every point a round
  // passes; the second one's are those of every later round (the first
  // also makes the rooms, once).
  const std::filesystem::path probe = m_dir / "probe";
  ASSERT_EQ(test::RunInChild([&] { return SetUpAccount(probe, account); }), 0);
  const auto probeRound = [&](std::set<std::string>& points) {
    const std::filesystem::path seenFile = m_dir / "seen.txt";
    ASSERT_EQ(test::RunInChild([&] {
                std::vector<std::string> seen;
                const int result = ProgramRound(probe, account, {}, &seen);
                std::string text;
                for (const std::string& point : seen) text += point + "\n";
                test::WriteFileBytes(seenFile, text);
                return result;
              }),
              0)
        << server->Log();
    const std::string seenText = test::ReadFileBytes(seenFile);
    for (size_t at = 0, end; (end = seenText.find('\n', at)) != std::string::npos; at = end + 1) {
      points.insert(seenText.substr(at, end - at));
    }
  };
  std::set<std::string> points;
  probeRound(points);
  AddMarkedMail(*server, ++mails);
  std::set<std::string> everyRound;
  const auto roundStart = std::chrono::steady_clock::now();
  probeRound(everyRound);
  // Random moments fall within the time a whole round takes on this
  // machine, so that nearly every one of them kills, however fast or
  // loaded the machine is. The load may change while the rounds run: each
  // round that ends unkilled sets the range anew from its own time.
  int roundMs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - roundStart).count());
  ASSERT_TRUE(everyRound.contains("spool.completed") && everyRound.contains("import-index-saved"));
  points.insert(everyRound.begin(), everyRound.end());

  // Each named point at its first pass, then random moments: at least ten,
  // and fifty kills in all; every round finds a new mail on the server.
  const std::filesystem::path data = m_dir / "data";
  ASSERT_EQ(test::RunInChild([&] { return SetUpAccount(data, account); }), 0);
  std::vector<CrashKillPlan> plans;
  for (const std::string& point : points) plans.push_back({point, 1, -1});
  const int wanted = std::max(static_cast<int>(everyRound.size()) + 10, 50);
  std::mt19937 random(41);
  int killed = 0;
  for (size_t round = 0; killed < wanted && round < plans.size() + 80; ++round) {
    AddMarkedMail(*server, ++mails);
    std::uniform_int_distribution<int> delay(0, std::max(1, roundMs * 9 / 10));
    const CrashKillPlan plan = round < plans.size() ? plans[round] : CrashKillPlan{"", 0, delay(random)};
    const auto started = std::chrono::steady_clock::now();
    const int result = test::RunInChild([&] { return ProgramRound(data, account, plan); });
    if (result == -SIGKILL) {
      ++killed;
      continue;
    }
    ASSERT_EQ(result, 0) << "round " << round << " at " << plan.point << " " << plan.occurrence;
    roundMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  }
  EXPECT_GE(killed, wanted);
  RecordProperty("kills", killed);
  std::set<std::string> killedAt;
  const std::string killedText = test::ReadFileBytes(m_dir / "killed-at.txt");
  for (size_t at = 0, end; (end = killedText.find('\n', at)) != std::string::npos; at = end + 1) {
    killedAt.insert(killedText.substr(at, end - at));
  }
  for (const std::string& point : everyRound) EXPECT_TRUE(killedAt.contains(point)) << "never killed at " << point;

  ASSERT_EQ(test::RunInChild([&] { return ProgramRound(data, account, {}); }), 0) << server->Log();
  const auto listedFile = m_dir / "subjects.txt";
  ASSERT_EQ(test::RunInChild([&] { return ListReceivedSubjects(data, listedFile); }), 0);
  std::map<std::string, int> counts;
  const std::string listed = test::ReadFileBytes(listedFile);
  for (size_t at = 0, end; (end = listed.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = listed.substr(at, end - at);
    EXPECT_FALSE(line.starts_with("orphan ")) << line;
    ++counts[line];
  }
  for (const auto& [name, mail] : m_mails) EXPECT_EQ(counts.contains(name) ? counts.at(name) : 0, 1) << name;
  EXPECT_EQ(counts.size(), m_mails.size()) << listed;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(data / "NEW", error), end; !error && it != end;
       it.increment(error)) {
    EXPECT_TRUE(it->is_directory()) << "left in the queue: " << it->path();
  }
}

}  // namespace
}  // namespace taruvo
