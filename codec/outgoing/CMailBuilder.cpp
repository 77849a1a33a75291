// Building the send copy and the log copy of an outgoing mail: checks,
// charset choice, body conversion, boundary and the two layouts.
#include "codec/outgoing/CMailBuilder.h"

#include <ctime>

#include "codec/encoding/Base64File.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/HeaderFieldLines.h"
#include "codec/header/HeaderSafety.h"
#include "codec/outgoing/COutgoingTextConverter.h"
#include "codec/outgoing/FileFailureTexts.h"
#include "foundation/digests/DigestHex.h"
#include "foundation/digests/Sha1.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CXXMemFile.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/text/ByteSearcher.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/TextLines.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "platform/process/SystemQueries.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Writes one outgoing mail twice, as a send copy and a log copy that share body, boundary and
// attachments but have separately built header blocks. Build drives the work: it checks the
// request, opens both files, settles the allowed charsets for headers and body together, converts
// the body and lets WriteCopies lay out the result. The helpers read the break-character sets and
// the digest list from members that Build sets from the request, so one builder can serve only one
// Build at a time.
constexpr uint64_t kSearchWindow = 0x100000;

const char16_t kNoRecipient[] = u"宛先がありません。\r\n";
const char16_t kBadName[] = u"差出人や宛先の名前に使えない文字があります。\r\n";
const char16_t kBadSubject[] = u"件名に使えない文字があります。\r\n";
const char16_t kBadIdentifier[] = u"Message-ID、In-Reply-To または References に使えない文字があります。\r\n";

// The address is quoted in the message, so control characters are taken out first; they may be the
// very reason for the refusal.
std::u16string BadAddressText(std::u16string_view address) {
  return u"メールアドレス " + WithoutControlCharacters(address) + u" に使えない文字があります。\r\n";
}

bool IsAddrSpecSafe(std::u16string_view address) {
  if (HasControlCharacter(address)) return false;
  return address.find_first_of(u" <>\u3000") == std::u16string_view::npos;
}

}  // namespace

// The lines are converted bytes without CRLF and before any base64; WriteBodyLines adds both, and
// MakeBoundary searches them in this form.
struct CMailBuilder::Body {
  std::vector<std::string> lines;
  bool base64 = false;
  CharsetFlags charset = kCharsetUsAscii;
};

CMailBuilder::CMailBuilder(MailBuilderSettings settings) : m_settings(std::move(settings)) {}

CMailBuilder::~CMailBuilder() = default;

void WriteLines(CXXFile& file, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    file.Write(line.data(), static_cast<uint32_t>(line.size()));
    file.Write("\r\n", 2);
  }
}

void WriteBodyLines(CXXFile& file, const std::vector<std::string>& lines, bool base64) {
  if (!base64) {
    WriteLines(file, lines);
    return;
  }
  // The lines are joined with CRLF before encoding, so the line ends become part of the base64
  // data.
  CXXMemFile memory;
  memory.Open("MailBuilderTemp");
  WriteLines(memory, lines);
  memory.SeekToBegin();
  Base64EncodeFile(memory, file);
}

// Build calls this before it opens a file or changes a member, so a refused request leaves an
// earlier digest list untouched. The first problem found is the one returned.
Outcome CMailBuilder::CheckRequest(const MailBuildRequest& request) const {
  const CMailHeaderInfo& header = request.header;
  // Text from the draft must not start header lines of its own.
  for (const auto* list : {&header.from, &header.replyTo, &header.to, &header.cc, &header.bcc, &header.sender}) {
    for (const ADDRESS_NAME& entry : *list) {
      if (HasControlCharacter(entry.displayName)) return Failure{{}, kBadName};
      if (!IsAddrSpecSafe(entry.address)) return Failure{{}, BadAddressText(entry.address)};
    }
  }
  if (!request.sender.empty() && !IsAddrSpecSafe(request.sender)) return Failure{{}, BadAddressText(request.sender)};
  for (const char16_t unit : header.subject) {
    if ((unit < 0x20 && unit != u'\t') || unit == 0x7F) return Failure{{}, kBadSubject};
  }
  bool badId = HasControlCharacter(request.inReplyTo) || HasControlCharacter(request.messageId);
  for (const std::string& reference : request.references) badId = badId || HasControlCharacter(reference);
  if (badId) return Failure{{}, kBadIdentifier};
  // Every attachment's name, type and charset, before any file is made.
  for (const std::filesystem::path& attachment : request.attachments) {
    if (Outcome checked = CheckAttachment(attachment); !checked) return checked;
  }
  return {};
}

