// Reply and forward preparation: the headers, allowed actions, quote text
// and forward source that the send dialog opens with.
#include <algorithm>
#include <cstddef>

#include "codec/decode/CMailTextDecoder.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/files/CXXFile.h"
#include "foundation/text/MailAddressText.h"
#include "foundation/text/TextCompare.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "platform/services/UserPrompt.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ReplyPreparation.h"

namespace taruvo {

namespace {

// Turns the selected articles into one ReplySource and opens the send dialog on it. A
// ReplyPreparer serves a single Reply call: Run checks for accounts, opens the text log, then
// reads the articles in selection order as MIME or PC mail, appending recipients to shared header
// lists while the first article gives subject and account. With exactly one article it also
// gathers the quote text and, for MIME, the forward source. DecideAction has to follow the
// reading, because it judges by the recipients found and the flags left behind.
constexpr std::u16string_view kForwardMark = u"回送：";

bool SameAddress(std::u16string_view a, std::u16string_view b) { return CompareMailAddresses(a, b) == 0; }

// Without an account nothing is filtered and the whole list is copied.
void AppendWithout(std::vector<ADDRESS_NAME>& to, const std::vector<ADDRESS_NAME>& from,
                   const std::optional<ReplyAccount>& account) {
  for (const ADDRESS_NAME& entry : from) {
    if (account && account->Owns(entry.address)) continue;
    to.push_back(entry);
  }
}

void Append(std::vector<ADDRESS_NAME>& to, const std::vector<ADDRESS_NAME>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// An unknown command falls back to the lowest action, which DecideAction never has to cap.
ReplyAction RequestedAction(uint32_t command) {
  switch (command) {
    case ReplyCommand::kReply:
      return ReplyAction::reply;
    case ReplyCommand::kReplyAll:
      return ReplyAction::replyAll;
    case ReplyCommand::kForward:
      return ReplyAction::forward;
    default:
      return ReplyAction::newMail;
  }
}

}  // namespace

bool ReplyAccount::Owns(std::u16string_view text) const {
  if (SameAddress(address, text)) return true;
  return std::any_of(aliases.begin(), aliases.end(), [&](const std::u16string& a) { return SameAddress(a, text); });
}

// Empty or overlong ids are skipped one by one, so a bad message id leaves inReplyTo empty but
// still keeps the usable references.
ReplyThreading ReplyThreadingOf(const std::string& messageId, const std::vector<std::string>& references) {
  ReplyThreading threading;
  const auto fits = [](const std::string& id) { return !id.empty() && id.size() <= kMaxMessageIdBytes; };
  std::vector<std::string> chain;
  for (const std::string& id : references) {
    if (fits(id)) chain.push_back(id);
  }
  if (fits(messageId)) {
    threading.inReplyTo = {messageId};
    chain.push_back(messageId);
  }
  // The first id, the root of the thread, survives together with the newest ones; the middle goes.
  // Were the limit 4, a chain of ids 1 to 6 would lose positions 1 and 2 and become 1, 4, 5, 6.
  if (chain.size() > kMaxReplyReferences) {
    chain.erase(chain.begin() + 1, chain.end() - static_cast<std::ptrdiff_t>(kMaxReplyReferences - 1));
  }
  threading.references = std::move(chain);
  return threading;
}

std::u16string PcMailQuoteText(std::u16string_view text) {
  size_t at = text.find(u'\n');
  int headLines = 0;
  while (at != std::u16string_view::npos) {
    const size_t start = at + 1;
    if (start >= text.size()) break;
    const std::u16string_view line = text.substr(start);
    // The mark test comes first in the condition, so a forward line does not raise the count.
    if (!line.starts_with(kForwardMark) && ++headLines == 4) return std::u16string(line);
    at = text.find(u'\n', start);
  }
  return {};
}

// Appends rather than assigns, so calls for several articles collect all their targets in the same
// two headers.
void AddReplyTargets(const CMailHeaderInfo& mail, bool sentMail, const std::optional<ReplyAccount>& account,
                     ReplySource& source) {
  CMailHeaderInfo& reply = source.Header(ReplyAction::reply);
  CMailHeaderInfo& replyAll = source.Header(ReplyAction::replyAll);
  // A sent mail is answered to the people it went to, with both reply forms getting the same three
  // lists and no own address taken out.
  if (sentMail) {
    for (CMailHeaderInfo* header : {&reply, &replyAll}) {
      Append(header->to, mail.to);
      Append(header->cc, mail.cc);
      Append(header->bcc, mail.bcc);
    }
    return;
  }
  // The sender, or the Reply-To address when it names one; a Reply-To
  // without a name of its own keeps the sender's.
  ADDRESS_NAME target;
  if (!mail.from.empty()) target = mail.from.front();
  if (!mail.replyTo.empty() && !mail.replyTo.front().address.empty()) {
    const ADDRESS_NAME& replyTo = mail.replyTo.front();
    target.address = replyTo.address;
    if (!replyTo.displayName.empty()) {
      // The decoded and the raw name change together, so they never describe different people.
      target.displayName = replyTo.displayName;
      target.rawDisplayName = replyTo.rawDisplayName;
    }
  }
  // The target is not checked against the account, so a mail from one's own address can still be
  // answered; own addresses are left out of the other recipients below.
  if (!target.address.empty()) {
    reply.to.push_back(target);
    replyAll.to.push_back(target);
  }
  AppendWithout(replyAll.to, mail.to, account);
  AppendWithout(replyAll.cc, mail.cc, account);
}

// The forward header gets the subject but no threading fields. With threading off, the reply
// headers' fields stay untouched.
void TakeReplySubject(const CMailHeaderInfo& mail, bool threading, ReplySource& source) {
  CMailHeaderInfo& reply = source.Header(ReplyAction::reply);
  CMailHeaderInfo& replyAll = source.Header(ReplyAction::replyAll);
  if (threading) {
    const ReplyThreading chain = ReplyThreadingOf(mail.messageId, mail.references);
    for (CMailHeaderInfo* header : {&reply, &replyAll}) {
      header->inReplyTo = chain.inReplyTo;
      header->references = chain.references;
    }
  }
  for (CMailHeaderInfo* header : {&reply, &replyAll, &source.Header(ReplyAction::forward)}) {
    header->subject = mail.subject;
    header->rawSubject = mail.rawSubject;
  }
}

// One preparation of the send dialog (see CMailArticleData::Reply): the
// selected articles are read into the four headers, the single article's
// quote and forward source are added, the allowed action and the refusal
// are worked out, and the dialog is shown.
class ReplyPreparer {
 public:
  ReplyPreparer(CMailArticleData& store, std::span<MAILADDATA* const> records, ReplyServices& services)
      : m_store(store),
        m_records(records),
        m_services(services),
        m_log(CTArticleData::kTextBlockSize),
        m_single(records.size() == 1) {}

