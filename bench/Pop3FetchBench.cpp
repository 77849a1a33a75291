// Receiving 1,000 corpus mails from a local Dovecot over plain POP3: our
// client into NEW/ spool files, and the whole access (the access thread, the
// spool files, the Unicode-cache workers, then the import into the receiving
// room), against fetchmail (Debian) into a Maildir, side by side on the same
// mailbox: alternated rounds (TARUVO_BENCH_ROUNDS) on one processor, in
// TMPDIR (give it a folder on a real disk: both sides sync what they
// receive, and a folder in memory makes the syncs free). Prints the medians
// in mails per second, their ratios, the load and whether the mail went to
// a disk.
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "appcore/access/AccessControl.h"
#include "appcore/access/CAutoPilotThread.h"
#include "appcore/access/ListsAccessPreparation.h"
#include "appcore/access/TimerDataSchedule.h"
#include "appcore/datafiles/ReceivedMailImport.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "bench/BenchSupport.h"
#include "tests/support/access/FakeDialUp.h"
#include "platform/services/UiPost.h"
#include "tests/support/AnsweringFrontEnd.h"
#include "tests/support/DovecotServer.h"
#include "tests/support/RecordedToDoList.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ScriptedUiLoop.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPaths.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/CTimerData.h"
#include "transfer/pop3/Pop3Client.h"
#include "tests/support/transfer/RecordingAccessReport.h"

namespace {

using Clock = std::chrono::steady_clock;
// TARUVO_BENCH_MAILS overrides the count for a quick run.
const int kMails = std::getenv("TARUVO_BENCH_MAILS") ? std::atoi(std::getenv("TARUVO_BENCH_MAILS")) : 1000;
constexpr char kPassword[] = "bench-Pa55";

std::vector<std::string> Corpus() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(taruvo::test::MailCorpusDir())) {
    if (entry.is_regular_file() && entry.path().extension() == ".eml") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> mails;
  for (const auto& path : paths) mails.push_back(taruvo::test::ReadFileBytes(path));
  return mails;
}

// mailWork false: only logs on and off.
double OurClient(const std::filesystem::path& data, uint16_t port, bool mailWork = true) {
  std::filesystem::create_directories(data);
  taruvo::CReceiveMailListsContainer lists(data);
  taruvo::test::RecordingAccessReport report;
  taruvo::AccessContext access(report, lists, data);
  taruvo::CAccountData account;
  account.ID = 1;
  account.Address = u"joe@example.org";
  account.RecvServer = u"127.0.0.1";
  account.RecvPort = port;
  account.Account = u"joe";
  account.Password = u"bench-Pa55";
  account.AllowPlainPassword = 1;
  const auto start = Clock::now();
  auto connection = taruvo::CreateMSC(false, 60000, 60000, 60000);
  access.connection = connection.get();
  taruvo::ReceiveAccountMails(access, *connection, account, mailWork);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!report.ErrorText().empty()) std::cerr << "our client reported errors\n";
  return seconds;
}

// The status side of the access, reporting nothing anywhere.
class QuietAccessStatus final : public taruvo::AccessStatus {
 public:
  void ReportError(std::u16string_view, std::u16string_view) override { errors = true; }
  void ReportProgress(std::u16string_view) override {}
  void SetProgress(int, int64_t) override {}
  void SetNewMail() override {}
  void SetHangUpCheck(bool) override {}
  void SetDialState(bool) override {}
  void ShowDialUpControls(bool) override {}
  bool HangUpCheck() const override { return false; }
  void AccessEnded() override {}
  std::atomic<bool> errors{false};
};