// Converts line by line, with one charset for the whole body. A limit of 0 also marks the body as
// base64: UTF-8 starts with it, and the other charsets reach it only through kBase64ForLongLines.
void CMailBuilder::ConvertBody(Body& body, std::u16string_view text, uint32_t options, CharsetFlags allowed) const {
  const COutgoingTextConverter converter(m_noBeginChars, m_noEndChars);
  body.charset = ChooseOutgoingCharset(allowed, ClassifyText(text));
  size_t limit = body.charset == kCharsetUtf8 ? 0 : kMailLineLimit;
  auto convert = [&](std::u16string_view line, std::vector<std::string>& pieces) {
    if (body.charset == kCharsetUtf8) {
      converter.ConvertUtf8(line, limit, pieces);
    } else if (body.charset == kCharsetIso2022Jp) {
      converter.ConvertIso2022Jp(line, limit, pieces);
    } else {
      converter.ConvertAscii(line, limit, pieces);
    }
  };
  std::u16string_view rest = text;
  std::u16string line;
  while (NextLine(rest, line)) {
    std::vector<std::string> pieces;
    convert(line, pieces);
    if (pieces.size() >= 2 && (options & BuildOptions::kBase64ForLongLines) != 0 && limit != 0) {
      // The limit stays 0 for all later lines, so the first line that splits turns the whole body
      // into base64. Only this line is converted again, because each earlier one gave fewer than
      // two pieces.
      limit = 0;
      pieces.clear();
      convert(line, pieces);
    }
    for (std::string& piece : pieces) body.lines.push_back(std::move(piece));
  }
  body.base64 = limit == 0;
}

// MakeBoundary passes the same time on every retry, so candidates differ through the four random
// numbers, which are written last drawn first. A boundary source, when set, replaces the whole
// scheme.
std::string CMailBuilder::NextBoundaryCandidate(int64_t now) const {
  if (m_boundarySource) return m_boundarySource();
  const int r1 = ThreadRand(), r2 = ThreadRand(), r3 = ThreadRand(), r4 = ThreadRand();
  std::string boundary = "=_" + PaddedString(static_cast<uint32_t>(now), 8, 16);
  for (const int r : {r4, r3, r2, r1}) boundary += "." + PaddedString(static_cast<uint32_t>(r), 5);
  return boundary + "=_";
}

bool CMailBuilder::ForwardedMailHolds(const std::filesystem::path& path, std::string_view delimiter) const {
  CXXFile file(kFileBlockSize);
  if (!file.Open(path, CFileMode::modeRead | CFileMode::shareDenyWrite | CFileMode::modeOutsideFile)) {
    return false;  // WriteAttachment reports it
  }
  const uint64_t length = file.GetLength();
  // The mail follows an empty line in its part, so its first line counts too.
  std::string head(std::min<uint64_t>(length, delimiter.size()), '\0');
  if (file.Read(head.data(), static_cast<uint32_t>(head.size())) == delimiter.size() && head == delimiter) return true;

  const std::string pattern = "\r\n" + std::string(delimiter);
  ByteSearcher searcher;
  searcher.SetPattern(pattern);
  std::string window;
  // Windows start 0x100000 bytes apart but read pattern.size() - 1 bytes further, so a match
  // across an edge is not missed: with a 40-byte pattern, one that starts at 0xFFFFF ends at
  // 0x100026, the last byte of the first window. A tail shorter than the pattern cannot hold a
  // match and ends the loop.
  for (uint64_t offset = 0; offset + pattern.size() <= length; offset += kSearchWindow) {
    const uint64_t size = std::min<uint64_t>(length - offset, kSearchWindow + pattern.size() - 1);
    window.resize(size);
    file.Seek(static_cast<int64_t>(offset), SeekOrigin::Begin);
    const uint32_t got = file.Read(window.data(), static_cast<uint32_t>(size));
    if (searcher.Find(window.data(), got) != nullptr) return true;
  }
  return false;
}