  ReplyResult Run(uint32_t selectedTextId, std::u16string_view selectedText, uint32_t command, SendDialog& dialog) {
    if (!m_services.HasAccounts()) {
      m_store.Notify(
          u"アカウントが設定されていないためメールを送信できません。\r\n[オプション]-[アカウント]でアカウントを設定してください。");
      return ReplyResult::noAccount;
    }
    m_logOpen = m_store.OpenTextForRead(m_log);
    // An empty selection needs no log, so a new mail can still be written when the log cannot be
    // opened.
    if (!m_logOpen && !m_records.empty()) {
      m_store.Notify(u"テキストファイルをオープンできません。");
      return ReplyResult::textLogUnopenable;
    }
    m_source.roomId = m_store.RoomId();
    m_source.account = m_services.AccountForRoom(m_store.RoomId());
    for (size_t i = 0; i < m_records.size(); ++i) {
      MAILADDATA& record = *m_records[i];
      if ((record.kind & MailKind::kMime) != 0) {
        ReadMimeArticle(record, i == 0);
      } else {
        ReadPcArticle(record, i == 0);
      }
    }
    // The first MIME article replaces the room's account with its own result; if that left none,
    // the room's account is asked for again.
    if (!m_source.account) m_source.account = m_services.AccountForRoom(m_store.RoomId());
    if (m_single) ReadQuote(*m_records.front(), selectedTextId, selectedText);
    DecideAction(command);
    for (CMailHeaderInfo& header : m_source.headers) {
      m_services.FillNames(header.to);
      m_services.FillNames(header.cc);
      m_services.FillNames(header.bcc);
    }
    dialog.ShowModal(m_source);
    return ReplyResult::dialogShown;
  }

