// Who a stored mail is from (or, for sent mail, to), its date, subject and
// mark, whether it is still on the server and whether it has attachments:
// the texts of a title row, computed from the stored text, with the server
// and attachment states kept in the record's flags.
#include <string>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CXXFile.h"
#include "foundation/text/TextTrim.h"
#include "platform/text/Cp932.h"
#include "store/room/CMailArticleData.h"
#include "store/room/CTArticleInfo.h"
#include "store/room/PcCommMailHead.h"
#include "store/services/MailDisplaySettings.h"
#include "store/services/ServerMailLookup.h"
#include "store/services/WhosWhoNames.h"

namespace taruvo {

namespace {

// Subject, From, Reply-To, Message-ID and the content fields.
constexpr uint32_t kReceivedFields = 0x8002007;
// Subject, To, Cc, Bcc and the content fields.
constexpr uint32_t kSentFields = 0x8000039;
constexpr std::string_view kAbsenceNotice = "\x95\x73\x8D\xDD\x92\xCA\x92\x6D";  // 不在通知

void AppendListed(std::u16string& text, std::u16string_view piece) {
  if (!text.empty()) text += u',';
  text += piece;
}

// The recipients of sent mail: every address, and every name the entries have.
void FillRecipients(CMailHeaderInfo& header, CTArticleInfo& info) {
  const bool every = CurrentMailDisplaySettings().whosWhoNames == 1;
  for (std::vector<ADDRESS_NAME>* list : {&header.to, &header.cc, &header.bcc}) {
    CurrentWhosWhoNames().FillNames(*list, every);
    for (const ADDRESS_NAME& entry : *list) {
      AppendListed(info[CTArticleInfo::kOtherAddress], entry.address);
      if (!entry.displayName.empty()) AppendListed(info[CTArticleInfo::kOtherName], entry.displayName);
    }
  }
}

// The sender, or for a reply the Reply-To address when there is one; a
// Reply-To without a name of its own shows the sender's name.
void FillSender(CMailHeaderInfo& header, CMailArticleData::AddressMode mode, CTArticleInfo& info) {
  const bool every = CurrentMailDisplaySettings().whosWhoNames == 1;
  CurrentWhosWhoNames().FillNames(header.from, every);
  CurrentWhosWhoNames().FillNames(header.replyTo, every);
  const ADDRESS_NAME* replyTo =
      mode == CMailArticleData::AddressMode::ReplyTarget && !header.replyTo.empty() ? &header.replyTo.front() : nullptr;
  const ADDRESS_NAME* from = header.from.empty() ? nullptr : &header.from.front();
  if (replyTo != nullptr) {
    info[CTArticleInfo::kOtherAddress] = replyTo->address;
  } else if (from != nullptr) {
    info[CTArticleInfo::kOtherAddress] = from->address;
  }
  if (replyTo != nullptr && !replyTo->displayName.empty()) {
    info[CTArticleInfo::kOtherName] = replyTo->displayName;
  } else if (from != nullptr) {
    info[CTArticleInfo::kOtherName] = from->displayName;
  }
}

// Whether the mail is on its account's server list; a mail reserved for
// download whose content has not come yet is marked so in the record.
void LookUpServerState(MAILADDATA& record, const INTERNAL_HEADER& internal, const CMailHeaderInfo& header,
                       CTArticleInfo& info) {
  const std::optional<uint32_t> item =
      CurrentServerMailLookup().FindServerMail(internal.account, internal.uidl, header.messageId, record.date);
  if (!item) return;
  info.firstMarker = 1;
  if ((record.flags & MailFlag::kContent) == 0 && (*item & ServerMailLookup::kDownloadReserved) != 0) {
    record.flags = (record.flags & ~MailFlag::kServerState1) | MailFlag::kDownloadReserved |
                   MailFlag::kDisplayStateValid;
  }
}

void SetAttachmentState(MAILADDATA& record, bool has, CTArticleInfo& info) {
  if ((record.flags & MailFlag::kSecondMarkerValid) != 0) {
    info.secondMarker = (record.flags & MailFlag::kSecondMarker) != 0 ? 1 : 0;
    return;
  }
  info.secondMarker = has ? 1 : 0;
  record.flags = has ? record.flags | MailFlag::kSecondMarker : record.flags & ~MailFlag::kSecondMarker;
}

}  // namespace

bool CMailArticleData::GetAddressDisplayInfo(AddressMode mode, MAILADDATA& record, uint32_t request,
                                             CTArticleInfo& info, CXXFile* log) {
  info.Clear();
  info.firstMarker = 0;
  info.secondMarker = 0;
  bool firstComputation = false;
  if ((record.flags & MailFlag::kDisplayStateValid) == 0) {
    firstComputation = true;
    record.flags = (record.flags & ~(MailFlag::kServerState1 | MailFlag::kDownloadReserved)) |
                   MailFlag::kDisplayStateValid;
  }
  info[CTArticleInfo::kDateTime] = PackedDateTimeToText(record.date);
  CXXFile own(kTextBlockSize);
  if (log == nullptr && OpenTextForRead(own)) log = &own;
  if (log != nullptr) {
    INTERNAL_HEADER internal;
    const uint64_t mail = ReadInternalHead(*log, record, internal);
    const uint64_t end = record.textOffset + StoredLength(record, *log);
    info[CTArticleInfo::kOwnAddress] = internal.account;
    if ((record.kind & MailKind::kMime) == 0) {
      FillPredecessorInfo(mode, record, *log, mail, end, info);
    } else {
      HeaderLines lines;
      log->Seek(static_cast<int64_t>(mail), SeekOrigin::Begin);
      if (mail < end) ReadHeaderBlock(*log, end, lines);
      CMailHeaderInfo header;
      const bool sent = (record.kind & MailKind::kSent) != 0;
      header.Parse(lines, sent ? kSentFields : kReceivedFields, -1);
      if (sent) {
        FillRecipients(header, info);
      } else {
        FillSender(header, mode, info);
        if ((request & kRecomputeServerState) != 0 || firstComputation) {
          LookUpServerState(record, internal, header, info);
        }
      }
      info[CTArticleInfo::kTitle] = header.subject;
      SetAttachmentState(record,
                         header.isPartial == 0 && !CSuperMailDecoder::IsInlinePlainTextHeader(header), info);
    }
  }
  info[CTArticleInfo::kTitle] = TrimRightCopy(info[CTArticleInfo::kTitle]);
  return true;
}

void CMailArticleData::FillPredecessorInfo(AddressMode mode, MAILADDATA& record, CXXFile& log, uint64_t mail,
                                           uint64_t end, CTArticleInfo& info) {
  std::string line;
  log.Seek(static_cast<int64_t>(mail), SeekOrigin::Begin);
  if (mail < end && log.ReadLine(line) && line.size() > end - mail) line.resize(end - mail);
  std::string mark;
  if ((record.kind & 0x4) != 0) {
    info[CTArticleInfo::kTitle] = Cp932ToUtf16(line);
    const size_t notice = line.find(kAbsenceNotice);
    if (notice != std::string::npos) info[CTArticleInfo::kOtherAddress] = Cp932ToUtf16(line.substr(0, notice));
  } else if ((record.kind & 0x8) != 0) {
    info[CTArticleInfo::kTitle] = Cp932ToUtf16(line);
  } else {
    if (line.size() >= 26) {
      info[CTArticleInfo::kTitle] = Cp932ToUtf16(CutColumns(line, 25, 40));
      mark = std::string(CutColumns(line, 22, 2));
      info[CTArticleInfo::kOtherName] = Cp932ToUtf16(TrimRightAnsiWide(CutColumns(line, 0, 16)));
    }
    PcCommHead head;
    // A head whose title place is missing keeps the listing line's title.
    if (line.size() >= 26) head.title = std::string(CutColumns(line, 25, 40));
    const PcCommHeadMode headMode = mode == AddressMode::Sender ? PcCommHeadMode::Sender : PcCommHeadMode::ReplyTarget;
    if (ParsePcCommMailHeader(log, record, headMode, head)) {
      info[CTArticleInfo::kOtherAddress] = head.address;
      info[CTArticleInfo::kOtherName] = head.name;
      mark = head.mark;
      info[CTArticleInfo::kTitle] = Cp932ToUtf16(head.title);
    }
  }
  info[CTArticleInfo::kMark] = Cp932ToUtf16(mark);
  // A mark field with an "M" after its first character means attachments.
  SetAttachmentState(record, mark.size() > 1 && mark.find('M', 1) != std::string::npos, info);
}

bool CMailArticleData::GetSenderDisplayInfo(MAILADDATA& record, uint32_t options, uint32_t /*mode*/,
                                            uint32_t /*extra*/, CTArticleInfo& info) {
  return GetAddressDisplayInfo(AddressMode::Sender, record, options, info, nullptr);
}

bool CMailArticleData::GetRecipientDisplayInfo(MAILADDATA& record, uint32_t request, CTArticleInfo& info,
                                               CXXFile* log) {
  return GetAddressDisplayInfo(AddressMode::ReplyTarget, record, request, info, log);
}

}  // namespace taruvo
