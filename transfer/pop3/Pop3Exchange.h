// One POP3 command exchange: send, receive the status line, and report each
// way it can fail in the client's words.
#pragma once

#include <string>
#include <string_view>

namespace taruvo {

class AccessContext;
class CMSC;

enum class Pop3Outcome { failed, negative, positive };

struct Pop3Command {
  std::u16string_view name;  // lower case: "user", "retr", ...
  std::string_view line;     // with its CR LF
  // What the communication log shows instead of `line` (a hidden digest);
  // empty: the line itself.
  std::string_view logged = {};
  // Appended to the refusal text instead of "\r\n".
  std::u16string_view refusalTail = u"\r\n";
};

// failed: not sent or no reply (reported); negative: refused (reported);
// positive: "+OK". `reply` holds the status line.
Pop3Outcome Pop3Exchange(AccessContext& access, CMSC& connection, const Pop3Command& command, std::string& reply);

// Sends only; reports a failure. For the PASS line, whose reply is read apart.
bool Pop3Send(AccessContext& access, CMSC& connection, const Pop3Command& command);
Pop3Outcome Pop3Reply(AccessContext& access, CMSC& connection, const Pop3Command& command, std::string& reply);

}  // namespace taruvo