// Returns a candidate only when its delimiter starts no line of a plain body and was not found in
// a forwarded mail; a reader would otherwise end the part early at that line.
std::string CMailBuilder::MakeBoundary(const Body& body, const std::vector<std::filesystem::path>& attachments) const {
  const int64_t now = std::time(nullptr);
  for (;;) {
    const std::string boundary = NextBoundaryCandidate(now);
    const std::string delimiter = "--" + boundary;
    bool collides = false;
    // The base64 alphabet has no hyphen, so an encoded body cannot hold the delimiter's leading
    // "--".
    if (!body.base64) {
      for (const std::string& line : body.lines) {
        // A matching prefix is enough to collide, since a reader may accept a delimiter line
        // whatever follows the boundary.
        if (line.starts_with(delimiter)) {
          collides = true;
          break;
        }
      }
    }
    for (size_t i = 0; i < attachments.size() && !collides; ++i) {
      const auto record = RecordOf(attachments[i]);
      if (record && EqualsNoCase(record->type, "message") && EqualsNoCase(record->subtype, "rfc822")) {
        collides = ForwardedMailHolds(attachments[i], delimiter);
      }
    }
    if (!collides) return boundary;
  }
}

Outcome CMailBuilder::WriteCopies(CXXFile& send, CXXFile& log, const std::vector<std::string>& sendHeader,
                               const std::vector<std::string>& logHeader, const Body& body,
                               const std::vector<std::filesystem::path>& attachments, CharsetFlags allowed) {
  const std::vector<std::string> bodyHeader = {
      "Content-Type: text/plain; charset=" + std::string(CharsetNameForFlags(body.charset)),
      std::string("Content-Transfer-Encoding: ") + (body.base64 ? "BASE64" : "7bit")};
  const std::string mailer = std::string("X-Mailer: Taruvo ") + kMailerVersion + kMailerVersionSuffix;

  if (attachments.empty()) {
    for (auto [file, header] : {std::pair{&send, &sendHeader}, std::pair{&log, &logHeader}}) {
      WriteLines(*file, *header);
      WriteLines(*file, bodyHeader);
      WriteLines(*file, {mailer, ""});
    }
    WriteBodyLines(send, body.lines, body.base64);
    WriteBodyLines(log, body.lines, body.base64);
    return {};
  }

  const std::string boundary = MakeBoundary(body, attachments);
  for (auto [file, header] : {std::pair{&send, &sendHeader}, std::pair{&log, &logHeader}}) {
    WriteLines(*file, *header);
    // The first empty string ends the mail's header block; the second puts an empty line ahead of
    // the first delimiter.
    WriteLines(*file, {"Content-Type: multipart/mixed; boundary=\"" + boundary + "\"", mailer, "", ""});
  }
  for (CXXFile* file : {&send, &log}) {
    WriteLines(*file, {"--" + boundary});
    WriteLines(*file, bodyHeader);
    WriteLines(*file, {""});
    WriteBodyLines(*file, body.lines, body.base64);
    // In a multipart mail the CRLF before a delimiter belongs to the delimiter. This empty line
    // supplies it, so a plain body keeps the CRLF of its own last line.
    WriteLines(*file, {""});
  }
  for (const auto& attachment : attachments) {
    Sha1Context digest;
    Sha1Init(digest);
    for (CXXFile* file : {&send, &log}) {
      WriteLines(*file, {"--" + boundary});
      // Only the send copy feeds the digest; passing it for the log copy too would hash the
      // attachment twice.
      Sha1Context* sent = file == &send && m_attachmentDigests != nullptr ? &digest : nullptr;
      if (Outcome written = WriteAttachment(*file, attachment, allowed, sent); !written) return written;
    }
    // One hex digest is added per attachment, in list order, so entry i belongs to attachments[i].
    // After a failure the list holds just those finished before it.
    if (m_attachmentDigests != nullptr) {
      uint8_t bytes[20];
      Sha1Final(digest, bytes);
      m_attachmentDigests->push_back(DigestHex(bytes, sizeof bytes));
    }
  }
  WriteLines(send, {"--" + boundary + "--"});
  WriteLines(log, {"--" + boundary + "--"});
  return {};
}

