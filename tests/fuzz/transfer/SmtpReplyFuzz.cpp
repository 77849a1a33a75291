// SMTP replies from a hostile server: the reply collector, the EHLO
// extension parse and the reply code must never crash, never keep more than
// the bounded number of lines, and never read a SIZE below 0.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/smtp/SmtpReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  taruvo::SmtpReplyCollector collector(lines);
  // Lines as the connection delivers them: cut at LF, one CR before it removed.
  while (!input.empty()) {
    const size_t lf = input.find('\n');
    std::string_view line = input.substr(0, lf);
    input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto state = collector.Add(std::string(line));
    if (state == taruvo::SmtpReplyCollector::State::complete) {
      taruvo::SmtpServerState server;
      taruvo::ParseEhloReply(lines, server);
      if (server.sizeLimit < 0) std::abort();
      if (server.authMechanisms.size() > size) std::abort();
      if (!taruvo::IsLastReplyLine(lines.back())) std::abort();
      lines.clear();
    }
    if (lines.size() > taruvo::kMaxSmtpReplyLines) std::abort();
    if (state == taruvo::SmtpReplyCollector::State::tooLong) break;
    const int code = taruvo::ReplyCode(line);
    if (code < 0 || code > 999) std::abort();
    if (taruvo::smtp::IsPositiveReply(line) != (!line.empty() && line[0] == '2')) std::abort();
  }
  return 0;
}
