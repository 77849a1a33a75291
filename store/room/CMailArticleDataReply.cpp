// Reply and forward preparation: the headers, allowed actions, quote text
// and forward source that the send dialog opens with.
#include <algorithm>

#include "codec/decode/CMailTextDecoder.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/CXXFile.h"
#include "foundation/TextCompare.h"
#include "platform/Cp932.h"
#include "platform/FileErrors.h"
#include "platform/UserPrompt.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ReplyPreparation.h"

namespace taruvo {

namespace {

constexpr std::u16string_view kForwardMark = u"回送：";

bool SameAddress(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareWideNNoCase(a, b, a.size()) == 0;
}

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

void Say(std::u16string_view text) { CurrentPrompt().Message(text, UserPrompt::Kind::Information); }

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

std::u16string PcMailQuoteText(std::u16string_view text) {
  size_t at = text.find(u'\n');
  int headLines = 0;
  while (at != std::u16string_view::npos) {
    const size_t start = at + 1;
    if (start >= text.size()) break;
    const std::u16string_view line = text.substr(start);
    if (!line.starts_with(kForwardMark) && ++headLines == 4) return std::u16string(line);
    at = text.find(u'\n', start);
  }
  return {};
}

ReplyResult CMailArticleData::Reply(std::span<MAILADDATA* const> records, uint32_t selectedTextId,
                                    std::u16string_view selectedText, uint32_t command, ReplyServices& services,
                                    SendDialog& dialog) {
  if (!services.HasAccounts()) {
    Say(u"アカウントが設定されていないためメールを送信できません。\r\n[オプション]-[アカウント]でアカウントを設定してください。");
    return ReplyResult::noAccount;
  }
  CXXFile log(kTextBlockSize);
  const bool logOpen = OpenTextForRead(log);
  if (!logOpen && !records.empty()) {
    Say(u"テキストファイルをオープンできません。");
    return ReplyResult::textLogUnopenable;
  }

  ReplySource source;
  source.roomId = RoomId();
  source.account = services.AccountForRoom(RoomId());
  CMailHeaderInfo& reply = source.Header(ReplyAction::reply);
  CMailHeaderInfo& replyAll = source.Header(ReplyAction::replyAll);
  CMailHeaderInfo& forward = source.Header(ReplyAction::forward);
  const bool single = records.size() == 1;
  bool fragment = false;
  bool pcMail = false;

  for (size_t i = 0; i < records.size(); ++i) {
    MAILADDATA& record = *records[i];
    const bool first = i == 0;
    if ((record.kind & MailKind::kMime) != 0) {
      CMailHeaderInfo mail;
      std::optional<ReplyAccount> account;
      try {
        log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
        INTERNAL_HEADER internal;
        const uint64_t end = record.textOffset + record.length;
        ReadInternalHeaderLines(log, end, internal);
        HeaderLines lines;
        ReadHeaderBlock(log, end, lines);
        mail.Parse(lines,
                   HeaderFieldMask::kSubject | HeaderFieldMask::kAddresses | HeaderFieldMask::kMessageId |
                       HeaderFieldMask::kContentType | HeaderFieldMask::kInReplyTo | HeaderFieldMask::kReferences,
                   -1);
        if (!internal.account.empty()) account = services.AccountByAddress(internal.account);
      } catch (const CFileException&) {
        continue;  // an article that cannot be read adds nothing
      }
      if (!account) account = services.FirstAccount();
      if (mail.isPartial != 0) fragment = true;
      if ((record.kind & MailKind::kSent) == 0) {
        // The reply goes to Reply-To when it names an address, else to
        // From; the name always comes with its own address.
        ADDRESS_NAME target;
        if (!mail.replyTo.empty() && !mail.replyTo.front().address.empty()) {
          target = mail.replyTo.front();
        } else if (!mail.from.empty()) {
          target = mail.from.front();
        }
        if (!target.address.empty()) {
          reply.to.push_back(target);
          replyAll.to.push_back(target);
        }
        AppendWithout(replyAll.to, mail.to, account);
        AppendWithout(replyAll.cc, mail.cc, account);
      } else {
        for (CMailHeaderInfo* header : {&reply, &replyAll}) {
          Append(header->to, mail.to);
          Append(header->cc, mail.cc);
          Append(header->bcc, mail.bcc);
        }
      }
      if (!first) continue;
      if (single && !mail.messageId.empty()) {
        for (CMailHeaderInfo* header : {&reply, &replyAll}) {
          header->inReplyTo = {mail.messageId};
          header->references = mail.references;
          header->references.push_back(mail.messageId);
        }
      }
      for (CMailHeaderInfo* header : {&reply, &replyAll, &forward}) {
        header->subject = mail.subject;
        header->rawSubject = mail.rawSubject;
      }
      source.account = account;
      if (single) {
        ForwardSource& f = source.forward;
        f.logPath = GetTextFilePath();
        f.offset = record.textOffset;
        try {
          (void)SeekToMail(log, record);
        } catch (const CFileException&) {
          // The length stays unknown (0); the dialog measures it.
        }
        f.internalHeaderLength = record.internalHeaderLength;
        f.length = record.length;
        f.valid = true;
        if (!mail.from.empty()) {
          f.fromName = mail.from.front().displayName;
          f.fromAddress = mail.from.front().address;
        }
      }
    } else {
      pcMail = true;
      PcReplyHead head;
      bool read = false;
      try {
        read = services.ReadPcHead(log, record, head);
      } catch (const CFileException&) {
        read = false;
      }
      if (!read) continue;
      std::vector<std::u16string> addresses;
      SplitAddressList(head.addresses, addresses);
      for (size_t k = 0; k < addresses.size(); ++k) {
        std::vector<ADDRESS_NAME> parsed;
        ParseAddressList(addresses[k], parsed);
        if (parsed.empty()) continue;
        ADDRESS_NAME entry = parsed.front();
        if (k < head.names.size()) entry.displayName = head.names[k];
        reply.to.push_back(entry);
      }
      if (first) {
        reply.subject = Cp932ToUtf16(head.subject);
        reply.rawSubject = head.subject;
        if (!head.ownAddress.empty()) {
          if (auto own = services.AccountByAddress(head.ownAddress)) source.account = std::move(own);
        }
      }
    }
  }
  if (!source.account) source.account = services.AccountForRoom(RoomId());

  bool receivedWhole = false;
  if (single) {
    MAILADDATA& record = *records.front();
    source.articleId = record.id;
    receivedWhole = (record.flags & MailFlag::kContent) != 0;
    source.decoder = CreateDecoder(record);
    std::u16string text;
    bool haveText = false;
    if (logOpen) {
      try {
        haveText = GetArticleDisplayText(record, log, text);
      } catch (const CFileException&) {
        haveText = false;
      }
    }
    if (haveText && receivedWhole && (record.kind & 0xF) == 0) {
      source.quoteText = (record.kind & MailKind::kMime) != 0 ? std::move(text) : PcMailQuoteText(text);
    }
    if (record.id == selectedTextId) source.selection = std::u16string(selectedText);
  }

  ReplyAction allowed = ReplyAction::newMail;
  if (!reply.to.empty() || !reply.cc.empty() || !reply.bcc.empty()) {
    if (pcMail) {
      allowed = ReplyAction::reply;
    } else if (single) {
      allowed = fragment || !receivedWhole ? ReplyAction::replyAll : ReplyAction::forward;
    } else {
      allowed = ReplyAction::replyAll;
    }
  }
  const ReplyAction requested = RequestedAction(command);
  if (command == ReplyCommand::kReplyAll && pcMail) {
    Say(u"パソコン通信メールに対して、[全員に返信] は使用できません。");
  } else if (command == ReplyCommand::kForward) {
    if (pcMail) {
      Say(u"パソコン通信メールに対して、[転送] は使用できません。");
    } else if (!single) {
      Say(u"転送を行う場合はメール１通だけを選択してください。");
    } else if (fragment) {
      Say(u"分割メールの断片は転送できません。");
    } else if (!receivedWhole) {
      Say(u"内容を受信していないメールは転送できません。");
    }
  }
  source.allowed = allowed;
  source.action = std::min(requested, allowed);
  for (CMailHeaderInfo& header : source.headers) {
    services.FillNames(header.to);
    services.FillNames(header.cc);
    services.FillNames(header.bcc);
  }
  dialog.ShowModal(source);
  return ReplyResult::dialogShown;
}

}  // namespace taruvo
