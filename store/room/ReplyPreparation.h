// What the mail window's new, reply, reply-to-all and forward commands hand
// to the send dialog: four prepared headers, the allowed actions, the quote
// text and the forward source, worked out from the selected articles by
// CMailArticleData::Reply (CMailArticleDataReply.cpp). The accounts, the
// PC-communication head, the address book's names and the send dialog live
// in other subsystems and are reached through the interfaces below.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/header/AddressList.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/decode/CMailTextDecoder.h"
#include "store/files/MAILADDATA.h"

namespace taruvo {

class CXXFile;

// The commands and the action each asks for (any other command: new mail).
namespace ReplyCommand {
constexpr uint32_t kNew = 32784;       // "新規送信予約"
constexpr uint32_t kReply = 32789;     // "返信予約"
constexpr uint32_t kReplyAll = 32787;  // "全員に返信予約"
constexpr uint32_t kForward = 32843;   // "転送予約"
}  // namespace ReplyCommand

// Actions of the send dialog; every action up to the allowed one is allowed.
enum class ReplyAction : uint32_t { newMail = 0, reply = 1, replyAll = 2, forward = 3 };

// One account as reply preparation sees it.
struct ReplyAccount {
  // The account's id: the send dialog selects the account by it.
  uint32_t id = 0;
  std::u16string name;
  std::u16string address;
  std::vector<std::u16string> aliases;
  // The address or one of the aliases, as mail addresses compare
  // (CompareMailAddresses: without regard to case, the legacy service's
  // equivalent domains counting as one).
  bool Owns(std::u16string_view address) const;
};

// The head of a PC-communication mail as a reply needs it.
struct PcReplyHead {
  // The sender addresses (a comma-separated list) and their display names
  // at the same positions.
  std::u16string addresses;
  std::vector<std::u16string> names;
  std::string subject;  // code page 932 bytes
  std::u16string ownAddress;
};

// What reply preparation needs from outside the store.
class ReplyServices {
 public:
  virtual ~ReplyServices() = default;
  // Whether any account is set up.
  virtual bool HasAccounts() = 0;
  // The account whose default sort destination is the room.
  virtual std::optional<ReplyAccount> AccountForRoom(uint32_t roomId) = 0;
  // The account whose address or alias equals the text.
  virtual std::optional<ReplyAccount> AccountByAddress(std::u16string_view address) = 0;
  virtual std::optional<ReplyAccount> FirstAccount() = 0;
  // The PC-communication head of an article, read from the open log. False
  // when it cannot be read.
  virtual bool ReadPcHead(CXXFile& log, MAILADDATA& record, PcReplyHead& head) = 0;
  // Gives entries without a display name the name the address book keeps.
  virtual void FillNames(std::vector<ADDRESS_NAME>& entries) = 0;
};

// Where a forward takes the mail from.
struct ForwardSource {
  std::filesystem::path logPath;
  // logPath is a mail file of its own with any line ends (a nested mail's
  // temporary file), read in the store's form (every line end CR LF) as its
  // window reads it: offset and length then count in that form.
  bool mailFile = false;
  // logPath is stored scrambled (a room's text log), and is read so.
  bool scrambled = false;
  uint64_t offset = 0;
  uint16_t internalHeaderLength = 0;
  uint32_t length = 0;
  bool valid = false;
  std::u16string fromName;
  std::u16string fromAddress;
};

// Everything the send dialog is preset with.
struct ReplySource {
  ReplyAction action = ReplyAction::newMail;
  ReplyAction allowed = ReplyAction::newMail;
  // New mail (always empty), reply, reply to all, forward.
  std::array<CMailHeaderInfo, 4> headers;
  std::u16string quoteText;
  std::u16string selection;
  std::optional<ReplyAccount> account;
  uint32_t roomId = 0;
  // The answered article's id when exactly one was selected, else 0.
  uint32_t articleId = 0;
  ForwardSource forward;
  // The decoder of the answered article (one article only); deleted after
  // the dialog.
  std::unique_ptr<CMailTextDecoder> decoder;
  // Why the requested action is not allowed (reply to all or forward),
  // told to the user (as information) before the dialog opens; empty when
  // it is allowed.
  std::u16string refusal;

  CMailHeaderInfo& Header(ReplyAction a) { return headers[static_cast<size_t>(a)]; }
  const CMailHeaderInfo& Header(ReplyAction a) const { return headers[static_cast<size_t>(a)]; }
};

// The send dialog, shown modally. It belongs to the composition subsystem
// (QtSendDialogs, compose/ui/); it tells the source's refusal first.
class SendDialog {
 public:
  virtual ~SendDialog() = default;
  virtual void ShowModal(ReplySource& source) = 0;
};

// How Reply ended.
enum class ReplyResult { noAccount, textLogUnopenable, dialogShown };

// The threading headers of a reply to a mail with that Message-ID and
// References: In-Reply-To is the Message-ID, References the mail's list
// followed by it (a mail without a Message-ID gives its References alone
// and no In-Reply-To). A mail's header can make them as long as the header
// itself, so they are bounded: an identifier longer than a header line may
// be (998 bytes) is left out (with it the In-Reply-To), and of a longer
// list than kMaxReplyReferences the first (the thread's root) and the
// newest are kept.
inline constexpr size_t kMaxReplyReferences = 100;
inline constexpr size_t kMaxMessageIdBytes = 998;
struct ReplyThreading {
  std::vector<std::string> inReplyTo;
  std::vector<std::string> references;
};
ReplyThreading ReplyThreadingOf(const std::string& messageId, const std::vector<std::string>& references);

// Adds one MIME mail's targets to the reply headers: received mail is
// answered to its Reply-To address (or From), under the Reply-To's name or,
// when that has none, the sender's, and, for all, its other recipients
// but the account's own addresses; sent mail to its recipients again.
void AddReplyTargets(const CMailHeaderInfo& mail, bool sentMail, const std::optional<ReplyAccount>& account,
                     ReplySource& source);
// The mail's subject for reply, reply to all and forward; with threading
// also In-Reply-To and References (ReplyThreadingOf).
void TakeReplySubject(const CMailHeaderInfo& mail, bool threading, ReplySource& source);

// The quote of a PC-communication mail's display text: the first line, the
// run of "回送：" lines after it and the three lines after those are the
// service's head; the quote is what follows (empty when nothing does).
std::u16string PcMailQuoteText(std::u16string_view text);

}  // namespace taruvo
