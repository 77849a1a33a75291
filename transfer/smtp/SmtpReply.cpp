// Reading and interpreting SMTP replies.
#include "transfer/smtp/SmtpReply.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "codec/header/HeaderFieldLines.h"
#include "platform/text/Cp932.h"
#include "transfer/AccessContext.h"
#include "transfer/connection/CMSC.h"

namespace taruvo {
namespace {

// Reads the leading digits and ignores what follows them: " 1000 x" gives 1000, "+5" gives 5, "-5"
// and "" give 0.
int64_t ParseSize(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (text.empty() || text.front() == '-') return 0;
  if (text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Must be tested before the general error: there the result would be 0, which means no limit,
  // while a huge number should stay a huge limit.
  if (error == std::errc::result_out_of_range) return std::numeric_limits<int64_t>::max();
  // A negative value can still arrive here, as from "+-5", where only the plus sign was removed.
  if (error != std::errc() || value < 0) return 0;
  (void)end;
  return value;
}

}  // namespace

namespace smtp {
bool IsPositiveReply(std::string_view line) { return !line.empty() && line.front() == '2'; }
}  // namespace smtp

// "250-SIZE" continues the reply and "250 OK" ends it. A line too short to have a fourth character
// also ends it, so the reader does not wait for more.
bool IsLastReplyLine(std::string_view line) { return line.size() < 4 || line[3] != '-'; }

int ReplyCode(std::string_view line) {
  int code = 0;
  // Stops at the first non-digit, so "25x" gives 25; three digits at most keep the result within
  // 999.
  for (size_t i = 0; i < line.size() && i < 3 && line[i] >= '0' && line[i] <= '9'; ++i) code = code * 10 + (line[i] - '0');
  return code;
}

void ParseEhloReply(const std::vector<std::string>& lines, SmtpServerState& state) {
  state.pipelining = false;
  state.sizeLimit = 0;
  // Replaces the initial "?" with empty, so an EHLO reply without AUTH reads as "none offered" and
  // not as "unknown".
  state.authMechanisms.clear();
  for (const std::string& line : lines) {
    // The keyword starts after the code and its separator, four characters in; a line with nothing
    // there is passed over.
    if (line.size() <= 4 || !smtp::IsPositiveReply(line)) continue;
    const std::string_view keyword = std::string_view(line).substr(4);
    if (StartsWithNoCase(keyword, "pipelining")) {
      state.pipelining = true;
    } else if (StartsWithNoCase(keyword, "auth ") || StartsWithNoCase(keyword, "auth=")) {
      // Both prefixes are five characters long, so "250-AUTH=LOGIN PLAIN" and "250-AUTH LOGIN
      // PLAIN" both leave "LOGIN PLAIN".
      state.authMechanisms = std::string(keyword.substr(5));
    } else if (StartsWithNoCase(keyword, "size ")) {
      state.sizeLimit = ParseSize(keyword.substr(5));
    }
  }
}

SmtpReplyCollector::State SmtpReplyCollector::Add(std::string line) {
  if (m_lines.size() == kMaxSmtpReplyLines) return State::tooLong;
  std::replace(line.begin(), line.end(), '\0', ' ');
  m_lines.push_back(std::move(line));
  return IsLastReplyLine(m_lines.back()) ? State::complete : State::more;
}

bool ReadSmtpReply(AccessContext& access, CMSC& connection, std::vector<std::string>& lines,
                   std::u16string_view failureText) {
  SmtpReplyCollector collector(lines);
  std::string line;
  for (;;) {
    if (!connection.ReceiveString(line)) {
      if (!failureText.empty()) {
        access.ReportErrorUnlessStopped(std::u16string(failureText) + connection.GetErrorText() + u"\r\n");
      }
      return false;
    }
    switch (collector.Add(std::move(line))) {
      case SmtpReplyCollector::State::more:
        break;
      case SmtpReplyCollector::State::complete:
        return true;
      case SmtpReplyCollector::State::tooLong:
        // No server's honest answer is this long; the rest of it is not
        // read, so the connection cannot be used any more.
        if (!failureText.empty()) {
          access.ReportErrorUnlessStopped(std::u16string(failureText) + u"応答の行数が多すぎます。\r\n");
        }
        return false;
    }
  }
}

std::u16string SmtpReplyText(std::string_view line) { return Cp932ToUtf16(line); }

}  // namespace taruvo
