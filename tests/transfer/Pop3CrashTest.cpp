// A receiving access killed (SIGKILL) at every step, then the program
// started again: no mail is lost or taken in twice, and the server loses
// mails only once an access reached QUIT.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "store/files/KillPoints.h"
#include "transfer/spool/SpoolBatch.h"
#include "tests/support/DovecotFixture.h"

namespace taruvo {
namespace {

int g_killAt = 0;
int g_stepsSeen = 0;
int g_stepLog = -1;

// The steps where a kill can leave a different state behind: the file
// steps, the start of each fetch, each DELE answered, and QUIT.
bool Counts(std::string_view step) {
  return step.starts_with("inserver.") || step.starts_with("spool.") || step == "◆" || step == "." ||
         step == "削除しました。" || (step.size() >= 3 && step.ends_with(". ") && std::isdigit(static_cast<unsigned char>(step[0])));
}

// Every step is written to the log (a line each) before the chosen one
// kills the process.
void Step(const char* name) {
  std::string line = name;
  std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
  if (!Counts(line)) return;
  line += "\n";
  [[maybe_unused]] ssize_t n = ::write(g_stepLog, line.data(), line.size());
  if (++g_stepsSeen == g_killAt) ::raise(SIGKILL);
}

class Pop3Crash : public test::DovecotFixture {
 protected:
  size_t CorpusLimit() const override { return 4; }

  // The first two mails were taken into mailboxes in an earlier access, so
  // a deleting account removes them while it fetches the other two.
  void PrepareData(const std::filesystem::path& data) {
    std::filesystem::create_directories(data);
    CReceiveMailLists lists(data);
    CReceiveMailList& list = *lists.GetList(1, true);
    int index = 0;
    for (auto it = m_mails.begin(); it != std::next(m_mails.begin(), 2); ++it) {
      auto item = list.NewItem();
      item->UIDL = it->first;
      item->Flags = RMI_WHOLE;
      item->TimeSeen = 1700000000;
      ASSERT_EQ(list.FindByUIDL(item->UIDL, &index), nullptr);
      list.Insert(index, std::move(item));
    }
    ASSERT_TRUE(lists.Save());
  }

  CAccountData DeletingAccount() {
    CAccountData account = Account(m_server->PlainPort(), false);
    account.Account = Utf8ToUtf16(m_user);
    account.DeleteAfterRead = 1;
    account.ReadContents = 1;
    return account;
  }

  void PolicyOf(CReceiveMailLists& lists) {
    const CAccountData account = DeletingAccount();
    if (CReceiveMailList* list = lists.GetList(1, false)) {
      for (auto& item : list->Items) item->ApplyAccountPolicy(account, 2000000000, true);
    }
  }

