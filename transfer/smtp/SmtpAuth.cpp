// SMTP authentication: CRAM-MD5, LOGIN and PLAIN. The lines that carry the
// password go to the communication log as "###LOG DISABLED" (data logging is
// off while they are sent), the CRAM-MD5 answer, whose digest would let the
// password be guessed offline, as "[hidden]"; the copies of the password are
// wiped after use.
#include <algorithm>
#include <optional>

#include "codec/encoding/Base64.h"
#include "foundation/digests/Md5.h"
#include "platform/text/Cp932.h"
#include "transfer/AccessContext.h"
#include "transfer/connection/CMSC.h"
#include "transfer/connection/CRawLog.h"
#include "transfer/smtp/SmtpClient.h"

namespace taruvo {
namespace {

constexpr std::u16string_view kSendFailure = u"authコマンドを送信できません。";
constexpr std::u16string_view kReceiveFailure = u"authコマンドの応答を受信できません。";
constexpr std::string_view kHidden = "[hidden]\r\n";

void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

char FirstChar(const std::vector<std::string>& reply) {
  return reply.empty() || reply.front().empty() ? '\0' : reply.front().front();
}

bool SendLine(SmtpSession& session, std::string_view line) { return session.Send(line, kSendFailure); }

bool SendSecret(SmtpSession& session, std::string& line, bool password) {
  std::optional<RawLogDataOffScope> off;
  if (password) off.emplace();
  const bool sent = session.connection.SendRedacted(line, kHidden);
  off.reset();
  Wipe(line);
  if (!sent) {
    session.access.ReportErrorUnlessStopped(std::u16string(kSendFailure) + session.connection.GetErrorText() + u"\r\n");
  }
  return sent;
}

bool Read(SmtpSession& session, std::vector<std::string>& reply) {
  return ReadSmtpReply(session.access, session.connection, reply, kReceiveFailure);
}

// The server asks for more than we can give: "*" ends the exchange.
SmtpAuthResult Cancel(SmtpSession& session) {
  std::vector<std::string> reply;
  if (!SendLine(session, "*\r\n") || !Read(session, reply)) return SmtpAuthResult::broken;
  if (FirstChar(reply) == '3') {
    session.access.ReportErrorUnlessStopped(u"authコマンドのシーケンスが異常です。\r\n");
    return SmtpAuthResult::broken;
  }
  return SmtpAuthResult::refused;
}

// Sends the AUTH line; `challenge` gets the reply. broken/refused end the
// exchange; accepted means a 334 came.
SmtpAuthResult Start(SmtpSession& session, std::string_view mechanism, std::vector<std::string>& challenge) {
  const std::string line = session.Verb("auth") + " " + std::string(mechanism) + "\r\n";
  if (!SendLine(session, line) || !Read(session, challenge)) return SmtpAuthResult::broken;
  return FirstChar(challenge) == '3' ? SmtpAuthResult::accepted : SmtpAuthResult::refused;
}

// The reply to the last step: 2 accepted, 3 cancelled, anything else refused.
SmtpAuthResult Finish(SmtpSession& session) {
  std::vector<std::string> reply;
  if (!Read(session, reply)) return SmtpAuthResult::broken;
  if (FirstChar(reply) == '2') return SmtpAuthResult::accepted;
  if (FirstChar(reply) == '3') return Cancel(session);
  return SmtpAuthResult::refused;
}

}  // namespace

SmtpAuthResult AuthCramMd5(SmtpSession& session, std::u16string_view user, std::u16string_view password) {
  std::vector<std::string> challenge;
  const SmtpAuthResult started = Start(session, "CRAM-MD5", challenge);
  if (started != SmtpAuthResult::accepted) return started;
  const std::string& line = challenge.front();
  if (line.size() < 4) return Cancel(session);
  const std::string_view encoded = std::string_view(line).substr(4);
  std::string decoded(encoded.size(), '\0');
  decoded.resize(Base64DecodeBuffer(reinterpret_cast<uint8_t*>(decoded.data()), encoded.data(), encoded.size()));
  std::string key = Utf16ToCp932(password);
  std::string digest = HMACMD5Hex(decoded.data(), decoded.size(), key.data(), key.size());
  Wipe(key);
  std::string answer = Utf16ToCp932(user) + " " + digest;
  Wipe(digest);
  std::string sent = Base64EncodeToString(answer) + "\r\n";
  Wipe(answer);
  if (!SendSecret(session, sent, false)) return SmtpAuthResult::broken;
  return Finish(session);
}

SmtpAuthResult AuthLogin(SmtpSession& session, std::u16string_view user, std::u16string_view password) {
  std::vector<std::string> reply;
  // Refused before the password is asked for (no 334 to the AUTH line or to
  // the user name): the dialogue ends, with nothing more to tell.
  if (Start(session, "LOGIN", reply) != SmtpAuthResult::accepted) return SmtpAuthResult::broken;
  const std::string name = Base64EncodeToString(Utf16ToCp932(user)) + "\r\n";
  if (!SendLine(session, name) || !Read(session, reply)) return SmtpAuthResult::broken;
  if (FirstChar(reply) != '3') return SmtpAuthResult::broken;
  std::string secret = Utf16ToCp932(password);
  std::string line = Base64EncodeToString(secret) + "\r\n";
  Wipe(secret);
  if (!SendSecret(session, line, true)) return SmtpAuthResult::broken;
  return Finish(session);
}

SmtpAuthResult AuthPlain(SmtpSession& session, std::u16string_view user, std::u16string_view password) {
  std::vector<std::string> reply;
  // Refused without a 334: the dialogue ends, as for LOGIN.
  if (Start(session, "PLAIN", reply) != SmtpAuthResult::accepted) return SmtpAuthResult::broken;
  const std::string name = Utf16ToCp932(user);
  std::string credentials = name;
  credentials.push_back('\0');
  credentials.append(name);
  credentials.push_back('\0');
  credentials.append(Utf16ToCp932(password));
  std::string line = Base64EncodeToString(credentials) + "\r\n";
  Wipe(credentials);
  if (!SendSecret(session, line, true)) return SmtpAuthResult::broken;
  return Finish(session);
}

}  // namespace taruvo
