// The SMTP AUTH exchanges against a hostile server's replies (challenges
// that are not Base64, endless continuations, wrong codes), through a
// connection in memory: each mechanism ends with a result and never sends
// the password in the clear except where the mechanism itself does.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/ScratchFolder.h"
#include "tests/support/MemoryConnection.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "transfer/smtp/SendReservation.h"
#include "transfer/smtp/SmtpClient.h"
#include "tests/support/transfer/RecordingAccessReport.h"
#include "tests/support/RecordedToDoList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string server(reinterpret_cast<const char*>(data) + 1, size - 1);
  taruvo::CReceiveMailListsContainer lists(taruvo::fuzz::ScratchFolder());
  taruvo::test::RecordingAccessReport report;
  taruvo::AccessContext access(report, lists, taruvo::fuzz::ScratchFolder());
  taruvo::CAccountData account;
  taruvo::RecordedToDoList toDo;
  taruvo::test::MemoryConnection connection(server, 1 + data[0] * 7);
  access.connection = &connection;
  taruvo::SmtpSession session{access, connection, account, toDo, {}, {}, {}};
  switch (data[0] % 3) {
    case 0: (void)taruvo::AuthCramMd5(session, u"joe", u"Pa55word"); break;
    case 1: (void)taruvo::AuthLogin(session, u"joe", u"Pa55word"); break;
    default: (void)taruvo::AuthPlain(session, u"joe", u"Pa55word"); break;
  }
  if (connection.Sent().find("Pa55word") != std::string::npos) std::abort();
  return 0;
}