 private:
  CMailHeaderInfo& Header(ReplyAction action) { return m_source.Header(action); }

  // A MIME article adds its targets to the reply headers; the first one
  // also gives the subject, the references (when it is the only one), the
  // account and the forward source.
  void ReadMimeArticle(MAILADDATA& record, bool first) {
    // Everything is parsed into locals first, so a read error halfway leaves m_source unchanged.
    // If the first article fails, the second does not take over its part: the first flag goes by
    // position in the selection.
    CMailHeaderInfo mail;
    std::optional<ReplyAccount> account;
    try {
      m_log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
      INTERNAL_HEADER internal;
      const uint64_t end = record.textOffset + record.length;
      // The order matters: the mail header block is read from where the internal lines stop, and
      // both reads are bounded by the end of the article.
      ReadInternalHeaderLines(m_log, end, internal);
      HeaderLines lines;
      ReadHeaderBlock(m_log, end, lines);
      mail.Parse(lines,
                 HeaderFieldMask::kSubject | HeaderFieldMask::kAddresses | HeaderFieldMask::kMessageId |
                     HeaderFieldMask::kContentType | HeaderFieldMask::kInReplyTo | HeaderFieldMask::kReferences,
                 -1);
      if (!internal.account.empty()) account = m_services.AccountByAddress(internal.account);
    } catch (const CFileException&) {
      return;  // an article that cannot be read adds nothing
    }
    // The fallback is the first account, not the room's; for the first article it also becomes the
    // sending account.
    if (!account) account = m_services.FirstAccount();
    if (mail.isPartial != 0) m_fragment = true;
    AddReplyTargets(mail, (record.kind & MailKind::kSent) != 0, account, m_source);
    if (!first) return;
    TakeReplySubject(mail, m_single, m_source);
    m_source.account = account;
    if (m_single) FillForwardSource(mail, record);
  }

  void FillForwardSource(const CMailHeaderInfo& mail, MAILADDATA& record) {
    ForwardSource& f = m_source.forward;
    f.logPath = m_store.GetTextFilePath();
    f.scrambled = CTArticleData::kTextScrambled;
    f.offset = record.textOffset;
    try {
      (void)CMailArticleData::SeekToMail(m_log, record);
    } catch (const CFileException&) {
      // The length stays unknown (0); the dialog measures it.
    }
    // Copied only after SeekToMail, which is handed the record itself and may settle the length
    // there; if it throws, the value already in the record is used and the source still counts as
    // valid.
    f.internalHeaderLength = record.internalHeaderLength;
    f.length = record.length;
    f.valid = true;
    if (!mail.from.empty()) {
      f.fromName = mail.from.front().displayName;
      f.fromAddress = mail.from.front().address;
    }
  }

  // A PC-communication mail is answered to its senders; the first gives
  // the subject and the account.
  void ReadPcArticle(MAILADDATA& record, bool first) {
    // Set before the read, so even an unreadable PC mail limits the whole selection to a plain
    // reply.
    m_pcMail = true;
    PcReplyHead head;
    bool read = false;
    try {
      read = m_services.ReadPcHead(m_log, record, head);
    } catch (const CFileException&) {
      read = false;
    }
    if (!read) return;
    CMailHeaderInfo& reply = Header(ReplyAction::reply);
    std::vector<std::u16string> addresses;
    SplitAddressList(head.addresses, addresses);
    // Names belong to addresses by position, so k also counts entries that fail to parse. With
    // three addresses and the second unreadable, the third still gets names[2]. Where names run
    // out, the parsed name stays.
    for (size_t k = 0; k < addresses.size(); ++k) {
      std::vector<ADDRESS_NAME> parsed;
      ParseAddressList(addresses[k], parsed);
      if (parsed.empty()) continue;
      ADDRESS_NAME entry = parsed.front();
      if (k < head.names.size()) entry.displayName = head.names[k];
      reply.to.push_back(entry);
    }
    if (!first) return;
    // Only the reply header is filled, since reply to all and forward are out of reach once a PC
    // mail is selected.
    reply.subject = Cp932ToUtf16(head.subject);
    reply.rawSubject = head.subject;
    if (!head.ownAddress.empty()) {
      // An own address that matches no account leaves the earlier choice in place.
      if (auto own = m_services.AccountByAddress(head.ownAddress)) m_source.account = std::move(own);
    }
  }

