// Sending 1,000 generated mails through a local Postfix (with Dovecot SASL,
// CRAM-MD5 on the plain port): our client, all reservations over one
// session, against swaks (Debian) sending the same mails, one run each, in
// the same run. Prints mails per second as the server accepted them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/DovecotServer.h"
#include "tests/support/PostfixServer.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPaths.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/smtp/SendReservation.h"
#include "transfer/smtp/SmtpClient.h"
#include "tests/support/transfer/RecordingAccessReport.h"
#include "tests/support/RecordedToDoList.h"

namespace {

using Clock = std::chrono::steady_clock;
// TARUVO_BENCH_MAILS overrides the count for a quick run.
const int kMails = std::getenv("TARUVO_BENCH_MAILS") ? std::atoi(std::getenv("TARUVO_BENCH_MAILS")) : 1000;
// Dovecot is set up with this password and swaks logs on with it. The account of our client
// repeats it as a UTF-16 literal, so the two must change together.
constexpr char kPassword[] = "bench-Pa55";

// The length follows from n alone, so a rerun sends the same mails: 20 + n % 60 lines give 20
// lines for mail 0, 79 for mail 59 and 20 again for mail 60.
std::string Body(int n) {
  std::string body;
  for (int line = 0; line < 20 + n % 60; ++line) {
    body += "Mail " + std::to_string(n) + ", line " + std::to_string(line) + ": the quick brown fox jumps.\r\n";
  }
  return body;
}

}  // namespace

int main() {
  namespace test = taruvo::test;
  // Without a usable Postfix the bench ends here with the reason, before it has made a folder or
  // started a server.
  if (const std::string why = test::PostfixServer::WhyUnavailable(); !why.empty()) {
    std::cerr << why << "\n";
    return 1;
  }
  test::TempDir dir;
  std::filesystem::create_directories(dir / "ca");
  test::TestCertificates certificates(dir / "ca");
  const auto leaf = certificates.Issue("mx", "IP:127.0.0.1");
  std::filesystem::create_directories(dir / "dovecot");
  // Dovecot comes up first because Postfix is handed its AuthPort() for the log-on.
  test::DovecotServer dovecot(dir / "dovecot", {{"joe", kPassword}}, leaf.chain, leaf.key, false, true);
  if (!dovecot.Start()) return 1;
  std::filesystem::create_directories(dir / "postfix");
  // Two recipients keep the deliveries apart: our client writes to amy and swaks to bob, so each
  // mailbox counts one side alone.
  test::PostfixServer postfix(dir / "postfix", {"amy@example.test", "bob@example.test"}, dovecot.AuthPort(),
                              leaf.chain, leaf.key);
  if (!postfix.Start()) return 1;

  // Our side: every mail a reservation of one account.
  const auto data = dir / "data";
  std::filesystem::create_directories(data / "UPLOAD");
  // items owns the reservations and pointers is the plain list that the send call takes. As each
  // reservation sits on the heap, its address stays valid while items grows; items must outlive
  // the use of pointers.
  std::vector<std::unique_ptr<taruvo::SendReservation>> items;
  std::vector<taruvo::SendReservation*> pointers;
  for (int i = 0; i < kMails; ++i) {
    const auto path = data / "UPLOAD" / ("m" + std::to_string(i) + ".STX");
    test::WriteFileBytes(path, "To: amy@example.test\r\nSubject: bench " + std::to_string(i) + "\r\n\r\n" + Body(i));
    items.push_back(std::make_unique<taruvo::SendReservation>());
    items.back()->draftPath = path;
    pointers.push_back(items.back().get());
  }
  taruvo::CReceiveMailListsContainer lists(data);
  taruvo::test::RecordingAccessReport report;
  taruvo::AccessContext access(report, lists, data);
  taruvo::RecordedToDoList toDo;
  taruvo::CAccountData account;
  account.ID = 1;
  account.Address = u"joe@example.org";
  account.SendServer = u"127.0.0.1";
  account.SendPort = postfix.PlainPort();
  account.SMTPAUTH = 1;
  account.Account = u"joe";
  account.Password = u"bench-Pa55";
  std::vector<std::filesystem::path> forms;
  taruvo::SmtpSendOptions options;
  // Called during the send with the path of a built form. The copy's name takes the list's size
  // before the push, so the copies are form0, form1 and so on, and the swaks loop sends them in
  // that order.
  options.sendFormBuilt = [&](const std::filesystem::path& path) {
    forms.push_back(dir / ("form" + std::to_string(forms.size())));
    std::filesystem::copy_file(path, forms.back());
  };
  // The copies the swaks run sends are made inside our run; their time is
  // taken out of ours.
  const auto start = Clock::now();
  auto connection = taruvo::CreateMSC(false, 60000, 60000, 60000);
  // access only borrows the connection; the local variable owns it and has to live until the send
  // is over.
  access.connection = connection.get();
  taruvo::SendAccountMails(access, *connection, account, pointers, toDo, options);
  const double ours = std::chrono::duration<double>(Clock::now() - start).count();
  if (!report.ErrorText().empty()) std::cerr << "our client reported errors\n";
  size_t ourSent = 0;
  // Only the kSent bit is tested, so other bits in Stat do not change the count.
  for (const auto* item : pointers) ourSent += (item->Stat & taruvo::SendReservation::kSent) != 0 ? 1 : 0;

  // swaks: one run per mail, the same bytes, the same log-on.
  const auto swaksStart = Clock::now();
  size_t swaksSent = 0;
  for (const auto& form : forms) {
    // A mail counts as accepted when ProgramOutput returns a value. The time on this side includes
    // starting a process and logging on again for each form.
    const bool ok = test::ProgramOutput({"swaks", "--silent", "2", "--server", "127.0.0.1", "--port",
                                         std::to_string(postfix.PlainPort()), "--from", "joe@example.org", "--to",
                                         "bob@example.test", "--auth", "CRAM-MD5", "--auth-user", "joe",
                                         "--auth-password", kPassword, "--data", "@" + form.string()})
                        .has_value();
    swaksSent += ok ? 1 : 0;
  }
  const double theirs = std::chrono::duration<double>(Clock::now() - swaksStart).count();
  // Both clocks have stopped by now, so the wait for delivery is in neither rate. It expects the
  // accepted number, not kMails, so a refused mail is not waited for.
  const auto amy = postfix.WaitForMails("amy@example.test", ourSent, 60000);
  const auto bob = postfix.WaitForMails("bob@example.test", swaksSent, 60000);
  std::printf("accepted: taruvo %zu, swaks %zu; delivered: taruvo %zu, swaks %zu\n", ourSent, swaksSent, amy.size(),
              bob.size());
  std::printf("taruvo %8.1f mails/s (%.2f s)\n", ourSent / ours, ours);
  std::printf("swaks  %8.1f mails/s (%.2f s)\n", swaksSent / theirs, theirs);
  // Above 1 our client is the faster: 1,000 mails in 2 s against 1,000 in 50 s is 500 / 20 =
  // 25.00.
  std::printf("ratio taruvo/swaks: %.2f\n", (ourSent / ours) / (swaksSent / theirs));
  // Success needs all kMails accepted on both sides; the delivered counts are printed but do not
  // affect the exit code.
  return ourSent == static_cast<size_t>(kMails) && swaksSent == static_cast<size_t>(kMails) ? 0 : 1;
}
