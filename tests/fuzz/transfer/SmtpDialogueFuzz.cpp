// A whole SMTP session against a hostile server, through a connection in
// memory: the greeting, EHLO or HELO and their extensions, the log-on, and
// MAIL, RCPT and DATA for two reservations (one split into pieces), with
// what the server answers recorded with each reservation. The input is the
// server's bytes; its first byte chooses the log-on, the recipients per
// transaction and how the network cuts the bytes. Whatever the server says,
// the client sends only commands it knows and mail text, each line ended
// by CR LF, never the password in the clear, and calls a reservation sent
// only after the server took a mail's end of text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tests/support/MemoryConnection.h"
#include "tests/support/RecordedToDoList.h"
#include "tests/support/transfer/RecordingAccessReport.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/smtp/SendReservation.h"
#include "transfer/smtp/SmtpClient.h"

namespace {

constexpr std::string_view kSmtpPassword = "Pa55-word";

void WriteSmtpDraft(const std::filesystem::path& path, std::string_view text) {
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
}

bool StartsNoCase(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char a = line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] + 32) : line[i];
    if (a != prefix[i]) return false;
  }
  return true;
}

// Every line ends with CR LF and holds no other CR or LF; outside mail
// text every line is a command of the client's. True when some mail's end
// of text (a lone ".") went out.
bool CheckSmtpClientLines(const std::string& sent) {
  using taruvo::fuzz::Check;
  static constexpr std::string_view kCommands[] = {"ehlo ", "helo ", "auth ", "mail from:<", "rcpt to:<",
                                                   "data",  "rset",  "quit", "noop"};
  bool inData = false;
  bool ended = false;
  bool authAnswer = false;  // the line after an AUTH challenge is the client's answer
  for (size_t at = 0; at < sent.size();) {
    const size_t end = sent.find("\r\n", at);
    Check(end != std::string::npos);
    const std::string_view line(sent.data() + at, end - at);
    Check(line.find_first_of(std::string_view("\r\n", 2)) == std::string_view::npos);
    at = end + 2;
    if (inData) {
      if (line == ".") {
        inData = false;
        ended = true;
      }
      continue;
    }
    bool known = false;
    for (std::string_view command : kCommands) known = known || StartsNoCase(line, command);
    if (!known) {
      // A log-on answer (Base64 or the CRAM-MD5 digest line), or "*" to cancel.
      Check(authAnswer);
      continue;
    }
    authAnswer = StartsNoCase(line, "auth ") || authAnswer;
    if (StartsNoCase(line, "data")) inData = true;
  }
  return ended;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace taruvo;
  const std::filesystem::path folder = fuzz::FreshScratchFolder("smtpdialogue");
  const uint8_t options = data[0];
  std::string server(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::unique_ptr<SendReservation>> items;
  const char* drafts[] = {
      "To: amy@example.net, bob@example.net\r\nCc: Cat <cat@example.net>\r\nSubject: two\r\n\r\nHello.\r\n.\r\n..x\r\n",
      "To: amy@example.net\r\nSubject: pieces\r\n\r\n"};
  for (int i = 0; i < 2; ++i) {
    const std::filesystem::path path = folder / ("2503070905000" + std::to_string(i) + ".STX");
    std::string text = drafts[i];
    if (i == 1) {
      for (int line = 0; line < 60; ++line) text += "A line of the mail that goes out in pieces.\r\n";
    }
    WriteSmtpDraft(path, text);
    items.push_back(std::make_unique<SendReservation>());
    items.back()->draftPath = path;
    items.back()->Stat = SendReservation::kTakenIntoAccess;
  }
  items[1]->Frgsz = 1;  // pieces of 1 KB
  std::vector<SendReservation*> reservations{items[0].get(), items[1].get()};
  {
    CReceiveMailListsContainer lists(folder);
    test::RecordingAccessReport report;
    AccessContext access(report, lists, folder);
    CAccountData account;
    account.ID = 1;
    account.Address = u"joe@example.org";
    account.Account = u"joe";
    account.Password = u"Pa55-word";
    account.SMTPAUTH = options & 1;
    account.AllowPlainPassword = (options >> 1) & 1;
    account.SMTPAUTHSecure = (options >> 2) & 1;
    account.MaxRcpt = (options >> 3) & 3;  // 0: every recipient in one transaction
    RecordedToDoList toDo;
    test::MemoryConnection connection(std::move(server), 1 + (options >> 5) * 53);
    access.connection = &connection;
    SendAccountMails(access, connection, account, reservations, toDo);
    access.connection = nullptr;
    const bool endedAMail = CheckSmtpClientLines(connection.Sent());
    // The password crosses a connection without TLS only where the account
    // allows it, and then never where a secure log-on is asked for.
    if (account.AllowPlainPassword == 0 || account.SMTPAUTHSecure != 0) {
      fuzz::Check(connection.Sent().find(kSmtpPassword) == std::string::npos);
    }
    for (const auto& item : items) {
      if (item->Stat & SendReservation::kSent) fuzz::Check(endedAMail && !item->record.delivered.empty());
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