  // The only article's id, decoder, quote text and selected text.
  void ReadQuote(MAILADDATA& record, uint32_t selectedTextId, std::u16string_view selectedText) {
    m_source.articleId = record.id;
    m_receivedWhole = (record.flags & MailFlag::kContent) != 0;
    m_source.decoder = CMailArticleData::CreateDecoder(record);
    std::u16string text;
    bool haveText = false;
    if (m_logOpen) {
      try {
        haveText = m_store.GetQuoteText(record, m_log, text);
      } catch (const CFileException&) {
        haveText = false;
      }
    }
    // Quoting needs a fully received article whose low four kind bits are all clear; otherwise the
    // quote stays empty.
    if (haveText && m_receivedWhole && (record.kind & 0xF) == 0) {
      m_source.quoteText = (record.kind & MailKind::kMime) != 0 ? std::move(text) : PcMailQuoteText(text);
    }
    // The dialog gets the selected text only when it was selected in this very article.
    if (record.id == selectedTextId) m_source.selection = std::u16string(selectedText);
  }

  // Every action up to the allowed one is allowed; the dialog opens on the
  // requested one when it is, and the refusal says why not.
  void DecideAction(uint32_t command) {
    const CMailHeaderInfo& reply = Header(ReplyAction::reply);
    ReplyAction allowed = ReplyAction::newMail;
    // The plain reply header decides for all actions: with no recipient there, only a new mail is
    // allowed, even if reply to all found some.
    if (!reply.to.empty() || !reply.cc.empty() || !reply.bcc.empty()) {
      if (m_pcMail) {
        allowed = ReplyAction::reply;
      } else if (m_single) {
        allowed = m_fragment || !m_receivedWhole ? ReplyAction::replyAll : ReplyAction::forward;
      } else {
        allowed = ReplyAction::replyAll;
      }
    }
    if (command == ReplyCommand::kReplyAll && m_pcMail) {
      m_source.refusal = u"パソコン通信メールに対して、[全員に返信] は使用できません。";
    } else if (command == ReplyCommand::kForward) {
      // The first matching reason wins. An empty selection also counts as not single here, so
      // forwarding it asks for exactly one mail.
      if (m_pcMail) {
        m_source.refusal = u"パソコン通信メールに対して、[転送] は使用できません。";
      } else if (!m_single) {
        m_source.refusal = u"転送を行う場合はメール１通だけを選択してください。";
      } else if (m_fragment) {
        m_source.refusal = u"分割メールの断片は転送できません。";
      } else if (!m_receivedWhole) {
        m_source.refusal = u"内容を受信していないメールは転送できません。";
      }
    }
    m_source.allowed = allowed;
    // Relies on the enum rising from newMail through reply and replyAll to forward. Forwarding a
    // lone fragment with a known sender gives min(forward, replyAll), so the dialog opens on
    // replyAll with the refusal set.
    m_source.action = std::min(RequestedAction(command), allowed);
  }

  CMailArticleData& m_store;
  // A view only: the caller's array must outlive this object.
  const std::span<MAILADDATA* const> m_records;
  ReplyServices& m_services;
  // One file position is shared by all the readers, so ReadMimeArticle seeks to its article before
  // reading.
  CXXFile m_log;
  const bool m_single;
  bool m_logOpen = false;
  bool m_fragment = false;
  bool m_pcMail = false;
  // Set in ReadQuote, so it stays false for a multiple selection; DecideAction consults it only
  // for a single article.
  bool m_receivedWhole = false;
  // The recipient lists only grow, so a second Run on the same object would repeat them.
  ReplySource m_source;
};

ReplyResult CMailArticleData::Reply(std::span<MAILADDATA* const> records, uint32_t selectedTextId,
                                    std::u16string_view selectedText, uint32_t command, ReplyServices& services,
                                    SendDialog& dialog) {
  return ReplyPreparer(*this, records, services).Run(selectedTextId, selectedText, command, dialog);
}

}  // namespace taruvo
