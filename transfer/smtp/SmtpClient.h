// The SMTP client: one account's session (connect, greeting, EHLO/HELO with
// the case alternation, log-on, every reservation, QUIT), the AUTH
// exchanges, and the sending of one reservation. Runs on the access thread;
// reports through the access.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/outgoing/CMailBuilder.h"
#include "transfer/smtp/SmtpReply.h"

namespace taruvo {

class AccessContext;
class CAccountData;
class CMSC;
class CMailHeaderInfo;
struct SendReservation;
class CUnicodeMap;
class ToDoList;

// Reads a draft's header lines and body for sending, with the account's
// address as the sender a From: line without one stands for, and the
// distribution groups named in To, Cc and Bcc replaced by their members;
// false with the messages (each ending in CR LF) when the draft cannot be
// sent as it stands.
using DraftHeaderReader = std::function<bool(std::u16string_view text, std::u16string_view accountAddress,
                                             CMailHeaderInfo& header, std::u16string& body, std::u16string& error)>;

// What the application gives the sending of mail.
struct SmtpSendOptions {
  MailBuilderSettings builder;
  const CUnicodeMap* noBeginChars = nullptr;
  const CUnicodeMap* noEndChars = nullptr;
  // Told the path of each mail's send form once it is built, before it is
  // sent (tests and the benchmark compare what arrived with it).
  std::function<void(const std::filesystem::path&)> sendFormBuilt;
  // The setting HoldRASAfterSend: once a mail was sent, the status window's
  // "hang up after the access" choice is cleared, so a dial-up line stays up.
  bool holdDialUpAfterSend = false;
  // The setting KeepUserMessageId: a Message-ID the user wrote into the draft
  // is the mail's; otherwise one is generated.
  bool keepUserMessageId = false;
  // The composer's reading of drafts, the one the trial build uses; without
  // one, ParseDraftHeader reads them and no group is expanded.
  DraftHeaderReader readDraftHeader;
};

// One account's dialogue and what it has learnt so far.
struct SmtpSession {
  AccessContext& access;
  CMSC& connection;
  const CAccountData& account;
  ToDoList& toDoList;
  SmtpSendOptions options;
  SmtpServerState state;
  std::u16string localName;  // the name the server accepted in EHLO or HELO

  // "mail", "rcpt", ...: in upper case when the server accepted that case.
  std::string Verb(std::string_view lowerVerb) const;
  // Sends the bytes; on failure reports `failure` + the connection's error text.
  [[nodiscard]] bool Send(std::string_view bytes, std::u16string_view failure);
};

// The whole session for the account's reservations (taken into this access,
// in list order) over a fresh connection the caller made and registered as
// the access's current connection; the caller destroys it afterwards.
void SendAccountMails(AccessContext& access, CMSC& connection, const CAccountData& account,
                      const std::vector<SendReservation*>& reservations, ToDoList& toDoList,
                      const SmtpSendOptions& options = {});

// The steps, for the session above and for tests.
[[nodiscard]] bool SmtpHello(SmtpSession& session, const std::vector<std::u16string>& candidates);
[[nodiscard]] bool SmtpLogon(SmtpSession& session);

enum class SmtpAuthResult {
  broken,    // the dialogue ends (reported, but for a LOGIN or PLAIN refused before its 334)
  refused,   // the server did not accept; the next mechanism may be tried
  accepted,  // logged on
};
SmtpAuthResult AuthCramMd5(SmtpSession& session, std::u16string_view user, std::u16string_view password);
SmtpAuthResult AuthLogin(SmtpSession& session, std::u16string_view user, std::u16string_view password);
SmtpAuthResult AuthPlain(SmtpSession& session, std::u16string_view user, std::u16string_view password);

// Sends one reservation. False when nothing more can go over the connection
// (or a stop came); true to go on with the next reservation.
[[nodiscard]] bool SendQueuedMails(SmtpSession& session, SendReservation& item);

// The largest draft that is sent (5 MiB).
inline constexpr uint64_t kMaxDraftSize = 0x500000;

// Recipient order: compared from the last byte towards the first with ASCII
// letters folded, shorter first when one ends the other; so one domain's
// addresses come together.
bool RecipientLessFromEnd(std::string_view a, std::string_view b);

// An address that may stand in MAIL FROM:<> or RCPT TO:<>: not empty, and
// no CR, LF, NUL, "<", ">", white space or byte at or above 0x80.
bool IsSafeEnvelopeAddress(std::u16string_view address);

// The draft's header lines (To, Cc, Bcc, Subject, Sub, From, Reply-To,
// Sender, and Message-ID when allowMessageId) and its body, which starts at
// the first other line (an empty one is dropped). False with a message when
// the draft names no recipient.
[[nodiscard]] bool ParseDraftHeader(std::u16string_view text, CMailHeaderInfo& header, std::u16string& body,
                                    std::u16string& error, bool allowMessageId);

// The identifier inside the value of a draft's Message-ID: line, or "" when
// it has none or holds a byte that is not printable ASCII (a stray CR inside
// the line must not reach a header line of the mail).
std::string SendableMessageId(std::string_view value);

}  // namespace taruvo