// The program's access from its start to the mail in the receiving room:
// seconds from the start of the access to the end of the import.
double WholeAccess(const std::filesystem::path& data, uint16_t port) {
  taruvo::test::ScriptedPrompt prompt;
  for (int i = 0; i < 8; ++i) prompt.Answer(true);
  taruvo::AppContext context(data, nullptr);
  taruvo::test::AnsweringFrontEnd frontEnd;
  taruvo::StoreReceivedMailImport import;
  taruvo::CTaruvoApp app(context, frontEnd, import);
  taruvo::StartupOptions options;
  options.exclusionWait = [] {};
  if (!app.InitInstance(options)) return -1;
  auto account = std::make_unique<taruvo::CAccountData>();
  account->Address = u"joe@example.org";
  account->RecvServer = u"127.0.0.1";
  account->RecvPort = port;
  account->Account = u"joe";
  account->Password = u"bench-Pa55";
  account->AllowPlainPassword = 1;
  account->TimeOut = 60;
  app.Accounts()->Add(std::move(account));
  taruvo::test::ScriptedUiLoop loop;
  QuietAccessStatus status;
  taruvo::RecordedToDoList toDo;
  taruvo::test::FakeDialUp dialUp;
  taruvo::CTimerData timer;
  taruvo::TimerDataSchedule schedule(timer);
  taruvo::ListsAccessPreparation preparation(*app.Accounts(), *app.ServerMailLists(), toDo, timer);
  taruvo::CAutoPilotThread thread(data, *app.Accounts(), *app.ServerMailLists(), toDo, status, dialUp);
  taruvo::AccessRunSettings settings;
  settings.keepRawLog = false;
  thread.SetSettings(settings);  // four cache workers, as the program's default
  taruvo::AccessControl control(thread, preparation, schedule, app.Flags());
  app.SetAccessControl(&control);
  taruvo::AccessStartRequest request;
  request.reservations = false;
  request.clearNew = false;
  const auto start = Clock::now();
  if (!control.StartAccess(request, std::time(nullptr))) return -1;
  if (!loop.RunUntil([&] { return !control.Running(); }, std::chrono::minutes(30))) return -1;
  import.ImportWaitingMail();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (status.errors) std::cerr << "the access reported errors\n";
  (void)app.ExitInstance();
  app.SetAccessControl(nullptr);
  return seconds;
}

double Fetchmail(const std::filesystem::path& folder, uint16_t port) {
  const auto maildir = folder / "Maildir";
  for (const char* sub : {"cur", "new", "tmp"}) std::filesystem::create_directories(maildir / sub);
  const auto rc = folder / "fetchmailrc";
  {
    std::ofstream out(rc);
    // Each mail goes to its own file in new/ as a Maildir delivery does:
    // written in tmp/ under a unique name, synced to the disk, then moved
    // (our side syncs its spool files too, so both keep what they were given
    // across a crash). fetchmail expands "%" sequences in the command, so
    // the command has none.
    const std::string tmp = (maildir / "tmp").string();
    out << "set no bouncemail\n"
        // Taking every mail as it comes, as our side does: without
        // bad-header accept, fetchmail leaves mails with a malformed header
        // line on the server (seven of the corpus).
        << "poll 127.0.0.1 port " << port << " proto pop3 bad-header accept user \"joe\" password \"" << kPassword
        << "\"\n"
        // Plain POP3 like our side (no STLS upgrade), keeping the mailbox as it is.
        << "  sslproto \"\" keep fetchall\n"
        << "  mda \"/bin/sh -c 'f=$(mktemp -p " << tmp << ") && cat > $f && sync $f && mv $f "
        << (maildir / "new").string() << "/'\"\n";
  }
  std::filesystem::permissions(rc, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace);
  const std::string command = "HOME=" + folder.string() + " fetchmail --nodetach -f " + rc.string() + " --idfile " +
                              (folder / "ids").string() + " --pidfile " + (folder / "pid").string() + " >" +
                              (folder / "fetchmail.log").string() + " 2>&1";
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (status != 0) std::cerr << "fetchmail exited with " << status << "\n";
  return seconds;
}

size_t Count(const std::filesystem::path& folder, const std::string& extension) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (extension.empty() || entry.path().extension() == extension) ++n;
  }
  return n;
}

// Whether the folder is in memory (tmpfs), where a sync costs nothing.
bool InMemory(const std::filesystem::path& folder) {
  struct statfs info{};
  constexpr long kTmpfsMagic = 0x01021994;
  return ::statfs(folder.c_str(), &info) == 0 && static_cast<long>(info.f_type) == kTmpfsMagic;
}

}  // namespace

