// SMTP replies: reading one reply with its continuation lines (bounded in
// lines and line length), the positive test, the reply code, and what the
// EHLO reply says about the server. Shared by the session, the log-on and
// the sending of mail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

class AccessContext;
class CMSC;

// A reply of more lines than this is refused as hostile (each line is
// also capped at kMaxReplyLine bytes by the connection).
inline constexpr size_t kMaxSmtpReplyLines = 1000;

// What the server of the account being served said about itself, and the
// verb case it accepted; reset for every account.
struct SmtpServerState {
  bool upperCase = false;   // verbs in upper case (the case EHLO/HELO was accepted in)
  bool pipelining = false;  // PIPELINING was listed
  // The text behind "auth " or "auth=" in the EHLO reply; "?" when the
  // server never said (HELO was used); empty when EHLO listed no AUTH.
  std::string authMechanisms = "?";
  int64_t sizeLimit = 0;   // SIZE; 0 means no limit
  uint64_t sentBytes = 0;  // bytes of mail sent for this account, for progress
};

namespace smtp {
// True when the first character of the line is "2".
bool IsPositiveReply(std::string_view line);
}  // namespace smtp

// True when the line ends its reply: shorter than 4 characters, or its
// fourth character is not "-".
bool IsLastReplyLine(std::string_view line);

// The decimal number at the start of the line (at most three digits count),
// 0 when there is none.
int ReplyCode(std::string_view line);

// Reads the extensions of a positive EHLO reply into the state:
// PIPELINING, AUTH (a later line replaces an earlier one) and SIZE (a number
// beyond the 64-bit range reads as the largest value, a negative or missing
// one as 0).
void ParseEhloReply(const std::vector<std::string>& lines, SmtpServerState& state);

// Collects the lines of one reply as they arrive.
class SmtpReplyCollector {
 public:
  enum class State { more, complete, tooLong };
  explicit SmtpReplyCollector(std::vector<std::string>& lines) : m_lines(lines) { m_lines.clear(); }
  // Takes one received line (without CR LF; NUL bytes become blanks).
  State Add(std::string line);

 private:
  std::vector<std::string>& m_lines;
};

// Reads one reply into `lines` (emptied first; NUL bytes become blanks).
// False when the connection failed or the reply passed kMaxSmtpReplyLines;
// then, unless `failureText` is empty, reports it with the connection's
// error text.
[[nodiscard]] bool ReadSmtpReply(AccessContext& access, CMSC& connection, std::vector<std::string>& lines,
                                 std::u16string_view failureText);

// A reply line as text for a message (code page 932).
std::u16string SmtpReplyText(std::string_view line);

}  // namespace taruvo
