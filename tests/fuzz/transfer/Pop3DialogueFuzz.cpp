// A whole POP3 dialogue against a hostile server, through a connection in
// memory, twice over one data folder: log-on (USER/PASS or APOP), the
// multi-line UIDL and LIST answers, the matching of the server's list with
// the lists the first dialogue stored, fetching and deleting. The input is
// the two servers' bytes (split at the first "\n.\n.\n"); its first byte
// chooses the log-on, the deletion and how the network cuts the bytes.
// Whatever the server says, every line the client sends is one command it
// knows, ended by CR LF, and the password goes out only where allowed.
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tests/support/MemoryConnection.h"
#include "tests/support/transfer/RecordingAccessReport.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/pop3/Pop3Client.h"

namespace {

constexpr std::string_view kPop3Password = "Pa55-word";
constexpr std::string_view kPop3Commands[] = {"USER", "PASS", "APOP", "STAT", "LIST", "UIDL", "RETR",
                                              "TOP",  "DELE", "QUIT", "NOOP", "RSET", "CAPA"};

bool KnownPop3Command(std::string_view line) {
  const std::string_view verb = line.substr(0, line.find(' '));
  for (std::string_view known : kPop3Commands) {
    if (verb.size() != known.size()) continue;
    bool same = true;
    for (size_t i = 0; i < verb.size() && same; ++i) same = (verb[i] & ~0x20) == known[i];
    if (same) return true;
  }
  return false;
}

void CheckPop3ClientLines(const std::string& sent, bool passwordMayGo) {
  using taruvo::fuzz::Check;
  for (size_t at = 0; at < sent.size();) {
    const size_t end = sent.find("\r\n", at);
    Check(end != std::string::npos);
    const std::string_view line(sent.data() + at, end - at);
    Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
    Check(KnownPop3Command(line));
    at = end + 2;
  }
  if (!passwordMayGo) Check(sent.find(kPop3Password) == std::string::npos);
}

void RunPop3Dialogue(const std::filesystem::path& folder, std::string server, uint8_t options) {
  taruvo::CReceiveMailListsContainer lists(folder);
  taruvo::test::RecordingAccessReport report;
  taruvo::AccessContext access(report, lists, folder);
  taruvo::CAccountData account;
  account.ID = 1;
  account.Address = u"joe@example.org";
  account.Account = u"joe";
  account.Password = u"Pa55-word";
  account.APOP = options & 1;
  account.AllowPlainPassword = (options >> 1) & 1;
  account.DeleteAfterRead = (options >> 2) & 1;
  account.ReadContents = (options >> 3) & 1;
  taruvo::test::MemoryConnection connection(std::move(server), 1 + (options >> 4) * 61);
  access.connection = &connection;
  taruvo::ReceiveAccountMails(access, connection, account, true);
  access.connection = nullptr;
  CheckPop3ClientLines(connection.Sent(), account.APOP == 0 && account.AllowPlainPassword != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::filesystem::path folder = taruvo::fuzz::FreshScratchFolder("pop3dialogue");
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  constexpr std::string_view kSplit = "\n.\n.\n";
  const size_t split = input.find(kSplit);
  RunPop3Dialogue(folder, std::string(input.substr(0, split)), data[0]);
  if (split != std::string_view::npos) {
    RunPop3Dialogue(folder, std::string(input.substr(split + kSplit.size())), data[0]);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