  // One access in a child process killed at its `killAt`th step (none for
  // 0), or by the parent once killAfter has passed; the steps it passed.
  // Exit status 0 when it ran to its end.
  std::vector<std::string> AccessInChild(const std::filesystem::path& data, int killAt, int& status,
                                         std::optional<std::chrono::microseconds> killAfter = std::nullopt) {
    const auto steps = data / "steps.txt";
    const pid_t child = ::fork();
    if (child == 0) {
      g_stepLog = ::open(steps.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      g_killAt = killAt;
      SetStoreKillPointHook(&Step);
      Access(data, DeletingAccount(), [this](CReceiveMailLists& lists) { PolicyOf(lists); },
             [](std::u16string_view text, CMSC&) { Step(Utf16ToUtf8(text).c_str()); });
      ::_exit(0);
    }
    if (killAfter) {
      std::this_thread::sleep_for(*killAfter);
      ::kill(child, SIGKILL);
    }
    int wait = 0;
    ::waitpid(child, &wait, 0);
    status = WIFSIGNALED(wait) ? -WTERMSIG(wait) : WEXITSTATUS(wait);
    std::vector<std::string> passed;
    std::string text = std::filesystem::exists(steps) ? test::ReadFileBytes(steps) : "";
    for (size_t at = 0, lf; (lf = text.find('\n', at)) != std::string::npos; at = lf + 1) {
      passed.push_back(text.substr(at, lf - at));
    }
    std::filesystem::remove(steps);
    return passed;
  }

  // After an access that was killed (its steps passed): the server lost
  // only mails whose items say so, and once the program starts again and
  // a second access goes on, every new mail was taken in exactly once.
  void ExpectNothingLostOrDoubled(const std::filesystem::path& data, const std::vector<std::string>& steps,
                                  const std::set<std::string>& all, const std::set<std::string>& toDelete,
                                  bool killedBetweenSteps = false) {
    // DELE counts only once QUIT was answered: a kill before QUIT keeps all.
    // A kill at a step stops before the next one, so a last step of DELE
    // means QUIT was never sent; a kill from outside may come after QUIT went
    // out but before another step was written, so then either may hold.
    const bool deleted = std::find(steps.begin(), steps.end(), "削除しました。") != steps.end();
    const bool quitSent = deleted && steps.back() != "削除しました。";
    const bool quitMayBeSent = quitSent || (deleted && killedBetweenSteps);
    const auto onServer = m_server->MailNames(m_user);
    if (!quitMayBeSent) {
      EXPECT_EQ(onServer.size(), all.size());
    }

    // The program starts again: the store takes in what is complete, then
    // the next access goes on where the killed one stopped.
    std::multiset<std::string> taken;
    for (const auto& uidl : ImportSpool(data)) taken.insert(uidl);
    for (const auto& item : StoredItems(data)) {
      if ((item->Flags & RMI_GONE) != 0) {
        EXPECT_TRUE(toDelete.contains(item->UIDL)) << item->UIDL;
        EXPECT_FALSE(std::binary_search(onServer.begin(), onServer.end(), item->UIDL)) << item->UIDL;
      }
    }
    ASSERT_EQ(Utf16ToUtf8(Access(data, DeletingAccount(), [this](CReceiveMailLists& lists) { PolicyOf(lists); })), "");
    const auto again = ImportSpool(data);
    for (const auto& uidl : again) taken.insert(uidl);

    // Every new mail was taken in exactly once, and the server keeps just
    // the mails the last access fetched (the store had not taken them in
    // when it began).
    EXPECT_EQ(taken, std::multiset<std::string>(std::next(all.begin(), 2), all.end()));
    EXPECT_EQ(m_server->MailNames(m_user), std::vector<std::string>(again.begin(), again.end()));
    for (const auto& item : StoredItems(data)) {
      const bool there = std::find(again.begin(), again.end(), item->UIDL) != again.end();
      EXPECT_EQ((item->Flags & RMI_GONE) != 0, !there) << item->UIDL;
    }
    EXPECT_FALSE(std::filesystem::exists(data / "INSERVER.JNL"));
  }

  std::unique_ptr<test::DovecotServer> m_server;
  std::string m_user;  // each round has a mailbox of its own
};

TEST_F(Pop3Crash, KilledAtEveryStepNeitherLosesNorDoublesAMail) {
  constexpr int kRounds = 50;
  std::vector<std::string> users;
  for (int round = 1; round < kRounds; ++round) users.push_back("round" + std::to_string(round));
  m_server = StartServer("crash", false, users);
  const std::set<std::string> all = [&] {
    std::set<std::string> names;
    for (const auto& [uidl, bytes] : m_mails) names.insert(uidl);
    return names;
  }();
  const std::set<std::string> toDelete(all.begin(), std::next(all.begin(), 2));
  int finishedAt = 0;
  for (int killAt = 1; killAt < kRounds && finishedAt == 0; ++killAt) {
    SCOPED_TRACE(killAt);
    m_user = users[static_cast<size_t>(killAt) - 1];
    const auto data = m_dir / ("data" + std::to_string(killAt));
    PrepareData(data);
    int status = 0;
    const std::vector<std::string> steps = AccessInChild(data, killAt, status);
    if (status == 0) {
      finishedAt = killAt;
    } else {
      ASSERT_EQ(status, -SIGKILL);
    }
    ASSERT_FALSE(steps.empty());
    SCOPED_TRACE("killed at " + steps.back());

    ExpectNothingLostOrDoubled(data, steps, all, toDelete);
    if (HasFatalFailure()) return;
  }
  // Every journal record, spool sync, DELE and save had its turn.
  EXPECT_GT(finishedAt, 20);
}

// The whole corpus twice: its mails and their header copies are made
// durable in several batches, and the access is killed at random moments of
// it (also between the kill points: in a write, while a batch syncs).
class Pop3CrashInBatches : public Pop3Crash {
 protected:
  size_t CorpusLimit() const override { return SIZE_MAX; }
};

TEST_F(Pop3CrashInBatches, KilledAtRandomMomentsNeitherLosesNorDoublesAMail) {
  constexpr int kRounds = 8;
  std::vector<std::string> users{"whole"};
  for (int round = 0; round < kRounds; ++round) users.push_back("random" + std::to_string(round));
  // Every corpus mail twice, so that the mails and their header copies fill
  // more than one batch.
  const std::map<std::string, std::string> corpus = m_mails;
  for (const auto& [uidl, bytes] : corpus) m_mails.emplace(uidl + "-again", bytes);
  m_server = StartServer("crash", false, users);
  std::set<std::string> all;
  for (const auto& [uidl, bytes] : m_mails) all.insert(uidl);
  ASSERT_GT(all.size() * 2, SpoolBatch::kMaxFiles);
  const std::set<std::string> toDelete(all.begin(), std::next(all.begin(), 2));
  // How long an access that is not killed takes here, to draw the moments from.
  m_user = users[0];
  PrepareData(m_dir / "whole");
  int status = -1;
  const auto start = std::chrono::steady_clock::now();
  (void)AccessInChild(m_dir / "whole", 0, status);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_EQ(status, 0);
  std::mt19937 random(std::random_device{}());
  int killed = 0;
  for (int round = 0; round < kRounds; ++round) {
    m_user = users[static_cast<size_t>(round) + 1];
    const auto data = m_dir / ("random" + std::to_string(round));
    PrepareData(data);
    // Drawn from the earlier part of the span, so that most rounds are killed
    // even when this one runs faster than the measured access.
    const std::chrono::microseconds moment(std::uniform_int_distribution<int64_t>(0, span.count() * 7 / 10)(random));
    SCOPED_TRACE(testing::Message() << "round " << round << ", killed after " << moment.count() << " us of "
                                    << span.count());
    const std::vector<std::string> steps = AccessInChild(data, 0, status, moment);
    ASSERT_TRUE(status == 0 || status == -SIGKILL) << status;
    killed += status == -SIGKILL;
    ExpectNothingLostOrDoubled(data, steps, all, toDelete, true);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace taruvo
