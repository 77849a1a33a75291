// One account's SMTP session: connect, greeting, EHLO or HELO over the local
// names with the case alternation, log-on, the reservations, QUIT.
#include "transfer/smtp/SmtpClient.h"

#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/smtp/SendReservation.h"

namespace taruvo {
namespace {

// Folds only a to z, whatever the locale; bytes at or above 0x80 come back unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Tries the word at each offset of the text, folding both sides, so "auth login plain" contains
// "PLAIN". A match inside a longer word counts too.
bool ContainsNoCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (size_t start = 0; start + word.size() <= text.size(); ++start) {
    size_t i = 0;
    while (i < word.size() && Upper(text[start + i]) == Upper(word[i])) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

// A name that may follow EHLO or HELO: printable ASCII without blanks, so
// no local name (which may come from a reverse lookup) can change the line.
bool IsUsableCandidate(std::u16string_view name) {
  if (name.empty()) return false;
  for (char16_t c : name) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

// EHLO or HELO over both passes of the candidates; true when accepted.
bool HelloPhase(SmtpSession& session, const std::vector<std::u16string>& candidates, bool ehlo, bool& failed,
                std::string& lastReply) {
  const std::u16string name = ehlo ? u"ehlo" : u"helo";
  // Each phase begins in lower case and flips after each rejection, so the second pass can offer a
  // name in the other case. One usable name x gives "ehlo x", then "EHLO x".
  session.state.upperCase = false;
  std::vector<std::string> reply;
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::u16string& candidate : candidates) {
      // An unusable name is skipped before anything is sent, and the verb case does not flip for
      // it.
      if (!IsUsableCandidate(candidate)) continue;
      // Set before the answer is known; on success it is the accepted name, since the loop returns
      // at once.
      session.localName = candidate;
      const std::string line = session.Verb(ehlo ? "ehlo" : "helo") + " " + NarrowAscii(candidate) + "\r\n";
      if (!session.Send(line, name + u"コマンドを送信できません。") ||
          !ReadSmtpReply(session.access, session.connection, reply, name + u"コマンドの応答を受信できません。")) {
        // Tells a dead connection from a plain rejection: SmtpHello must not go on to HELO, or
        // report a second error, after this one.
        failed = true;
        return false;
      }
      // A successful read leaves at least one line in the reply, so front() exists.
      if (smtp::IsPositiveReply(reply.front())) {
        // Only EHLO lists extensions. After HELO the mechanisms keep their initial "?", which
        // SmtpLogon takes as unknown.
        if (ehlo) ParseEhloReply(reply, session.state);
        return true;
      }
      lastReply = reply.front();
      // Flipped only on rejection, so after success upperCase holds the accepted case and Verb
      // uses it for the later commands.
      session.state.upperCase = !session.state.upperCase;
    }
  }
  return false;
}

void ReportAccountNotSent(AccessContext& access, const CAccountData& account, size_t count) {
  access.ReportErrorUnlessStopped(u"SMTPサーバーに接続できないため、" + account.Address + u"からの" +
                                  DecimalText(static_cast<long long>(count)) + u"通のメールの送信ができません。\r\n");
}

// The caller counts an item as taken before sending it, so the failing one is not in this number.
// With 5 reservations and a failure in the second, taken is 2 and 3 are reported; a failure in the
// last reports nothing here.
void ReportSendAborted(AccessContext& access, const CAccountData& account, size_t count, size_t taken) {
  if (taken >= count) return;
  access.ReportErrorUnlessStopped(u"SMTPサーバーとの接続が異常になったため、" + account.Address + u"からの" +
                                  DecimalText(static_cast<long long>(count - taken)) +
                                  u"通のメールの送信ができません。\r\n");
}

}  // namespace

std::string SmtpSession::Verb(std::string_view lowerVerb) const {
  std::string verb(lowerVerb);
  if (state.upperCase) {
    for (char& c : verb) c = Upper(c);
  }
  return verb;
}

bool SmtpSession::Send(std::string_view bytes, std::u16string_view failure) {
  if (connection.SendBytes(bytes)) return true;
  access.ReportErrorUnlessStopped(std::u16string(failure) + connection.GetErrorText() + u"\r\n");
  return false;
}

// Runs the whole EHLO phase before any HELO. The final message quotes the last rejection of either
// phase; lastReply is empty when no candidate was usable.
bool SmtpHello(SmtpSession& session, const std::vector<std::u16string>& candidates) {
  if (candidates.empty()) return false;
  bool failed = false;
  std::string lastReply;
  if (HelloPhase(session, candidates, true, failed, lastReply)) return true;
  if (failed) return false;
  if (HelloPhase(session, candidates, false, failed, lastReply)) return true;
  if (failed) return false;
  session.access.ReportErrorUnlessStopped(u"ehlo, heloコマンドともに受け付けられません。" + SmtpReplyText(lastReply) +
                                          u"\r\n");
  return false;
}

// Tries the mechanisms in table order, CRAM-MD5 first because it does not send the password
// itself. Only a refusal moves on to the next one; the hints at the end depend on why mechanisms
// were skipped.
bool SmtpLogon(SmtpSession& session) {
  const CAccountData& account = session.account;
  const bool specific = account.SMTPSpecificPassword != 0;
  const std::u16string& user = specific ? account.SMTPAccount : account.Account;
  const std::u16string& password = specific ? account.SMTPPassword : account.Password;
  session.access.ReportProgress(user + u" ログオン中...\r\n");
  const std::string& offered = session.state.authMechanisms;
  const bool unknown = offered == "?";
  const bool tls = account.SMTPSSL != 0;
  // LOGIN and PLAIN carry the password itself: never over a plain
  // connection unless the user allowed it, nor when only secure log-on is wanted.
  const bool passwordMayGo = (tls || account.AllowPlainPassword != 0) && !(!tls && account.SMTPAUTHSecure != 0);
  bool heldBack = false;
  std::u16string tried;
  struct Mechanism {
    std::string_view name;
    SmtpAuthResult (*exchange)(SmtpSession&, std::u16string_view, std::u16string_view);
    bool sendsPassword;
  };
  constexpr Mechanism kMechanisms[] = {
      {"CRAM-MD5", AuthCramMd5, false}, {"LOGIN", AuthLogin, true}, {"PLAIN", AuthPlain, true}};
  for (const Mechanism& mechanism : kMechanisms) {
    // After HELO the offer is unknown, so each mechanism is a candidate; otherwise unlisted ones
    // are skipped.
    if (!unknown && !ContainsNoCase(offered, mechanism.name)) continue;
    if (mechanism.sendsPassword && !passwordMayGo) {
      // Set only when the missing permission is the cause. When SMTPAUTHSecure forbids the
      // password, the hint about that setting is given instead.
      heldBack = heldBack || (!tls && account.SMTPAUTHSecure == 0);
      continue;
    }
    switch (mechanism.exchange(session, user, password)) {
      // No further mechanism is tried on this connection. This includes a LOGIN refused before its
      // password step, after which PLAIN is not attempted.
      case SmtpAuthResult::broken:
        return false;
      case SmtpAuthResult::accepted:
        session.access.ReportProgress(u"ログオンしました。\r\n");
        return true;
      case SmtpAuthResult::refused:
        tried += Cp932ToUtf16(mechanism.name) + u" ";
        break;
    }
  }
  AccessContext& access = session.access;
  access.ReportErrorUnlessStopped(u"SMTPサーバーにログオンできません。\r\nサーバーがサポートしているログオン方法: " +
                                  SmtpReplyText(offered) + u"\r\nタルボが試行したログオン方法: " + tried +
                                  u"\r\nアカウントおよびパスワードの設定に間違いがないか確認してみてください。\r\n");
  const bool plainOffered = unknown || ContainsNoCase(offered, "LOGIN") || ContainsNoCase(offered, "PLAIN");
  // With TLS, SMTPAUTHSecure holds nothing back, so advising to clear it would not help.
  if (!tls && account.SMTPAUTHSecure != 0 && plainOffered) {
    access.ReportErrorUnlessStopped(
        u"【ヒント】アカウントの設定で、SMTPサーバーの「セキュリティ保護認証でログオン」のチェックを外すとログオンできる可能性があります。\r\n");
  }
  if (heldBack) {
    access.ReportErrorUnlessStopped(
        u"暗号化されていない接続ではパスワードを送信しません。アカウントの設定で、SMTPサーバーのSSLを使うか、暗号化されていない接続でのパスワード送信を許可してください。\r\n");
  }
  if (unknown) {
    access.ReportErrorUnlessStopped(
        u"【ヒント】サーバー側のログオン対応状況が不明です。認証不要のサーバーである可能性があります。\r\nアカウントの設定で、SMTPサーバーの「認証が必要」のチェックを外して試してみてください。\r\n");
  }
  return false;
}

void SendAccountMails(AccessContext& access, CMSC& connection, const CAccountData& account,
                      const std::vector<SendReservation*>& reservations, ToDoList& toDoList,
                      const SmtpSendOptions& options) {
  // The two empty initialisers give a fresh server state and local name, so nothing learnt from
  // another account's server carries over.
  SmtpSession session{access, connection, account, toDoList, options, {}, {}};
  // A port of 0 in the account stands for 25, the standard SMTP port.
  const uint16_t port = static_cast<uint16_t>(account.SendPort == 0 ? 25 : account.SendPort);
  const std::u16string hostPort = account.SendServer + u":" + DecimalText(port);
  access.accountLabel = u"SMTP " + hostPort + u" ";
  access.ReportProgress(hostPort + u"へ接続中(" + (account.SMTPv6 != 0 ? u"IPv6" : u"IPv4") + u")...\r\n");
  const size_t count = reservations.size();
  if (!connection.Connect(account.SendServer, port, account.SMTPv6 != 0)) {
    access.ReportErrorUnlessStopped(u"接続できません。" + connection.GetErrorText() + u"\r\n");
    ReportAccountNotSent(access, account, count);
    return;
  }
  std::vector<std::string> greeting;
  if (!ReadSmtpReply(access, connection, greeting, u"挨拶メッセージを受信できません。")) {
    ReportAccountNotSent(access, account, count);
    return;
  }
  if (!smtp::IsPositiveReply(greeting.front())) {
    access.ReportErrorUnlessStopped(u"挨拶メッセージでエラーが返されました。" + SmtpReplyText(greeting.front()) + u"\r\n");
    ReportAccountNotSent(access, account, count);
    return;
  }
  std::u16string cipher = connection.GetCipherDescription();
  if (!cipher.empty()) cipher = u"(" + cipher + u")";
  access.ReportProgress(u"接続しました" + cipher + u"。" + SmtpReplyText(greeting.front()) + u"\r\n");
  // A stop here leaves without QUIT and without a message; the caller destroys the connection.
  if (access.IsStopped()) return;
  std::vector<std::u16string> candidates;
  connection.GetLocalHostNames(candidates);
  if (!SmtpHello(session, candidates)) {
    ReportAccountNotSent(access, account, count);
    return;
  }
  if (account.SMTPAUTH != 0) {
    // Empty means EHLO was accepted but listed no AUTH, so log-on is skipped. The "?" left by HELO
    // is not empty, so log-on is still tried.
    if (!session.state.authMechanisms.empty()) {
      if (!SmtpLogon(session)) {
        ReportAccountNotSent(access, account, count);
        return;
      }
    } else {
      access.ReportProgress(u"認証不要のサーバーのようです。ログオン処理をスキップします。\r\n");
    }
  }
  access.ReportProgress(u"メール送信中...\r\n");
  session.state.sentBytes = 0;
  access.SetProgress(2, 0);
  size_t taken = 0;
  for (SendReservation* item : reservations) {
    if (access.IsStopped()) {
      access.SetProgress(0, 0);
      return;
    }
    // Shows how many are left, this one included: three reservations give "3. ", "2. ", "1. ".
    access.ReportProgress(DecimalText(static_cast<long long>(count - taken)) + u". ");
    // Must come before the send, because ReportSendAborted expects the failing item to be counted.
    ++taken;
    // False means the connection can carry nothing more, so the loop ends without QUIT.
    if (!SendQueuedMails(session, *item)) {
      ReportSendAborted(access, account, count, taken);
      access.SetProgress(0, 0);
      return;
    }
  }
  access.SetProgress(0, 0);
  access.accountLabel = u"SMTP " + hostPort + u" ";
  access.ReportProgress(u"ログオフ中...\r\n");
  // The reservations have all been gone through by now, so a failed QUIT is not reported.
  if (!connection.SendBytes(session.Verb("quit") + "\r\n")) return;
  std::vector<std::string> reply;
  // The empty failure text keeps ReadSmtpReply silent, and its result is ignored: the session ends
  // either way.
  [[maybe_unused]] const bool read = ReadSmtpReply(access, connection, reply, {});
  access.ReportProgress(u"ログオフしました。\r\n");
  connection.Close();
}

}  // namespace taruvo
