// Sending one reservation: read and build the draft, split it when asked,
// send it to every recipient in groups of MaxRcpt with pipelined RCPTs, and
// record each accepted group at once, so that no later access sends anybody
// the mail twice. When every recipient has had a final answer the sent copy
// goes to NEW/ and the reservation is marked sent.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <cerrno>
#include <optional>

#include "codec/header/CMailHeaderInfo.h"
#include "codec/outgoing/CMailSplitter.h"
#include "codec/outgoing/MessageId.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/TextConversion.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FileHandle.h"
#include "platform/files/WholeFiles.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"
#include "store/files/KillPoints.h"
#include "transfer/AccessContext.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/connection/CMSC.h"
#include "transfer/smtp/SendIdentity.h"
#include "transfer/smtp/SendReservation.h"
#include "transfer/smtp/SmtpClient.h"
#include "transfer/spool/SpoolFiles.h"
#include "transfer/UnicodeCacheQueue.h"

namespace taruvo {
namespace {

constexpr size_t kPipelineWindow = 10;
constexpr size_t kSendChunk = 65536;

enum class RecipientState {
  pending,   // still to be offered in this transaction
  accepted,  // RCPT accepted; delivered once the end of data is accepted
  done,      // delivered, refused, or left for a later access
};

struct Recipient {
  std::string address;
  RecipientState state = RecipientState::pending;
};

std::string DeliveryKey(uint32_t piece, std::string_view address) {
  return std::to_string(piece) + " " + AsciiLowered(address);
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::u16string Text(std::string_view ascii) {
  std::u16string out;
  for (char c : ascii) out.push_back(static_cast<unsigned char>(c));
  return out;
}

std::u16string JoinAddresses(const std::vector<std::string>& addresses) {
  std::u16string out;
  for (const std::string& address : addresses) {
    if (!out.empty()) out += u", ";
    out += Text(address);
  }
  return out;
}

void CountSent(SmtpSession& session, size_t bytes) {
  const uint64_t before = session.state.sentBytes / 1024;
  session.state.sentBytes += bytes;
  if (session.state.sentBytes / 1024 != before) {
    session.access.SetProgress(2, static_cast<int64_t>(session.state.sentBytes / 1024));
  }
}

// The mail file as DATA lines: CR LF line ends, a "." doubled at the start
// of a line, and the header's Message-ID line replaced. The last bytes are
// left in `tail` for the caller to send with the final "." in one write.
// False (reported) when a line could not be sent or the file could not be
// read; the caller then never sends the final ".", so the server discards
// what it got.
bool SendMailText(SmtpSession& session, const std::filesystem::path& file, std::string_view messageId,
                  std::string& tail) {
  CXXFile in(kFileBlockSize);
  if (!in.Open(file, CFileMode::modeRead | CFileMode::modeRegularFile)) {
    session.access.ReportErrorUnlessStopped(WideFromPath(file) + u" ファイルを開けません。\r\n");
    return false;
  }
  std::string out;
  std::string piece;
  bool lineStart = true;
  bool header = true;
  bool dropping = false;  // the rest of a replaced line
  auto flush = [&]() {
    if (out.empty()) return true;
    if (!session.Send(out, u"データを送信できません。")) return false;
    CountSent(session, out.size());
    out.clear();
    return true;
  };
  try {
    while (in.ReadLineWithEnd(piece)) {
      std::string_view view = piece;
      bool ended = false;
      if (!view.empty() && view.back() == '\n') {
        view.remove_suffix(1);
        if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
        ended = true;
      }
      if (lineStart) {
        dropping = false;
        if (header && view.empty()) {
          header = false;
        } else if (header && view.substr(0, 11) == "Message-ID:") {
          out.append("Message-ID: ").append(messageId);
          view = {};
          dropping = true;
        } else if (!view.empty() && view.front() == '.') {
          out.push_back('.');
        }
      } else if (dropping) {
        view = {};
      }
      out.append(view);
      if (ended) out.append("\r\n");
      lineStart = ended;
      if (out.size() >= kSendChunk && !flush()) return false;
    }
  } catch (const CFileException&) {
    session.access.ReportErrorUnlessStopped(WideFromPath(file) + u" ファイルの読み込みに失敗しました。\r\n");
    return false;
  }
  if (!lineStart) out.append("\r\n");
  tail = std::move(out);
  return true;
}

// DATA, the mail, and the final "." with its answer. While that answer is
// awaited a stop request does not cut the connection: the answer decides
// whether the group got the mail, and it is recorded before the stop acts.
bool DataPhase(SmtpSession& session, const std::filesystem::path& file, std::string_view messageId) {
  AccessContext& access = session.access;
  std::vector<std::string> reply;
  if (!session.Send(session.Verb("data") + "\r\n", u"dataコマンドを送信できません。") ||
      !ReadSmtpReply(access, session.connection, reply, u"dataコマンドの応答を受信できません。")) {
    return false;
  }
  if (reply.front().empty() || reply.front().front() != '3') {
    access.ReportErrorUnlessStopped(u"dataコマンドに対してエラーが返されました。" + SmtpReplyText(reply.front()) +
                                    u"\r\n");
    return false;
  }
  std::string tail;
  if (!SendMailText(session, file, messageId, tail)) return false;
  const bool obeyed = access.obeysStop;
  access.obeysStop = false;
  tail.append(".\r\n");
  session.state.sentBytes += tail.size() - 3;
  access.SetProgress(2, static_cast<int64_t>(session.state.sentBytes / 1024));
  bool ok = session.Send(tail, u"データを送信できません。");
  StoreKillPoint("smtp.end-of-data-sent");
  ok = ok && ReadSmtpReply(access, session.connection, reply, u"データに対する応答を受信できません。\r\n");
  if (ok && !smtp::IsPositiveReply(reply.front())) {
    access.ReportErrorUnlessStopped(u"データに対してエラーが返されました。" + SmtpReplyText(reply.front()) + u"\r\n");
    ok = false;
  }
  access.obeysStop = obeyed;
  return ok;
}

// RCPT for one group, at most kPipelineWindow outstanding with PIPELINING.
// `progress` tells whether any answer settled a recipient.
bool RecipientPhase(SmtpSession& session, std::vector<Recipient*>& group, SendReservation& item, bool& progress) {
  AccessContext& access = session.access;
  const size_t n = group.size();
  const size_t window = session.state.pipelining ? std::min(n, kPipelineWindow) : 0;
  size_t sent = 0;
  size_t answered = 0;
  bool stopped = false;
  std::vector<std::string> reply;
  std::vector<std::string> refused;
  std::string batch;  // commands that go out together, so no ACK is waited for between them
  for (;;) {
    if ((sent == n || stopped) && answered == sent) break;
    if (sent < n && !stopped) {
      const std::string line = session.Verb("rcpt") + " to:<" + group[sent]->address + ">\r\n";
      batch += line;
      ++sent;
      CountSent(session, line.size());
      if (sent < window && sent < n) continue;
      if (!session.Send(batch, u"rcptコマンドを送信できません。")) return false;
      batch.clear();
    }
    if (answered < sent) {
      if (!ReadSmtpReply(access, session.connection, reply, u"rcptコマンドの応答を受信できません。")) return false;
      Recipient& recipient = *group[answered];
      const int code = ReplyCode(reply.front());
      if (code >= 200 && code <= 299) {
        recipient.state = RecipientState::accepted;
        progress = true;
      } else if (code == 452 || code == 552) {
        // Too many recipients for this transaction: offered again first in the next one.
        stopped = true;
      } else if (code >= 400 && code <= 499) {
        access.ReportErrorUnlessStopped(Text(recipient.address) +
                                        u" 指定されたアドレスについてSMTPサーバーから一時的なエラーが返されました。次回のアクセスで再送します。" +
                                        SmtpReplyText(reply.front()) + u"\r\n");
        recipient.state = RecipientState::done;
        progress = true;
      } else {
        access.ReportErrorUnlessStopped(Text(recipient.address) +
                                        u" 指定されたアドレスについてSMTPサーバーからエラーが返されました。" +
                                        SmtpReplyText(reply.front()) + u"\r\n");
        recipient.state = RecipientState::done;
        refused.push_back(AsciiLowered(recipient.address));
        progress = true;
      }
      ++answered;
    }
  }
  if (!refused.empty()) {
    session.toDoList.Update(item, [&](SendReservation& changed) {
      for (const std::string& address : refused) {
        if (!Contains(changed.record.refused, address)) changed.record.refused.push_back(address);
      }
    });
  }
  return true;
}

// How one mail file's transactions ended.
enum class TransactionEnd {
  broken,      // nothing more can go over the connection, or a stop came
  passedOver,  // refused before every group was offered; the reason is reported
  offered,     // every group was offered; `accepted` tells whether any took it
};

// One mail file (the whole mail or one piece) to the recipients, in as many
// transactions as MaxRcpt asks. `accepted` tells whether any group got it.
TransactionEnd SendSmtpTransaction(SmtpSession& session, SendReservation& item, const std::filesystem::path& file,
                                   const std::string& sender, std::string_view messageId, uint32_t piece,
                                   std::vector<Recipient>& recipients, bool& accepted) {
  AccessContext& access = session.access;
  accepted = false;
  std::error_code error;
  const uint64_t length = std::filesystem::file_size(file, error);
  if (error) {
    access.ReportErrorUnlessStopped(WideFromPath(file) + u" ファイルを開けません。\r\n");
    return TransactionEnd::passedOver;
  }
  const int64_t limit = session.state.sizeLimit;
  if (limit > 0 && length + 30 > static_cast<uint64_t>(limit)) {
    access.ReportErrorUnlessStopped(u"メールが大きすぎるため送信できません。\r\n");
    return TransactionEnd::passedOver;
  }
  if (access.IsStopped()) return TransactionEnd::broken;
  const size_t maxGroup = session.account.MaxRcpt >= 1 ? static_cast<size_t>(session.account.MaxRcpt) : SIZE_MAX;
  std::vector<std::string> reply;
  for (int g = 0;; ++g) {
    std::vector<Recipient*> group;
    for (Recipient& recipient : recipients) {
      if (recipient.state == RecipientState::pending && group.size() < maxGroup) group.push_back(&recipient);
    }
    if (group.empty()) return TransactionEnd::offered;
    if (g >= 1) access.ReportProgress(u"  同報先群" + DecimalText(g + 1) + u"\r\n");
    if (!session.Send(session.Verb("mail") + " from:<" + sender + ">\r\n", u"mailコマンドを送信できません。") ||
        !ReadSmtpReply(access, session.connection, reply, u"mailコマンドの応答を受信できません。\r\n")) {
      return TransactionEnd::broken;
    }
    if (!smtp::IsPositiveReply(reply.front())) {
      access.ReportErrorUnlessStopped(u"mailコマンドにエラーが返されました。" + SmtpReplyText(reply.front()) + u"\r\n");
      // Groups accepted before still count (`accepted`); the refusal is all
      // that is told.
      return TransactionEnd::passedOver;
    }
    bool progress = false;
    if (!RecipientPhase(session, group, item, progress)) return TransactionEnd::broken;
    const bool anyAccepted = std::any_of(group.begin(), group.end(),
                                         [](const Recipient* r) { return r->state == RecipientState::accepted; });
    if (anyAccepted) {
      if (!DataPhase(session, file, messageId)) return TransactionEnd::broken;
      accepted = true;
      session.toDoList.Update(item, [&](SendReservation& changed) {
        for (Recipient* recipient : group) {
          if (recipient->state != RecipientState::accepted) continue;
          recipient->state = RecipientState::done;
          const std::string key = DeliveryKey(piece, recipient->address);
          if (!Contains(changed.record.delivered, key)) changed.record.delivered.push_back(key);
        }
      });
    } else {
      if (!progress) {
        // Only "try again in a new transaction" answers: the server takes
        // none of them now; they wait for a later access.
        access.ReportErrorUnlessStopped(u"なにかがへんです。\r\n");
        for (Recipient* recipient : group) recipient->state = RecipientState::done;
      }
      if (!session.Send(session.Verb("rset") + "\r\n", u"rsetコマンドを送信できません。") ||
          !ReadSmtpReply(access, session.connection, reply, u"rsetコマンドの応答を受信できません。")) {
        return TransactionEnd::broken;
      }
      if (!smtp::IsPositiveReply(reply.front())) {
        access.ReportErrorUnlessStopped(u"rsetコマンドに対してエラーが返されました。" + SmtpReplyText(reply.front()) +
                                        u"\r\n");
        return TransactionEnd::broken;
      }
    }
    if (access.IsStopped()) return TransactionEnd::broken;
  }
}

// The envelope recipients of the draft: deduplicated without case, sorted
// from the end so one domain's addresses come together. Unusable addresses
// are reported and recorded as refused.
std::vector<std::string> EnvelopeRecipients(SmtpSession& session, SendReservation& item,
                                            const CMailHeaderInfo& header) {
  std::vector<std::string> addresses;
  std::vector<std::string> unusable;
  for (const auto* list : {&header.to, &header.cc, &header.bcc}) {
    for (const ADDRESS_NAME& entry : *list) {
      if (!IsSafeEnvelopeAddress(entry.address)) {
        session.access.ReportErrorUnlessStopped(
            entry.address + u" このアドレスには使えない文字が含まれているため、このアドレスへは送信しません。\r\n");
        unusable.push_back(AsciiLowered(Utf16ToUtf8(entry.address)));
        continue;
      }
      addresses.push_back(NarrowAscii(entry.address));
    }
  }
  std::sort(addresses.begin(), addresses.end(), RecipientLessFromEnd);
  addresses.erase(std::unique(addresses.begin(), addresses.end(),
                              [](const std::string& a, const std::string& b) { return AsciiLowered(a) == AsciiLowered(b); }),
                  addresses.end());
  if (!unusable.empty()) {
    session.toDoList.Update(item, [&](SendReservation& changed) {
      for (const std::string& address : unusable) {
        if (!Contains(changed.record.refused, address)) changed.record.refused.push_back(address);
      }
    });
  }
  return addresses;
}

// The first address of the draft's From; the account's address when there
// is none.
std::u16string EnvelopeSender(const CAccountData& account, const CMailHeaderInfo& header) {
  if (header.from.empty() || header.from.front().address.empty()) return account.Address;
  return header.from.front().address;
}

bool WriteSentCopy(SmtpSession& session, const std::filesystem::path& logForm) {
  AccessContext& access = session.access;
  // Only a regular file is copied: a pipe put in the work file's place
  // would hold the access thread, and with it every access, for good.
  FileHandle in;
  if (!in.Open(logForm, FileHandle::Access::Read, FileHandle::kDenyNone, FileHandle::Creation::OpenExisting, false,
               true)) {
    return false;
  }
  const std::string leading = "$ype: Sent-Mail\r\nMy-Account: " + Utf16ToCp932(session.account.Address) +
                              "\r\nTaruvo-Time: " + std::to_string(access.startTime) + "\r\n\r\n";
  std::filesystem::path path;
  std::unique_ptr<SpoolFile> spool = SpoolFile::Create(access.spool, access.SpoolFolder(), ".ne$", false, leading, path);
  if (!spool) return false;
  std::string chunk(32768, '\0');
  for (;;) {
    const std::optional<size_t> got = in.Read(chunk.data(), chunk.size());
    if (!got) return false;
    if (*got == 0) break;
    if (!spool->AppendBytes(std::string_view(chunk.data(), *got))) return false;
  }
  if (!spool->Complete()) return false;
  // The sent copy gets its Unicode cache as received mail does.
  if (access.cacheWorkers != nullptr) access.cacheWorkers->Enqueue(spool->Path());
  return true;
}

struct WorkFiles {
  std::filesystem::path send;   // SendMail1.tmp
  std::filesystem::path log;    // SendMail0.tmp
  std::filesystem::path piece;  // SendMail2.tmp
};

void RemoveWorkFiles(const WorkFiles& files) {
  std::error_code ignored;
  for (const auto* path : {&files.send, &files.log, &files.piece}) std::filesystem::remove(*path, ignored);
}

bool SameIdentity(const SendIdentity& a, const SendIdentity& b) {
  return a.messageIdLocal == b.messageIdLocal && a.messageIdDomain == b.messageIdDomain &&
         a.partialIdLocal == b.partialIdLocal && a.partialIdDomain == b.partialIdDomain && a.date == b.date;
}

// New Message-ID parts for the reservation's mail (the draft's own
// Message-ID kept when the user asked for it) or for its pieces.
MessageIdParts NewParts(SmtpSession& session, const CMailHeaderInfo& header, bool pieces) {
  MessageIdParts made;
  const bool keep = !pieces && session.options.keepUserMessageId;
  MakeMessageIdParts(made, session.account.Address, session.localName, keep ? header.messageId : std::string(),
                     WideFromPath(session.access.dataFolder));
  return made;
}

// Writes the identity beside the draft and gives it to the reservation;
// false when it could not be written (the mail is then not sent, as a copy
// sent later could not be told from a new mail).
bool KeepIdentity(SmtpSession& session, SendReservation& item, const SendIdentity& identity) {
  if (!SaveSendIdentity(SendIdentityPath(item.GetFilePath()), identity)) return false;
  session.toDoList.Update(item, [&](SendReservation& changed) { TakeIdentity(changed.record, identity); });
  return true;
}

// The common id of the mail's pieces, made at its first attempt in pieces
// and kept with its identity; nullopt when it could not be written.
std::optional<MessageIdParts> PieceParts(SmtpSession& session, SendReservation& item, const CMailHeaderInfo& header,
                                         const std::string& draftDigest) {
  if (item.record.partialIdLocal.empty()) {
    const MessageIdParts made = NewParts(session, header, true);
    SendIdentity identity = IdentityOf(item.record);
    identity.draftDigest = draftDigest;
    identity.partialIdLocal = made.localPart;
    identity.partialIdDomain = made.domain;
    if (!KeepIdentity(session, item, identity)) return std::nullopt;
  }
  return MessageIdParts{item.record.partialIdLocal, item.record.partialIdDomain};
}

// What became of one reservation, as the POP3 side reports its exchanges.
enum class ReservationResult {
  broken,     // nothing more can go over the connection, or a stop came
  unsettled,  // not finished (an attempt is counted); the next reservation follows
  settled,    // sent, or given up for good
};

// Everything of one reservation but the attempt count: read the draft, fix
// its envelope, build it, send it whole or in pieces, then settle what the
// server answered. Each step returns nullopt to go on, or how the sending
// of the reservation ends.
class ReservationSend {
 public:
  ReservationSend(SmtpSession& session, SendReservation& item)
      : m_session(session), m_access(session.access), m_account(session.account), m_item(item) {}

  ReservationResult Run() {
    StepEnd end = ReadDraft();
    if (!end) end = PrepareEnvelope();
    if (!end) end = BuildMail();
    if (!end) end = SettleIdentity();
    if (!end) end = SendMail();
    return end ? *end : Settle();
  }

 private:
  using StepEnd = std::optional<ReservationResult>;
  static constexpr StepEnd kGoOn = std::nullopt;

  // Reads and parses the draft (at most kMaxDraftSize) into header and body.
  StepEnd ReadDraft() {
    const std::filesystem::path draft = m_item.GetFilePath();
    const std::u16string draftText = WideFromPath(draft);
    m_draftTime = std::time(nullptr);
    struct stat status{};
    if (::stat(draft.c_str(), &status) == 0) m_draftTime = status.st_mtime;
    // One non-blocking open that takes only a regular file, so that a pipe
    // at the draft's name cannot hold the access thread; as much room as
    // the draft needs, not the limit's 5 MiB cleared for every mail.
    std::string bytes;
    if (!ReadRegularFileWhole(draft, bytes, kMaxDraftSize, true)) {
      if (errno == EFBIG) return Unsettled(draftText + u" ファイルが大きすぎます。\r\n");
      return Unsettled(draftText + u" ファイルを開けません。\r\n");
    }
    const std::u16string text = DecodeTextBuffer(bytes);
    // Kept for the mail's digest, which the attachments' bytes complete as
    // the mail is built.
    m_draftBytes = std::move(bytes);
    std::u16string error;
    const SmtpSendOptions& options = m_session.options;
    const bool read = options.readDraftHeader
                          ? options.readDraftHeader(text, m_account.Address, m_header, m_body, error)
                          : ParseDraftHeader(text, m_header, m_body, error, options.keepUserMessageId);
    if (!read) return Unsettled(draftText + u" " + error + u"\r\n");
    if (options.readDraftHeader) m_header.messageId = SendableMessageId(m_header.messageId);
    m_access.ReportProgress(m_header.subject + u"\r\n");
    m_access.accountLabel = m_account.Address + u" " + m_header.subject + u" ";
    return kGoOn;
  }

  // The work files, the identity the mail is built with, the envelope. The
  // identity kept beside the draft is taken on trust until the built mail
  // shows whether it is still the mail that identity was made for
  // (SettleIdentity); without one the mail gets new parts and the draft's
  // time.
  StepEnd PrepareEnvelope() {
    const std::filesystem::path temp = m_access.dataFolder / "$$TEMP$$";
    std::error_code ignored;
    std::filesystem::create_directories(temp, ignored);
    m_work = WorkFiles{temp / "SendMail1.tmp", temp / "SendMail0.tmp", temp / "SendMail2.tmp"};
    m_kept = LoadSendIdentity(SendIdentityPath(m_item.GetFilePath()));
    if (m_kept) {
      // The date of the first attempt, whatever became of the draft's time since.
      TakeParts({m_kept->messageIdLocal, m_kept->messageIdDomain}, m_kept->date);
    } else {
      TakeParts(NewParts(m_session, m_header, false), m_draftTime);
    }
    m_addresses = EnvelopeRecipients(m_session, m_item, m_header);
    const std::u16string sender = EnvelopeSender(m_account, m_header);
    // Nothing else may go into MAIL FROM: a line end there would be a command of its own.
    if (!IsSafeEnvelopeAddress(sender)) {
      return Unsettled(sender + u" このアドレスには使えない文字が含まれているため、送信できません。\r\n");
    }
    m_sender = NarrowAscii(sender);
    return kGoOn;
  }

  // The send form (and the log form of the sent copy) of the mail.
  StepEnd BuildMail() {
    CMailBuilder builder(m_session.options.builder);
    // The same boundary on every attempt, so a mail built again for the
    // recipients a former access missed is the mail the others got.
    std::string boundaryStem;
    for (char c : m_parts.localPart) {
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) boundaryStem.push_back(c);
    }
    int boundaryCounter = 0;
    builder.SetBoundarySource([&]() { return "=_" + boundaryStem + "." + std::to_string(++boundaryCounter) + "=_"; });
    MailBuildRequest request;
    request.sendPath = m_work.send;
    request.logPath = m_work.log;
    request.header = m_header;
    request.sender = m_account.Address;
    request.body = m_body;  // kept: a mail found edited is built again
    request.options = ~0u;
    request.attachments = m_item.Attach;
    request.inReplyTo = m_item.InReplyTo;
    request.references = m_item.References;
    request.messageId = m_messageId;
    request.date = m_date;
    request.attachmentDigests = &m_attachmentDigests;
    request.noBeginChars = m_session.options.noBeginChars;
    request.noEndChars = m_session.options.noEndChars;
    if (const Outcome built = builder.Build(request); !built) return Unsettled(built.Error().Message());
    if (m_session.options.sendFormBuilt) m_session.options.sendFormBuilt(m_work.send);
    std::error_code sizeError;
    m_size = std::filesystem::file_size(m_work.send, sizeError);
    if (sizeError) return Unsettled(WideFromPath(m_work.send) + u" ファイルを開けません。\r\n");
    return kGoOn;
  }

  // Decides the identity by the mail as built: the kept one when it was
  // made for this draft with these attachments' bytes (or, written by an
  // earlier version, with their names, sizes and times as they are now, and
  // then tied to the bytes from here on); else, with the reservation's
  // former identity and what went out of the former mail dropped, a new one,
  // and the mail built again under it. The identity is on disk before any
  // of the mail goes out.
  StepEnd SettleIdentity() {
    m_draftDigest = BuiltDigest();
    if (m_kept) {
      const bool same = m_kept->draftDigest == m_draftDigest;
      if (same || m_kept->draftDigest == StampedDraftDigest(m_draftBytes, m_item.Attach)) {
        if (!same) {
          SendIdentity tied = *m_kept;
          tied.draftDigest = m_draftDigest;
          // Not written, the next attempt finds the earlier form again.
          (void)SaveSendIdentity(SendIdentityPath(m_item.GetFilePath()), tied);
        }
        if (!SameIdentity(*m_kept, IdentityOf(m_item.record))) {
          m_session.toDoList.Update(m_item, [&](SendReservation& changed) { TakeIdentity(changed.record, *m_kept); });
        }
        return kGoOn;
      }
      // Another mail than the identity's: the user edited the reservation.
      m_session.toDoList.Update(m_item, [](SendReservation& changed) {
        TakeIdentity(changed.record, SendIdentity{});
        changed.record.delivered.clear();
      });
      m_kept.reset();
      TakeParts(NewParts(m_session, m_header, false), m_draftTime);
      if (const StepEnd end = BuildMail()) return end;
      m_draftDigest = BuiltDigest();
    } else if (!m_item.record.messageIdLocal.empty() || m_item.record.date != 0) {
      // Parts in the reservation without their file cannot be tied to this mail.
      m_session.toDoList.Update(m_item, [](SendReservation& changed) { TakeIdentity(changed.record, SendIdentity{}); });
    }
    SendIdentity identity{m_parts.localPart, m_parts.domain, {}, {}, m_date, m_draftDigest};
    if (!KeepIdentity(m_session, m_item, identity)) {
      return Unsettled(WideFromPath(SendIdentityPath(m_item.GetFilePath())) + u" ファイルを作成できません。\r\n");
    }
    return kGoOn;
  }

  // The Message-ID and date the mail is built with.
  void TakeParts(const MessageIdParts& parts, int64_t date) {
    m_parts = parts;
    m_messageId = FormatMessageId(m_parts, 0);
    m_date = date;
  }

  // The digest of the mail as last built: the draft and the bytes of its
  // attachments as the builder read them into the mail.
  std::string BuiltDigest() const {
    std::vector<AttachedBytes> attached;
    for (size_t i = 0; i < m_item.Attach.size() && i < m_attachmentDigests.size(); ++i) {
      attached.push_back({m_item.Attach[i], m_attachmentDigests[i]});
    }
    return DraftDigest(m_draftBytes, attached);
  }

  StepEnd SendMail() {
    if (m_item.Frgsz <= 0 || m_size <= static_cast<uint64_t>(m_item.Frgsz) * 1024) return SendWhole();
    return SendPieces();
  }

  StepEnd SendWhole() {
    std::vector<Recipient> recipients = Missing(0);
    bool accepted = false;
    if (recipients.empty()) return kGoOn;
    return Offered(SendSmtpTransaction(m_session, m_item, m_work.send, m_sender, m_messageId, 0, recipients, accepted));
  }

  // Split into pieces of Frgsz KB; each piece goes to the recipients that
  // still need it.
  StepEnd SendPieces() {
    const std::optional<MessageIdParts> kept = PieceParts(m_session, m_item, m_header, m_draftDigest);
    if (!kept) return Unsettled(WideFromPath(SendIdentityPath(m_item.GetFilePath())) + u" ファイルを作成できません。\r\n");
    const MessageIdParts& common = *kept;
    CMailSplitter splitter;
    // The piece size in bytes is computed in 64 bits: a large Frgsz must not
    // wrap into a small or negative size.
    const int64_t pieceBytes = std::min<int64_t>(int64_t{m_item.Frgsz} * 1024, INT32_MAX);
    if (const Outcome split = splitter.Split(m_work.send, static_cast<int32_t>(pieceBytes), FormatMessageId(common, 0));
        !split) {
      return Unsettled(split.Error().Message());
    }
    m_pieces = static_cast<uint32_t>(splitter.PieceCount());
    bool accepted = false;
    // The recipients of a piece that none of them took: the later pieces
    // would reach them without it, so they wait for a later access, while
    // the recipients who hold it get the rest now.
    std::vector<std::string> leftOut;
    for (uint32_t i = 1; i <= m_pieces; ++i) {
      if (m_access.IsStopped()) return ReservationResult::broken;
      m_access.ReportProgress(u" 分割送信[" + DecimalText(i) + u"/" + DecimalText(m_pieces) + u"]\r\n");
      std::vector<Recipient> recipients = Missing(i, leftOut);
      if (recipients.empty()) continue;
      const std::string pieceId = FormatMessageId(m_parts, i);
      if (const Outcome written = splitter.WritePiece(i - 1, m_work.piece, pieceId); !written) {
        return Unsettled(written.Error().Message());
      }
      if (const StepEnd end = Offered(
              SendSmtpTransaction(m_session, m_item, m_work.piece, m_sender, pieceId, i, recipients, accepted))) {
        return end;
      }
      if (accepted) continue;
      for (const Recipient& recipient : recipients) leftOut.push_back(AsciiLowered(recipient.address));
      // Nobody left who needs a later piece: the sending ends here.
      if (!NeedsAPieceFrom(i + 1, leftOut)) return kGoOn;
    }
    return kGoOn;
  }

  // Whether a recipient not left out still needs one of the pieces from
  // `first` on.
  bool NeedsAPieceFrom(uint32_t first, const std::vector<std::string>& leftOut) const {
    for (uint32_t piece = first; piece <= m_pieces; ++piece) {
      if (!Missing(piece, leftOut).empty()) return true;
    }
    return false;
  }

  // Broken ends the reservation's sending; a pass-over is remembered, as
  // its own refusal is then all the user is told.
  StepEnd Offered(TransactionEnd end) {
    if (end == TransactionEnd::broken) return ReservationResult::broken;
    m_passedOver = end == TransactionEnd::passedOver;
    return kGoOn;
  }

  // The recipients that still need piece `piece`, but for those left out
  // (lower-case addresses).
  std::vector<Recipient> Missing(uint32_t piece, const std::vector<std::string>& leftOut = {}) const {
    std::vector<Recipient> recipients;
    for (const std::string& address : m_addresses) {
      const std::string lowered = AsciiLowered(address);
      if (Contains(m_item.record.refused, lowered) || Contains(leftOut, lowered)) continue;
      if (Contains(m_item.record.delivered, DeliveryKey(piece, address))) continue;
      recipients.push_back({address});
    }
    return recipients;
  }

  // Settled when every usable recipient got every piece or was refused.
  ReservationResult Settle() {
    std::vector<std::string> undelivered;
    std::vector<std::string> delivered;
    for (const std::string& address : m_addresses) {
      if (Contains(m_item.record.refused, AsciiLowered(address))) {
        undelivered.push_back(address);
        continue;
      }
      bool all = true;
      for (uint32_t piece = m_pieces == 0 ? 0 : 1; piece <= m_pieces; ++piece) {
        all = all && Contains(m_item.record.delivered, DeliveryKey(piece, address));
      }
      (all ? delivered : undelivered).push_back(address);
    }
    const bool pending = std::any_of(undelivered.begin(), undelivered.end(), [&](const std::string& address) {
      return !Contains(m_item.record.refused, AsciiLowered(address));
    });
    for (const std::string& refused : m_item.record.refused) {
      if (std::none_of(m_addresses.begin(), m_addresses.end(),
                       [&](const std::string& a) { return AsciiLowered(a) == refused; })) {
        undelivered.push_back(refused);  // an address no envelope could carry
      }
    }
    if (delivered.empty() && undelivered.empty()) return ReservationResult::unsettled;
    if (delivered.empty() && !pending) {
      m_access.ReportErrorUnlessStopped(u"送信できませんでした。\r\n");
      m_session.toDoList.Update(m_item,
                                [](SendReservation& changed) { changed.Stat |= SendReservation::kGivenUp; });
      RemoveWorkFiles(m_work);
      return ReservationResult::settled;
    }
    if (delivered.empty()) {
      if (!m_passedOver) m_access.ReportErrorUnlessStopped(u"送信できませんでした。\r\n");
      return ReservationResult::unsettled;
    }
    if (!undelivered.empty()) {
      m_access.ReportErrorUnlessStopped(u"次の宛先には送信できませんでした" +
                                        std::u16string(pending ? u"（次回のアクセスで再送します）" : u"") + u": " +
                                        JoinAddresses(undelivered) + u"\r\n");
    }
    if (pending) return ReservationResult::unsettled;
    if (m_session.options.holdDialUpAfterSend) m_access.m_report.SetHangUpCheck(false);
    if (!WriteSentCopy(m_session, m_work.log)) {
      m_access.ReportErrorUnlessStopped(u"送信メールの内容をログファイルに記録できません。\r\n");
    }
    m_session.toDoList.Update(m_item, [](SendReservation& changed) {
      changed.Stat |= SendReservation::kSent;
      changed.Time = std::time(nullptr);
    });
    RemoveWorkFiles(m_work);
    return ReservationResult::settled;
  }

  // Reports the error; the reservation stays for a later access.
  StepEnd Unsettled(std::u16string_view error) {
    m_access.ReportErrorUnlessStopped(error);
    return ReservationResult::unsettled;
  }

  SmtpSession& m_session;
  AccessContext& m_access;
  const CAccountData& m_account;
  SendReservation& m_item;
  int64_t m_draftTime = 0;  // the draft's modification time
  int64_t m_date = 0;       // the mail's Date
  std::string m_draftBytes;
  std::optional<SendIdentity> m_kept;  // the identity beside the draft, until SettleIdentity
  std::vector<std::string> m_attachmentDigests;  // of the mail as last built
  std::string m_draftDigest;  // of the mail as sent in this attempt
  CMailHeaderInfo m_header;
  std::u16string m_body;
  WorkFiles m_work;
  MessageIdParts m_parts;
  std::string m_messageId;
  std::vector<std::string> m_addresses;
  std::string m_sender;
  uint64_t m_size = 0;
  uint32_t m_pieces = 0;  // 0: sent unsplit
  bool m_passedOver = false;  // the last mail file was refused before its recipients
};

}  // namespace

bool RecipientLessFromEnd(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  size_t i = a.size();
  size_t j = b.size();
  while (i > 0 && j > 0) {
    const unsigned char x = static_cast<unsigned char>(upper(a[--i]));
    const unsigned char y = static_cast<unsigned char>(upper(b[--j]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool IsSafeEnvelopeAddress(std::u16string_view address) {
  if (address.empty()) return false;
  for (char16_t c : address) {
    if (c <= 0x20 || c >= 0x7F || c == u'<' || c == u'>') return false;
  }
  return true;
}

bool SendQueuedMails(SmtpSession& session, SendReservation& item) {
  if (item.Cmd != SendReservation::kSendMail) return true;
  const ReservationResult result = ReservationSend(session, item).Run();
  const bool goOn = result != ReservationResult::broken;
  const bool stopped = session.access.stopFlag != nullptr && session.access.stopFlag->load();
  if (result == ReservationResult::settled || stopped) return goOn;
  bool givenUp = false;
  session.toDoList.Update(item, [&](SendReservation& changed) {
    if (++changed.record.attempts >= SendReservation::kMaxSendAttempts) {
      changed.Stat |= SendReservation::kGivenUp;
      givenUp = true;
    }
  });
  if (givenUp) {
    session.access.ReportErrorUnlessStopped(u"このメールは" + DecimalText(SendReservation::kMaxSendAttempts) +
                                            u"回のアクセスで送信を完了できなかったため、送信を中止しました。\r\n");
  }
  return goOn;
}

}  // namespace taruvo