Outcome CMailBuilder::Build(const MailBuildRequest& request) {
  if (Outcome checked = CheckRequest(request); !checked) return checked;
  const CMailHeaderInfo& header = request.header;
  m_dateTime = request.date;
  m_attachmentDigests = request.attachmentDigests;
  // The list belongs to the caller and WriteCopies only appends, so entries of an earlier build
  // would shift the new ones.
  if (m_attachmentDigests != nullptr) m_attachmentDigests->clear();
  m_noBeginChars = request.noBeginChars;
  m_noEndChars = request.noEndChars;

  CXXFile send(kFileBlockSize);
  if (!send.Open(request.sendPath, CFileMode::modeCreate | CFileMode::modeReadWrite)) {
    return Failure{request.sendPath, kCannotOpenFileText};
  }
  CXXFile log(kFileBlockSize);
  if (!log.Open(request.logPath, CFileMode::modeCreate | CFileMode::modeReadWrite)) {
    return Failure{request.logPath, kCannotOpenFileText};
  }
  // Refused once both copies exist (empty): the exit sweep of drafts and
  // the access's work files remove them.
  if (header.to.empty() && header.cc.empty() && header.bcc.empty()) return Failure{{}, kNoRecipient};

  CharsetFlags allowed = request.options & BuildOptions::kCharsetMask;
  if (allowed == 0) allowed = kCharsetUsAscii | kCharsetIso2022Jp | kCharsetUtf8;
  TextClass textClass = ClassifyText(request.body) | ClassifyText(header.subject);
  for (const auto* list : {&header.from, &header.replyTo, &header.to, &header.cc, &header.bcc, &header.sender}) {
    textClass |= ClassifyAddressList(*list);
  }
  const CharsetFlags both = kCharsetIso2022Jp | kCharsetUtf8;
  // One character outside JIS in the body, the subject or a display name takes ISO-2022-JP away
  // from the whole mail, but only while UTF-8 is allowed to take over. With ISO-2022-JP as the
  // only choice it stays.
  if ((allowed & both) == both && (textClass & kTextOutsideJis) != 0) allowed &= ~kCharsetIso2022Jp;

  std::vector<std::string> logHeader, sendHeader;
  WriteHeaderBlock(logHeader, header, request.sender, request.inReplyTo, request.references, request.messageId,
                   allowed, true);
  WriteHeaderBlock(sendHeader, header, request.sender, request.inReplyTo, request.references, request.messageId,
                   allowed, false);
  Body converted;
  ConvertBody(converted, request.body, request.options, allowed);
  try {
    if (Outcome written = WriteCopies(send, log, sendHeader, logHeader, converted, request.attachments, allowed);
        !written) {
      return written;
    }
    // Closing happens inside the try, so a CFileException raised at this point also becomes a
    // Failure instead of leaving Build.
    send.Close();
    log.Close();
  } catch (const CFileException& error) {
    return Failure{error.GetFileName(), kCannotReadWriteFileText};
  }
  return {};
}

// Only display names count towards the charset choice, not the addresses. An empty list gives 0
// and so changes nothing in the caller's combined class.
TextClass CMailBuilder::ClassifyAddressList(const std::vector<ADDRESS_NAME>& list) {
  TextClass textClass = 0;
  for (const ADDRESS_NAME& entry : list) textClass |= ClassifyText(entry.displayName);
  return textClass;
}

}  // namespace taruvo
