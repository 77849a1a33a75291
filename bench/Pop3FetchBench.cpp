// Receiving 5,000 corpus mails from a local Dovecot over plain POP3: our
// client into NEW/ spool files, and the whole access (the access thread, the
// spool files, the Unicode-cache workers, then the import into the receiving
// room), against fetchmail (Debian) into a Maildir, side by side on the same
// mailbox in one run. Prints mails per second and both ratios.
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
const int kMails = std::getenv("TARUVO_BENCH_MAILS") ? std::atoi(std::getenv("TARUVO_BENCH_MAILS")) : 5000;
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

double OurClient(const std::filesystem::path& data, uint16_t port) {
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
  taruvo::ReceiveAccountMails(access, *connection, account, true);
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
  const double ours = OurClient(dir / "data", server.PlainPort());
  const double whole = WholeAccess(dir / "whole", server.PlainPort());
  const double theirs = Fetchmail(dir / "fetchmail", server.PlainPort());
  const size_t ourMails = Count(dir / "data" / "NEW", ".ne$");
  const size_t theirMails = Count(dir / "fetchmail" / "Maildir" / "new", "");
  std::printf("mails: taruvo %zu, fetchmail %zu\n", ourMails, theirMails);
  if (theirMails != static_cast<size_t>(kMails)) {
    // What fetchmail said about the mails it did not deliver.
    std::ifstream log(dir / "fetchmail" / "fetchmail.log");
    for (std::string line; std::getline(log, line);) {
      if (line.find("reading message") == std::string::npos && line.find(" flushed") == std::string::npos) {
        std::printf("fetchmail: %s\n", line.c_str());
      }
    }
  }
  std::printf("taruvo    %8.1f mails/s (%.2f s)\n", ourMails / ours, ours);
  std::printf("fetchmail %8.1f mails/s (%.2f s)\n", theirMails / theirs, theirs);
  std::printf("ratio taruvo/fetchmail: %.2f\n", (ourMails / ours) / (theirMails / theirs));
  // The whole access leaves NEW/ empty: every mail it received went into the room.
  std::printf("access    %8.1f mails/s (%.2f s, thread, spool, cache workers and import)\n", kMails / whole, whole);
  std::printf("ratio whole access/fetchmail: %.2f\n", (kMails / whole) / (theirMails / theirs));
  const bool wholeDone = whole > 0 && Count(dir / "whole" / "NEW", ".ne$") == 0;
  if (!wholeDone) std::printf("the whole access did not take every mail into the room\n");
  return ourMails == static_cast<size_t>(kMails) && theirMails == static_cast<size_t>(kMails) && wholeDone ? 0 : 1;
}
