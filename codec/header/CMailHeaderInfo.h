// The one parsed form of a mail header (or of a MIME part's header): the
// fields a caller asked for with a HeaderFieldMask, as raw bytes and, for
// the texts people read, decoded to UTF-16. Each caller owns its instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/header/AddressList.h"
#include "codec/header/HeaderFieldLines.h"

namespace taruvo {

// The request bits of CMailHeaderInfo::Parse, which also form its result.
struct HeaderFieldMask {
  static constexpr uint32_t kSubject = 0x1;
  static constexpr uint32_t kFrom = 0x2;
  static constexpr uint32_t kReplyTo = 0x4;
  static constexpr uint32_t kTo = 0x8;
  static constexpr uint32_t kCc = 0x10;
  static constexpr uint32_t kBcc = 0x20;
  // dateText: the first Received line with a usable date, else the last usable Date line.
  static constexpr uint32_t kArrivalDate = 0x1000;
  static constexpr uint32_t kMessageId = 0x2000;
  // The Content-Type group: type, subtype, partial and multipart data, charset, file name.
  static constexpr uint32_t kContentType = 0x4000;
  static constexpr uint32_t kInReplyTo = 0x10000;
  static constexpr uint32_t kReferences = 0x20000;
  // No field of its own: makes Content-Type lines parse.
  static constexpr uint32_t kContentTypeParse = 0x4000000;
  // Content-Transfer-Encoding and Content-Disposition, the last of each
  // counting; also makes every Content-Type line parse.
  static constexpr uint32_t kTransferAndDisposition = 0x8000000;
  static constexpr uint32_t kCharset = 0x10000000;

  static constexpr uint32_t kAddresses = kFrom | kReplyTo | kTo | kCc | kBcc;
  // What a found Content-Type line adds to the result.
  static constexpr uint32_t kContentTypeGroup =
      kContentType | kContentTypeParse | kTransferAndDisposition | kCharset;
};

class CMailHeaderInfo {
 public:
  // Empties every member: strings and lists empty, numbers and flags 0.
  void Clear();

  // Clears the record, then fills the fields `request` asks for from the raw
  // lines (continuations unfolded). Returns the bits of what was found; a
  // Content-Type line adds its whole group (kContentTypeGroup), and
  // kArrivalDate is always in the result when it was asked for (test
  // dateText). Requests made only of fields taken once (Subject, arrival
  // date, Message-ID, the Content-Type group) stop at the line that
  // completes them. defaultCodePage decodes raw 8-bit bytes when the header
  // names no charset or one the charset table does not know (raw bytes that
  // form valid UTF-8 are then read as UTF-8); most callers pass -1,
  // ISO-2022-JP recognised by its escapes (it also reads ASCII and Shift_JIS
  // bytes).
  uint32_t Parse(const HeaderLines& lines, uint32_t request, int defaultCodePage);

  std::u16string subject;  // decoded
  std::string rawSubject;  // as written, unfolded, one leading blank removed
  std::vector<ADDRESS_NAME> from, replyTo, to, cc, bcc;
  std::vector<ADDRESS_NAME> sender;  // never filled by Parse; draft headers use it
  std::string dateText;              // for ParseMailDate
  std::string messageId;             // always in angle brackets
  std::vector<std::string> inReplyTo, references;  // each in angle brackets

  int32_t isPartial = 0;  // message/partial with a usable id and number
  std::string partialId;
  int32_t partialNumber = 0;
  int32_t partialTotal = 0;  // 0 when the piece does not give it

  int32_t isMultipart = 0;
  std::string boundary;

  // Quotes removed, case as written.
  std::string contentType, contentSubtype, charset, transferEncoding, disposition;

  std::u16string fileName;   // decoded
  std::string rawFileName;   // the name or filename parameter, quotes removed
  // The character set an RFC 2231 file name named (rawFileName then holds
  // its decoded bytes); empty for a plain parameter.
  std::string fileNameCharset;

 private:
  void DecodeTexts(int defaultCodePage);
  std::u16string DecodeRaw(std::string_view raw, int codePage) const;
};

}  // namespace taruvo
