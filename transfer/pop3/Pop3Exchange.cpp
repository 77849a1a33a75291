// The command exchange shared by every POP3 step.
#include "transfer/pop3/Pop3Exchange.h"

#include "transfer/AccessContext.h"
#include "transfer/connection/CMSC.h"
#include "transfer/pop3/Pop3Reply.h"

namespace taruvo {

// Sends one command and reads its status line, turning each failure into a message for the user
// and a Pop3Outcome. Pop3Exchange joins the two halves; LogonUserPass calls them apart so that the
// password line can be wiped in between.
bool Pop3Send(AccessContext& access, CMSC& connection, const Pop3Command& command) {
  const bool sent = command.logged.empty() ? connection.SendBytes(command.line)
                                           : connection.SendRedacted(command.line, command.logged);
  if (!sent) {
    access.ReportErrorUnlessStopped(std::u16string(command.name) + u"コマンドを送信できません。" +
                                    connection.GetErrorText() + u"\r\n");
  }
  return sent;
}

// Uses only the command's name and refusal tail, so the text behind `line` may already be
// overwritten. A refusal leaves the status line in `reply`.
Pop3Outcome Pop3Reply(AccessContext& access, CMSC& connection, const Pop3Command& command, std::string& reply) {
  if (!connection.ReceiveString(reply)) {
    // DELE's text has always gone without its full stop.
    const std::u16string_view cannotReceive =
        command.name == u"dele" ? u"コマンドの応答を受信できません" : u"コマンドの応答を受信できません。";
    access.ReportErrorUnlessStopped(std::u16string(command.name) + std::u16string(cannotReceive) +
                                    connection.GetErrorText() + u"\r\n");
    return Pop3Outcome::failed;
  }
  if (IsPositiveReply(reply)) return Pop3Outcome::positive;
  access.ReportErrorUnlessStopped(std::u16string(command.name) + u"コマンドに対してサーバーからエラーが返されました。" +
                                  ReplyText(reply) + std::u16string(command.refusalTail));
  return Pop3Outcome::negative;
}

Pop3Outcome Pop3Exchange(AccessContext& access, CMSC& connection, const Pop3Command& command, std::string& reply) {
  // Without a sent command there is no reply to wait for, so a failed send returns at once,
  // already reported.
  if (!Pop3Send(access, connection, command)) return Pop3Outcome::failed;
  return Pop3Reply(access, connection, command, reply);
}

}  // namespace taruvo