int main() {
  taruvo::test::TempDir dir;
  std::filesystem::create_directories(dir / "ca");
  taruvo::test::TestCertificates certificates(dir / "ca");
  const auto leaf = certificates.Issue("dovecot", "IP:127.0.0.1");
  std::filesystem::create_directories(dir / "server");
  taruvo::test::DovecotServer server(dir / "server", {{"joe", kPassword}}, leaf.chain, leaf.key);
  const auto corpus = Corpus();
  for (int i = 0; i < kMails; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "bench%05d", i);
    server.AddMail("joe", name, corpus[static_cast<size_t>(i) % corpus.size()]);
  }
  if (!server.Start()) return 1;
  // The server files its new mails at the first logon: not counted for
  // either side.
  (void)OurClient(dir / "warm-up", server.PlainPort(), false);
  // The clients (and the fetchmail they start) share one processor; the
  // server, started before, runs where the scheduler puts it.
  taruvo::bench::StayOnThisProcessor();
  const int rounds = taruvo::bench::Rounds();
  std::vector<double> ours, wholes, theirs;
  bool allReceived = true;
  for (int round = 0; round < rounds; ++round) {
    const std::filesystem::path data = dir / "data";
    const std::filesystem::path whole = dir / "whole";
    const std::filesystem::path peer = dir / "fetchmail";
    const auto ourSide = [&] {
      const double seconds = OurClient(data, server.PlainPort());
      const size_t received = Count(data / "NEW", ".ne$");
      if (received != static_cast<size_t>(kMails)) std::printf("round %d: taruvo received %zu mails\n", round, received);
      allReceived = allReceived && received == static_cast<size_t>(kMails);
      ours.push_back(seconds);
      const double access = WholeAccess(whole, server.PlainPort());
      // The whole access leaves NEW/ empty: every mail it received went into the room.
      if (access <= 0 || Count(whole / "NEW", ".ne$") != 0) {
        std::printf("round %d: the whole access did not take every mail into the room\n", round);
        allReceived = false;
      }
      wholes.push_back(access);
    };
    const auto theirSide = [&] {
      const double seconds = Fetchmail(peer, server.PlainPort());
      const size_t received = Count(peer / "Maildir" / "new", "");
      if (received != static_cast<size_t>(kMails)) {
        std::printf("round %d: fetchmail received %zu mails\n", round, received);
        // What fetchmail said about the mails it did not deliver.
        std::ifstream log(peer / "fetchmail.log");
        for (std::string line; std::getline(log, line);) {
          if (line.find("reading message") == std::string::npos && line.find(" flushed") == std::string::npos) {
            std::printf("fetchmail: %s\n", line.c_str());
          }
        }
      }
      allReceived = allReceived && received == static_cast<size_t>(kMails);
      theirs.push_back(seconds);
    };
    // Alternated, so that neither side always runs on a machine the other
    // has just left busy.
    if (round % 2 == 0) {
      ourSide();
      theirSide();
    } else {
      theirSide();
      ourSide();
    }
    for (const auto& folder : {data, whole, peer}) std::filesystem::remove_all(folder);
  }
  const double our = kMails / taruvo::bench::Median(ours);
  const double access = kMails / taruvo::bench::Median(wholes);
  const double their = kMails / taruvo::bench::Median(theirs);
  std::printf("%d mails, %d rounds, medians (load %.1f), received %s\n", kMails, rounds, taruvo::bench::LoadAverage(),
              InMemory(dir.Path()) ? "into memory (tmpfs): the syncs cost nothing" : "onto a disk");
  std::printf("taruvo    %8.1f mails/s (%.2f s)\n", our, taruvo::bench::Median(ours));
  std::printf("fetchmail %8.1f mails/s (%.2f s)\n", their, taruvo::bench::Median(theirs));
  std::printf("ratio taruvo/fetchmail: %.2f\n", our / their);
  std::printf("access    %8.1f mails/s (%.2f s, thread, spool, cache workers and import)\n", access,
              taruvo::bench::Median(wholes));
  std::printf("ratio whole access/fetchmail: %.2f\n", access / their);
  return allReceived ? 0 : 1;
}
