// The scan of a header's lines into a CMailHeaderInfo: one family of fields
// after another is tried on each line, and the scan ends as soon as nothing
// asked for is left to find.
#include "codec/header/CMailHeaderInfo.h"

#include "codec/header/HeaderIdentifiers.h"
#include "codec/header/MimeFields.h"
#include "foundation/dates/MailDate.h"

namespace taruvo {

namespace {

using Mask = HeaderFieldMask;

struct AddressFamily {
  std::string_view name;
  uint32_t bit;
  std::vector<ADDRESS_NAME> CMailHeaderInfo::*list;
};

constexpr AddressFamily kAddressFamilies[] = {
    {"from", Mask::kFrom, &CMailHeaderInfo::from},
    {"reply-to", Mask::kReplyTo, &CMailHeaderInfo::replyTo},
    {"to", Mask::kTo, &CMailHeaderInfo::to},
    {"cc", Mask::kCc, &CMailHeaderInfo::cc},
    {"bcc", Mask::kBcc, &CMailHeaderInfo::bcc},
};

// The state of one Parse. Each Try method looks at the line at `m_index`;
// when it takes the field it moves m_index behind the field's continuation
// lines and returns true.
class HeaderScan {
 public:
  HeaderScan(CMailHeaderInfo& header, const HeaderLines& lines, uint32_t request)
      : m_header(header), m_lines(lines), m_remaining(request) {
    if (request & (Mask::kSubject | Mask::kAddresses | Mask::kTransferAndDisposition)) {
      m_remaining |= Mask::kCharset;
    }
  }

  uint32_t Run() {
    while (m_index < m_lines.size() && m_remaining != 0) {
      const std::string_view line = m_lines[m_index];
      if (!(TrySubject(line) || TryAddresses(line) || TryArrivalDate(line) ||
            TryMessageId(line) || TryContentType(line) || TryTransferOrDisposition(line) ||
            TryIdList(line, "in-reply-to", Mask::kInReplyTo, m_header.inReplyTo) ||
            TryIdList(line, "references", Mask::kReferences, m_header.references))) {
        ++m_index;
      }
    }
    if (m_remaining & Mask::kArrivalDate) {
      m_header.dateText = std::move(m_fallbackDate);
      m_found |= Mask::kArrivalDate;
    }
    return m_found;
  }

 private:
  bool Wants(uint32_t bits) const { return (m_remaining & bits) != 0; }

  // Unfolds the field at m_index into m_field (up to a NUL, as the header's
  // C strings always ended there).
  std::string_view Unfold() {
    m_field = UnfoldHeaderField(m_lines, m_index, m_next);
    if (const size_t nul = m_field.find('\0'); nul != std::string::npos) m_field.resize(nul);
    return m_field;
  }

  // Unfolds and checks the name; `value` is what follows the colon and one blank.
  bool NamedValue(std::string_view name, std::string_view& value) {
    return ReadNamedFieldValue(Unfold(), name, value);
  }

  bool Take(uint32_t foundBits, uint32_t doneBits) {
    m_found |= foundBits;
    m_remaining &= ~doneBits;
    m_index = m_next;
    return true;
  }

  bool TrySubject(std::string_view line) {
    std::string_view value;
    if (!Wants(Mask::kSubject) || !StartsWithNoCase(line, "subject") ||
        !NamedValue("subject", value)) {
      return false;
    }
    m_header.rawSubject = value;
    return Take(Mask::kSubject, Mask::kSubject);
  }

  // Address fields stay requested, so later lines of a name add to its list.
  bool TryAddresses(std::string_view line) {
    for (const AddressFamily& family : kAddressFamilies) {
      std::string_view value;
      if (!Wants(family.bit) || !StartsWithNoCase(line, family.name) ||
          !NamedValue(family.name, value)) {
        continue;
      }
      std::vector<ADDRESS_NAME>& list = m_header.*family.list;
      ParseAddressList(value, list);
      if (!list.empty()) return Take(family.bit, 0);
    }
    return false;
  }

  // The first Received line with a usable date wins; until then each usable
  // Date line becomes the fallback.
  bool TryArrivalDate(std::string_view line) {
    if (!Wants(Mask::kArrivalDate)) return false;
    if (StartsWithNoCase(line, "received")) {
      std::string date;
      if (!ExtractReceivedDate(Unfold(), date) || ParseMailDate(date) == 0) return false;
      m_header.dateText = std::move(date);
      return Take(Mask::kArrivalDate, Mask::kArrivalDate);
    }
    std::string_view value;
    if (!StartsWithNoCase(line, "date") || !NamedValue("date", value) ||
        ParseMailDate(value) == 0) {
      return false;
    }
    m_fallbackDate = value;
    return Take(0, 0);
  }

  bool TryMessageId(std::string_view line) {
    if (!Wants(Mask::kMessageId) || !StartsWithNoCase(line, "message-id") ||
        !ParseMessageId(Unfold(), m_header.messageId)) {
      return false;
    }
    return Take(Mask::kMessageId, Mask::kMessageId);
  }

  // While kTransferAndDisposition stays requested, a later Content-Type line
  // is parsed again over the same members.
  bool TryContentType(std::string_view line) {
    if (!Wants(Mask::kContentTypeGroup) || !StartsWithNoCase(line, "content-type") ||
        !ParseContentType(m_header, Unfold())) {
      return false;
    }
    return Take(Mask::kContentTypeGroup,
                Mask::kContentType | Mask::kContentTypeParse | Mask::kCharset);
  }

  // The last Content-Transfer-Encoding and Content-Disposition count.
  bool TryTransferOrDisposition(std::string_view line) {
    if (!Wants(Mask::kTransferAndDisposition)) return false;
    bool taken = false;
    if (StartsWithNoCase(line, "content-transfer-encoding")) {
      taken = ParseContentTransferEncoding(m_header, Unfold());
    } else if (StartsWithNoCase(line, "content-disposition")) {
      taken = ParseContentDisposition(m_header, Unfold());
    }
    return taken && Take(Mask::kTransferAndDisposition, 0);
  }

  bool TryIdList(std::string_view line, std::string_view name, uint32_t bit,
                 std::vector<std::string>& ids) {
    std::string_view value;
    if (!Wants(bit) || !StartsWithNoCase(line, name) || !NamedValue(name, value)) return false;
    ExtractAngleIds(value, ids);
    return Take(bit, 0);
  }

  CMailHeaderInfo& m_header;
  const HeaderLines& m_lines;
  uint32_t m_remaining;
  uint32_t m_found = 0;
  size_t m_index = 0;
  size_t m_next = 0;
  std::string m_field;
  std::string m_fallbackDate;
};

}  // namespace

uint32_t CMailHeaderInfo::Parse(const HeaderLines& lines, uint32_t request,
                                int defaultCodePage) {
  Clear();
  const uint32_t found = HeaderScan(*this, lines, request).Run();
  DecodeTexts(defaultCodePage);
  return found;
}

}  // namespace taruvo
